#include "render/label_outline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dravone {

namespace {

constexpr double kSampleStep = 0.2;  // document units between the points looked at
constexpr int kRefineSteps = 12;      // halvings of one step where the line comes clear

double segmentDistanceSquared(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double lengthSquared = QPointF::dotProduct(ab, ab);
    double t = lengthSquared > 0.0 ? QPointF::dotProduct(p - a, ab) / lengthSquared : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF offset = p - (a + t * ab);
    return QPointF::dotProduct(offset, offset);
}

// A little more than the gap: beyond the rounding of any distance measured against the gap.
double reachOf(double gap)
{
    return gap * (1.0 + 1e-9) + 1e-12;
}

// How far the point is outside the box along each axis, 0 along an axis the box spans.
// Inlined: it runs for every edge of a contour near a bond.
[[gnu::always_inline]] inline QPointF outsideBy(QPointF point, double left, double top, double right, double bottom)
{
    return {std::max(std::max(left - point.x(), 0.0), point.x() - right),
            std::max(std::max(top - point.y(), 0.0), point.y() - bottom)};
}

// False where QPolygonF::containsPoint surely answers false, as it does for a point above or
// below every edge (no edge spans its height) or to the left of all of them (every edge it
// meets lies to its right, however the crossing rounds).
bool mayBeInside(const QRectF& box, QPointF point)
{
    constexpr double kRounding = 1e-9; // far beyond the rounding of a crossing's x
    return point.y() >= box.top() && point.y() <= box.bottom() &&
           point.x() >= box.left() - kRounding * (1.0 + std::abs(box.left()));
}

// Whether the point lies within `gap` of an edge of the contour or inside it. When it does not,
// `nearest` is lowered to the squared distance of the nearest edge (a lower bound of it where
// the edge's box, or the box of its run of edges, is already out of reach).
bool nearContour(const LabelOutline& outline, std::size_t k, QPointF point, double gap, double& nearest)
{
    const double limit = gap * gap;
    const double reach = reachOf(gap);
    const auto outOfReach = [&](QPointF off) {
        if (off.x() <= reach && off.y() <= reach)
            return false;
        nearest = std::min(nearest, QPointF::dotProduct(off, off));
        return true;
    };
    const QRectF& box = outline.boxes[k];
    if (outOfReach(outsideBy(point, box.left(), box.top(), box.right(), box.bottom())))
        return false;
    const QPolygonF& contour = outline.contours[k];
    const QPointF* points = contour.constData();
    const qsizetype n = contour.size();
    const EdgeRunBox* run = outline.runBoxes.data() + outline.firstRun[k];
    for (qsizetype runStart = 0; runStart < n; runStart += LabelOutline::kEdgeRun, ++run) {
        if (outOfReach(outsideBy(point, run->left, run->top, run->right, run->bottom)))
            continue;
        const qsizetype runEnd = std::min(n, runStart + LabelOutline::kEdgeRun);
        for (qsizetype i = runStart; i < runEnd; ++i) {
            const QPointF a = points[i == 0 ? n - 1 : i - 1];
            const QPointF b = points[i];
            if (outOfReach(outsideBy(point, std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
                                     std::max(a.y(), b.y()))))
                continue;
            const double squared = segmentDistanceSquared(point, a, b);
            if (squared < limit)
                return true;
            nearest = std::min(nearest, squared);
        }
    }
    return mayBeInside(box, point) && contour.containsPoint(point, Qt::OddEvenFill);
}

// Appends the boxes of the contour's runs of edges (edge i runs from point i - 1, or the last
// point, to point i) and returns the bounding box of the contour, as QPolygonF::boundingRect
// gives it: from its least and greatest coordinates, which the runs hold between them.
QRectF addRunBoxes(std::vector<EdgeRunBox>& boxes, const QPolygonF& contour)
{
    const QPointF* points = contour.constData();
    const qsizetype n = contour.size();
    boxes.reserve(boxes.size() + static_cast<std::size_t>((n + LabelOutline::kEdgeRun - 1) / LabelOutline::kEdgeRun));
    EdgeRunBox all{points[0].x(), points[0].y(), points[0].x(), points[0].y()};
    for (qsizetype runStart = 0; runStart < n; runStart += LabelOutline::kEdgeRun) {
        const QPointF first = points[runStart == 0 ? n - 1 : runStart - 1];
        EdgeRunBox box{first.x(), first.y(), first.x(), first.y()};
        for (qsizetype i = runStart; i < std::min(n, runStart + LabelOutline::kEdgeRun); ++i) {
            box.left = std::min(box.left, points[i].x());
            box.top = std::min(box.top, points[i].y());
            box.right = std::max(box.right, points[i].x());
            box.bottom = std::max(box.bottom, points[i].y());
        }
        boxes.push_back(box);
        all = {std::min(all.left, box.left), std::min(all.top, box.top), std::max(all.right, box.right),
               std::max(all.bottom, box.bottom)};
    }
    return QRectF(all.left, all.top, all.right - all.left, all.bottom - all.top);
}

// Whether the point lies inside a glyph or within `gap` of its edge. When it does not, `clear`
// (if given) is set to a distance within which every other point is not either: the point's
// distance to the glyph edges, less the gap, found from the edges the point is near and the boxes
// of the others. The answer is the same as measuring every edge would give: an edge or contour is
// passed over only when its box, widened by a little more than the gap, leaves the point outside.
bool nearOutline(const LabelOutline& outline, QPointF point, double gap, double* clear = nullptr)
{
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < outline.contours.size(); ++k)
        if (nearContour(outline, k, point, gap, nearest))
            return true;
    if (clear)
        *clear = std::sqrt(nearest) - reachOf(gap);
    return false;
}

