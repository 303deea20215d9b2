/*
 * Turns a bracket's atom list into a frame rectangle, then into two open stroke paths and a label
 * path. Painting and bounds both build on bracketFrame, bracketStrokes and bracketLabelPath, so a
 * change of shape there moves the reserved room with it. The style supplies only the line width
 * and the label font. The indices in bracket.atoms must be valid in the document passed along with
 * it.
 */
#include "render/brackets.h"

#include "render/arrow_geometry.h"
#include "render/glyph_outlines.h"
#include "render/style.h"

#include <QPainter>
#include <algorithm>
#include <limits>

namespace dravone {

namespace {

constexpr double kLabelGapX = 1.5; // closing bracket to the label's baseline start
constexpr double kLabelDropY = 1.0;

// Spans the atoms' centres only, not their labels. Needs at least one atom; a single one gives a
// rectangle of zero size, which the callers' margins open up.
QRectF atomsRect(const Document& doc, const Bracket& bracket)
{
    // Starting from an inverted infinite extent, the first atom replaces all four sides, so
    // negative coordinates need no special case.
    double left = std::numeric_limits<double>::infinity();
    double top = left;
    double right = -left;
    double bottom = -left;
    for (int index : bracket.atoms) {
        const Atom& atom = doc.atoms[index];
        left = std::min(left, atom.x);
        right = std::max(right, atom.x);
        top = std::min(top, atom.y);
        bottom = std::max(bottom, atom.y);
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

} // namespace

QRectF bracketFrame(const Document& doc, const Bracket& bracket)
{
    return atomsRect(doc, bracket).adjusted(-kBracketSideGap, -kBracketEndGap, kBracketSideGap, kBracketEndGap);
}

std::array<QPainterPath, 2> bracketStrokes(const QRectF& frame, bool square)
{
    std::array<QPainterPath, 2> strokes;
    const double top = frame.top();
    const double bottom = frame.bottom();
    for (int i = 0; i < 2; ++i) {
        // The outward direction: -1 on the left, 1 on the right. With the left edge at x = 10 the
        // tick ends at 12.88 and the round bracket's control point lies at 9.4.
        const double v = i == 0 ? -1.0 : 1.0;
        const double x = i == 0 ? frame.left() : frame.right();
        const double tick = x - v * kBracketTick;
        QPainterPath& path = strokes[i];
        path.moveTo(tick, top);
        if (square) {
            path.lineTo(x, top);
            path.lineTo(x, bottom);
            path.lineTo(tick, bottom);
        } else {
            // A quadratic curve goes only halfway to its control point: between 12.88 and 9.4 the
            // middle is at 11.14, still inside the frame's edge.
            path.quadTo(QPointF(x + kRoundBracketBulge * v, frame.center().y()), QPointF(tick, bottom));
        }
    }
    return strokes;
}

std::array<QPainterPath, 2> braceStrokes(const QRectF& frame)
{
    // Drawn up the left edge and down the right one, each brace's tips point inwards.
    return {braceOutline(frame.bottomLeft(), frame.topLeft(), kBracketTick),
            braceOutline(frame.topRight(), frame.bottomRight(), kBracketTick)};
}

std::array<QPainterPath, 2> bracketStrokes(const QRectF& frame, const Bracket& bracket)
{
    return bracket.curly ? braceStrokes(frame) : bracketStrokes(frame, bracket.square);
}

QPointF bracketLabelOrigin(const QRectF& frame)
{
    return {frame.right() + kLabelGapX, frame.bottom() + kLabelDropY};
}

QPainterPath bracketLabelPath(const QRectF& frame, const QString& label, const DrawingStyle& style)
{
    QPainterPath path;
    if (!label.isEmpty())
        addGlyphOutline(path, bracketLabelOrigin(frame), styleFont(style, 0.7), label);
    return path;
}

QRectF bracketBounds(const Document& doc, const Bracket& bracket, const DrawingStyle& style)
{
    // Beyond the frame this leaves 2.16 at the left, 1.44 at the top, 9.36 at the right and 4.32
    // at the bottom, the larger sides being those where the label sits.
    QRectF room = atomsRect(doc, bracket).adjusted(-10.08, -10.08, 17.28, 12.96);
    const QRectF frame = bracketFrame(doc, bracket);
    // A brace's middle point reaches beyond the room square and round brackets take.
    const double pen = style.lineWidth / 2.0;
    // The path's rectangle covers the centre line alone, so half the pen's width is added on each
    // side.
    for (const QPainterPath& stroke : bracketStrokes(frame, bracket))
        room = room.united(stroke.boundingRect().adjusted(-pen, -pen, pen, pen));
    const QPainterPath label = bracketLabelPath(frame, bracket.label, style);
    return label.isEmpty() ? room : room.united(label.boundingRect());
}

void drawBracket(QPainter& painter, const Document& doc, const Bracket& bracket,
                 const DrawingStyle& style, const QColor& ink)
{
    QPen pen(QBrush(ink, Qt::SolidPattern), style.lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF frame = bracketFrame(doc, bracket);
    for (const QPainterPath& stroke : bracketStrokes(frame, bracket))
        painter.drawPath(stroke);
    // Filled as an outline, so the glyphs painted are the very path bracketBounds measures.
    if (!bracket.label.isEmpty())
        painter.fillPath(bracketLabelPath(frame, bracket.label, style), QBrush(ink, Qt::SolidPattern));
}

} // namespace dravone
