// Which atoms show a label, and the room a label takes around its atom: an estimate in label
// font sizes that needs no font. The picture's content bounds and the arrangement of reaction
// components both use it, so that components placed apart stay apart in the picture.
#pragma once

#include "model/document.h"

#include <QRectF>
#include <vector>

namespace dravone {

// The label font size of the default drawing style, in document units.
inline constexpr double kDefaultLabelFontSize = 10.0;

// Per-atom bond counts: each bond counts once for each of its two atoms.
std::vector<int> atomDegrees(const Document& doc);

// True when the atom shows a text label (element symbol or its own label).
bool labelShown(const Document& doc, int atom, const std::vector<int>& degrees);

// labelShown for every atom, and the carbon of a nitrile written out as well (N≡C–: a carbon
// with at most one other bond, triple-bonded to a nitrogen bonded to nothing else), so that
// the triple bond does not end in a bare line.
std::vector<bool> shownLabels(const Document& doc);

// Room an atom reserves for its label: half width 0.7 font sizes per label character (at least
// 1.5, which holds an element with its hydrogens), half height one font size, or 2.2 for a
// label whose hydrogens may go above or below (`tallLabel`).
QRectF labelRoom(const Atom& atom, bool tallLabel, double fontSize);

} // namespace dravone
