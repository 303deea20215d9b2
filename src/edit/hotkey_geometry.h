// Where the hotkeys put things: the direction of a new bond, whether a point lands on an
// existing atom, the placement class of an atom, the side of a double bond's second line and
// the straightening of sp centres. The side of a double bond's second line, which the renderer
// shares, is in model/double_bond_side.h.
// Coordinates are document points, y down; a positive turn is clockwise on screen.
#pragma once

#include "model/document.h"
#include "model/double_bond_side.h"

#include <QPointF>
#include <vector>

namespace dravone {

inline constexpr double hotkeyBondLength = 14.4;     // every bond the hotkeys draw
inline constexpr double hotkeyMergeRadius = 4.32;    // findOrAddAtom reuses atoms closer than this
inline constexpr double hotkeyLongReach = 21.6;      // the "0" key away from a terminal atom
inline constexpr double haptoCentreDistance = 23.04; // from an atom to its hapto ring's centre

// v turned by `radians` (x cos - y sin, x sin + y cos): clockwise on screen for positive turns.
QPointF turned(QPointF v, double radians);

// The placement class of an atom, from its degree (the length of its neighbour list).
enum class AtomSite {
    terminalSite = 0,        // degree 0 or 1
    chainSite = 1,           // degree 2 and not unsaturatedRingSite
    branchedSite = 2,        // degree 3 or more
    unsaturatedRingSite = 3, // degree 2, on a ring, with a bond of order 2 or more
};

AtomSite atomSite(const Document& doc, int atom);

// True when the atom lies on a cycle of the bond graph. Iterative: safe on long chains.
bool isRingAtom(const Document& doc, int atom);

// The nearest atom strictly closer than the merge radius (lowest index on a tie), unchanged;
// otherwise a new atom of that element at the point.
int findOrAddAtom(Document& doc, QPointF point, int element);

// Adds (or reuses) a carbon one bond away along the atom's free direction, single-bonded to it.
int growCarbon(Document& doc, int atom);

// The direction in which a bond of order `newOrder` continues from the atom.
QPointF chainDirection(const Document& doc, int atom, int newOrder);

// Two directions for a pair of substituents: d0 the chain direction, d1 its mirror image
// across the first existing bond (straight down on a lone atom).
struct BranchDirections {
    QPointF d0;
    QPointF d1;
};
BranchDirections branchDirections(const Document& doc, int atom);

// After a bond becomes a linear centre's triple or cumulated bond, lines up a terminal
// neighbour of each two-neighbour sp end with that end's other neighbour, keeping its length.
void straightenLinearEnds(Document& doc, int bond);

// The list member farthest from the atom (the first on a tie), or the atom for an empty list.
int farthestAtom(const Document& doc, const std::vector<int>& list, int atom);

} // namespace dravone
