// A look at a MOL block's bond lines before RDKit reads it. RDKit 2022.09 refuses a bond that
// names a missing atom, or the same atom twice, by throwing from the middle of its parser, and
// leaks the molecule it was building; such blocks are refused here instead.
#pragma once

#include <string>

namespace dravone {

// True when a bond line of the block's connection table certainly names an atom the table does
// not have, or the same atom at both ends. Anything this check cannot read is left to RDKit.
bool hasDanglingBond(const std::string& block);

} // namespace dravone
