// A look at a MOL block before RDKit reads it. RDKit 2022.09 refuses a bond that names a
// missing atom, or the same atom twice, by throwing from the middle of its parser, and leaks
// the molecule it was building; and it sets aside room for as many atoms as a V3000 counts
// line claims, so that a block of a few lines claiming hundreds of millions of atoms exhausts
// the machine's memory. Such blocks are refused here instead.
#pragma once

#include <cstdint>
#include <string>

namespace dravone {

// True when a bond line of the block's connection table certainly names an atom the table does
// not have, or the same atom at both ends. Anything this check cannot read is left to RDKit.
bool hasDanglingBond(const std::string& block);

// True when the counts line claims more than `maxAtoms` atoms, or more atoms and bonds than
// the block has lines to hold them. Counts it cannot read claim nothing.
bool claimsTooMuch(const std::string& block, std::int64_t maxAtoms);

} // namespace dravone
