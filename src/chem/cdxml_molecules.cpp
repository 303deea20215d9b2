#include "chem/cdxml_molecules.h"

#include "chem/document_to_molecule.h"
#include "chem/kekule_guard.h"

#include <GraphMol/MolOps.h>
#include <GraphMol/RWMol.h>
#include <GraphMol/SmilesParse/SmilesWrite.h>

#include <memory>

namespace dravone {

std::optional<QString> groupSmiles(const Document& group, int root)
{
    if (root < 0 || root >= int(group.atoms.size()))
        return std::nullopt;
    try {
        const std::unique_ptr<RDKit::RWMol> mol = documentToMolecule(group, true);
        if (mayStallKekulisation(*mol))
            return std::nullopt;
        if (!sanitizeAndAssignStereo(*mol, true))
            mol->updatePropertyCache(false);
        RDKit::SmilesWriteParams params;
        params.rootedAtAtom = root;
        return QString::fromStdString(RDKit::MolToSmiles(*mol, params));
    } catch (...) {
        return std::nullopt;
    }
}

void kekulizeAromaticBonds(Document& doc, const std::vector<int>& aromaticBonds)
{
    if (aromaticBonds.empty())
        return;
    try {
        std::unique_ptr<RDKit::RWMol> mol = documentToMolecule(doc, false);
        for (int index : aromaticBonds) {
            const Bond& drawn = doc.bonds[std::size_t(index)];
            RDKit::Bond* bond = mol->getBondBetweenAtoms(drawn.a, drawn.b);
            if (!bond)
                continue;
            bond->setBondType(RDKit::Bond::AROMATIC);
            bond->setIsAromatic(true);
            bond->getBeginAtom()->setIsAromatic(true);
            bond->getEndAtom()->setIsAromatic(true);
        }
        if (mayStallKekulisation(*mol))
            return;
        mol->updatePropertyCache(false);
        RDKit::MolOps::Kekulize(*mol, true);
        for (int index : aromaticBonds) {
            Bond& drawn = doc.bonds[std::size_t(index)];
            if (const RDKit::Bond* bond = mol->getBondBetweenAtoms(drawn.a, drawn.b))
                drawn.order = bond->getBondType() == RDKit::Bond::DOUBLE ? 2 : 1;
        }
    } catch (...) {
        // A system RDKit cannot kekulise keeps single bonds: the drawing stays whole.
    }
}

} // namespace dravone
