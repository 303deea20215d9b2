// Separate structures of one drawing (a salt's ions, counter-ions, solvent molecules, reagents)
// set side by side after an automatic layout: the largest first where it was, the smaller ones
// to its right in order of size, each centred on its line and spaced by the room its labels
// take, so that no two overlap.
#pragma once

#include "model/document.h"

namespace dravone {

// The space left between the label rooms of two neighbouring structures.
inline constexpr double kFragmentSpacing = 0.5 * kBondLength;

// The document with its connected structures moved apart as above; atom and bond order, and
// everything else, unchanged. A drawing of one structure comes back as it was.
Document withFragmentsApart(const Document& doc);

} // namespace dravone
