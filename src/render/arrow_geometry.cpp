#include "render/arrow_geometry.h"

#include <QPainterPathStroker>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace dravone {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

double length(QPointF v) { return std::hypot(v.x(), v.y()); }

// v scaled to unit length, or (1, 0) when it is too short to have a direction.
QPointF unit(QPointF v)
{
    const double l = length(v);
    return l < 1e-9 ? QPointF(1.0, 0.0) : v / l;
}

// d turned a quarter to the right on the page (y down).
QPointF rightOf(QPointF d) { return {-d.y(), d.x()}; }

double angleOf(QPointF v) { return std::atan2(v.y(), v.x()); }

QPolygonF polyline(const std::vector<QPointF>& points)
{
    return QPolygonF(QList<QPointF>(points.begin(), points.end()));
}

bool isShape(ArrowKind kind) { return static_cast<int>(kind) >= static_cast<int>(ArrowKind::Line); }

// Two offset straight lines, each with one barb on its outer side, pointing opposite ways. The
// lines stop at the heads' notches, or run to the tips of open heads.
ArrowStrokes equilibriumStrokes(QPointF p1, QPointF p2, bool openHead)
{
    const QPointF d = unit(p2 - p1);
    const QPointF p = rightOf(d);
    const double notch = openHead ? 0.0 : kArrowHeadNotch;
    ArrowStrokes strokes;
    strokes.lines.push_back(QPolygonF{p1 - kArrowLineOffset * p, p2 - kArrowLineOffset * p - notch * d});
    strokes.heads.push_back({p2 - kArrowLineOffset * p, d, -1});
    strokes.lines.push_back(QPolygonF{p2 + kArrowLineOffset * p, p1 + kArrowLineOffset * p + notch * d});
    strokes.heads.push_back({p1 + kArrowLineOffset * p, -d, -1});
    return strokes;
}

// Two parallel lines ending 4.4 before the tip, and an open chevron at the tip.
ArrowStrokes retroStrokes(QPointF p1, QPointF p2)
{
    const QPointF d = unit(p2 - p1);
    const QPointF p = rightOf(d);
    const QPointF back = p2 - kArrowHeadLength * d;
    ArrowStrokes strokes;
    strokes.lines.push_back(QPolygonF{p1 + kArrowLineOffset * p, back + kArrowLineOffset * p + kArrowLineOffset * d});
    strokes.lines.push_back(QPolygonF{p1 - kArrowLineOffset * p, back - kArrowLineOffset * p + kArrowLineOffset * d});
    strokes.lines.push_back(QPolygonF{back + kRetroHalfWidth * p, p2, back - kRetroHalfWidth * p});
    return strokes;
}

// A broad arrow drawn in outline: a shaft 3.6 wide and a head 10 wide and 8 long, as one closed
// polyline from the tail round the tip.
ArrowStrokes hollowStrokes(QPointF p1, QPointF p2)
{
    const QPointF d = unit(p2 - p1);
    const QPointF p = rightOf(d);
    const QPointF back = p2 - kHollowHeadLength * d;
    ArrowStrokes strokes;
    strokes.lines.push_back(QPolygonF{p1 + kHollowHalfWidth * p, back + kHollowHalfWidth * p,
                                      back + kHollowHeadHalfWidth * p, p2, back - kHollowHeadHalfWidth * p,
                                      back - kHollowHalfWidth * p, p1 - kHollowHalfWidth * p,
                                      p1 + kHollowHalfWidth * p});
    return strokes;
}

