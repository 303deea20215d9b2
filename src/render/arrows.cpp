#include "render/arrows.h"

#include "render/arrow_geometry.h"

#include <QPainter>

namespace dravone {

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
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(arrowOutline(arrow));
    }
    painter.setPen(arrowPen);
}

} // namespace dravone
