// Painting of arrows and shapes with the geometry of arrow_geometry.h.
#pragma once

#include "model/document.h"

#include <QPointF>

class QPainter;

namespace dravone {

// A head at `tip` pointing along `direction`, filled with the pen colour and outlined with the
// pen; `side` as in ArrowHead. The brush is left at Qt::NoBrush.
void drawArrowHead(QPainter& painter, QPointF tip, QPointF direction, int side);

// Draws the arrow or shape with the painter's current pen (the arrow pen), dashed when the
// arrow is; the pen is as before afterwards and the brush is left at Qt::NoBrush.
void drawArrow(QPainter& painter, const Arrow& arrow);

} // namespace dravone
