// The Kekulé form an input states: its single and double bonds where a ring is aromatic. RDKit
// perceives aromatic rings when it sanitises, and kekulises them again in a form of its own
// choosing; a drawing keeps the form the file or the document gave instead.
#pragma once

#include <GraphMol/Bond.h>

#include <vector>

namespace RDKit {
class ROMol;
class RWMol;
} // namespace RDKit

namespace dravone {

// The type of each bond, in bond order.
using BondTypes = std::vector<RDKit::Bond::BondType>;

BondTypes bondTypesOf(const RDKit::ROMol& mol);

// Gives the aromatic bonds of the sanitised molecule back the single and double bonds `stated`
// holds for them (its types before sanitising), and clears every aromatic flag, as kekulising
// does. Sanitising only perceived those rings as aromatic (valences and hydrogens were found on
// the stated form), so the stated form is a Kekulé form of the same molecule. False, with the
// molecule unchanged, when some aromatic bond has no stated single or double type (the input
// wrote it as aromatic, or the bond was added after): the molecule is then kekulised as a whole.
bool keepStatedKekuleForm(RDKit::RWMol& mol, const BondTypes& stated);

} // namespace dravone