// The edges within reach of a box, by contour: for the points of a line in the box whose one
// end is clear of the glyphs, only these edges can be near, and only their contours can hold the
// point (the others have no edge near enough to cross the line, so the whole line is outside
// them, as its clear end is).
struct EdgesNear {
    const QPolygonF* contour;
    std::vector<QLineF> edges;
};

std::vector<EdgesNear> edgesNear(const LabelOutline& outline, const QRectF& box, double gap)
{
    const QRectF reach = box.adjusted(-reachOf(gap), -reachOf(gap), reachOf(gap), reachOf(gap));
    // Whether the span [left, right] by [top, bottom] meets the widened box; a span without width
    // or height counts (QRectF::intersects would pass over it).
    const auto meets = [&](double left, double right, double top, double bottom) {
        return right >= reach.left() && left <= reach.right() && bottom >= reach.top() && top <= reach.bottom();
    };
    std::vector<EdgesNear> found;
    for (std::size_t k = 0; k < outline.contours.size(); ++k) {
        const QRectF& own = outline.boxes[k];
        if (!meets(own.left(), own.right(), own.top(), own.bottom()))
            continue;
        const QPolygonF& contour = outline.contours[k];
        EdgesNear near{&contour, {}};
        for (qsizetype i = 0, j = contour.size() - 1; i < contour.size(); j = i++) {
            const QPointF a = contour[j];
            const QPointF b = contour[i];
            if (meets(std::min(a.x(), b.x()), std::max(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.y(), b.y())))
                near.edges.emplace_back(a, b);
        }
        if (!near.edges.empty())
            found.push_back(std::move(near));
    }
    return found;
}

// nearOutline for a point of such a line. On a line shorter than the gap, a point inside a
// contour is within the gap of the edge the line crosses to leave it, so only the edges need
// measuring (`shortLine`).
bool nearEdges(const std::vector<EdgesNear>& candidates, QPointF point, double gap, bool shortLine)
{
    const double limit = gap * gap;
    for (const EdgesNear& near : candidates)
        for (const QLineF& edge : near.edges)
            if (segmentDistanceSquared(point, edge.p1(), edge.p2()) < limit)
                return true;
    return !shortLine && std::any_of(candidates.begin(), candidates.end(), [&](const EdgesNear& near) {
        return near.contour->containsPoint(point, Qt::OddEvenFill);
    });
}

