/*
 * Checks how an arrow becomes geometry: sampled path points, a polyline shortened to make room for
 * a head, head polygons, and the strokes, outline and bounds put together from these. Most arrows
 * run from (0, 0) to (100, 0), so expected coordinates can be read as distances along and across
 * the shaft. The y axis points down the page, so negative y is above the shaft. Variants such as
 * wavy, open or dipole arrows are compared with the strokes of the same arrow without the flag.
 */
#include "render/arrow_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace dravone;

namespace {

// Sets the ends, kind and bend and leaves the other fields at their defaults, so a test switches
// on just the variant it is about.
Arrow arrow(ArrowKind kind, QPointF p1, QPointF p2, double bend = 0.0)
{
    Arrow a;
    a.x1 = p1.x();
    a.y1 = p1.y();
    a.x2 = p2.x();
    a.y2 = p2.y();
    a.kind = kind;
    a.bend = bend;
    return a;
}

// The tolerance holds for each coordinate separately; 0.0 asks for exact equality.
void expectNear(QPointF actual, QPointF expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance) << "x";
    EXPECT_NEAR(actual.y(), expected.y(), tolerance) << "y";
}

double distance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

} // namespace

TEST(ArrowPath, StraightWhenNotBentOrVanishing)
{
    // The second arrow has a bend but no length, so there is no chord to bow from and the bend has
    // no effect.
    for (const Arrow& a : {arrow(ArrowKind::Reaction, {0, 0}, {100, 0}),
                           arrow(ArrowKind::Reaction, {5, 5}, {5, 5}, 10.0)}) {
        const auto points = arrowPathPoints(a);
        ASSERT_EQ(points.size(), 2u);
        expectNear(points[0], {a.x1, a.y1});
        expectNear(points[1], {a.x2, a.y2});
    }
}

