/*
 * Checks the pure geometry behind drawn bonds by comparing computed points with coordinates worked
 * out by hand. Most cases start from a frame: the visible segment from p to q with a unit
 * direction d and a unit normal n, which the shape and line builders then turn into polygons,
 * paths or lists of lines. With a bond laid along x from the origin, x in an expected point is the
 * distance along the bond and y the offset towards n. Crossings are tested apart from frames,
 * first found in a whole document and then cut out of a single line.
 */
#include "render/bond_geometry.h"

#include "model/graph.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dravone;

namespace {

constexpr double kTol = 1e-9;

// Compares each coordinate on its own and does not stop the test, so one run reports every point
// that is off, labelled by `what`. The tolerance of 1e-6 is looser than kTol.
void expectPoint(QPointF actual, QPointF expected, const char* what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6) << what;
}

double length(QLineF line)
{
    return line.length();
}

// Neither end is labelled, so the 5.5 pull-back has no effect and the frame runs exactly from (0,
// 0) to (len, 0).
BondFrame horizontal(double len)
{
    return bondFrame({0, 0}, {len, 0}, false, false, 5.5);
}

} // namespace

TEST(BondFrame, PullsBackOnlyAtLabelledEnds)
{
    // A labelled end moves inwards by 5.5: from 0 to 5.5 at a, from 14.4 to 8.9 at b.
    struct Case {
        const char* name;
        bool labelA, labelB;
        QPointF p, q;
    } cases[] = {
        {"no labels", false, false, {0, 0}, {14.4, 0}},
        {"label at b", false, true, {0, 0}, {8.9, 0}},
        {"label at a", true, false, {5.5, 0}, {14.4, 0}},
        {"both", true, true, {5.5, 0}, {8.9, 0}},
    };
    for (const Case& c : cases) {
        const BondFrame f = bondFrame({0, 0}, {14.4, 0}, c.labelA, c.labelB, 5.5);
        expectPoint(f.p, c.p, c.name);
        expectPoint(f.q, c.q, c.name);
        // Direction and normal are the same in all four cases: labels shorten the bond but do not
        // turn it.
        expectPoint(f.d, {1, 0}, c.name);
        expectPoint(f.n, {0, 1}, c.name);
    }
}

TEST(BondFrame, CoincidentAtomsFallBackToXDirection)
{
    // Two equal points give no direction to normalise, so x is expected instead. The label at a
    // still pulls p back along it, from x = 3 to 3 + 2 = 5.
    const BondFrame f = bondFrame({3, 4}, {3, 4}, true, false, 2.0);
    expectPoint(f.d, {1, 0}, "direction");
    expectPoint(f.p, {5, 4}, "pulled along x");
}

TEST(BondFrame, NormalIsDirectionTurnedALeftQuarter)
{
    // The normal is (-d.y, d.x): d = (0, 1) gives (-1, 0), just as d = (1, 0) gives (0, 1) above.
    // Swapping its sign would move every one-sided second line to the other side of its bond.
    const BondFrame f = bondFrame({0, 0}, {0, 10}, false, false, 0);
    expectPoint(f.n, {-1, 0}, "normal of a downward bond");
}

TEST(Crossings, OnlyTheLowerIndexBondIsBrokenAndSharedAtomsNeverCross)
{
    Document doc;
    addAtom(doc, 0, 0, 6);    // 0
    addAtom(doc, 20, 0, 6);   // 1
    addAtom(doc, 10, -10, 6); // 2
    addAtom(doc, 10, 10, 6);  // 3
    addBond(doc, 0, 1, 1);    // horizontal
    addBond(doc, 2, 3, 1);    // vertical, crosses bond 0 at (10, 0)
    addBond(doc, 0, 2, 1);    // shares atoms with both
    // The result holds one list per bond, empty ones included, so it can be indexed by bond. The
    // crossing at (10, 0) is listed under bond 0 only; bond 2 merely meets the others at atoms 0
    // and 2.
    const auto crossings = findBondCrossings(doc);
    ASSERT_EQ(crossings.size(), 3u);
    ASSERT_EQ(crossings[0].size(), 1u);
    expectPoint(crossings[0][0], {10, 0}, "crossing point");
    EXPECT_TRUE(crossings[1].empty());
    EXPECT_TRUE(crossings[2].empty());
}

