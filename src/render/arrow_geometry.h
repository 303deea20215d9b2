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
inline constexpr double kHollowHalfWidth = 1.8;       // axis to each side of a hollow arrow's shaft
inline constexpr double kHollowHeadHalfWidth = 5.0;   // axis to each back corner of its head
inline constexpr double kHollowHeadLength = 8.0;      // tip to the back of its head
inline constexpr double kWaveAmplitude = 1.5;         // axis to each crest of a wavy line
inline constexpr double kWaveLength = 6.0;            // target length of one full wave
inline constexpr double kBraceDepth = 4.0;            // a brace's end tips and middle point off its line
inline constexpr double kDipoleBarOffset = 4.0;       // tail to the bar across a dipole arrow's shaft
inline constexpr double kDipoleBarHalfWidth = 2.2;    // axis to each end of that bar
inline constexpr double kNoGoHalfSize = 4.0;          // middle to each end of a failed-reaction stroke
inline constexpr double kNoGoHashGap = 2.4;           // distance along the shaft between hash strokes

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

// A curly brace from p1 to p2: tips `depth` to the right of p1->p2 on the page at both ends, a
// point as far to the left at the middle, corners rounded over `depth` (less on a short brace).
QPainterPath braceOutline(QPointF p1, QPointF p2, double depth);

// The polyline waved about itself: a sine of amplitude 1.5 along its length, with a whole number
// of half waves (about 6 long per wave) so that it starts and ends on the line.
QPolygonF wavyPolyline(const QPolygonF& line);

// The shafts and heads of the arrow kinds (reaction to fishhook); empty for the shapes. A hollow
// straight reaction arrow is one closed outline (broad shaft and head) without filled heads; the
// shafts of a wavy arrow are waved. Open heads are two lines each (the shafts then run to the
// tips) and no filled head; a dipole adds a bar across the shaft near its tail; a failed
// reaction adds a cross (two strokes at 45 degrees) or a hash (two parallel slanted strokes) on
// the middle of the arrow's path. A head the arrow names half (headHalf, tailHalf) keeps only the
// barb on that side.
ArrowStrokes arrowStrokes(const Arrow& arrow);

// The outline of the arrow: the polyline of arrowPathPoints for the arrow kinds and "line" (waved
// for a wavy line),
// the normalised rectangle for "box", with 5.04 corners for "roundedbox", the inscribed ellipse
// for "ellipse", the curly brace for "brace".
QPainterPath arrowOutline(const Arrow& arrow);

// The rectangle the arrow needs in the content bounds: its outline grown by 4, widened where
// the stroked ink (heads, offset lines, joins at `lineWidth`) reaches further.
QRectF arrowBounds(const Arrow& arrow, double lineWidth);

} // namespace dravone
