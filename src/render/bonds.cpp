/*
 * Puts a bond's shapes on the painter in the pen the caller has set. drawBond strokes the lines
 * first, then hashes, wavy path and filled shape, while an interaction line is drawn dotted and
 * ends the call early. strokeBondLine alters a copy of the pen to suit the line's role and then
 * puts the caller's back, so a bold width or dash pattern does not carry over to what is drawn
 * next.
 */
#include "render/bonds.h"

#include "render/style.h"

#include <QPainter>

namespace dravone {

namespace {

constexpr double kDashOn = 2.5; // dashed and partial bonds, in pen widths
constexpr double kDashOff = 2.5;
constexpr double kDotOn = 0.01; // interaction lines: round dots 2.21 pen widths apart
constexpr double kDotOff = 2.2;

void drawLines(QPainter& painter, const std::vector<BondLine>& lines, const Bond& bond, const DrawingStyle& style,
               const std::vector<QPointF>& crossings)
{
    for (const BondLine& line : lines) {
        if (line.role)
            strokeBondLine(painter, bond, style, crossings, line.line.p1(), line.line.p2(), *line.role);
        else
            painter.drawLine(line.line);
    }
}

} // namespace

void drawBond(QPainter& painter, const Bond& bond, const BondShapes& shapes, const DrawingStyle& style,
              const std::vector<QPointF>& crossings)
{
    if (shapes.dotted) {
        QPen dotted = painter.pen();
        // Round caps add half a pen width at both ends of the tiny dash, which turns it into a
        // dot; with flat caps it would hardly show.
        dotted.setCapStyle(Qt::RoundCap);
        dotted.setDashPattern({kDotOn, kDotOff});
        painter.setPen(dotted);
        for (const BondLine& line : shapes.lines)
            painter.drawLine(line.line);
        painter.setBrush(Qt::NoBrush);
        return;
    }
    drawLines(painter, shapes.lines, bond, style, crossings);
    if (!shapes.hashes.empty())
        painter.drawLines(shapes.hashes.data(), static_cast<int>(shapes.hashes.size()));
    if (shapes.wavy) {
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(*shapes.wavy);
    }
    if (shapes.filled) {
        // The polygon's outline is stroked with the pen, so the fill takes the same colour.
        painter.setBrush(painter.pen().color());
        painter.drawPolygon(*shapes.filled);
    }
    painter.setBrush(Qt::NoBrush);
}

void strokeBondLine(QPainter& painter, const Bond& bond, const DrawingStyle& style,
                    const std::vector<QPointF>& crossings, QPointF a, QPointF b, LineRole role)
{
    const QPen saved = painter.pen();
    QPen pen = saved;
    if (bond.stereo == BondStereo::Bold && role == LineRole::mainLine) {
        pen.setWidthF(style.boldWidth);
        pen.setCapStyle(Qt::FlatCap);
    }
    const bool dashedStyle = bond.stereo == BondStereo::Dashed || bond.stereo == BondStereo::Partial;
    // This test comes first because these lines are already cut into dashes, which a dash pattern
    // would break up again.
    if (role == LineRole::queryDashes)
        pen.setCapStyle(Qt::FlatCap); // each dash exactly as long as its piece of line
    else if (dashedStyle && (role == LineRole::secondLine || bond.order == 1))
        pen.setDashPattern({kDashOn, kDashOff});
    painter.setPen(pen);
    if (crossings.empty()) {
        painter.drawLine(QLineF(a, b)); // nothing crosses it: one piece, without a list made for it
    } else {
        for (const QLineF& piece : lineWithGaps(a, b, crossings))
            painter.drawLine(piece);
    }
    painter.setPen(saved);
}

} // namespace dravone
