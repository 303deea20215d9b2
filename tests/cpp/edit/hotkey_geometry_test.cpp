/*
 * Checks the geometry used when atoms, chains and rings are grown onto a drawing: where a new atom
 * goes, when an existing one is reused, how an atom's surroundings are classed, and on which side
 * of a bond a second line or a ring lies. Each test builds a small document with path or ring,
 * calls the function under test and compares the result with positions worked out by hand. The
 * expected values depend on the order in which those helpers number atoms and bonds. On screen y
 * grows downwards, so a negative y or angle points up.
 */
#include "edit/hotkey_geometry.h"
#include "edit/ring_geometry.h"
#include "model/graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace dravone;

namespace {

constexpr double L = hotkeyBondLength;

double distance(QPointF p, QPointF q)
{
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

// Angles start at the x axis and, with y pointing down, turn clockwise on screen: polar(-30) is
// about (0.87, -0.5), up and to the right. The default radius gives a unit vector, the form in
// which directions are compared.
QPointF polar(double degrees, double radius = 1.0)
{
    const double r = degrees * std::numbers::pi / 180.0;
    return {radius * std::cos(r), radius * std::sin(r)};
}

// Atoms at the given points, bonded in sequence (a chain), each bond of the given order.
Document path(const std::vector<QPointF>& points, const std::vector<int>& orders = {})
{
    // Bond i joins atoms i and i + 1. Bonds beyond the end of orders are single, so three points
    // with orders {2} give a double bond 0-1 and a single bond 1-2.
    Document doc;
    for (QPointF p : points)
        addAtom(doc, p.x(), p.y(), 6);
    // Written as i + 1 < size because size - 1 would wrap round to a huge unsigned number for an
    // empty list.
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        addBond(doc, int(i), int(i) + 1, i < orders.size() ? orders[i] : 1);
    return doc;
}

// A regular ring of n carbons round the origin, first vertex straight up, bonds i-(i+1).
Document ring(int n, const std::vector<int>& doubles = {})
{
    // The radius L / (2 sin(pi/n)) gives sides of length L. For n = 6 the sine is 0.5, so the
    // radius is L itself and the first vertex is (0, -L).
    std::vector<QPointF> points =
        polygonPoints({0, 0}, {0, -L / (2 * std::sin(std::numbers::pi / n))}, n);
    Document doc = path(points);
    // The closing bond gets index n - 1, so bond k joins atoms k and (k + 1) % n. The entries of
    // doubles are these bond indices: {0, 2, 4} in a six-ring alternates.
    addBond(doc, n - 1, 0, 1);
    for (int bond : doubles)
        doc.bonds[bond].order = 2;
    return doc;
}

// Bond indices in ascending order, so that a result can be compared directly with a literal list.
std::vector<int> doubleBonds(const Document& doc)
{
    std::vector<int> result;
    for (std::size_t i = 0; i < doc.bonds.size(); ++i)
        if (doc.bonds[i].order == 2)
            result.push_back(int(i));
    return result;
}

void expectNear(QPointF actual, QPointF expected, const char* what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << what;
}

} // namespace

TEST(HotkeyGeometry, FindOrAddAtomMergesOnlyStrictlyInsideTheRadius)
{
    Document doc;
    addAtom(doc, 0, 0, 8);
    // The call just inside the radius has to come first. Once an atom stands at 4.32, it would be
    // the nearest to 4.31 and atom 0 would not be tested.
    EXPECT_EQ(findOrAddAtom(doc, {4.31, 0}, 6), 0);
    EXPECT_EQ(doc.atoms[0].z, 8) << "a reused atom keeps its element";
    EXPECT_EQ(findOrAddAtom(doc, {4.32, 0}, 7), 1);
    EXPECT_EQ(doc.atoms[1].z, 7);
    EXPECT_DOUBLE_EQ(doc.atoms[1].x, 4.32);
}

TEST(HotkeyGeometry, FindOrAddAtomPrefersTheNearestThenTheLowestIndex)
{
    Document doc;
    addAtom(doc, 2, 0, 6);
    addAtom(doc, -2, 0, 6);
    addAtom(doc, 1, 0, 6);
    // The distances are 2, 2 and 1, so the last atom wins although its index is the highest.
    EXPECT_EQ(findOrAddAtom(doc, {0, 0}, 6), 2);
    // Moves the nearest atom out of reach, leaving atoms 0 and 1 tied at distance 2.
    doc.atoms[2].x = 5;
    EXPECT_EQ(findOrAddAtom(doc, {0, 0}, 6), 0) << "equal distances: lowest index";
    EXPECT_EQ(doc.atoms.size(), 3u);
}

TEST(HotkeyGeometry, GrowCarbonFollowsTheFreeDirection)
{
    Document doc = path({{0, 0}, {L, 0}});
    const int c = growCarbon(doc, 1);
    EXPECT_EQ(c, 2);
    expectNear(atomPosition(doc, c), {2 * L, 0}, "straight away from the single neighbour");
    EXPECT_GE(bondBetween(doc, 1, 2), 0);
    // Growing onto an existing atom reuses it and bonds to it once.
    addAtom(doc, 0, L, 6); // a lone atom grows straight up, onto atom 0
    // Atom 3 at (0, L) grows one bond length up to (0, 0), exactly onto atom 0. The three bonds
    // are then 0-1, 1-2 and the new one between 3 and 0.
    const int reused = growCarbon(doc, 3);
    EXPECT_EQ(reused, 0);
    EXPECT_EQ(doc.bonds.size(), 3u);
}

TEST(HotkeyGeometry, ChainDirection)
{
    struct Case {
        const char* name;
        Document doc;
        int newOrder;
        QPointF expected;
    };
    // In the two-atom cases the neighbour lies at 180 degrees, so a bent chain goes to 180 + 120 =
    // 300 or 180 - 120 = 60. A triple bond, or a second double bond beside the first, makes the
    // atom linear and sends the chain to 0 degrees.
    const Case cases[] = {
        {"lone atom: up and to the right", path({{0, 0}}), 1, polar(-30)},
        {"after a triple bond: straight on", path({{-L, 0}, {0, 0}}, {3}), 1, {1, 0}},
        {"new double after a double: straight on", path({{-L, 0}, {0, 0}}, {2}), 2, {1, 0}},
        {"new single after a double: bent", path({{-L, 0}, {0, 0}}, {2}), 1, polar(-60)},
        // Neighbour at 180 degrees: candidates 300 (= -60) and 60 are equally clear.
        {"tie keeps the +120 candidate", path({{-L, 0}, {0, 0}}), 1, polar(300)},
    };
    for (const Case& c : cases) {
        // Each case asks about the last atom of its path, which sits at the origin.
        const int atom = int(c.doc.atoms.size()) - 1;
        expectNear(chainDirection(c.doc, atom, c.newOrder), c.expected, c.name);
    }
}

TEST(HotkeyGeometry, ChainDirectionAvoidsCrowdingAndUsesTheFreeGapWhenBranched)
{
    // An atom close to the +120 candidate pushes the choice to the -120 one.
    Document doc = path({{-L, 0}, {0, 0}});
    // The crowding atom lies 3 units from the spot at 300 degrees and is not bonded to anything,
    // so atoms other than neighbours count too.
    const QPointF crowded = polar(300, L);
    addAtom(doc, crowded.x() + 3, crowded.y(), 6);
    expectNear(chainDirection(doc, 1, 1), polar(60), "the strictly clearer candidate");

    Document branched = path({{-L, 0}, {0, 0}, polar(-60, L)});
    // With two neighbours the choice between two candidates no longer applies. The result is
    // compared with freeDirection itself, not with a fixed angle.
    expectNear(chainDirection(branched, 1, 1), freeDirection(branched, 1), "two neighbours");
}

TEST(HotkeyGeometry, BranchDirections)
{
    // The two directions are 120 degrees apart: d0 at -30 and d1 at 90, which is straight down.
    const BranchDirections lone = branchDirections(path({{0, 0}}), 0);
    expectNear(lone.d0, polar(-30), "lone d0");
    expectNear(lone.d1, {0, 1}, "lone d1 straight down");

    // Both directions make 120 degrees with the bond at 180, d0 taking the side that
    // chainDirection picks in a tie.
    const BranchDirections terminal = branchDirections(path({{-L, 0}, {0, 0}}), 1);
    expectNear(terminal.d0, polar(-60), "terminal d0");
    expectNear(terminal.d1, polar(60), "terminal d1: the mirror across the bond");
}

TEST(HotkeyGeometry, AtomSites)
{
    Document branched = path({{-L, 0}, {0, 0}, {L, 0}});
    addAtom(branched, 0, L, 6);
    addBond(branched, 1, 3, 1);
    struct Case {
        const char* name;
        Document doc;
        int atom;
        AtomSite expected;
    };
    // The unsaturated ring site needs both a ring and a double bond at the atom: a double bond in
    // a chain, or a ring of single bonds, still gives chainSite. In ring(6, {0, 2, 4}) atom 2 has
    // its double bond to atom 3.
    const Case cases[] = {
        {"lone atom", path({{0, 0}}), 0, AtomSite::terminalSite},
        {"chain end", path({{0, 0}, {L, 0}}), 0, AtomSite::terminalSite},
        {"chain middle", path({{0, 0}, {L, 0}, {2 * L, 0}}), 1, AtomSite::chainSite},
        {"double bond in a chain", path({{0, 0}, {L, 0}, {2 * L, 0}}, {2}), 1, AtomSite::chainSite},
        {"saturated ring atom", ring(6), 2, AtomSite::chainSite},
        {"unsaturated ring atom", ring(6, {0, 2, 4}), 2, AtomSite::unsaturatedRingSite},
        {"three neighbours", branched, 1, AtomSite::branchedSite},
    };
    for (const Case& c : cases)
        EXPECT_EQ(atomSite(c.doc, c.atom), c.expected) << c.name;
}

TEST(HotkeyGeometry, IsRingAtom)
{
    Document tail = ring(5);
    const int t = addAtom(tail, 0, -3 * L, 6);
    addBond(tail, 0, t, 1);
    // Two rings joined by a bond: the bridge atoms are on rings, but the bond is not.
    Document twoRings = ring(4);
    // The second ring's atoms become 4 to 7, so the bond 0-4 joins the two rings without closing a
    // new one.
    append(twoRings, ring(4), 5 * L, 0);
    addBond(twoRings, 0, 4, 1);
    struct Case {
        const char* name;
        const Document& doc;
        int atom;
        bool expected;
    };
    // The table refers to its documents instead of copying them, so they must stay alive while it
    // is used.
    const Document lone = path({{0, 0}});
    const Document chain = path({{0, 0}, {L, 0}, {2 * L, 0}});
    const Case cases[] = {
        {"lone atom", lone, 0, false},
        {"chain atom", chain, 1, false},
        {"ring atom with a tail", tail, 0, true},
        {"tail atom", tail, t, false},
        {"ring atom joined to another ring", twoRings, 4, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isRingAtom(c.doc, c.atom), c.expected) << c.name;
}

TEST(HotkeyGeometry, IsRingAtomOnAVeryLongChainClosedIntoARing)
{
    // A walk down 20000 atoms would overflow a recursive search.
    const int count = 20000;
    // The atoms lie on one straight line, and the closing bond later spans all of it. Ring
    // membership comes from the bonds, not from the shape.
    Document doc;
    for (int i = 0; i < count; ++i)
        addAtom(doc, i * L, 0, 6);
    for (int i = 0; i + 1 < count; ++i)
        addBond(doc, i, i + 1, 1);
    // Starts from the middle, so that a search has 10000 atoms on one side and 9999 on the other.
    EXPECT_FALSE(isRingAtom(doc, count / 2));
    addBond(doc, count - 1, 0, 1);
    EXPECT_TRUE(isRingAtom(doc, count / 2));
    EXPECT_EQ(atomSite(doc, 0), AtomSite::chainSite);
}

TEST(HotkeyGeometry, IsLinearCentre)
{
    // The points form a right angle, so a positive answer can come only from the bond orders and
    // not from how the atoms are placed.
    const QPointF bent[] = {{0, 0}, {L, 0}, {L, L}};
    struct Case {
        const char* name;
        std::vector<int> orders;
        bool expected;
    };
    const Case cases[] = {
        {"single bonds", {1, 1}, false},
        {"one double bond", {2, 1}, false},
        {"triple bond", {3, 1}, true},
        {"cumulated double bonds", {2, 2}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isLinearCentre(path({bent[0], bent[1], bent[2]}, c.orders), 1), c.expected) << c.name;
}

TEST(HotkeyGeometry, DoubleBondSideByPosition)
{
    // Bond 0 has the ring on its right, yet Left must still give -1: a stated position wins over
    // the surroundings. The result is 1 for right, -1 for left and 0 for centred.
    Document doc = ring(6, {0});
    const struct {
        BondPosition position;
        int expected;
    } cases[] = {{BondPosition::Centre, 0}, {BondPosition::Right, 1}, {BondPosition::Left, -1}};
    for (const auto& c : cases) {
        doc.bonds[0].position = c.position;
        EXPECT_EQ(doubleBondSide(doc, 0), c.expected) << int(c.position);
    }
}

TEST(HotkeyGeometry, DoubleBondSideAutomatic)
{
    // A ring bond drawn clockwise has the ring on its right on screen; reversed, on its left.
    Document benzene = ring(6, {0, 2, 4});
    EXPECT_EQ(doubleBondSide(benzene, 0), 1);
    // Sides are taken looking from a to b, so swapping the ends flips the sign while the ring
    // stays where it is.
    std::swap(benzene.bonds[0].a, benzene.bonds[0].b);
    EXPECT_EQ(doubleBondSide(benzene, 0), -1);

    // A carbonyl: one end has a single neighbour.
    Document carbonyl = path({{-L, 0}, {0, 0}, {0, -L}}, {1, 2});
    addAtom(carbonyl, L, 0, 6);
    addBond(carbonyl, 1, 3, 1);
    // Bond 1 runs from the carbon to atom 2, which has no other neighbour, so the two lines are
    // centred.
    EXPECT_EQ(doubleBondSide(carbonyl, 1), 0);

    // Neighbours balanced on both sides: a tie counts as the right side.
    Document balanced = path({{-L, -L}, {0, 0}, {L, 0}, {2 * L, L}}, {1, 2, 1});
    // Atom 0 lies above the bond and atom 3 below it, one on each side.
    EXPECT_EQ(doubleBondSide(balanced, 1), 1);
    // Both neighbours above the bond (left of a->b on screen).
    Document cis = path({{-L, -L}, {0, 0}, {L, 0}, {2 * L, -L}}, {1, 2, 1});
    EXPECT_EQ(doubleBondSide(cis, 1), -1);

    // An allene centre is linear: centred.
    Document allene = path({{-L, -L}, {0, 0}, {L, 0}, {2 * L, 0}, {3 * L, -L}}, {1, 2, 2, 1});
    // Atom 2 carries both double bonds. Being linear decides the matter, although atom 0 lies
    // above the bond and would otherwise pull the second line to that side.
    EXPECT_EQ(doubleBondSide(allene, 1), 0);
}

TEST(HotkeyGeometry, StraightenLinearEndsLinesUpATerminalAtom)
{
    // A bent three-atom chain whose bond 1-2 became triple: the first terminal neighbour of
    // atom 1 in list order (atom 0) moves onto the line 2-1, keeping its bond length.
    Document doc = path({{0, 0}, {L, 0}, {L + 10, 10}}, {1, 3});
    // The second argument is a bond index: bond 1 joins atoms 1 and 2.
    straightenLinearEnds(doc, 1);
    // From atom 2 to atom 1 the direction is (-10, -10), so atom 0 goes on from (L, 0) by L along
    // that diagonal, ending at about (0.29 L, -0.71 L).
    const QPointF expected = QPointF(L, 0) + L * unitDirection(QPointF(-10, -10));
    expectNear(atomPosition(doc, 0), expected, "collinear, same bond length");
    expectNear(atomPosition(doc, 2), {L + 10, 10}, "the other neighbour stays");

    // Only terminal neighbours move: in 0-1-2#3 the end 2 moves atom 3, not atom 1.
    Document longer = path({{0, 0}, {L, 0}, {2 * L, 0}, {2 * L + 10, 10}}, {1, 1, 3});
    straightenLinearEnds(longer, 2);
    expectNear(atomPosition(longer, 1), {L, 0}, "a chain atom stays");
    expectNear(atomPosition(longer, 3), {2 * L + std::hypot(10, 10), 0}, "terminal atom moved");

    // A plain single bond or a single double bond changes nothing.
    Document plain = path({{0, 0}, {L, 0}, {L + 10, 10}}, {1, 2});
    const Document before = plain;
    straightenLinearEnds(plain, 1);
    EXPECT_EQ(plain, before);
}

TEST(HotkeyGeometry, FarthestAtom)
{
    // A five-membered ring through atom 0: atoms 2 and 3 are equally far from it.
    Document doc = ring(5);
    // The tie goes to whichever atom comes first in the list, not to the lower index: swapping 2
    // and 3 in the next call changes the answer.
    EXPECT_EQ(farthestAtom(doc, {0, 1, 2, 3, 4}, 0), 2);
    EXPECT_EQ(farthestAtom(doc, {0, 1, 3, 2, 4}, 0), 3);
    // With no candidates, the starting atom itself comes back.
    EXPECT_EQ(farthestAtom(doc, {}, 4), 4);
}

TEST(RingGeometry, PolygonPointsRunClockwiseOnScreen)
{
    // Each vertex is the one before it turned by 360 / 4 = 90 degrees about the centre, beginning
    // with the given first vertex.
    const std::vector<QPointF> square = polygonPoints({0, 0}, {0, -1}, 4);
    ASSERT_EQ(square.size(), 4u);
    expectNear(square[0], {0, -1}, "first");
    expectNear(square[1], {1, 0}, "top, then right");
    expectNear(square[2], {0, 1}, "bottom");
    expectNear(square[3], {-1, 0}, "left");
}

TEST(RingGeometry, AddRingAtomsAlternation)
{
    struct Case {
        const char* name;
        int n;
        std::vector<int> expected; // ring bonds k-(k+1) that end up double
    };
    // The odd-numbered bonds become double. In a five-ring these are 1-2 and 3-4, which leaves
    // atom 0 with single bonds and keeps two double bonds from meeting at one atom.
    const Case cases[] = {{"six", 6, {1, 3, 5}}, {"five", 5, {1, 3}}, {"four", 4, {1, 3}}};
    for (const Case& c : cases) {
        Document doc;
        const double r = L / (2 * std::sin(std::numbers::pi / c.n));
        const std::vector<int> atoms = addRingAtoms(doc, polygonPoints({0, 0}, {0, -r}, c.n), true);
        EXPECT_EQ(atoms.size(), size_t(c.n)) << c.name;
        EXPECT_EQ(doc.bonds.size(), size_t(c.n)) << c.name;
        EXPECT_EQ(doubleBonds(doc), c.expected) << c.name;
    }
}

TEST(RingGeometry, RingAtAtomGoesThroughTheAtomAlongItsFreeDirection)
{
    Document doc = path({{-L, 0}, {0, 0}});
    // Atom 1 becomes a ring atom, so five atoms and six bonds are added to the two atoms and one
    // bond already there.
    const std::vector<int> atoms = ringAtAtom(doc, 1, 6, false);
    ASSERT_EQ(atoms.size(), 6u);
    EXPECT_EQ(atoms[0], 1);
    EXPECT_EQ(doc.atoms.size(), 7u);
    EXPECT_EQ(doc.bonds.size(), 7u);
    EXPECT_EQ(doubleBonds(doc), std::vector<int>{});
    // The centre lies one radius, here L, along the free direction, and the opposite vertex
    // another L beyond it.
    expectNear(atomPosition(doc, farthestAtom(doc, atoms, 1)), {2 * L, 0}, "para atom");
    // The remainder wraps the last atom round to the first, so the closing bond is measured too.
    for (std::size_t k = 0; k < 6; ++k)
        EXPECT_NEAR(distance(atomPosition(doc, atoms[k]), atomPosition(doc, atoms[(k + 1) % 6])), L, 1e-9);
}

TEST(RingGeometry, RingOnBond)
{
    struct Case {
        const char* name;
        int sharedOrder;
        int expectedDoubles; // among the ring's bonds
    };
    // The shared bond keeps its order and the alternation adapts to it: a single bond gets three
    // double bonds beside it, while a double bond counts as one of the three.
    const Case cases[] = {{"on a single bond", 1, 3}, {"on a double bond", 2, 3}};
    for (const Case& c : cases) {
        Document doc = path({{0, 0}, {L, 0}}, {c.sharedOrder});
        ringOnBond(doc, 0, 6, true);
        EXPECT_EQ(doc.atoms.size(), 6u) << c.name;
        EXPECT_EQ(doc.bonds.size(), 6u) << c.name << ": the shared bond is not duplicated";
        EXPECT_EQ(doubleBonds(doc).size(), size_t(c.expectedDoubles)) << c.name;
        EXPECT_EQ(doc.bonds[0].order == 2, c.sharedOrder == 2) << c.name;
        // Atoms 0 and 1 belong to the bond itself and have y = 0, so the check starts at the first
        // new atom.
        for (std::size_t i = 2; i < doc.atoms.size(); ++i)
            EXPECT_GT(doc.atoms[i].y, 0) << c.name << ": below a bond drawn left to right";
    }
}

TEST(RingGeometry, RingOnBondAwayFromNeighbours)
{
    // The bond 1-2 has a neighbour below it: the ring goes above.
    Document doc = path({{0, L}, {0, 0}, {L, 0}});
    // Bond 1 is shared, so a five-ring adds three atoms to the three already there.
    ringOnBond(doc, 1, 5, false);
    EXPECT_EQ(doc.atoms.size(), 6u);
    for (std::size_t i = 3; i < doc.atoms.size(); ++i)
        EXPECT_LT(doc.atoms[i].y, 0);
    // A bond drawn right to left puts points[1] on the other atom only from b.
    Document reversed = path({{L, 0}, {0, 0}});
    ringOnBond(reversed, 0, 6, false);
    // Vertices that missed the existing atoms would add extra ones, so the count of six shows that
    // both ends were reused.
    EXPECT_EQ(reversed.atoms.size(), 6u);
    EXPECT_EQ(reversed.bonds.size(), 6u);
}

TEST(RingGeometry, ChairOnBondKeepsTheBondLengthAndAvoidsNeighbours)
{
    for (int edge : {0, 1}) {
        const double bondLength = 20.0;
        // Atom 0 hangs below the bond 1-2, so the clear side is above it, at negative y.
        Document doc = path({{0, bondLength}, {0, 0}, {bondLength, 0}});
        chairOnBond(doc, 1, edge);
        EXPECT_EQ(doc.atoms.size(), 7u) << edge;
        EXPECT_EQ(doc.bonds.size(), 7u) << edge << ": two old bonds, five new";
        // Mean of the six ring atoms, 1 to 6. Atom 0 is left out because it is not part of the
        // chair.
        QPointF c;
        for (std::size_t i = 1; i < doc.atoms.size(); ++i)
            c += atomPosition(doc, int(i)) / 6.0;
        EXPECT_LT(c.y(), 0) << edge << ": the chair lies above, away from atom 0";
        // The template edge on the bond is scaled to the bond's length.
        const double templateEdge = edge == 0 ? std::hypot(0.95, 0.35) : std::hypot(1.0, 0.3);
        // Edge 0 is about 1.012 long in the template, so the scale is 20 / 1.012, about 19.75, and
        // the next edge becomes about 20.62. For edge 1 the scale is about 19.16 and the next edge
        // about 17.66.
        const double scale = bondLength / templateEdge;
        const double nextEdge = edge == 0 ? std::hypot(1.0, 0.3) : std::hypot(0.6, 0.7);
        EXPECT_NEAR(distance(atomPosition(doc, 2), atomPosition(doc, 3)), scale * nextEdge, 1e-9);
    }
}

TEST(RingGeometry, HaptoRingSitsAlongTheFreeDirectionWithItsFirstVertexAbove)
{
    Document doc = path({{0, 0}, {L, 0}});
    const std::vector<int> ring6 = haptoRingAtoms(doc, 1, 6);
    // The free direction of atom 1 is along x. The first vertex is still placed straight above the
    // centre, at the six-ring's radius L, and is not turned towards atom 1.
    const QPointF centre{L + haptoCentreDistance, 0};
    expectNear(atomPosition(doc, ring6[0]), centre - QPointF(0, L), "first vertex above the centre");
    EXPECT_GT(doc.atoms[ring6[1]].x, centre.x()) << "then clockwise";
    EXPECT_EQ(doubleBonds(doc).size(), 3u);

    Document five = path({{0, 0}});
    haptoRingAtoms(five, 0, 5);
    // The starting atom is not a vertex of the ring: one atom plus five new ones. Unlike the
    // six-ring, the five-ring gets no double bonds.
    EXPECT_EQ(five.atoms.size(), 6u);
    EXPECT_EQ(doubleBonds(five).size(), 0u);
}
