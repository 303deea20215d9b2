// A MOL block that RDKit wrote, mended where a reader would find other radicals than the
// molecule has.
#pragma once

#include <string>

namespace RDKit {
class ROMol;
} // namespace RDKit

namespace dravone {

// The block RDKit wrote for `mol` (V2000 or V3000, atoms in the molecule's order):
// - without the valence field of each atom with no radicals whose hydrogens a reader works out
//   itself (when the molecule is `sanitized`: RDKit's implicit hydrogens), or that has none and
//   is of an element with no usual valence (a metal, a noble gas).
//   RDKit's writer gives such an atom its valence (15 or VAL=-1 for none), and a reader that
//   finds a valence there marks the atom as having no implicit hydrogens and counts the
//   electrons left over as radicals: a bare Sc, a Re with one bond, a W(5+), the Sn of SnH2 came
//   back as radicals. Without the field they read back as they were drawn.
// - with the radicals of every atom of one or two radical electrons stated (a V2000 "M  RAD"
//   entry, a V3000 RAD=), where RDKit's writer leaves them to the valence field alone and the
//   reader counts the electrons it finds left over there: a tin with two radicals and no bonds
//   came back with four.
std::string withRadicalsAsDrawn(std::string block, const RDKit::ROMol& mol, bool sanitized);

} // namespace dravone
