// From drawings to RDKit molecules: every chemical question builds a transient molecule from a
// copy of the drawing (labels expanded into atoms, projections turned into wedges), sanitises
// it and perceives its stereochemistry from the drawn wedges.
#pragma once

#include "model/document.h"

#include <memory>

namespace RDKit {
class RWMol;
}

namespace dravone {

// Molecule units per point are 1 / kPointsPerMoleculeUnit (a 14.4-point bond is 1.5 units).

// A copy of the drawing in which every labelled atom has been turned into its group
// (abbreviation or SMILES) with the group's other atoms appended after the drawn ones; a label
// that gives no group is cleared on the copy.
Document expandLabels(const Document& doc);

// A new, unsanitised molecule with one 2D conformer in molecule units (y up). Molecule atom i
// is drawn atom i; atoms from expanded labels follow the drawn ones. Interaction bonds, partial
// single bonds and bonds of order below 1 are left out, so bond indices do not correspond:
// look drawn bonds up by their atoms. Throws only what RDKit or allocation throw.
std::unique_ptr<RDKit::RWMol> documentToMolecule(const Document& doc, bool expand);

// Sanitises the molecule (with or without setting aromaticity) and assigns stereochemistry
// from its wedges. When sanitisation fails the molecule keeps its valences and ring
// information for callers that need only those, and the result is false.
bool sanitizeAndAssignStereo(RDKit::RWMol& mol, bool aromatic);

} // namespace dravone
