/*
 * Scores directions around an atom and finds a place for a small item where its box keeps clear of
 * the ink. freeAngles ranks the directions; placeClear walks them outwards, turns each angle and
 * distance into a centre through centreAt, and asks InkMap::isClear about the shifted box. InkMap
 * holds the exact shapes in vectors and files their indices in grids, so a query sees only ink
 * added before it. placeClear does not add the item it places; that is left to the caller.
 */
#include "render/free_space.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace dravone {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kRounding = 1e-9;
constexpr int kFineTurns = 24;

// Difference of two angles folded into [0, pi].
double angleBetween(double a, double b)
{
    // The remainder drops whole turns, so -pi/2 and 3pi/2 differ by 0; a difference over pi is
    // measured the other way round, so 0.1 and 2pi - 0.1 are 0.2 apart.
    const double d = std::fmod(std::abs(a - b), kTwoPi);
    return d > std::numbers::pi ? kTwoPi - d : d;
}

double clearanceOf(double angle, const std::vector<double>& occupied)
{
    // Starting at pi, the largest folded difference, makes a direction with nothing occupied count
    // as entirely free.
    double least = std::numbers::pi;
    for (double o : occupied)
        least = std::min(least, angleBetween(angle, o));
    return least;
}

double pointDistance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

double pointSegmentDistance(QPointF p, QLineF s)
{
    const QPointF ab = s.p2() - s.p1();
    const double lengthSquared = QPointF::dotProduct(ab, ab);
    // t is the foot of the perpendicular as a fraction of the segment, held to its ends; a segment
    // of no length takes t = 0 instead of dividing by zero.
    const double t = lengthSquared > 0.0 ? std::clamp(QPointF::dotProduct(p - s.p1(), ab) / lengthSquared, 0.0, 1.0) : 0.0;
    return pointDistance(p, s.p1() + t * ab);
}

double pointRectDistance(QPointF p, const QRectF& r)
{
    const double dx = std::max({r.left() - p.x(), 0.0, p.x() - r.right()});
    const double dy = std::max({r.top() - p.y(), 0.0, p.y() - r.bottom()});
    return std::hypot(dx, dy);
}

// The centre at `distance` beyond the reach in the direction of `angle`: on the boundary of the
// area box grown by the item's half size, squared off so that diagonals reach its corners. An
// item beside the area (clear of it sideways) needs no vertical clearance: it sits level with
// the area's top or bottom edge, as a superscript or subscript does.
QPointF centreAt(const Reach& reach, const QRectF& item, double angle, double distance)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const QPointF middle = reach.around.center();
    const double reachX = reach.around.width() / 2.0 + reach.gap + item.width() / 2.0;
    const double reachY = reach.around.height() / 2.0 + reach.gap + item.height() / 2.0;
    // At 45 degrees the cosine 0.707 times the square root of 2 gives 1, a corner; at 30 degrees
    // fx is clamped to 1 while fy is 0.707, a point on the side.
    const double fx = std::clamp(std::numbers::sqrt2 * c, -1.0, 1.0);
    const double fy = std::clamp(std::numbers::sqrt2 * s, -1.0, 1.0);
    // The tolerance lets an exact diagonal, whose product may round to just under 1, count as
    // beside.
    const bool beside = reach.level && std::abs(fx) > 1.0 - 1e-9;
    const double y = beside ? fy * reach.around.height() / 2.0 : fy * reachY;
    // Only the start is squared off; further steps move straight along the angle.
    return middle + QPointF(fx * reachX, y) + distance * QPointF(c, s);
}

} // namespace

InkMap::InkMap() : InkMap(QRectF(), 1.0) {}

InkMap::InkMap(const QRectF& area, double cell) : boxCells_(area, cell), strokeCells_(area, cell) {}

void InkMap::addBox(const QRectF& box)
{
    // The index filed is the size before the push, so the insertion has to come first or the grid
    // would point one entry too far.
    boxCells_.insert(static_cast<int>(boxes_.size()), box);
    boxes_.push_back(box);
}

void InkMap::addStroke(const InkStroke& stroke)
{
    const QPointF grow(stroke.halfWidth, stroke.halfWidth);
    // Normalizing puts the top left first whichever way the line runs, so that growing by half the
    // width enlarges the box.
    const QRectF extent = QRectF(stroke.line.p1(), stroke.line.p2()).normalized();
    strokeCells_.insert(static_cast<int>(strokes_.size()),
                        QRectF(extent.topLeft() - grow, extent.bottomRight() + grow));
    strokes_.push_back(stroke);
}

void InkMap::addBoxes(const std::vector<QRectF>& boxes)
{
    for (const QRectF& box : boxes)
        addBox(box);
}

bool InkMap::isClear(const QRectF& box, double gap) const
{
    // Rounding is no collision: an item placed exactly the gap away is clear.
    const double least = gap - kRounding;
    // Ink closer than `least` lies within the box grown by it; strokes are filed with their width.
    const double reach = std::max(least, 0.0);
    const QRectF near = box.normalized().adjusted(-reach, -reach, reach, reach);
    // The visit is not cut short by a hit; the flag only spares later entries their distance test.
    bool clear = true;
    boxCells_.visit(near, [&](int k) {
        if (clear && rectDistance(box, boxes_[k]) < least)
            clear = false;
    });
    if (!clear)
        return false;
    // Distance is measured from the centre line, so half the width is added: a gap of 1 to a
    // stroke of half width 0.5 needs 1.5.
    strokeCells_.visit(near, [&](int k) {
        if (clear && segmentRectDistance(strokes_[k].line, box) < least + strokes_[k].halfWidth)
            clear = false;
    });
    return clear;
}

