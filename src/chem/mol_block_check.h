// A look at a MOL block before RDKit reads it. RDKit 2022.09 refuses a bond that names a
// missing atom, or the same atom twice, by throwing from the middle of its parser, and leaks
// the molecule it was building; and it sets aside room for as many atoms as a V3000 counts
// line claims, so that a block of a few lines claiming hundreds of millions of atoms exhausts
// the machine's memory. Such blocks are refused here instead.
#pragma once

#include <cstdint>
#include <string>

namespace dravone {

// True when the block is refused before RDKit reads it: its counts line claims more than
// `maxAtoms` atoms, or more atoms and bonds than the block has lines to hold them (counts that
// cannot be read claim nothing); or a bond line of its connection table certainly names an atom
// the table does not have, or the same atom at both ends (anything this check cannot read is
// left to RDKit). The block is split into lines once for both.
bool refusedBeforeReading(const std::string& block, std::int64_t maxAtoms);

} // namespace dravone