// Reaction, resonance and fishhook arrows: a straight or curved shaft pulled back from its
// head (from both heads for resonance), or run to the tip of an open head.
ArrowStrokes curvedStrokes(const Arrow& arrow)
{
    std::vector<QPointF> points = arrowPathPoints(arrow);
    const QPointF headDirection = points[points.size() - 1] - points[points.size() - 2];
    const QPointF startDirection = points[0] - points[1];
    const double pullBack = arrow.openHead ? 0.0 : kArrowPullBack;
    shortenPolylineEnd(points, pullBack);
    ArrowStrokes strokes;
    const QPointF p1(arrow.x1, arrow.y1);
    const QPointF p2(arrow.x2, arrow.y2);
    switch (arrow.kind) {
    case ArrowKind::Resonance:
        std::reverse(points.begin(), points.end());
        shortenPolylineEnd(points, pullBack);
        strokes.heads.push_back({p2, unit(headDirection), arrow.headHalf});
        strokes.heads.push_back({p1, unit(startDirection), arrow.tailHalf});
        break;
    case ArrowKind::Fishhook:
        strokes.heads.push_back({p2, unit(headDirection), arrow.headHalf != 0 ? arrow.headHalf : arrow.bend >= 0.0 ? -1 : 1});
        break;
    default:
        strokes.heads.push_back({p2, unit(headDirection), 0});
        break;
    }
    strokes.lines.push_back(polyline(points));
    return strokes;
}

// An open head: the lines from its back corners to its tip (one line for a half head).
QPolygonF openHeadLines(const ArrowHead& head)
{
    const QPointF d = unit(head.direction);
    const QPointF p = rightOf(d);
    const QPointF back = head.tip - kArrowHeadLength * d;
    QPolygonF lines;
    if (head.side >= 0)
        lines << back + kArrowHeadHalfWidth * p;
    lines << head.tip;
    if (head.side <= 0)
        lines << back - kArrowHeadHalfWidth * p;
    return lines;
}

// The point `distance` along the polyline from its start (clamped to its ends) and the unit
// direction of the segment it lies on.
std::pair<QPointF, QPointF> pointAlong(const std::vector<QPointF>& points, double distance)
{
    for (std::size_t i = 1; i < points.size(); ++i) {
        const double segment = length(points[i] - points[i - 1]);
        if (distance <= segment || i + 1 == points.size()) {
            const double t = segment < 1e-9 ? 0.0 : std::clamp(distance / segment, 0.0, 1.0);
            return {points[i - 1] + t * (points[i] - points[i - 1]), unit(points[i] - points[i - 1])};
        }
        distance -= segment;
    }
    return {points.front(), QPointF(1.0, 0.0)};
}

double polylineLength(const std::vector<QPointF>& points)
{
    double total = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i)
        total += length(points[i] - points[i - 1]);
    return total;
}

// A stroke through `centre` along the unit vector `along`, kNoGoHalfSize to either side.
QPolygonF strokeThrough(QPointF centre, QPointF along)
{
    return QPolygonF{centre - kNoGoHalfSize * along, centre + kNoGoHalfSize * along};
}

// The dipole bar near the tail and the failed-reaction mark on the middle of the path.
void addMarks(const Arrow& arrow, ArrowStrokes& strokes)
{
    if (!arrow.dipole && arrow.noGo == ArrowNoGo::None)
        return;
    const std::vector<QPointF> path = arrowPathPoints(arrow);
    if (arrow.dipole) {
        const auto [at, d] = pointAlong(path, kDipoleBarOffset);
        const QPointF p = rightOf(d);
        strokes.lines.push_back(QPolygonF{at - kDipoleBarHalfWidth * p, at + kDipoleBarHalfWidth * p});
    }
    const auto [middle, d] = pointAlong(path, polylineLength(path) / 2.0);
    const QPointF p = rightOf(d);
    const QPointF diagonal = (d + p) / std::numbers::sqrt2;   // 45 degrees right of the shaft
    const QPointF antidiagonal = (d - p) / std::numbers::sqrt2; // 45 degrees left of it
    if (arrow.noGo == ArrowNoGo::Cross) {
        strokes.lines.push_back(strokeThrough(middle, diagonal));
        strokes.lines.push_back(strokeThrough(middle, antidiagonal));
    } else if (arrow.noGo == ArrowNoGo::Hash) {
        strokes.lines.push_back(strokeThrough(middle - kNoGoHashGap / 2.0 * d, antidiagonal));
        strokes.lines.push_back(strokeThrough(middle + kNoGoHashGap / 2.0 * d, antidiagonal));
    }
}

} // namespace