// The part [t0, t1] of the line from `from` to `to` (t from 0 to 1) inside the box; false when
// it misses the box.
bool insideSpan(QPointF from, QPointF to, const QRectF& box, double& t0, double& t1)
{
    t0 = 0.0;
    t1 = 1.0;
    const double d[2] = {to.x() - from.x(), to.y() - from.y()};
    const double start[2] = {from.x(), from.y()};
    const double low[2] = {box.left(), box.top()};
    const double high[2] = {box.right(), box.bottom()};
    for (int axis = 0; axis < 2; ++axis) {
        if (std::abs(d[axis]) < 1e-12) {
            if (start[axis] < low[axis] || start[axis] > high[axis])
                return false;
            continue;
        }
        double a = (low[axis] - start[axis]) / d[axis];
        double b = (high[axis] - start[axis]) / d[axis];
        if (a > b)
            std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    }
    return t0 <= t1;
}

// Room for the points of a glyph contour of a few curves, so that it is not grown point by point.
constexpr qsizetype kContourRoom = 64;

// The curve from `p1` to `p4` as the points of a polyline after `p1`, appended to `polygon`: split
// in halves until each piece is flat to within half a unit of its length (or after nine
// splits), its end point taken. These are the points QPainterPath::toSubpathPolygons flattens a
// curve to, the same numbers from the same arithmetic.
void addFlattenedCurve(QPolygonF& polygon, QPointF p1, QPointF p2, QPointF p3, QPointF p4)
{
    struct Curve {
        double x1, y1, x2, y2, x3, y3, x4, y4;
    };
    constexpr double kFlatness = 0.5;
    constexpr int kMostSplits = 9;
    Curve curves[kMostSplits + 1];
    int levels[kMostSplits + 1];
    curves[0] = {p1.x(), p1.y(), p2.x(), p2.y(), p3.x(), p3.y(), p4.x(), p4.y()};
    levels[0] = kMostSplits;
    int top = 0;
    while (top >= 0) {
        Curve& b = curves[top];
        const double y4y1 = b.y4 - b.y1;
        const double x4x1 = b.x4 - b.x1;
        double l = std::abs(x4x1) + std::abs(y4y1);
        double d;
        if (l > 1.0) {
            d = std::abs(x4x1 * (b.y1 - b.y2) - y4y1 * (b.x1 - b.x2)) +
                std::abs(x4x1 * (b.y1 - b.y3) - y4y1 * (b.x1 - b.x3));
        } else {
            d = std::abs(b.x1 - b.x2) + std::abs(b.y1 - b.y2) + std::abs(b.x1 - b.x3) + std::abs(b.y1 - b.y3);
            l = 1.0;
        }
        if (d < kFlatness * l || levels[top] == 0) {
            polygon.append(QPointF(b.x4, b.y4));
            --top;
            continue;
        }
        // The second half stays where the curve was; the first goes on top, to be taken first.
        const auto mid = [](double a, double c) { return (a + c) * 0.5; };
        const double x12 = mid(b.x1, b.x2), y12 = mid(b.y1, b.y2);
        const double x23 = mid(b.x2, b.x3), y23 = mid(b.y2, b.y3);
        const double x34 = mid(b.x3, b.x4), y34 = mid(b.y3, b.y4);
        const double x123 = mid(x12, x23), y123 = mid(y12, y23);
        const double x234 = mid(x23, x34), y234 = mid(y23, y34);
        const double x1234 = mid(x123, x234), y1234 = mid(y123, y234);
        curves[top + 1] = {b.x1, b.y1, x12, y12, x123, y123, x1234, y1234};
        b = {x1234, y1234, x234, y234, x34, y34, b.x4, b.y4};
        levels[top + 1] = --levels[top];
        ++top;
    }
}

} // namespace