TEST(Crossings, ListsFollowTheLaterBondsIndexOrder)
{
    // The long bond comes first: it is broken at x = 20, then x = 10.
    Document reordered;
    addAtom(reordered, 0, 0, 6);
    addAtom(reordered, 30, 0, 6);
    addBond(reordered, 0, 1, 1);
    for (double x : {20.0, 10.0}) {
        const int top = addAtom(reordered, x, -5, 6);
        const int bottom = addAtom(reordered, x, 5, 6);
        addBond(reordered, top, bottom, 1);
    }
    // Entries come in the order of the crossing bonds' indexes, 1 then 2, not by position along
    // bond 0. Code that walks along the bond has to sort them first.
    const auto broken = findBondCrossings(reordered);
    ASSERT_EQ(broken[0].size(), 2u);
    EXPECT_NEAR(broken[0][0].x(), 20, kTol);
    EXPECT_NEAR(broken[0][1].x(), 10, kTol);
}

TEST(Crossings, FoundAcrossALargeDrawingWithBondsOfEveryLength)
{
    // A lattice of short vertical bonds, each crossed by one short horizontal bond, then two
    // bonds thousands of times longer: one through the first row, crossing its vertical bonds
    // after their partners, one far away, crossing nothing.
    Document doc;
    const int side = 30;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            const double x = 40.0 * i, y = 40.0 * j;
            // C++ does not fix which addAtom call runs first, so either end may get the lower atom
            // index. The checks below hold both ways, as they depend only on bond indexes and
            // crossing points.
            addBond(doc, addAtom(doc, x, y - 5, 6), addAtom(doc, x, y + 5, 6), 1);
            addBond(doc, addAtom(doc, x - 5, y, 6), addAtom(doc, x + 5, y, 6), 1);
        }
    // Taken before the long bonds are added: 2 * 30 * 30 = 1800, which makes their indexes 1800
    // and 1801.
    const int shortBonds = static_cast<int>(doc.bonds.size());
    // The last column stands at x = 1160, so ending at 1180 carries the long bond across all 30
    // columns.
    const double far = 40.0 * (side - 1) + 20.0;
    addBond(doc, addAtom(doc, -1e4, 2, 6), addAtom(doc, far, 2, 6), 1);   // along the first row
    addBond(doc, addAtom(doc, -1e5, 1e6, 6), addAtom(doc, 1e5, 1e6, 6), 1); // far away: crosses nothing
    const auto crossings = findBondCrossings(doc);
    ASSERT_EQ(crossings.size(), doc.bonds.size());
    for (int b = 0; b < shortBonds; ++b) {
        // Bonds were added in pairs, vertical first, with j running fastest. Bond 62 is thus the
        // vertical one of pair 31, at i = 1, j = 1, and its partner crosses it at y = 40.
        const bool vertical = b % 2 == 0;
        const bool firstRow = (b / 2) % side == 0;
        SCOPED_TRACE(b);
        ASSERT_EQ(crossings[b].size(), vertical && firstRow ? 2u : vertical ? 1u : 0u);
        if (vertical)
            EXPECT_NEAR(crossings[b][0].y(), 40.0 * ((b / 2) % side), kTol);
        // The partner at y = 0 has a lower index than the long bond at y = 2, so it is listed
        // first.
        if (vertical && firstRow)
            EXPECT_NEAR(crossings[b][1].y(), 2.0, kTol);
    }
    // This bond crosses 30 vertical bonds, but they all have lower indexes, so the breaks are
    // listed under them.
    EXPECT_TRUE(crossings[shortBonds].empty());
    EXPECT_TRUE(crossings[shortBonds + 1].empty());
}

