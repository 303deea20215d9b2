// A look at a MOL block before RDKit reads it. RDKit 2022.09 refuses a bond that names a
// missing atom, or the same atom twice, by throwing from the middle of its parser, and leaks
// the molecule it was building; and it sets aside room for as many atoms as a V3000 counts
// line claims, so that a block of a few lines claiming hundreds of millions of atoms exhausts
// the machine's memory. Such blocks are refused here instead.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dravone {

// Why the block is refused before RDKit reads it, or nothing: its counts (V2000 or V3000, the
// V3000 keywords in any letter case, as RDKit reads them) claim more than `maxAtoms` atoms, or
// more atoms, bonds or other items than the block has lines to hold them (counts that cannot be
// read claim nothing); a V3000 list claims more entries than the block has bytes; or a bond
// line of its connection table certainly names an atom the table does not have, or the same
// atom at both ends (anything this check cannot read is left to RDKit). The block is split into
// lines once for every check.
std::optional<std::string> refusalBeforeReading(const std::string& block, std::int64_t maxAtoms);

// What one look at a block finds: the reason of refusalBeforeReading, and otherwise the most
// atoms its counts claim, the bonds of its connection table as pairs of 0-based atom positions
// (nothing when a bond line cannot be read), and an upper bound on the atoms RDKit may read with
// atomic number 0 (symbols that are no element, atom lists, R-group attachments). They let a
// reader know, before RDKit reads the block, whether the structure can reach the limits that
// are checked on an unsanitised reading (structure_limits.h, kekule_guard.h). A block of fewer
// than four lines claims nothing.
struct MolBlockLook {
    std::optional<std::string> refusal;
    std::int64_t claimedAtoms = 0;
    std::optional<std::vector<std::pair<int, int>>> bonds;
    std::int64_t possibleDummies = 0;
};
MolBlockLook lookAtMolBlock(const std::string& block, std::int64_t maxAtoms);

} // namespace dravone
