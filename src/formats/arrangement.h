// Arranging several structures on one page: a grid for the records of a structure file, and a
// reaction row (reactants + ... -> products) with agents over the arrow. Pure geometry over
// documents: grid cells go by the bounds of the atom positions; reaction components go by the
// room their labels take in the picture (labelRoom), so that no label reaches a plus sign or
// the arrow.
#pragma once

#include "model/document.h"

#include <QRectF>
#include <optional>
#include <vector>

namespace dravone {

// Layout constants, in points.
inline constexpr double kReactionGap = 14.4;      // clear space between the ink of neighbours
inline constexpr double kPlusSignY = 3.6;         // baseline of every "+" (components centre on y = 0)
inline constexpr double kPlusSignWidth = 6.0;     // a "+" of the label font
inline constexpr double kMinimumArrowLength = 43.2;
inline constexpr double kGridMargin = 28.8;       // added to both dimensions of a grid cell
inline constexpr std::size_t kAgentsAboveOnly = 2; // more agents are shared above and below
inline constexpr double kAgentClearance = 10.8;   // from the arrow's line to the agents' ink

// The three lists of a reaction, in this order.
struct ReactionComponents {
    std::vector<Document> reactants;
    std::vector<Document> agents;
    std::vector<Document> products;
};

// Bounding rectangle of the atom positions; the empty rectangle at (0, 0) without atoms.
QRectF atomBounds(const Document& doc);

// The atom positions grown by the room of every shown label (labelRoom at the default label
// font size) and of atom-map numbers, and by the estimated extent of text notes.
QRectF inkBounds(const Document& doc);

// One document holding every present record that has an atom, arrow or text note: the record
// itself when there is only one, otherwise all of them centred on the points of a square-ish
// grid, row by row. Absent when no record qualifies.
std::optional<Document> arrangeInGrid(std::vector<std::optional<Document>> records);

// Appends the documents left to right from `x` (advanced past the ink of the last one), each
// vertically centred on y = 0 by its ink, with a "+" centred in the gap before every document
// but the first.
void placeRow(const std::vector<Document>& documents, Document& out, double& x);

// Reactants, a reaction arrow, then the products, a clear gap between the ink of each; the
// agents centred over the arrow on one row, or, when there are more than kAgentsAboveOnly, the
// first half above and the rest below. The arrow is long enough for the wider agent row.
Document layoutReaction(const ReactionComponents& components);

} // namespace dravone
