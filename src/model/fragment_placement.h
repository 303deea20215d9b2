// Separate structures of one drawing (a salt's ions, counter-ions, solvent molecules, reagents)
// set side by side after an automatic layout: the largest first where it was, the smaller ones
// to its right in order of size, each centred on its line and spaced by the room its labels
// take, so that no two overlap.
#pragma once

#include "model/document.h"

namespace dravone {

// The space left between the label rooms of two neighbouring structures.
inline constexpr double kFragmentSpacing = 0.5 * kBondLength;

// How close an automatic layout may leave a bond's free end (an atom with that one bond) to
// another atom, in bond lengths, before the end is turned about its neighbour: two atoms 0.5
// bond lengths apart put their labels on each other.
inline constexpr double kCrowdedEnd = 0.65;

// The document with each free end that the layout crowded (closer than kCrowdedEnd bond lengths
// to another atom, or on a bond pulled shorter than that) turned about its neighbour, at a full
// bond length, to the direction farthest from every other atom and bond, when that is clearer
// and not inside a ring. An end is left where it is when moving it could change what the
// drawing says: a wedge at it or its neighbour, a double bond at the neighbour whose geometry
// states its configuration, or a neighbour whose bonds run in line (nitrile, CO2).
Document withEndsClear(const Document& doc);
Document withEndsClear(Document&& doc); // the same, placed in the given document's storage

// The document with its connected structures moved apart as above; atom and bond order, and
// everything else, unchanged. A drawing of one structure comes back as it was.
Document withFragmentsApart(const Document& doc);
Document withFragmentsApart(Document&& doc);

} // namespace dravone
