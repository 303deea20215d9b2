/*
 * Chains parsing, a bond check and layout, so that a null molecule, an undrawable bond or an
 * exception from the last two steps gives nullopt.
 */
#include "chem/document_from_inchi.h"

#include "chem/inchi.h"
#include "chem/molecule_to_document.h"

#include <GraphMol/RWMol.h>

namespace dravone {

std::optional<Document> documentFromInchi(const std::string& inchi)
{
    const std::unique_ptr<RDKit::RWMol> mol = inchiToMol(inchi);
    if (!mol)
        return std::nullopt;
    try {
        // Tested before the layout, so a molecule that fails is never given coordinates.
        if (!holdsOnlyDrawableBonds(*mol))
            return std::nullopt;
        return layOutMolecule(*mol);
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace dravone