TEST(ArrowPath, ArcPassesThroughApexOnTheBendSide)
{
    struct Case {
        const char* name;
        QPointF p1, p2;
        double bend;
        QPointF apex;
    };
    // The apex lies |bend| away from the middle of the chord. A positive bend puts it on the left
    // of the direction of travel as seen on the page. In the last case the bend of 30 exceeds half
    // the chord, 10, so the arc is longer than a half circle.
    const Case cases[] = {
        {"positive bows up for a rightward arrow", {0, 0}, {100, 0}, 10.0, {50, -10}},
        {"negative bows down", {0, 0}, {100, 0}, -10.0, {50, 10}},
        {"positive bows right for an upward arrow", {0, 0}, {0, -40}, 5.0, {-5, -20}},
        {"more than a half circle", {0, 0}, {20, 0}, 30.0, {10, -30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto points = arrowPathPoints(arrow(ArrowKind::Reaction, c.p1, c.p2, c.bend));
        // The ends must be the given points exactly, without rounding from the circle calculation.
        expectNear(points.front(), c.p1, 0.0);
        expectNear(points.back(), c.p2, 0.0);
        // Every point lies on one circle, and some point reaches the apex.
        const double chord = distance(c.p1, c.p2);
        // The sign of the bend is already in the apex, so the size alone enters the radius. A
        // chord of 100 and a bend of 10 give (100 + 2500) / 20 = 130.
        const double b = std::abs(c.bend);
        const double radius = (b * b + chord * chord / 4) / (2 * b);
        // The vector from the apex to the chord's middle has length b; scaling it to the radius
        // leads to the centre. For the first case that is (50, -10) + (0, 130) = (50, 120).
        const QPointF centre = c.apex + (((c.p1 + c.p2) / 2) - c.apex) * (radius / b);
        double nearestApex = 1e9;
        for (QPointF point : points) {
            EXPECT_NEAR(distance(point, centre), radius, 1e-9);
            nearestApex = std::min(nearestApex, distance(point, c.apex));
        }
        // The apex may fall between two sampled points, and then the nearer one is about half a
        // step away.
        const double step = distance(points[0], points[1]);
        EXPECT_LT(nearestApex, step / 2 + 1e-3);
        EXPECT_LE(step, 1.6); // about 1.5: the segment count is the arc length / 1.5, truncated
    }
}

TEST(ArrowPath, ShortArcStillHasEightSegments)
{
    // The radius is (1 + 2.25) / 2 = 1.625 and the arc about 3.8 long, which at 1.5 a segment
    // would give just 2. The minimum of eight applies, hence nine points.
    const auto points = arrowPathPoints(arrow(ArrowKind::Fishhook, {0, 0}, {3, 0}, 1.0));
    EXPECT_EQ(points.size(), 9u);
}

TEST(ArrowPath, SegmentCountFollowsTheArcLength)
{
    // A half circle of radius 50: sweep pi, n = int(pi * 50 / 1.5) = 104.
    const auto points = arrowPathPoints(arrow(ArrowKind::Line, {0, 0}, {100, 0}, 50.0));
    EXPECT_EQ(points.size(), 105u);
    // With 104 segments, point 52 is the exact middle, so the apex itself is sampled.
    expectNear(points[52], {50, -50}, 1e-9);
}

TEST(ShortenPolyline, PullsBackAlongTheLastSegments)
{
    struct Case {
        const char* name;
        std::vector<QPointF> points;
        double distance;
        std::vector<QPointF> expected;
    };
    // Distance not used up by the last segment carries on into the one before: in the second case
    // 2 of the 5 go with the dropped segment and 3 come off the next, ending at x = 7. The last
    // two points are never dropped; a segment too short for the distance keeps a length of 0.01,
    // and with it a direction. A segment without length has no direction to move along and is left
    // alone.
    const Case cases[] = {
        {"within the last segment", {{0, 0}, {10, 0}}, 4.2, {{0, 0}, {5.8, 0}}},
        {"drops a short last segment", {{0, 0}, {10, 0}, {12, 0}}, 5.0, {{0, 0}, {7, 0}}},
        {"exactly a segment drops it", {{0, 0}, {10, 0}, {10, 2}}, 2.0, {{0, 0}, {10, 0}}},
        {"two points keep 0.01", {{0, 0}, {3, 0}}, 4.2, {{0, 0}, {0.01, 0}}},
        {"zero distance", {{0, 0}, {3, 4}}, 0.0, {{0, 0}, {3, 4}}},
        {"zero-length segment stays", {{1, 1}, {1, 1}}, 4.2, {{1, 1}, {1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // shortenPolylineEnd works in place, and the case is const.
        std::vector<QPointF> points = c.points;
        shortenPolylineEnd(points, c.distance);
        ASSERT_EQ(points.size(), c.expected.size());
        for (std::size_t i = 0; i < points.size(); ++i)
            expectNear(points[i], c.expected[i]);
    }
}

TEST(ArrowHead, CornersAndNotch)
{
    // Tip (100, 0) pointing right: p = (0, 1) is below the axis on the page.
    struct Case {
        int side;
        QPointF plusCorner;
        QPointF minusCorner;
    };
    // The points run tip, plus corner, notch, minus corner. The corners lie 6 behind the tip and
    // 2.2 aside, the notch 4.8 behind. For a half head the corner on the unwanted side collapses
    // onto the axis, so the polygon still has four points.
    const Case cases[] = {
        {0, {94, 2.2}, {94, -2.2}},
        {-1, {94, 0}, {94, -2.2}},
        {1, {94, 2.2}, {94, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        // The direction is 7 long, yet the head keeps its size: the direction's length must not
        // scale it.
        const QPolygonF head = arrowHeadPolygon({100, 0}, {7, 0}, c.side);
        ASSERT_EQ(head.size(), 4);
        expectNear(head[0], {100, 0});
        expectNear(head[1], c.plusCorner);
        expectNear(head[2], {95.2, 0});
        expectNear(head[3], c.minusCorner);
    }
    // A vanishing direction points right.
    expectNear(arrowHeadPolygon({0, 0}, {0, 0}, 0)[2], {-4.8, 0});
}

TEST(ArrowStrokes, ReactionAndResonanceShafts)
{
    const ArrowStrokes reaction = arrowStrokes(arrow(ArrowKind::Reaction, {0, 0}, {100, 0}));
    ASSERT_EQ(reaction.lines.size(), 1u);
    expectNear(reaction.lines[0].first(), {0, 0});
    // The shaft stops 4.2 before the tip while the notch lies 4.8 before it, so the line runs 0.6
    // into the filled head and leaves no gap.
    expectNear(reaction.lines[0].last(), {95.8, 0});
    ASSERT_EQ(reaction.heads.size(), 1u);
    expectNear(reaction.heads[0].tip, {100, 0});
    expectNear(reaction.heads[0].direction, {1, 0});
    EXPECT_EQ(reaction.heads[0].side, 0);

    const ArrowStrokes resonance = arrowStrokes(arrow(ArrowKind::Resonance, {0, 0}, {100, 0}));
    ASSERT_EQ(resonance.lines.size(), 1u);
    // Sorted by min and max, because either end of the shaft may come first. Both ends are pulled
    // back by 4.2.
    const double xs[] = {resonance.lines[0].first().x(), resonance.lines[0].last().x()};
    EXPECT_NEAR(std::min(xs[0], xs[1]), 4.2, 1e-9);
    EXPECT_NEAR(std::max(xs[0], xs[1]), 95.8, 1e-9);
    ASSERT_EQ(resonance.heads.size(), 2u);
    expectNear(resonance.heads[0].tip, {100, 0});
    expectNear(resonance.heads[1].tip, {0, 0});
    expectNear(resonance.heads[1].direction, {-1, 0});
    EXPECT_EQ(resonance.heads[1].side, 0);
}

TEST(ArrowStrokes, EquilibriumHasTwoOffsetLinesWithOuterBarbs)
{
    // The bend of 25 is there to be ignored.
    const ArrowStrokes s = arrowStrokes(arrow(ArrowKind::Equilibrium, {0, 0}, {100, 0}, 25.0));
    ASSERT_EQ(s.lines.size(), 2u);
    ASSERT_EQ(s.heads.size(), 2u);
    // Upper line towards the head, lower line back towards the tail; the bend is ignored.
    expectNear(s.lines[0].first(), {0, -1.6});
    // These shafts stop 4.8 before the tip, level with the notch of the head.
    expectNear(s.lines[0].last(), {95.2, -1.6});
    expectNear(s.lines[1].first(), {100, 1.6});
    expectNear(s.lines[1].last(), {4.8, 1.6});
    for (const ArrowHead& head : s.heads) {
        const QPolygonF polygon = arrowHeadPolygon(head.tip, head.direction, head.side);
        // The barb lies further from the axis than the line it sits on.
        double outer = 0;
        for (QPointF corner : polygon)
            outer = std::max(outer, std::abs(corner.y()));
        EXPECT_NEAR(outer, 3.8, 1e-9);
        // Both heads use side -1. The second one points left, which turns its minus side towards
        // positive y, so each barb faces away from the other line: 1.6 + 2.2 = 3.8 from the axis.
        EXPECT_EQ(head.side, -1);
    }
    expectNear(s.heads[0].tip, {100, -1.6});
    expectNear(arrowHeadPolygon(s.heads[0].tip, s.heads[0].direction, -1)[3], {94, -3.8});
    expectNear(s.heads[1].tip, {0, 1.6});
    expectNear(arrowHeadPolygon(s.heads[1].tip, s.heads[1].direction, -1)[3], {6, 3.8});
}

TEST(ArrowStrokes, RetroHasTwoLinesAndAnOpenChevron)
{
    const ArrowStrokes s = arrowStrokes(arrow(ArrowKind::Retro, {0, 0}, {100, 0}));
    // The chevron is stroked and not filled, so it counts as a third line and the list of heads
    // stays empty.
    EXPECT_TRUE(s.heads.empty());
    ASSERT_EQ(s.lines.size(), 3u);
    expectNear(s.lines[0].first(), {0, 1.6});
    expectNear(s.lines[0].last(), {95.6, 1.6});
    expectNear(s.lines[1].first(), {0, -1.6});
    expectNear(s.lines[1].last(), {95.6, -1.6});
    ASSERT_EQ(s.lines[2].size(), 3);
    expectNear(s.lines[2][0], {94, 3.8});
    expectNear(s.lines[2][1], {100, 0});
    expectNear(s.lines[2][2], {94, -3.8});
}

TEST(ArrowStrokes, FishhookBarbFollowsTheBend)
{
    struct Case {
        double bend;
        int side;
    };
    // Side -1 keeps the corner at negative y for a rightward arrow, which is where a positive bend
    // bows, so the barb sits on the outer side of the curve. A straight fishhook falls back to -1.
    for (const Case c : {Case{10.0, -1}, Case{-10.0, 1}, Case{0.0, -1}}) {
        SCOPED_TRACE(c.bend);
        const Arrow a = arrow(ArrowKind::Fishhook, {0, 0}, {100, 0}, c.bend);
        const ArrowStrokes s = arrowStrokes(a);
        ASSERT_EQ(s.heads.size(), 1u);
        EXPECT_EQ(s.heads[0].side, c.side);
        expectNear(s.heads[0].tip, {100, 0});
        // The head follows the last arc segment, and the shaft ends 4.2 along the arc before it.
        const auto points = arrowPathPoints(a);
        const QPointF last = points.back() - points[points.size() - 2];
        expectNear(s.heads[0].direction, last / std::hypot(last.x(), last.y()));
        // 4.2 is measured along the arc, so the straight distance to the tip comes out slightly
        // less on a bent shaft and equals 4.2 on a straight one.
        EXPECT_GT(distance(s.lines[0].last(), {100, 0}), 4.0);
        EXPECT_LT(distance(s.lines[0].last(), {100, 0}), 4.2 + 1e-9);
    }
    // Bend 10 bows towards negative y.
    const ArrowStrokes up = arrowStrokes(arrow(ArrowKind::Fishhook, {0, 0}, {100, 0}, 10.0));
    double top = 0;
    for (QPointF point : up.lines[0])
        top = std::min(top, point.y());
    EXPECT_NEAR(top, -10.0, 0.05);
}

TEST(ArrowStrokes, ShapesHaveNoStrokes)
{
    // These kinds are drawn through arrowOutline, so arrowStrokes has nothing to give for them.
    for (ArrowKind kind : {ArrowKind::Line, ArrowKind::Box, ArrowKind::RoundedBox, ArrowKind::Ellipse}) {
        const ArrowStrokes s = arrowStrokes(arrow(kind, {0, 0}, {10, 10}));
        EXPECT_TRUE(s.lines.empty() && s.heads.empty());
    }
}

TEST(ArrowOutline, ShapesUseTheNormalisedRectangle)
{
    const QRectF expected(0, 0, 10, 20);
    for (ArrowKind kind : {ArrowKind::Box, ArrowKind::RoundedBox, ArrowKind::Ellipse}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // The corners are passed in reverse, (10, 20) before (0, 0), and the rectangle must still
        // have positive width and height.
        const QPainterPath path = arrowOutline(arrow(kind, {10, 20}, {0, 0}));
        EXPECT_EQ(path.boundingRect(), expected);
    }
    // A rounded box keeps 5.04 corners whatever its size: the corner point is cut off by
    // 5.04 * (1 - 1/sqrt 2) along the diagonal.
    for (double size : {20.0, 200.0}) {
        const QPainterPath rounded = arrowOutline(arrow(ArrowKind::RoundedBox, {0, 0}, {size, size}));
        // About 1.476 for both sizes. A corner radius that grew with the box would fail at one of
        // them.
        const double cut = 5.04 * (1 - std::sqrt(0.5));
        EXPECT_TRUE(rounded.contains(QPointF(cut + 0.01, cut + 0.01)));
        EXPECT_FALSE(rounded.contains(QPointF(cut - 0.01, cut - 0.01)));
    }
    // "line" follows the arc and arrow kinds their own path points.
    const QRectF arc = arrowOutline(arrow(ArrowKind::Line, {0, 0}, {100, 0}, 10.0)).boundingRect();
    // The arc is about 102.6 long and has 68 segments, an even number, so a point falls on the
    // apex and the top can be checked this tightly.
    EXPECT_NEAR(arc.top(), -10.0, 1e-9);
    EXPECT_NEAR(arc.bottom(), 0.0, 1e-9);
}

TEST(ArrowBounds, CoverOutlineAndEveryHead)
{
    struct Case {
        const char* name;
        Arrow arrow;
        QRectF atLeast;
    };
    // The rectangles are the plain extent with 4 added on each side. The curved one asks for -33.9
    // at the top, not -34, to allow for an apex that lies between two sampled points.
    const Case cases[] = {
        {"reaction", arrow(ArrowKind::Reaction, {0, 0}, {100, 0}), QRectF(-4, -4, 108, 8)},
        {"box", arrow(ArrowKind::Box, {10, 20}, {0, 0}), QRectF(-4, -4, 18, 28)},
        {"curved", arrow(ArrowKind::Reaction, {0, 0}, {100, 0}, 30.0), QRectF(-4, -33.9, 108, 37.9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF bounds = arrowBounds(c.arrow, 0.6);
        EXPECT_TRUE(bounds.contains(c.atLeast));
        // The left edge has to match and not merely cover, so the margin cannot grow unnoticed.
        EXPECT_NEAR(bounds.left(), c.atLeast.left(), 1e-6);
    }
    // The equilibrium barbs reach 3.8 from the axis and their mitred corners further still:
    // the bounds hold every corner of the stroked heads at each style's line width.
    for (double lineWidth : {0.6, 0.8932674664784757}) {
        const Arrow eq = arrow(ArrowKind::Equilibrium, {0, 0}, {100, 0});
        const QRectF bounds = arrowBounds(eq, lineWidth);
        // The pen puts half its width outside the corner, 3.8 + 0.3 = 4.1 at a width of 0.6, and
        // the mitre reaches beyond that, so the comparison is strict.
        EXPECT_GT(-bounds.top(), 3.8 + lineWidth / 2);
        EXPECT_GT(bounds.bottom(), 3.8 + lineWidth / 2);
    }
}

TEST(ArrowStrokes, WavyShaftsWaveAboutTheLineAndEndOnIt)
{
    // Straight shafts of several lengths and a bent one: each waved line starts and ends where
    // the plain line does and swings to about 1.5 either side of it, never further.
    struct Case {
        Arrow arrow;
        int line; // which line of the strokes is the shaft
    };
    // Stays plain in the loop's cases; its wavy flag is set at the end, for the outline check.
    Arrow wavyLine = arrow(ArrowKind::Line, {0, 0}, {40, 30});
    const Case cases[] = {
        {arrow(ArrowKind::Reaction, {0, 0}, {100, 0}), 0},
        {arrow(ArrowKind::Reaction, {0, 0}, {0, 13}), 0},
        {arrow(ArrowKind::Retro, {0, 0}, {100, 0}), 1},
        {arrow(ArrowKind::Reaction, {0, 0}, {100, 0}, 20.0), 0},
    };
    // Taken by value, so the flag can be set once the plain strokes are recorded. The plain shaft
    // is the reference because its ends are already shortened for the head.
    for (Case c : cases) {
        const ArrowStrokes plainStrokes = arrowStrokes(c.arrow);
        const QPolygonF plain = plainStrokes.lines[std::size_t(c.line)];
        c.arrow.wavy = true;
        const ArrowStrokes strokes = arrowStrokes(c.arrow);
        const QPolygonF waved = strokes.lines[std::size_t(c.line)];
        expectNear(waved.first(), plain.first(), 1e-6);
        expectNear(waved.last(), plain.last(), 1e-6);
        double furthest = 0.0;
        for (QPointF q : waved) {
            double nearest = 1e9;
            for (qsizetype i = 1; i < plain.size(); ++i) {
                const QPointF a = plain[i - 1], b = plain[i];
                const QPointF ab = b - a;
                // Finds the foot of the perpendicular from q on this segment. Clamping to 0..1
                // measures points beyond an end to that end, and the smallest result over the
                // segments is the distance to the whole shaft.
                const double t = std::clamp(QPointF::dotProduct(q - a, ab) / QPointF::dotProduct(ab, ab), 0.0, 1.0);
                nearest = std::min(nearest, distance(q, a + t * ab));
            }
            furthest = std::max(furthest, nearest);
        }
        // Checks both ways: the wave must reach its amplitude and must not exceed it by more than
        // 0.1.
        EXPECT_NEAR(furthest, kWaveAmplitude, 0.1);
        EXPECT_EQ(strokes.heads.size(), plainStrokes.heads.size()); // the heads stay
    }
    // A wavy line (a shape) waves its outline the same way.
    wavyLine.wavy = true;
    const QRectF box = arrowOutline(wavyLine).boundingRect();
    // The plain line is 40 wide. The swing is at right angles to it, so each side of the box can
    // gain at most one amplitude.
    EXPECT_GT(box.width(), 40.0);
    EXPECT_LT(box.width(), 40.0 + 2 * kWaveAmplitude + 1e-6);
}

TEST(ArrowStrokes, HollowArrowIsOneClosedBroadOutline)
{
    Arrow a = arrow(ArrowKind::Reaction, {0, 0}, {100, 0});
    a.hollow = true;
    const ArrowStrokes s = arrowStrokes(a);
    EXPECT_TRUE(s.heads.empty()); // the head is part of the outline, not filled
    ASSERT_EQ(s.lines.size(), 1u);
    const QPolygonF& outline = s.lines[0];
    // The first point is repeated at the end, since the outline is passed on as an ordinary line
    // and has to close itself.
    expectNear(outline.first(), outline.last());
    const QRectF box = outline.boundingRect();
    EXPECT_NEAR(box.left(), 0.0, 1e-9);
    EXPECT_NEAR(box.right(), 100.0, 1e-9);
    EXPECT_NEAR(box.height(), 2 * kHollowHeadHalfWidth, 1e-9);
    // The shaft is broad: the outline crosses x = 50 twice, 3.6 apart.
    std::vector<double> crossings;
    for (qsizetype i = 1; i < outline.size(); ++i) {
        const QPointF p = outline[i - 1], q = outline[i];
        // A negative product means the segment's ends lie on opposite sides of x = 50; the y of
        // the crossing then follows by linear interpolation.
        if ((p.x() - 50) * (q.x() - 50) < 0)
            crossings.push_back(p.y() + (50 - p.x()) / (q.x() - p.x()) * (q.y() - p.y()));
    }
    ASSERT_EQ(crossings.size(), 2u);
    EXPECT_NEAR(std::abs(crossings[0] - crossings[1]), 2 * kHollowHalfWidth, 1e-9);
    // A bent hollow arrow has no broad outline to follow its arc: it is a plain curved arrow.
    a.bend = 10.0;
    // The hollow flag is still set here, and the single filled head shows that the bend overrides
    // it.
    EXPECT_EQ(arrowStrokes(a).heads.size(), 1u);
}

TEST(ArrowOutline, BraceTipsPointRightOfItsDirectionAndItsMiddleLeft)
{
    // A brace drawn down the page (P1 above P2): the right of "down" is the page's left.
    const QPainterPath brace = arrowOutline(arrow(ArrowKind::Brace, {10, 0}, {10, 100}));
    // The path starts and ends at the outer tips, both shifted by the depth to the same side of
    // the line from P1 to P2.
    expectNear(brace.pointAtPercent(0.0), {10 - kBraceDepth, 0});
    expectNear(brace.pointAtPercent(1.0), {10 - kBraceDepth, 100});
    const QRectF box = brace.boundingRect();
    // The middle tip reaches as far to the other side, so the box is two depths wide with x = 10
    // at its centre.
    EXPECT_NEAR(box.left(), 10 - kBraceDepth, 1e-9);
    EXPECT_NEAR(box.right(), 10 + kBraceDepth, 1e-9);
    EXPECT_TRUE(brace.controlPointRect().contains(QPointF(10 + kBraceDepth, 50)));
    // Reversed, it faces the other way.
    const QRectF reversed = arrowOutline(arrow(ArrowKind::Brace, {10, 100}, {10, 0})).boundingRect();
    // The box is the same for both directions, so the starting point on the next line is what
    // tells the two facings apart.
    EXPECT_NEAR(reversed.left(), 10 - kBraceDepth, 1e-9);
    expectNear(arrowOutline(arrow(ArrowKind::Brace, {10, 100}, {10, 0})).pointAtPercent(0.0), {10 + kBraceDepth, 100});
}

TEST(ArrowStrokes, OpenHeadsAreLinesAndTheShaftsRunToTheirTips)
{
    struct Case {
        ArrowKind kind;
        double bend;
        std::size_t headLines; // lines added by the open heads
        std::size_t headPoints; // points of each: 3 for a full head, 2 for a half
    };
    const Case cases[] = {
        {ArrowKind::Reaction, 0.0, 1, 3},
        {ArrowKind::Reaction, 20.0, 1, 3},
        {ArrowKind::Resonance, 0.0, 2, 3},
        {ArrowKind::Equilibrium, 0.0, 2, 2},
        {ArrowKind::Fishhook, 10.0, 1, 2},
    };
    for (const Case& c : cases) {
        Arrow a = arrow(c.kind, {0, 0}, {100, 0}, c.bend);
        // The solid strokes supply the head tips and the number of shafts for the comparison.
        const ArrowStrokes solid = arrowStrokes(a);
        a.openHead = true;
        const ArrowStrokes open = arrowStrokes(a);
        const int kind = int(c.kind);
        EXPECT_TRUE(open.heads.empty()) << kind;
        ASSERT_EQ(open.lines.size(), solid.lines.size() + c.headLines) << kind;
        for (std::size_t i = 0; i < solid.heads.size(); ++i) {
            // Open heads are appended after the shafts, in the order of the solid heads.
            const QPolygonF& head = open.lines[solid.lines.size() + i];
            ASSERT_EQ(std::size_t(head.size()), c.headPoints) << kind;
            // The head's lines meet at its tip, where a shaft now ends.
            const QPointF tip = solid.heads[i].tip;
            // Any position will do: the tip is the middle point of a full head but an end point of
            // a half one.
            EXPECT_TRUE(std::any_of(head.begin(), head.end(), [&](QPointF q) { return distance(q, tip) < 1e-9; })) << kind;
            // A solid head covers the gap left by its shortened shaft; an open one would show it,
            // so here a shaft has to reach the tip.
            EXPECT_TRUE(std::any_of(open.lines.begin(), open.lines.begin() + solid.lines.size(), [&](const QPolygonF& shaft) {
                return distance(shaft.first(), tip) < 1e-6 || distance(shaft.last(), tip) < 1e-6;
            })) << kind;
            // The limit is the distance from the tip to a corner, about 6.39 for a head 6 long and
            // 2.2 to each side.
            for (QPointF q : head)
                EXPECT_LE(distance(q, tip), std::hypot(kArrowHeadLength, kArrowHeadHalfWidth) + 1e-9) << kind;
        }
    }
}

TEST(ArrowStrokes, NamedHalfHeadsKeepTheirSide)
{
    struct Case {
        ArrowKind kind;
        double bend;
        int headHalf, tailHalf;
        std::vector<int> sides; // of the heads, head end first
    };
    // A half of 0 keeps the default, which is a full head for a resonance arrow and the side
    // chosen by the bend for a fishhook. A value of 1 or -1 names the side: bend 10 alone would
    // give -1, but headHalf 1 wins. tailHalf affects the second head alone.
    const Case cases[] = {
        {ArrowKind::Resonance, 0.0, 0, 0, {0, 0}},
        {ArrowKind::Resonance, 0.0, 0, -1, {0, -1}},
        {ArrowKind::Resonance, 0.0, 1, 1, {1, 1}},
        {ArrowKind::Fishhook, 10.0, 0, 0, {-1}}, // from the bend
        {ArrowKind::Fishhook, -10.0, 0, 0, {1}},
        {ArrowKind::Fishhook, 10.0, 1, 0, {1}}, // named: whatever the bend
        {ArrowKind::Fishhook, 0.0, -1, 0, {-1}},
    };
    for (const Case& c : cases) {
        Arrow a = arrow(c.kind, {0, 0}, {100, 0}, c.bend);
        a.headHalf = c.headHalf;
        a.tailHalf = c.tailHalf;
        std::vector<int> sides;
        for (const ArrowHead& head : arrowStrokes(a).heads)
            sides.push_back(head.side);
        EXPECT_EQ(sides, c.sides) << int(c.kind) << " " << c.bend << " " << c.headHalf << " " << c.tailHalf;
    }
}

TEST(ArrowStrokes, DipoleBarCrossesTheShaftNearTheTail)
{
    for (const double bend : {0.0, 15.0}) {
        Arrow a = arrow(ArrowKind::Reaction, {0, 0}, {100, 0}, bend);
        // Counted before the flag is set; the bar must then be the one extra line, placed last.
        const std::size_t plain = arrowStrokes(a).lines.size();
        a.dipole = true;
        const ArrowStrokes s = arrowStrokes(a);
        ASSERT_EQ(s.lines.size(), plain + 1) << bend;
        EXPECT_EQ(s.heads.size(), 1u) << bend; // the head stays
        const QPolygonF& bar = s.lines.back();
        ASSERT_EQ(bar.size(), 2);
        // The offset is compared with the straight distance from the tail, which on a bent shaft
        // is slightly shorter than the way along the arc, hence the slack.
        EXPECT_NEAR(distance((bar[0] + bar[1]) / 2.0, QPointF(0, 0)), kDipoleBarOffset, 0.05) << bend;
        EXPECT_NEAR(distance(bar[0], bar[1]), 2 * kDipoleBarHalfWidth, 1e-9) << bend;
        // Across the shaft: square to the path's segment at the bar's middle, which lies on it.
        const auto path = arrowPathPoints(a);
        const QPointF middle = (bar[0] + bar[1]) / 2.0;
        bool square = false;
        for (std::size_t i = 1; i < path.size(); ++i) {
            const QPointF d = path[i] - path[i - 1];
            // The position of the bar's middle along this segment, 0 at its start and 1 at its
            // end. Segments that do not hold the middle are skipped, and if none does, square
            // stays false and the test fails.
            const double along = QPointF::dotProduct(middle - path[i - 1], d) / QPointF::dotProduct(d, d);
            if (along < -1e-9 || along > 1 + 1e-9 || distance(path[i - 1] + along * d, middle) > 1e-6)
                continue;
            square = std::abs(QPointF::dotProduct(bar[1] - bar[0], d)) < 1e-6;
        }
        EXPECT_TRUE(square) << bend;
    }
}

TEST(ArrowStrokes, FailedReactionMarksCrossTheMiddleOfTheShaft)
{
    struct Case {
        ArrowNoGo mark;
        bool crossing; // the two strokes cross each other (a cross) or run parallel (a hash)
    };
    for (const Case c : {Case{ArrowNoGo::Cross, true}, Case{ArrowNoGo::Hash, false}}) {
        Arrow a = arrow(ArrowKind::Reaction, {0, 0}, {100, 0});
        const std::size_t plain = arrowStrokes(a).lines.size();
        a.noGo = c.mark;
        const ArrowStrokes s = arrowStrokes(a);
        ASSERT_EQ(s.lines.size(), plain + 2);
        // The mark's two strokes follow the plain lines, so they start at index plain.
        const QPolygonF first = s.lines[plain];
        const QPolygonF second = s.lines[plain + 1];
        const QPointF u = first[1] - first[0];
        const QPointF v = second[1] - second[0];
        // The cross product vanishes for parallel strokes, as in a hash, and grows with the angle
        // between them; above 1.0 counts as crossing.
        const double cross = u.x() * v.y() - u.y() * v.x();
        EXPECT_EQ(std::abs(cross) > 1.0, c.crossing) << int(c.mark);
        for (const QPolygonF& stroke : {first, second}) {
            EXPECT_NEAR(distance(stroke[0], stroke[1]), 2 * kNoGoHalfSize, 1e-9);
            // The shaft lies on y = 0, so ends on opposite sides of it have y values of opposite
            // sign.
            EXPECT_LT(stroke[0].y() * stroke[1].y(), 0.0); // each stroke crosses the shaft
            // The slack lets the strokes of a hash stand either side of the middle at x = 50.
            EXPECT_NEAR((stroke[0].x() + stroke[1].x()) / 2.0, 50.0, kNoGoHashGap);
        }
    }
    // On a bent arrow the mark sits on the arc's middle, not on the chord.
    Arrow bent = arrow(ArrowKind::Reaction, {0, 0}, {100, 0}, 20.0);
    bent.noGo = ArrowNoGo::Cross;
    const QPolygonF stroke = arrowStrokes(bent).lines.back();
    // The chord's middle is (50, 0), a full 20 away from the arc's, so the tolerance of 0.2
    // separates the two clearly.
    expectNear((stroke[0] + stroke[1]) / 2.0, QPointF(50, -20), 0.2);
}
