// A look at the text of a SMILES before RDKit reads it. Most SMILES are far too small to reach
// the structure limits (structure_limits.h, kekule_guard.h); when the text alone shows that, the
// reader parses the SMILES once, with sanitisation, instead of first parsing it unsanitised to
// measure it.
#pragma once

#include <cstdint>
#include <string_view>

namespace dravone {

// Upper bounds read from the characters of a SMILES. Every atom RDKit reads is a bracket atom
// (one '[') or an atom outside brackets (a letter or '*'), so `atoms` counts those characters.
// An atom of atomic number 0 is a '*' or a bracket atom holding '*' or '#' (atomic number by
// number), so `possibleDummies` counts those. CXSMILES extensions can turn atoms into query atoms
// of atomic number 0 and are therefore flagged.
struct SmilesLook {
    std::int64_t atoms = 0;
    std::int64_t possibleDummies = 0;
    bool extensions = false; // a '|' anywhere: CXSMILES may follow
};
SmilesLook lookAtSmiles(std::string_view smiles);

// Whether a SMILES with these bounds certainly stays within the limits checked on an
// unsanitised reading (structureRefusal, layoutRefusal, mayStallKekulisation): no extensions,
// few enough atoms that even one chain of them all passes every atom-count and perception-work
// limit, and few enough possible dummies that no aromatic system can hold too many.
bool certainlyWithinLimits(const SmilesLook& look);

} // namespace dravone
