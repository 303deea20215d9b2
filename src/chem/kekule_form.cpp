/*
 * Notes the type of each bond by index, so that the single and double bonds an input stated can
 * later replace the aromatic ones sanitising made of them.
 */
#include "chem/kekule_form.h"

#include <GraphMol/RWMol.h>

namespace dravone {

BondTypes bondTypesOf(const RDKit::ROMol& mol)
{
    BondTypes types;
    types.reserve(mol.getNumBonds());
    for (const RDKit::Bond* bond : mol.bonds())
        types.push_back(bond->getBondType());
    return types;
}

bool keepStatedKekuleForm(RDKit::RWMol& mol, const BondTypes& stated)
{
    // Looks at every aromatic bond before changing one, so that a refusal leaves the molecule
    // whole. A bond added later has an index past the end of `stated`.
    for (const RDKit::Bond* bond : mol.bonds()) {
        if (bond->getBondType() != RDKit::Bond::AROMATIC)
            continue;
        const std::size_t index = bond->getIdx();
        if (index >= stated.size() || (stated[index] != RDKit::Bond::SINGLE && stated[index] != RDKit::Bond::DOUBLE))
            return false;
    }
    for (RDKit::Bond* bond : mol.bonds()) {
        if (bond->getBondType() == RDKit::Bond::AROMATIC)
            bond->setBondType(stated[bond->getIdx()]);
        bond->setIsAromatic(false);
    }
    for (RDKit::Atom* atom : mol.atoms())
        atom->setIsAromatic(false);
    return true;
}

} // namespace dravone