LabelOutline labelOutline(const QPainterPath& path)
{
    LabelOutline outline;
    const auto keep = [&outline](QPolygonF& contour) {
        if (contour.size() >= 3) {
            outline.firstRun.push_back(outline.runBoxes.size());
            outline.boxes.push_back(addRunBoxes(outline.runBoxes, contour));
            outline.box = outline.box.isNull() ? outline.boxes.back() : outline.box.united(outline.boxes.back());
            outline.contours.push_back(std::move(contour));
        }
        contour = QPolygonF();
    };
    QPolygonF contour;
    const int count = path.elementCount();
    QPointF last;
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF point(e.x, e.y);
        if (e.isMoveTo()) {
            keep(contour);
            contour.reserve(kContourRoom);
            contour.append(point);
        } else if (e.isLineTo()) {
            contour.append(point);
        } else if (e.isCurveTo() && i + 2 < count) {
            const QPointF c2 = path.elementAt(i + 1);
            const QPointF end = path.elementAt(i + 2);
            addFlattenedCurve(contour, last, point, c2, end);
            last = end;
            i += 2;
            continue;
        }
        last = point;
    }
    keep(contour);
    return outline;
}

double distanceToOutline(const LabelOutline& outline, QPointF point)
{
    double best = std::numeric_limits<double>::infinity();
    for (const QPolygonF& contour : outline.contours) {
        if (contour.containsPoint(point, Qt::OddEvenFill))
            return 0.0;
        for (qsizetype i = 0; i < contour.size(); ++i)
            best = std::min(best, segmentDistanceSquared(point, contour[i], contour[(i + 1) % contour.size()]));
    }
    return std::sqrt(best);
}

double clearFraction(const LabelOutline& outline, QPointF from, QPointF to, double gap)
{
    const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
    if (outline.empty() || length <= 0.0)
        return 0.0;
    const QRectF reach = outline.box.adjusted(-gap, -gap, gap, gap);
    double first = 0.0;
    double last = 1.0;
    if (!insideSpan(from, to, reach, first, last))
        return 0.0;
    const auto near = [&](double t) { return nearOutline(outline, from + t * (to - from), gap); };
    // Points from the far end of the span inwards; the first one near the glyphs is where the
    // line comes clear, found exactly between it and the point before. A point found clear by
    // some distance vouches for the points up to that distance inwards, which are not looked at.
    const double step = kSampleStep / length;
    double vouched = std::numeric_limits<double>::infinity(); // points from here outwards are clear
    for (double t = last; t >= first - step; t -= step) {
        const double at = std::max(t, first);
        if (at >= vouched)
            continue;
        double clear = 0.0;
        if (!nearOutline(outline, from + at * (to - from), gap, &clear)) {
            if (clear > 0.0)
                vouched = at - clear / length;
            continue;
        }
        if (at >= 1.0)
            return 1.0;
        double inside = at;
        double outside = std::min(1.0, at + step);
        if (near(outside))
            return outside;
        const QPointF a = from + inside * (to - from);
        const QPointF b = from + outside * (to - from);
        const std::vector<EdgesNear> candidates = edgesNear(outline, QRectF(a, b).normalized(), gap);
        const bool shortLine = QLineF(a, b).length() < gap * (1.0 - 1e-6);
        for (int k = 0; k < kRefineSteps; ++k) {
            const double middle = (inside + outside) / 2.0;
            (nearEdges(candidates, from + middle * (to - from), gap, shortLine) ? inside : outside) = middle;
        }
        return outside;
    }
    return 0.0;
}

QLineF clipToLabels(QLineF line, const LabelOutline* atStart, const LabelOutline* atEnd, double gap)
{
    const QPointF p = line.p1();
    const QPointF q = line.p2();
    const double start = atStart ? clearFraction(*atStart, p, q, gap) : 0.0;
    const double end = atEnd ? 1.0 - clearFraction(*atEnd, q, p, gap) : 1.0;
    return lineBetween(line, start, end);
}

QLineF lineBetween(QLineF line, double start, double end)
{
    const QPointF p = line.p1();
    const QPointF q = line.p2();
    if (start >= end) {
        const QPointF middle = p + (start + end) / 2.0 * (q - p);
        return QLineF(middle, middle);
    }
    return QLineF(p + start * (q - p), p + end * (q - p));
}

} // namespace dravone
