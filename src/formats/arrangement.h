// Arranging several structures on one page: a grid for the records of a structure file, and a
// reaction row (reactants + ... -> products) with agents above the arrow. Pure geometry over
// documents: every structure is placed by the bounds of its atom positions.
#pragma once

#include "model/document.h"

#include <QRectF>
#include <optional>
#include <vector>

namespace dravone {

// Layout constants, in points.
inline constexpr double kReactionGap = 14.4;      // structure to "+" or arrow, between agents
inline constexpr double kPlusSignY = 3.6;         // y of every "+" (structures centre on y = 0)
inline constexpr double kMinimumArrowLength = 43.2;
inline constexpr double kGridMargin = 28.8;       // added to both dimensions of a grid cell

// The three lists of a reaction, in this order.
struct ReactionComponents {
    std::vector<Document> reactants;
    std::vector<Document> agents;
    std::vector<Document> products;
};

// Bounding rectangle of the atom positions; the empty rectangle at (0, 0) without atoms.
QRectF atomBounds(const Document& doc);

// One document holding every present record that has an atom, arrow or text note: the record
// itself when there is only one, otherwise all of them centred on the points of a square-ish
// grid, row by row. Absent when no record qualifies.
std::optional<Document> arrangeInGrid(std::vector<std::optional<Document>> records);

// Appends the documents left to right from `x` (advanced past the last one), each vertically
// centred on y = 0, with a "+" text note in the gap before every document but the first.
void placeRow(const std::vector<Document>& documents, Document& out, double& x, double gap);

// Reactants, a reaction arrow with the agents centred above it, then the products.
Document layoutReaction(const ReactionComponents& components);

} // namespace dravone
