// Geometry of reaction arrows and simple shapes: the arc through the bend, the pull-back of a
// shaft before its head, the head polygons and the strokes each arrow kind is drawn with. All
// lengths are document units and fixed, whatever the drawing style.
#pragma once

#include "model/document.h"

#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <vector>

namespace dravone {

inline constexpr double kArrowHeadLength = 6.0;       // tip to the back corners
inline constexpr double kArrowHeadHalfWidth = 2.2;    // axis to each back corner
inline constexpr double kArrowHeadNotch = 6.0 * 0.8;  // tip to the inner point on the axis
inline constexpr double kArrowPullBack = 6.0 * 0.7;   // shaft ends this far before the tip
inline constexpr double kArrowLineOffset = 1.6;       // half gap of equilibrium and retro lines
inline constexpr double kRetroHalfWidth = 2.2 + 1.6;  // axis to each arm end of the open head
inline constexpr double kArcStep = 1.5;               // target segment length of an arc
inline constexpr double kRoundedCornerRadius = 5.04;
inline constexpr double kArrowDashOn = 3.0;           // dash pattern, in pen widths
inline constexpr double kArrowDashOff = 2.5;

// A filled head: its tip, the direction it points in and which barbs it has (0 both, -1 only
// the corner on the -p side, +1 only the one on the +p side, p being d turned to the right
// on the page).
struct ArrowHead {
    QPointF tip;
    QPointF direction;
    int side = 0;
};

// Everything an arrow kind draws: open polylines and filled heads.
struct ArrowStrokes {
    std::vector<QPolygonF> lines;
    std::vector<ArrowHead> heads;
};

// The polyline from P1 to P2: the two points, or a circular arc whose middle lies |bend| from
// the chord's midpoint (to the left of P1->P2 on the page for a positive bend).
std::vector<QPointF> arrowPathPoints(const Arrow& arrow);

// Pulls the end of the polyline back by `distance` along it, dropping whole segments while at
// least two points remain; the last segment keeps at least 0.01 of its length.
void shortenPolylineEnd(std::vector<QPointF>& points, double distance);

// The head polygon: tip, back corner (+p), notch on the axis, back corner (-p). A one-sided head
// puts its missing corner on the axis.
QPolygonF arrowHeadPolygon(QPointF tip, QPointF direction, int side);

// The shafts and heads of the arrow kinds (reaction to fishhook); empty for the shapes.
ArrowStrokes arrowStrokes(const Arrow& arrow);

// The outline of the arrow: the polyline of arrowPathPoints for the arrow kinds and "line",
// the normalised rectangle for "box", with 5.04 corners for "roundedbox", the inscribed ellipse
// for "ellipse".
QPainterPath arrowOutline(const Arrow& arrow);

// The rectangle the arrow needs in the content bounds: its outline grown by 4, widened where
// the stroked ink (heads, offset lines, joins at `lineWidth`) reaches further.
QRectF arrowBounds(const Arrow& arrow, double lineWidth);

} // namespace dravone