QPainterPath braceOutline(QPointF p1, QPointF p2, double depth)
{
    const QPointF u = unit(p2 - p1);
    const QPointF n = rightOf(u);
    const QPointF m = (p1 + p2) / 2.0;
    const double r = std::min(depth, length(p2 - p1) / 4.0);
    QPainterPath path(p1 + depth * n);
    path.quadTo(p1, p1 + r * u);
    path.lineTo(m - r * u);
    path.quadTo(m, m - depth * n);
    path.quadTo(m, m + r * u);
    path.lineTo(p2 - r * u);
    path.quadTo(p2, p2 + depth * n);
    return path;
}

std::vector<QPointF> arrowPathPoints(const Arrow& arrow)
{
    const QPointF p1(arrow.x1, arrow.y1);
    const QPointF p2(arrow.x2, arrow.y2);
    const double chord = length(p2 - p1);
    if (arrow.bend == 0.0 || chord < 1e-6)
        return {p1, p2};

    const QPointF u = unit(p2 - p1);
    const double b = std::abs(arrow.bend);
    const double s = arrow.bend > 0.0 ? 1.0 : -1.0;
    const QPointF left(u.y(), -u.x()); // to the left of u on the page
    const QPointF apex = (p1 + p2) / 2.0 + b * s * left;
    const double radius = (b * b + chord * chord / 4.0) / (2.0 * b);
    const QPointF centre = apex - radius * s * left;

    const double start = angleOf(p1 - centre);
    const double end = angleOf(p2 - centre);
    const double towardApex = std::remainder(angleOf(apex - centre) - start, kTwoPi);
    double sweep = end - start;
    if (towardApex > 0.0 && sweep < 0.0)
        sweep += kTwoPi;
    if (towardApex < 0.0 && sweep > 0.0)
        sweep -= kTwoPi;

    const int segments = std::max(8, static_cast<int>(std::abs(sweep) * radius / kArcStep));
    std::vector<QPointF> points;
    points.reserve(segments + 1);
    for (int i = 0; i <= segments; ++i) {
        const double angle = start + i * sweep / segments;
        points.push_back(centre + radius * QPointF(std::cos(angle), std::sin(angle)));
    }
    points.front() = p1;
    points.back() = p2;
    return points;
}

void shortenPolylineEnd(std::vector<QPointF>& points, double distance)
{
    if (points.size() < 2)
        return;
    auto lastLength = [&] { return length(points[points.size() - 1] - points[points.size() - 2]); };
    while (points.size() >= 3 && distance >= lastLength()) {
        distance -= lastLength();
        points.pop_back();
    }
    // A zero-length last segment has no direction to move along: leave it as it is.
    const double last = lastLength();
    if (last < 1e-9)
        return;
    const double move = std::min(last - 0.01, distance);
    QPointF& end = points.back();
    end += (points[points.size() - 2] - end) * (move / last);
}

QPolygonF arrowHeadPolygon(QPointF tip, QPointF direction, int side)
{
    const QPointF d = unit(direction);
    const QPointF p = rightOf(d);
    const double g = side < 0 ? 0.0 : kArrowHeadHalfWidth;
    const double h = side <= 0 ? kArrowHeadHalfWidth : 0.0;
    return QPolygonF{tip, tip - kArrowHeadLength * d + g * p, tip - kArrowHeadNotch * d,
                     tip - kArrowHeadLength * d - h * p};
}

QPolygonF wavyPolyline(const QPolygonF& line)
{
    std::vector<double> along{0.0}; // length of the polyline up to each point
    for (qsizetype i = 1; i < line.size(); ++i)
        along.push_back(along.back() + length(line[i] - line[i - 1]));
    const double total = along.back();
    if (line.size() < 2 || total < 1e-6)
        return line;
    const int halfWaves = std::max(1, int(std::lround(2.0 * total / kWaveLength)));
    const int samples = std::max(8, halfWaves * 8);
    QPolygonF waved;
    std::size_t segment = 1;
    for (int k = 0; k <= samples; ++k) {
        const double s = total * k / samples;
        while (segment + 1 < along.size() && along[segment] < s)
            ++segment;
        const QPointF a = line[qsizetype(segment - 1)];
        const QPointF b = line[qsizetype(segment)];
        const double span = along[segment] - along[segment - 1];
        const double t = span < 1e-9 ? 0.0 : (s - along[segment - 1]) / span;
        const double offset = kWaveAmplitude * std::sin(std::numbers::pi * halfWaves * s / total);
        waved << a + t * (b - a) + offset * rightOf(unit(b - a));
    }
    return waved;
}

