// The connected structures of a drawing: atoms joined by drawn bonds.
#pragma once

#include "model/document.h"

#include <vector>

namespace dravone {

// The structure number of every atom, structures numbered in order of their lowest atom index.
std::vector<int> componentNumbers(const Document& doc);

} // namespace dravone
