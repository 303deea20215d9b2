// Brackets around groups of atoms: the frame around the atoms, the two bracket strokes with
// their inward ticks, the small label at the lower right, and the room they need in the bounds.
// The bracket sizes are document units, fixed whatever the drawing style.
#pragma once

#include "model/document.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <array>

class QPainter;

namespace dravone {

struct DrawingStyle;

inline constexpr double kBracketSideGap = 7.92;   // atoms to each bracket, left and right
inline constexpr double kBracketEndGap = 8.64;    // atoms to the bracket ends, top and bottom
inline constexpr double kBracketTick = 2.88;      // length of the inward ticks
inline constexpr double kRoundBracketBulge = 0.6; // control point beyond the bracket line

// The rectangle whose left and right edges the brackets stand on: the bounding rectangle of the
// bracket's atoms grown by 7.92 left and right and 8.64 at top and bottom.
QRectF bracketFrame(const Document& doc, const Bracket& bracket);

// The open left and right strokes on a frame: square with 2.88 ticks pointing inwards, or round
// as one quadratic curve from tick end to tick end.
std::array<QPainterPath, 2> bracketStrokes(const QRectF& frame, bool square);

// Braces on a frame's left and right edges: tips 2.88 inwards at both ends, a point 2.88
// outwards at the middle, corners rounded.
std::array<QPainterPath, 2> braceStrokes(const QRectF& frame);

// The strokes the bracket is drawn with: braces when it is curly, else square or round.
std::array<QPainterPath, 2> bracketStrokes(const QRectF& frame, const Bracket& bracket);

// Where the label's baseline starts: just right of and below the closing bracket.
QPointF bracketLabelOrigin(const QRectF& frame);

// The bracket label laid out in the style's small font (0.7) at its origin.
QPainterPath bracketLabelPath(const QRectF& frame, const QString& label, const DrawingStyle& style);

// The room the bracket needs in the content bounds: the atoms grown by 10.08 left and top,
// 17.28 right and 12.96 at the bottom, and further where a long label or a brace's stroke
// reaches beyond that.
QRectF bracketBounds(const Document& doc, const Bracket& bracket, const DrawingStyle& style);

// Draws both brackets and the label in `ink`, at the style's line width.
void drawBracket(QPainter& painter, const Document& doc, const Bracket& bracket,
                 const DrawingStyle& style, const QColor& ink);

} // namespace dravone