namespace {

// The shafts and heads of an arrow kind, before open heads and marks.
ArrowStrokes shaftsAndHeads(const Arrow& arrow)
{
    const QPointF p1(arrow.x1, arrow.y1);
    const QPointF p2(arrow.x2, arrow.y2);
    ArrowStrokes strokes;
    switch (arrow.kind) {
    case ArrowKind::Equilibrium:
        strokes = equilibriumStrokes(p1, p2, arrow.openHead);
        break;
    case ArrowKind::Retro:
        strokes = retroStrokes(p1, p2);
        if (arrow.wavy) // the open head stays straight
            for (std::size_t i = 0; i + 1 < strokes.lines.size(); ++i)
                strokes.lines[i] = wavyPolyline(strokes.lines[i]);
        return strokes;
    case ArrowKind::Reaction:
        if (arrow.hollow && arrow.bend == 0.0)
            return hollowStrokes(p1, p2);
        strokes = curvedStrokes(arrow);
        break;
    case ArrowKind::Resonance:
    case ArrowKind::Fishhook:
        strokes = curvedStrokes(arrow);
        break;
    default:
        return {};
    }
    if (arrow.wavy)
        for (QPolygonF& line : strokes.lines)
            line = wavyPolyline(line);
    return strokes;
}

} // namespace

ArrowStrokes arrowStrokes(const Arrow& arrow)
{
    if (isShape(arrow.kind))
        return {};
    ArrowStrokes strokes = shaftsAndHeads(arrow);
    if (arrow.openHead) {
        for (const ArrowHead& head : strokes.heads)
            strokes.lines.push_back(openHeadLines(head));
        strokes.heads.clear();
    }
    addMarks(arrow, strokes);
    return strokes;
}

QPainterPath arrowOutline(const Arrow& arrow)
{
    const QRectF rect = QRectF(QPointF(arrow.x1, arrow.y1), QPointF(arrow.x2, arrow.y2)).normalized();
    QPainterPath path;
    switch (arrow.kind) {
    case ArrowKind::Box:
        path.addRect(rect);
        break;
    case ArrowKind::RoundedBox:
        path.addRoundedRect(rect, kRoundedCornerRadius, kRoundedCornerRadius, Qt::AbsoluteSize);
        break;
    case ArrowKind::Ellipse:
        path.addEllipse(rect);
        break;
    case ArrowKind::Brace:
        return braceOutline(QPointF(arrow.x1, arrow.y1), QPointF(arrow.x2, arrow.y2), kBraceDepth);
    default:
        path.addPolygon(arrow.wavy ? wavyPolyline(polyline(arrowPathPoints(arrow))) : polyline(arrowPathPoints(arrow)));
        break;
    }
    return path;
}

QRectF arrowBounds(const Arrow& arrow, double lineWidth)
{
    const QPainterPath outline = arrowOutline(arrow);
    QRectF bounds = outline.boundingRect().adjusted(-4.0, -4.0, 4.0, 4.0);

    // The ink: every stroke at the arrow pen's width, cap and join, and the heads' outlines.
    QPainterPathStroker stroker;
    stroker.setWidth(lineWidth);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    QPainterPath ink;
    if (isShape(arrow.kind)) {
        ink = stroker.createStroke(outline);
    } else {
        const ArrowStrokes strokes = arrowStrokes(arrow);
        for (const QPolygonF& line : strokes.lines) {
            QPainterPath path;
            path.addPolygon(line);
            ink.addPath(stroker.createStroke(path));
        }
        for (const ArrowHead& head : strokes.heads) {
            QPainterPath path;
            path.addPolygon(arrowHeadPolygon(head.tip, head.direction, head.side));
            path.closeSubpath();
            ink.addPath(stroker.createStroke(path));
        }
    }
    return bounds.united(ink.boundingRect());
}

} // namespace dravone