TEST(LineWithGaps, GapOf2592EachSideOfEveryCrossing)
{
    // The crossings are passed far one first, yet the pieces must come back in order from start to
    // end: 0 to 7.408, 12.592 to 27.408, 32.592 to 40.
    const auto pieces = lineWithGaps({0, 0}, {40, 0}, {{30, 0}, {10, 0}});
    ASSERT_EQ(pieces.size(), 3u);
    expectPoint(pieces[0].p1(), {0, 0}, "start");
    expectPoint(pieces[0].p2(), {10 - 2.592, 0}, "before first crossing");
    expectPoint(pieces[1].p1(), {10 + 2.592, 0}, "after first crossing");
    expectPoint(pieces[1].p2(), {30 - 2.592, 0}, "before second crossing");
    expectPoint(pieces[2].p1(), {30 + 2.592, 0}, "after second crossing");
    expectPoint(pieces[2].p2(), {40, 0}, "end");
}

TEST(LineWithGaps, EdgeCases)
{
    EXPECT_EQ(lineWithGaps({0, 0}, {10, 0}, {}).size(), 1u);
    // Crossings closer than two gaps merge into one gap.
    const auto merged = lineWithGaps({0, 0}, {40, 0}, {{20, 0}, {21, 0}});
    // The gaps 17.408 to 22.592 and 18.408 to 23.592 overlap, so no piece may appear between them.
    ASSERT_EQ(merged.size(), 2u);
    expectPoint(merged[1].p1(), {21 + 2.592, 0}, "merged gap end");
    // A crossing near the end leaves nothing after it.
    const auto nearEnd = lineWithGaps({0, 0}, {10, 0}, {{9, 0}});
    // The gap would end at 9 + 2.592 = 11.592, past the line's end at 10.
    ASSERT_EQ(nearEnd.size(), 1u);
    expectPoint(nearEnd[0].p2(), {9 - 2.592, 0}, "stops before the crossing");
}

TEST(Wedge, NarrowAtAWideAtB)
{
    // The width of 4.5 is split evenly about the axis, 2.25 to each side at b.
    const QPolygonF poly = wedgePolygon(horizontal(14.4), 4.5);
    ASSERT_EQ(poly.size(), 3);
    expectPoint(poly[0], {0, 0}, "tip");
    expectPoint(poly[1], {14.4, 2.25}, "corner on n");
    expectPoint(poly[2], {14.4, -2.25}, "other corner");
}

TEST(Hash, LineCountFollowsLengthAndSpacing)
{
    // 14.4 / 2.2 is about 6.5 and gives 7 lines, 30 / 2.2 about 13.6 and gives 14. The two short
    // bonds still get 4 lines, more than their length would call for.
    struct Case {
        double length;
        int lines;
    } cases[] = {{14.4, 7}, {6.0, 4}, {1.0, 4}, {30.0, 14}};
    for (const Case& c : cases) {
        const auto lines = hashLines(horizontal(c.length), 4.5, 2.2);
        ASSERT_EQ(static_cast<int>(lines.size()), c.lines) << c.length;
        EXPECT_NEAR(length(lines.front()), 0.0, kTol);
        EXPECT_NEAR(length(lines.back()), 4.5, 1e-9);
        expectPoint(lines.back().center(), {c.length, 0}, "last line at b");
    }
    // Seven lines leave six steps, so index 3 lies at 3/6 of the bond and is 2.25 wide.
    const auto lines = hashLines(horizontal(14.4), 4.5, 2.2);
    EXPECT_NEAR(length(lines[3]), 4.5 * 0.5, 1e-9); // halfway along: half the width
}

TEST(Wavy, HalfWaveCount)
{
    struct Case {
        double length;
        int halfWaves;
    } cases[] = {{14.4, 5}, {4.0, 2}, {1.0, 2}, {7.5, 3}};
    for (const Case& c : cases) {
        const QPainterPath path = wavyPath(horizontal(c.length));
        // Qt stores each quadratic segment as a cubic: a move, then three elements per segment,
        // the first cubic control point 2/3 of the way to the quadratic one (at +-2.6).
        ASSERT_EQ(path.elementCount(), 1 + 3 * c.halfWaves) << c.length;
        // The half-waves are stretched to fill the bond exactly, 14.4 / 5 = 2.88 each. Even the
        // shortest bond has two, so element 4, the first control point of the second segment,
        // exists in every case.
        const double step = c.length / c.halfWaves;
        expectPoint(path.elementAt(1), {step / 3.0, 2.6 * 2.0 / 3.0}, "first half-wave bows to n");
        expectPoint(path.elementAt(4), {step + step / 3.0, -2.6 * 2.0 / 3.0}, "second bows away");
        expectPoint(path.currentPosition(), {c.length, 0}, "ends at b");
    }
}

