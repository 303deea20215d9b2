// RDKit's reading of a MOL block, with its chirality from wedges done in linear time.
//
// RDKit 2022.09 gives the narrow-end atom of each wedge or hash its chiral tag by looking up
// every bond around that atom by its index, and its molecule finds a bond by index by walking
// its list of bonds: a block with a wedge every few dozen atoms takes time growing with the
// square of its size (a third of the reading of 10,000 atoms with 400 wedges). The reading here
// is RDKit's own, step for step (RDKit's header, connection table and finishing code), except
// that the tags are set by assignChiralTypesFromWedges before RDKit finishes the molecule.
#pragma once

#include "chem/kekule_form.h"

#include <memory>
#include <string>

namespace RDKit {
class RWMol;
}

namespace dravone {

// What RDKit::MolBlockToMol(block, sanitize, false, true) returns or throws, with the same
// molecule, properties and error messages. `statedTypes`, when given, receives the type of each
// bond as the block states it (before sanitising perceives aromatic rings), in bond order.
std::unique_ptr<RDKit::RWMol> readMolBlockMolecule(const std::string& block, bool sanitize,
                                                   BondTypes* statedTypes = nullptr);

// What RDKit::MolOps::assignChiralTypesFromBondDirs(mol, -1, true) does to the molecule, in
// time linear in its size: each atom at the narrow end of a wedge or hash is given the chiral
// tag (and, as RDKit does, an explicit hydrogen for a three-coordinate centre) that RDKit's own
// rule gives it, applied to a copy of the atom with its bonds and neighbours; the atoms at the
// narrow end of a wavy bond lose their tag.
void assignChiralTypesFromWedges(RDKit::RWMol& mol);

} // namespace dravone
