/*
 * Turns atom positions and style widths into the points, lines and paths of drawn bonds. bondFrame
 * fixes the axis, and the shape functions place their points from its ends p and q and its normal
 * n, so widths and spacings are measured at right angles to the bond. Places along a line are
 * fractions from 0 at its start to 1 at its end, so distances are divided by the length first. The
 * points findBondCrossings lists for a bond are those lineWithGaps cuts out of its lines. Nothing
 * is kept between calls.
 */
#include "render/bond_geometry.h"

#include "formats/arrangement.h"
#include "model/spatial_grid.h"

#include <algorithm>
#include <cmath>

namespace dravone {

namespace {

double dot(QPointF u, QPointF v)
{
    return u.x() * v.x() + u.y() * v.y();
}

QPointF along(QPointF a, QPointF b, double t)
{
    return a + (b - a) * t;
}

// Up to this many bonds every pair is compared (at most 2,016 pairs, each rejected by its boxes
// in a few comparisons).
constexpr std::size_t kMaxBondsWithoutGrid = 64;

} // namespace

BondFrame bondFrame(QPointF a, QPointF b, bool labelAtA, bool labelAtB, double clearance)
{
    const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
    // Dividing by a length near zero would give a useless direction, so coincident atoms get a
    // fixed one and n stays a unit vector too. From (0, 0) to (3, 4) the length is 5, d is (0.6,
    // 0.8) and n is (-0.8, 0.6).
    const QPointF d = length > 1e-9 ? (b - a) / length : QPointF(1.0, 0.0);
    BondFrame frame{a, b, d, QPointF(-d.y(), d.x())};
    if (labelAtA)
        frame.p += d * clearance;
    if (labelAtB)
        frame.q -= d * clearance;
    return frame;
}

std::vector<std::vector<QPointF>> findBondCrossings(const Document& doc)
{
    const auto& bonds = doc.bonds;
    std::vector<std::vector<QPointF>> crossings(bonds.size());
    std::vector<QLineF> lines;
    std::vector<QRectF> boxes;
    lines.reserve(bonds.size());
    boxes.reserve(bonds.size());
    for (const Bond& bond : bonds) {
        const Atom& a = doc.atoms[bond.a];
        const Atom& b = doc.atoms[bond.b];
        lines.emplace_back(a.x, a.y, b.x, b.y);
        boxes.push_back(QRectF(lines.back().p1(), lines.back().p2()).normalized());
    }
    const auto meet = [&](std::size_t i, std::size_t j) {
        const Bond& u = bonds[i];
        const Bond& v = bonds[j];
        // Bonds with a common atom touch there, which the intersection test would report as a
        // crossing and so cut a gap at the joint.
        if (u.a == v.a || u.a == v.b || u.b == v.a || u.b == v.b)
            return;
        // Cheap rejection before the exact test: disjoint boxes cannot cross.
        const QRectF& box = boxes[i];
        const QRectF& other = boxes[j];
        if (other.left() > box.right() || other.right() < box.left() || other.top() > box.bottom() ||
            other.bottom() < box.top())
            return;
        QPointF point;
        // Only a point within both segments counts, not one where their extensions meet. Both
        // loops below pass the lower index as i, so the gap goes to the earlier bond and the later
        // one stays whole.
        if (lines[i].intersects(lines[j], &point) == QLineF::BoundedIntersection)
            crossings[i].push_back(point);
    };
    // A drawing of few bonds compares every pair: cheaper than building the grid's cells.
    if (bonds.size() <= kMaxBondsWithoutGrid) {
        for (std::size_t i = 0; i < bonds.size(); ++i)
            for (std::size_t j = i + 1; j < bonds.size(); ++j)
                meet(i, j);
        return crossings;
    }
    // Otherwise each bond meets only the later bonds filed in the cells its box covers, in
    // increasing order (the order the crossings of a bond are listed in). Cells are twice a
    // bond's mean extent.
    double extent = 0.0;
    // An infinite or NaN box is left out of the sum, since it would spoil the cell size for the
    // whole grid. The floor of 1e-6 below keeps the size above zero when all boxes are single
    // points.
    for (const QRectF& box : boxes)
        if (std::isfinite(box.width()) && std::isfinite(box.height()))
            extent += std::max(box.width(), box.height());
    SpatialGrid grid(atomBounds(doc), std::max(2.0 * extent / double(boxes.size()), 1e-6));
    for (std::size_t i = 0; i < boxes.size(); ++i)
        grid.insert(static_cast<int>(i), boxes[i]);
    std::vector<std::size_t> later;
    for (std::size_t i = 0; i < bonds.size(); ++i) {
        later.clear();
        grid.visit(boxes[i], [&](int j) {
            if (static_cast<std::size_t>(j) > i)
                later.push_back(static_cast<std::size_t>(j));
        });
        std::sort(later.begin(), later.end());
        for (std::size_t j : later)
            meet(i, j);
    }
    return crossings;
}

std::vector<QLineF> lineWithGaps(QPointF a, QPointF b, const std::vector<QPointF>& crossings)
{
    std::vector<QLineF> pieces;
    const QPointF ab = b - a;
    const double lengthSquared = dot(ab, ab);
    // A line of zero length has no direction to project on, and its squared length is a divisor
    // below.
    if (crossings.empty() || lengthSquared <= 0.0) {
        pieces.emplace_back(a, b);
        return pieces;
    }
    std::vector<double> ts;
    ts.reserve(crossings.size());
    // The projection on ab gives the crossing's fraction of the line: 4 units along a line of 10
    // is t = 0.4.
    for (QPointF x : crossings)
        ts.push_back(dot(x - a, ab) / lengthSquared);
    std::sort(ts.begin(), ts.end());
    const double gap = kCrossingGap / std::sqrt(lengthSquared);
    double e = 0.0;
    for (double t : ts) {
        if (t - gap > e)
            pieces.emplace_back(along(a, b, e), along(a, b, t - gap));
        e = std::max(e, t + gap);
    }
    // A gap that reaches b leaves no last piece, so a short line can come back as an empty list.
    if (e < 1.0)
        pieces.emplace_back(along(a, b, e), b);
    return pieces;
}

QPolygonF wedgePolygon(const BondFrame& frame, double width)
{
    const QPointF half = frame.n * (width / 2.0);
    return QPolygonF({frame.p, frame.q + half, frame.q - half});
}

std::vector<QLineF> hashLines(const BondFrame& frame, double width, double spacing)
{
    const double length = std::hypot(frame.q.x() - frame.p.x(), frame.q.y() - frame.p.y());
    // At least three steps, so that a short bond still shows its taper. Length 10 with spacing 3
    // gives k = 3: four lines at t = 0, 1/3, 2/3 and 1, their steps stretched to 3.33 so that the
    // last falls on q.
    const int k = std::max(3, static_cast<int>(length / spacing));
    std::vector<QLineF> lines;
    lines.reserve(k + 1);
    for (int i = 0; i <= k; ++i) {
        const double t = static_cast<double>(i) / k;
        const QPointF centre = along(frame.p, frame.q, t);
        const QPointF half = frame.n * (width * 0.5 * t);
        lines.emplace_back(centre + half, centre - half);
    }
    return lines;
}

QPainterPath wavyPath(const BondFrame& frame)
{
    const double length = std::hypot(frame.q.x() - frame.p.x(), frame.q.y() - frame.p.y());
    // Rounding to whole half-waves makes the path end on the axis at q: a length of 14.4 gives 5
    // of 2.88 each.
    const int k = std::max(2, static_cast<int>(std::lround(length / kWavyPeriod)));
    QPainterPath path(frame.p);
    for (int i = 0; i < k; ++i) {
        const QPointF a = along(frame.p, frame.q, static_cast<double>(i) / k);
        const QPointF b = along(frame.p, frame.q, static_cast<double>(i + 1) / k);
        // The sign alternates the side. A quadratic curve reaches half way to its control point,
        // so a control point 2.6 off the axis gives a crest of 1.3.
        const double s = i % 2 == 0 ? 2.0 : -2.0;
        path.quadTo((a + b) / 2.0 + frame.n * (s * kWavyAmplitude / 2.0), b);
    }
    return path;
}

std::vector<BondLine> bondLines(const BondFrame& frame, int order, int side, double spacing,
                                bool labelAtA, bool labelAtB)
{
    const QPointF p = frame.p;
    const QPointF q = frame.q;
    const QPointF n = frame.n;
    if (order == 1)
        return {{QLineF(p, q), LineRole::mainLine}};
    if (order == 3)
        return {{QLineF(p, q), std::nullopt},
                {QLineF(p + n * spacing, q + n * spacing), std::nullopt},
                {QLineF(p - n * spacing, q - n * spacing), std::nullopt}};
    if (side == 0) {
        const QPointF half = n * (spacing / 2.0);
        return {{QLineF(p + half, q + half), LineRole::mainLine},
                {QLineF(p - half, q - half), LineRole::secondLine}};
    }
    // An end at a label is not inset, as bondShapes cuts it back against the label's glyphs
    // afterwards.
    const QPointF innerP = labelAtA ? p : p + frame.d * kDoubleBondInset;
    const QPointF innerQ = labelAtB ? q : q - frame.d * kDoubleBondInset;
    const QPointF offset = n * (side * spacing);
    return {{QLineF(p, q), LineRole::mainLine},
            {QLineF(innerP + offset, innerQ + offset), LineRole::secondLine}};
}

std::vector<BondLine> queryBondLines(const BondFrame& frame, BondQuery query, int side, double spacing,
                                     bool labelAtA, bool labelAtB)
{
    if (query == BondQuery::Any)
        return {{QLineF(frame.p, frame.q), LineRole::queryDashes}};
    // Order 2 gives two lines for any side, the second one last, so removing the last leaves just
    // the main line.
    std::vector<BondLine> lines = bondLines(frame, 2, side, spacing, labelAtA, labelAtB);
    const QLineF second = lines.back().line;
    const QPointF middle = second.center();
    lines.pop_back();
    if (query == BondQuery::DoubleOrAromatic)
        lines.push_back({QLineF(second.p1(), middle), LineRole::secondLine});
    const bool solid = query == BondQuery::SingleOrDouble;
    lines.push_back({QLineF(middle, second.p2()), solid ? LineRole::secondLine : LineRole::queryDashes});
    return lines;
}

std::vector<QLineF> dashSegments(const QLineF& line, double dash)
{
    const double length = line.length();
    // Dashes and gaps of about the same length, an odd number of pieces in all.
    const auto dashes = static_cast<int>(std::floor((length / dash + 1.0) / 2.0));
    // With a single dash the gap below would divide by zero; a line of zero length also returns
    // here.
    if (dashes < 2)
        return {line};
    // Rounding the count down means a gap is not shorter than a dash: length 10 with dash 1 gives
    // 5 dashes and gaps of 5 / 4 = 1.25.
    const double gap = (length - dashes * dash) / (dashes - 1);
    std::vector<QLineF> pieces;
    pieces.reserve(static_cast<std::size_t>(dashes));
    for (int k = 0; k < dashes; ++k) {
        const double start = k * (dash + gap) / length;
        pieces.emplace_back(line.pointAt(start), line.pointAt(start + dash / length));
    }
    return pieces;
}

std::vector<QLineF> crossedLines(const BondFrame& frame, double spacing)
{
    // Each line changes sides between p and q, so the two cross at the middle of the bond.
    const QPointF half = 0.5 * spacing * frame.n;
    return {QLineF(frame.p + half, frame.q - half), QLineF(frame.p - half, frame.q + half)};
}

QPolygonF dativeHead(const BondFrame& frame, double wedgeWidth)
{
    // Between two labels the visible line is short: the head takes at most half of it, keeping
    // its proportions.
    const QPointF span = frame.q - frame.p;
    const double visible = std::sqrt(QPointF::dotProduct(span, span));
    // For a wedge width of 4 the full head is 8 long and 4 wide; a visible line of 10 limits it to
    // 5 long and 2.5 wide.
    const double length = std::min(2.0 * wedgeWidth, 0.5 * visible);
    const QPointF back = frame.q - length * frame.d;
    const QPointF half = 0.25 * length * frame.n;
    // The tip must come first: bondShapes ends the arrow's line midway between points 1 and 2.
    return QPolygonF{frame.q, back + half, back - half};
}

} // namespace dravone