TEST(BondLines, SingleAndTriple)
{
    const BondFrame f = horizontal(14.4);
    const auto single = bondLines(f, 1, 1, 2.592, false, false);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].role, LineRole::mainLine);
    const auto triple = bondLines(f, 3, 1, 2.592, false, false);
    ASSERT_EQ(triple.size(), 3u);
    for (const BondLine& line : triple)
        EXPECT_FALSE(line.role.has_value());
    // The middle line comes first, then the one on the side of n, then the opposite one.
    EXPECT_NEAR(triple[1].line.y1(), 2.592, kTol);
    EXPECT_NEAR(triple[2].line.y1(), -2.592, kTol);
}

TEST(BondLines, DoubleBondSidesAndInsets)
{
    // Centred lines sit half the spacing, 1.296, to either side of the axis. With a side chosen,
    // the main line stays on the axis and the second moves out by the full 2.592, cut by 2.16 at
    // each unlabelled end: 14.4 - 2.16 = 12.24.
    struct Case {
        const char* name;
        int side;
        bool labelA, labelB;
        QLineF main, second;
    } cases[] = {
        {"centred", 0, false, false, {0, 1.296, 14.4, 1.296}, {0, -1.296, 14.4, -1.296}},
        {"side of n, inset both ends", 1, false, false, {0, 0, 14.4, 0}, {2.16, 2.592, 12.24, 2.592}},
        {"other side", -1, false, false, {0, 0, 14.4, 0}, {2.16, -2.592, 12.24, -2.592}},
        {"no inset at a labelled end", 1, true, false, {0, 0, 14.4, 0}, {0, 2.592, 12.24, 2.592}},
    };
    for (const Case& c : cases) {
        // The frame itself is built without labels, so the flags passed here change only the inset
        // of the second line and the main line keeps its full length.
        const auto lines = bondLines(horizontal(14.4), 2, c.side, 2.592, c.labelA, c.labelB);
        ASSERT_EQ(lines.size(), 2u) << c.name;
        EXPECT_EQ(lines[0].role, LineRole::mainLine) << c.name;
        EXPECT_EQ(lines[1].role, LineRole::secondLine) << c.name;
        expectPoint(lines[0].line.p1(), c.main.p1(), c.name);
        expectPoint(lines[0].line.p2(), c.main.p2(), c.name);
        expectPoint(lines[1].line.p1(), c.second.p1(), c.name);
        expectPoint(lines[1].line.p2(), c.second.p2(), c.name);
    }
}

TEST(BondLines, QueryBondsShowWhatTheyAllowOnTheirSecondLine)
{
    // A double bond's second line from 2.16 to 12.24, split at its middle, 7.2.
    using Role = std::optional<LineRole>;
    // Where a single bond is allowed, the first half of the second line is left out; a double
    // shows as a solid half and an aromatic one as a dashed half. Any bond is a single dashed line
    // on the axis.
    struct Case {
        BondQuery query;
        std::vector<std::pair<QLineF, Role>> lines;
    } cases[] = {
        {BondQuery::SingleOrDouble,
         {{{0, 0, 14.4, 0}, LineRole::mainLine}, {{7.2, 2.592, 12.24, 2.592}, LineRole::secondLine}}},
        {BondQuery::SingleOrAromatic,
         {{{0, 0, 14.4, 0}, LineRole::mainLine}, {{7.2, 2.592, 12.24, 2.592}, LineRole::queryDashes}}},
        {BondQuery::DoubleOrAromatic,
         {{{0, 0, 14.4, 0}, LineRole::mainLine},
          {{2.16, 2.592, 7.2, 2.592}, LineRole::secondLine},
          {{7.2, 2.592, 12.24, 2.592}, LineRole::queryDashes}}},
        {BondQuery::Any, {{{0, 0, 14.4, 0}, LineRole::queryDashes}}},
    };
    for (const Case& c : cases) {
        const BondFrame frame = bondFrame({0, 0}, {14.4, 0}, false, false, 0.0);
        const auto lines = queryBondLines(frame, c.query, 1, 2.592, false, false);
        ASSERT_EQ(lines.size(), c.lines.size()) << int(c.query);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].role, c.lines[i].second) << int(c.query) << " line " << i;
            expectPoint(lines[i].line.p1(), c.lines[i].first.p1(), "start");
            expectPoint(lines[i].line.p2(), c.lines[i].first.p2(), "end");
        }
    }
}

