#include "render/arrows.h"

#include "render/arrow_geometry.h"

#include <QPainter>

namespace dravone {

namespace {

constexpr double kShapeShadowOffset = 1.5; // points

} // namespace

void drawArrowHead(QPainter& painter, QPointF tip, QPointF direction, int side)
{
    painter.setBrush(QBrush(painter.pen().color(), Qt::SolidPattern));
    painter.drawPolygon(arrowHeadPolygon(tip, direction, side));
    painter.setBrush(Qt::NoBrush);
}

void drawArrow(QPainter& painter, const Arrow& arrow)
{
    const QPen arrowPen = painter.pen();
    if (arrow.dashed) {
        QPen dashed = arrowPen;
        dashed.setDashPattern({kArrowDashOn, kArrowDashOff});
        painter.setPen(dashed);
    }
    if (static_cast<int>(arrow.kind) < static_cast<int>(ArrowKind::Line)) {
        const ArrowStrokes strokes = arrowStrokes(arrow);
        for (const QPolygonF& line : strokes.lines)
            painter.drawPolyline(line);
        for (const ArrowHead& head : strokes.heads)
            drawArrowHead(painter, head.tip, head.direction, head.side);
    } else {
        const QPainterPath outline = arrowOutline(arrow);
        if (arrow.shadow) {
            // A shadow of the shape's own colour, cast down and to the right: only the part
            // outside the shape, which stays transparent over what lies beneath it.
            const double offset = kShapeShadowOffset;
            painter.fillPath(outline.translated(offset, offset).subtracted(outline), arrowPen.color());
        }
        painter.setBrush(arrow.filled ? QBrush(arrowPen.color(), Qt::SolidPattern) : QBrush(Qt::NoBrush));
        painter.drawPath(outline);
        painter.setBrush(Qt::NoBrush);
    }
    painter.setPen(arrowPen);
}

} // namespace dravone
