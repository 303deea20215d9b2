// A look at a MOL block before RDKit reads it. RDKit 2022.09 refuses a bond that names a
// missing atom, or the same atom twice, by throwing from the middle of its parser, and leaks
// the molecule it was building; and it sets aside room for as many atoms as a V3000 counts
// line claims, so that a block of a few lines claiming hundreds of millions of atoms exhausts
// the machine's memory. Such blocks are refused here instead.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dravone {

// Why the block is refused before RDKit reads it, or nothing: its counts (V2000 or V3000, the
// V3000 keywords in any letter case, as RDKit reads them) claim more than `maxAtoms` atoms, or
// more atoms, bonds or other items than the block has lines to hold them (counts that cannot be
// read claim nothing); a V3000 list claims more entries than the block has bytes; or a bond
// line of its connection table certainly names an atom the table does not have, or the same
// atom at both ends (anything this check cannot read is left to RDKit). The block is split into
// lines once for every check.
std::optional<std::string> refusalBeforeReading(const std::string& block, std::int64_t maxAtoms);

// Whether refusalBeforeReading gives a reason.
bool refusedBeforeReading(const std::string& block, std::int64_t maxAtoms);

} // namespace dravone