TEST(DashSegments, DashesOfTheGivenLengthFromEndToEnd)
{
    struct Case {
        double length, dash;
        std::size_t dashes;
    } cases[] = {
        {14.4, 0.6, 12}, {14.4, 1.0, 7}, {3.0, 1.0, 2}, {2.9, 1.0, 1}, {0.5, 1.0, 1},
    };
    for (const Case& c : cases) {
        // The line runs along y, so gaps can be read off as differences in y.
        const QLineF line(0, 0, 0, c.length);
        const auto dashes = dashSegments(line, c.dash);
        ASSERT_EQ(dashes.size(), c.dashes) << c.length << " by " << c.dash;
        expectPoint(dashes.front().p1(), line.p1(), "first dash at the start");
        expectPoint(dashes.back().p2(), line.p2(), "last dash at the end");
        // A lone dash covers the whole line whatever its length, 2.9 as well as 0.5, and has no
        // gap to measure.
        if (c.dashes == 1)
            continue;
        // The dash length is kept and the gaps take up the rest evenly: 14.4 with 7 dashes of 1.0
        // leaves 7.4 over 6 gaps, about 1.23 each.
        const double gap = dashes[1].p1().y() - dashes[0].p2().y();
        for (std::size_t k = 0; k < dashes.size(); ++k) {
            EXPECT_NEAR(dashes[k].length(), c.dash, 1e-9) << c.length << " dash " << k;
            if (k > 0)
                EXPECT_NEAR(dashes[k].p1().y() - dashes[k - 1].p2().y(), gap, 1e-9);
        }
        EXPECT_GE(gap, c.dash * 0.5);
        EXPECT_LE(gap, c.dash * 2.0);
    }
}

TEST(DativeHead, TipAtTheAcceptorAndAtMostHalfTheVisibleLine)
{
    // The full head is 4.0 long; half the line caps it at 3.0 for 6.0 and at 0.5 for 1.0. Its
    // corners keep the proportion, a quarter of the head length to each side.
    const struct {
        double length;
        double headLength; // expected
    } cases[] = {{14.4, 4.0}, {6.0, 3.0}, {1.0, 0.5}};
    for (const auto& c : cases) {
        const QPolygonF head = dativeHead(horizontal(c.length), 2.0);
        ASSERT_EQ(head.size(), 3) << c.length;
        expectPoint(head[0], {c.length, 0}, "tip on the acceptor end");
        expectPoint(head[1], {c.length - c.headLength, c.headLength / 4.0}, "back corner");
        expectPoint(head[2], {c.length - c.headLength, -c.headLength / 4.0}, "other corner");
    }
}

TEST(CrossedLines, CrossAtTheMiddleSpacingApartAtTheEnds)
{
    const auto lines = crossedLines(horizontal(10.0), 3.0);
    ASSERT_EQ(lines.size(), 2u);
    expectPoint(lines[0].p1(), {0, 1.5}, "first start");
    expectPoint(lines[0].p2(), {10, -1.5}, "first end");
    expectPoint(lines[1].p1(), {0, -1.5}, "second start");
    expectPoint(lines[1].p2(), {10, 1.5}, "second end");
    QPointF crossing;
    // A bounded intersection lies within both segments, not merely on their extensions.
    EXPECT_EQ(lines[0].intersects(lines[1], &crossing), QLineF::BoundedIntersection);
    expectPoint(crossing, {5, 0}, "crossing");
}