double rectDistance(const QRectF& a, const QRectF& b)
{
    const double dx = std::max({b.left() - a.right(), 0.0, a.left() - b.right()});
    const double dy = std::max({b.top() - a.bottom(), 0.0, a.top() - b.bottom()});
    return std::hypot(dx, dy);
}

double segmentRectDistance(QLineF segment, const QRectF& rect)
{
    // This also catches a segment wholly inside the rectangle, which crosses none of its edges.
    if (rect.contains(segment.p1()) || rect.contains(segment.p2()))
        return 0.0;
    const QLineF edges[] = {{rect.topLeft(), rect.topRight()},
                            {rect.topRight(), rect.bottomRight()},
                            {rect.bottomRight(), rect.bottomLeft()},
                            {rect.bottomLeft(), rect.topLeft()}};
    // When the two are apart, the shortest distance touches an end of the segment or a corner of
    // the rectangle, so testing two ends and four corners is enough.
    double best = std::min(pointRectDistance(segment.p1(), rect), pointRectDistance(segment.p2(), rect));
    for (const QLineF& edge : edges) {
        if (segment.intersects(edge, nullptr) == QLineF::BoundedIntersection)
            return 0.0;
        best = std::min(best, pointSegmentDistance(edge.p1(), segment));
    }
    return best;
}

std::vector<double> freeAngles(const std::vector<double>& occupied, const std::vector<double>& preferred,
                               double clearance)
{
    std::vector<double> angles;
    std::vector<double> rest;
    for (double a : preferred)
        (clearanceOf(a, occupied) >= clearance ? angles : rest).push_back(a);
    if (occupied.empty()) {
        angles.push_back(-std::numbers::pi / 2.0);
    } else {
        std::vector<double> sorted = occupied;
        std::sort(sorted.begin(), sorted.end());
        double widest = -1.0;
        double middle = 0.0;
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            // The last gap wraps round to the first angle. With 0 and pi/2 occupied the gaps are
            // pi/2 and 3pi/2, and the middle is 5pi/4; a single occupied angle yields the opposite
            // direction. The occupied angles must lie within one turn of each other for this to
            // hold.
            const double end = i + 1 < sorted.size() ? sorted[i + 1] : sorted[0] + kTwoPi;
            // The margin keeps the first of equally wide gaps, so rounding does not decide between
            // them.
            if (end - sorted[i] > widest + 1e-9) {
                widest = end - sorted[i];
                middle = (sorted[i] + end) / 2.0;
            }
        }
        angles.push_back(middle);
    }
    // A stable sort leaves equally free directions in the caller's order.
    std::stable_sort(rest.begin(), rest.end(), [&occupied](double a, double b) {
        return clearanceOf(a, occupied) > clearanceOf(b, occupied);
    });
    angles.insert(angles.end(), rest.begin(), rest.end());
    return angles;
}

Placement placeClear(const InkMap& ink, const std::vector<double>& angles,
                   const std::function<QRectF(double angle)>& shape, const Reach& reach,
                   const std::function<bool(const QRectF&)>& owned)
{
    if (angles.empty())
        return {reach.around.center(), 0.0};
    // Distance is the outer loop, so a less preferred angle close in beats the best angle one step
    // further out.
    const auto search = [&](const std::vector<double>& tried, int steps, bool mustOwn) -> std::optional<Placement> {
        for (int k = 0; k <= steps; ++k) {
            for (double angle : tried) {
                // The box may change with the angle, so it is asked for again at each try.
                const QRectF item = shape(angle);
                const QPointF centre = centreAt(reach, item, angle, k * reach.step);
                const QRectF placed = item.translated(centre);
                if (ink.isClear(placed, reach.gap) && (!mustOwn || owned(placed)))
                    return Placement{centre, angle};
            }
        }
        return std::nullopt;
    };
    // Crowded all round: every direction in finer turns, twice as far out.
    std::vector<double> all;
    // Turns of 15 degrees, counted from the best angle.
    for (int i = 0; i < kFineTurns; ++i)
        all.push_back(angles.front() + kTwoPi * i / kFineTurns);
    // Both searches run with ownership before either runs without it, so an owned place far out
    // wins over a nearer one that is not owned.
    for (const bool mustOwn : {true, false}) {
        if (mustOwn && !owned)
            continue;
        if (const auto placed = search(angles, reach.steps, mustOwn))
            return *placed;
        // With the default reach the first search ends 16 x 0.75 = 12 units out and this one 24.
        if (const auto placed = search(all, 2 * reach.steps, mustOwn))
            return *placed;
    }
    // This last resort may overlap ink.
    return {centreAt(reach, shape(angles.front()), angles.front(), 0.0), angles.front()};
}

} // namespace dravone
