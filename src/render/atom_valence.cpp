/*
 * Asks RDKit about the atoms one by one, so that an impossible valence marks only that atom's
 * record and the rest keep their counts.
 */
#include "render/atom_valence.h"

#include "chem/document_to_molecule.h"

#include <GraphMol/RWMol.h>

namespace dravone {

std::vector<AtomValence> atomValences(const Document& doc)
{
    std::vector<AtomValence> valences(doc.atoms.size());
    const std::unique_ptr<RDKit::RWMol> mol = documentToMolecule(doc, true);
    const unsigned count = static_cast<unsigned>(doc.atoms.size());
    for (RDKit::Atom* atom : mol->atoms()) {
        const unsigned index = atom->getIdx();
        if (index >= count)
            break; // atoms of expanded labels come after the drawn ones
        try {
            // A strict check throws before the count is read, which leaves the record's hydrogens
            // at 0.
            atom->updatePropertyCache(true);
            valences[index].implicitHCount = static_cast<std::int32_t>(atom->getTotalNumHs());
        } catch (const std::exception&) {
            valences[index].valenceError = true;
        }
    }
    return valences;
}

} // namespace dravone
