#include "model/fragment_placement.h"

#include "model/graph.h"
#include "model/label_room.h"

#include <gtest/gtest.h>

#include <QLineF>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

using namespace dravone;

namespace {

// A chain of `length` carbons starting at (x, y), going right.
void addChain(Document& doc, double x, double y, int length)
{
    int previous = -1;
    for (int i = 0; i < length; ++i) {
        const int atom = addAtom(doc, x + 12.47 * i, y + (i % 2 ? 7.2 : 0.0), 6);
        if (previous >= 0)
            addBond(doc, previous, atom, 1);
        previous = atom;
    }
}

QRectF roomOfAtom(const Document& doc, int atom)
{
    return labelRoom(doc.atoms[atom], false, kDefaultLabelFontSize);
}

} // namespace

TEST(FragmentPlacement, LargestStaysAndTheOthersFollowToItsRightBySize)
{
    // A water (atom 0), a six-carbon chain (1-6) and a two-carbon chain (7-8), stacked on top of
    // each other as a layout might leave them.
    Document doc;
    addAtom(doc, 10, 10, 8);
    addChain(doc, 0, 0, 6);
    addChain(doc, 0, 5, 2);
    const Document placed = withFragmentsApart(doc);

    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(placed.atoms[i].x, doc.atoms[i].x) << "the parent stays";
        EXPECT_EQ(placed.atoms[i].y, doc.atoms[i].y);
    }
    const double parentRight = 5 * 12.47 + 2.0;
    // The ethane comes next (larger than the water), then the water, each spaced apart.
    const double ethaneLeft = std::min(placed.atoms[7].x, placed.atoms[8].x);
    EXPECT_NEAR(ethaneLeft - 2.0, parentRight + kFragmentSpacing, 1e-9);
    EXPECT_GT(placed.atoms[0].x, std::max(placed.atoms[7].x, placed.atoms[8].x));
    const double ethaneRight = std::max(placed.atoms[7].x, placed.atoms[8].x) + 2.0;
    EXPECT_NEAR(roomOfAtom(placed, 0).left(), ethaneRight + kFragmentSpacing, 1e-9);
    // Centred on the parent's line: its room runs from y = -2 to 7.2 + 2.
    EXPECT_NEAR(roomOfAtom(placed, 0).center().y(), 3.6, 1e-9);
    // Bonds and everything else are as they were.
    EXPECT_EQ(placed.bonds.size(), doc.bonds.size());
    EXPECT_EQ(placed.atoms.size(), doc.atoms.size());
}

TEST(FragmentPlacement, OneStructureComesBackAsItWas)
{
    Document doc;
    addChain(doc, 3, 4, 4);
    const Document placed = withFragmentsApart(doc);
    for (std::size_t i = 0; i < doc.atoms.size(); ++i) {
        EXPECT_EQ(placed.atoms[i].x, doc.atoms[i].x);
        EXPECT_EQ(placed.atoms[i].y, doc.atoms[i].y);
    }
}

TEST(FragmentPlacement, CrowdedFreeEndsTurnClearUnlessTheyHoldStereo)
{
    // C0-C1 with a free end E on C0 pointing down and X (with a bond on to Y) on C1 reaching
    // under it: E sits 5 units from X. Variants: a wedge at E, a double bond at C0 whose
    // geometry states its configuration, a triple bond to E, X in a separate structure, E
    // bonded short, nothing near E.
    const struct {
        const char* name;
        double xOfX;      // where X sits below the chain (its own bond from C1)
        bool joined;      // X bonded to C1 (else a separate structure)
        double endLength; // of E's bond, in bond lengths
        BondStereo stereo;
        bool drawnDouble; // C0=C1 double, configuration from the drawing
        int endOrder;     // of E's bond: a triple bond holds E in line
        bool moves;
    } cases[] = {
        {"crowded", 5.0, true, 1.0, BondStereo::None, false, 1, true},
        {"wedged", 5.0, true, 1.0, BondStereo::Wedge, false, 1, false},
        {"drawn double bond", 5.0, true, 1.0, BondStereo::None, true, 1, false},
        {"nitrile in line", 5.0, true, 1.0, BondStereo::None, false, 3, false},
        {"another structure", 5.0, false, 1.0, BondStereo::None, false, 1, false},
        {"short bond", 60.0, false, 0.4, BondStereo::None, false, 1, true},
        {"clear", 14.4, true, 1.0, BondStereo::None, false, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        addAtom(doc, 0, 0, 6);
        addAtom(doc, 14.4, 0, 6);
        addBond(doc, 0, 1, c.drawnDouble ? 2 : 1);
        doc.bonds[0].config = c.drawnDouble ? DoubleBondConfig::Drawn : DoubleBondConfig::Open;
        const int end = addAtom(doc, 0, 14.4 * c.endLength, 8);
        addBond(doc, 0, end, c.endOrder, c.stereo);
        const int x = addAtom(doc, c.xOfX, 14.4, 6);
        if (c.joined)
            addBond(doc, 1, x, 1);
        addBond(doc, x, addAtom(doc, c.xOfX, 28.8, 6), 1); // X is no free end itself
        const Document placed = withEndsClear(doc);
        const QPointF from(0, 0);
        const QPointF e(placed.atoms[end].x, placed.atoms[end].y);
        for (int i : {0, 1, x})
            EXPECT_EQ(placed.atoms[i].x, doc.atoms[i].x) << "only the end moves";
        if (!c.moves) {
            EXPECT_EQ(e, QPointF(doc.atoms[end].x, doc.atoms[end].y));
            continue;
        }
        double mean = 0.0;
        for (const Bond& bond : doc.bonds)
            mean += std::hypot(doc.atoms[bond.a].x - doc.atoms[bond.b].x, doc.atoms[bond.a].y - doc.atoms[bond.b].y) /
                    static_cast<double>(doc.bonds.size());
        EXPECT_NEAR(QLineF(from, e).length(), mean, 1e-9) << "a full bond length from its neighbour";
        for (int i : {1, x})
            EXPECT_GE(QLineF(e, QPointF(placed.atoms[i].x, placed.atoms[i].y)).length(), kCrowdedEnd * mean);
    }
}

TEST(FragmentPlacement, TwoLabelsCrowdAtAGreaterDistanceThanALabelAndABareAtom)
{
    // C0-C1 with an oxygen end E below C0 and X, bonded on from C1, 0.8 bond lengths beside E:
    // room enough beside a bare carbon, too little beside a nitrogen whose label meets E's.
    const struct {
        const char* name;
        std::int32_t z;
        bool moves;
    } cases[] = {
        {"bare carbon beside", 6, false},
        {"labelled nitrogen beside", 7, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        addAtom(doc, 0, 0, 6);
        addAtom(doc, 14.4, 0, 6);
        addBond(doc, 0, 1, 1);
        const int end = addAtom(doc, 0, 14.4, 8);
        addBond(doc, 0, end, 1);
        const int x = addAtom(doc, 0.8 * 14.4, 14.4, c.z);
        addBond(doc, 1, x, 1);
        addBond(doc, x, addAtom(doc, 0.8 * 14.4, 28.8, 6), 1);
        const Document placed = withEndsClear(doc);
        const QLineF toX(placed.atoms[end].x, placed.atoms[end].y, placed.atoms[x].x, placed.atoms[x].y);
        EXPECT_EQ(placed.atoms[end].x != doc.atoms[end].x || placed.atoms[end].y != doc.atoms[end].y, c.moves);
        EXPECT_GE(toX.length(), 0.8 * 14.4 - 1e-9);
    }
}

TEST(FragmentPlacement, TwoFreeEndsOfOneAtomNeverTurnIntoOneGap)
{
    // A cobalt with two nitro groups and two ethylenediamines as RDKit lays it out: each nitro has
    // an O on another label, and the one clear gap near them has room for one O. Turning both O
    // of a nitro into that gap put their labels on each other.
    const struct {
        double x, y;
        std::int32_t z;
    } atoms[] = {
        {-14.22, 1.45, 8}, {-7.90, -2.87, 7}, {-14.08, -15.88, 8}, {6.45, -1.72, 27}, {-1.72, 10.13, 7},
        {-15.52, 6.02, 6}, {-15.88, -8.37, 6}, {-2.29, -13.16, 7}, {14.63, -13.57, 7}, {28.43, -9.46, 6},
        {28.78, 4.94, 6}, {15.20, 9.72, 7}, {-4.01, 8.18, 7}, {-0.67, 22.18, 8}, {-17.20, 2.41, 8},
    };
    const int bonds[][3] = {{0, 1, 1},  {1, 2, 2},   {1, 3, 1},  {3, 4, 1},  {4, 5, 1},  {5, 6, 1},
                            {6, 7, 1},  {3, 8, 1},   {8, 9, 1},  {9, 10, 1}, {10, 11, 1}, {3, 12, 1},
                            {12, 13, 1}, {12, 14, 2}, {7, 3, 1}, {11, 3, 1}};
    Document doc;
    for (const auto& a : atoms)
        addAtom(doc, a.x, a.y, a.z);
    for (const auto& b : bonds)
        addBond(doc, b[0], b[1], b[2]);
    const Document placed = withEndsClear(doc);
    const auto adjacency = adjacencyLists(placed);
    for (std::size_t n = 0; n < placed.atoms.size(); ++n) {
        std::vector<int> ends;
        for (int j : adjacency[n])
            if (adjacency[j].size() == 1)
                ends.push_back(j);
        for (std::size_t i = 0; i < ends.size(); ++i)
            for (std::size_t k = i + 1; k < ends.size(); ++k) {
                const Atom& a = placed.atoms[ends[i]];
                const Atom& b = placed.atoms[ends[k]];
                const bool moved = a.x != doc.atoms[ends[i]].x || b.x != doc.atoms[ends[k]].x;
                // Ends that did not move are the layout's; a turned end keeps clear of its sibling.
                if (moved)
                    EXPECT_GE(std::hypot(a.x - b.x, a.y - b.y), kCrowdedEnd * 14.4) << ends[i] << " and " << ends[k];
            }
    }
}

namespace {

// The squared distance from `p` to the segment from `a` to `b`.
double toSegment2(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double t = std::clamp(QPointF::dotProduct(p - a, ab) / QPointF::dotProduct(ab, ab), 0.0, 1.0);
    const QPointF off = p - (a + t * ab);
    return QPointF::dotProduct(off, off);
}

// How clear the end `end` on `from` would be at `p`, in bond lengths, measured against every
// other atom and bond of an all-carbon drawing one by one: an atom counts its distance from `p`
// or 1.5 times its distance from the end's bond, a bond not at the end or its neighbour 1.5 times
// its distance from `p`.
double clearanceByEveryone(const Document& doc, int end, int from, QPointF p, double bondLength)
{
    const QPointF origin(doc.atoms[from].x, doc.atoms[from].y);
    double least = std::numeric_limits<double>::infinity();
    for (int j = 0; j < static_cast<int>(doc.atoms.size()); ++j) {
        const QPointF q(doc.atoms[j].x, doc.atoms[j].y);
        if (j != end && j != from)
            least = std::min({least, QLineF(q, p).length(), 1.5 * std::sqrt(toSegment2(q, origin, p))});
    }
    for (const Bond& bond : doc.bonds) {
        if (bond.a == end || bond.b == end || bond.a == from || bond.b == from)
            continue;
        const QPointF a(doc.atoms[bond.a].x, doc.atoms[bond.a].y), b(doc.atoms[bond.b].x, doc.atoms[bond.b].y);
        least = std::min(least, 1.5 * std::sqrt(toSegment2(p, a, b)));
    }
    return least / bondLength;
}

} // namespace

TEST(FragmentPlacement, ATurnedEndTakesTheClearestOfItsPlaces)
{
    // Open all-carbon chains (no ring to enclose a place, no label to crowd more) with a crowded
    // end E bonded to the chain's first atom, E turned first and alone: no other place a full bond
    // length from its neighbour, in 5 degree steps, is clearer than where it went, by a measure of
    // every atom and bond.
    const struct {
        const char* name;
        QPointF end;
        std::vector<QPointF> chain; // bonded in order, E to the first
    } cases[] = {
        // A bent chain brings its last atom under E.
        {"a bend reaches under the end", {0, 14.4}, {{0, 0}, {14.4, 0}, {14.4, 14.4}, {4, 16}, {4, 30.4}}},
        // Atoms stand round E at different distances; the clear gap lies between them.
        {"a gap among several",
         {0, 12},
         {{0, 0}, {14.4, 0}, {20, 12}, {5, 19}, {-4, 22}, {-16, 14}, {-20, 0}, {-18, -13}, {-8, -25}}},
        // E's own bond is short, every other atom lies nearly four bond lengths away or more: only
        // the far atoms tell where it is clear.
        {"only far atoms decide",
         {0, 4},
         {{0, 0}, {300, 0}, {348, 36}, {396, 0}, {444, 36}, {492, 0}, {540, 36}, {588, 0}, {636, 36}, {684, 0}, {732, 36}, {780, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        addAtom(doc, c.chain[0].x(), c.chain[0].y(), 6);
        const int end = addAtom(doc, c.end.x(), c.end.y(), 6);
        addBond(doc, 0, end, 1);
        for (std::size_t i = 1; i < c.chain.size(); ++i) {
            addAtom(doc, c.chain[i].x(), c.chain[i].y(), 6);
            addBond(doc, i == 1 ? 0 : static_cast<int>(i), static_cast<int>(i) + 1, 1);
        }
        double bondLength = 0.0;
        for (const Bond& bond : doc.bonds)
            bondLength += std::hypot(doc.atoms[bond.a].x - doc.atoms[bond.b].x, doc.atoms[bond.a].y - doc.atoms[bond.b].y) /
                          static_cast<double>(doc.bonds.size());
        const Document placed = withEndsClear(doc);
        for (std::size_t i = 0; i < doc.atoms.size(); ++i)
            if (static_cast<int>(i) != end)
                ASSERT_EQ(QPointF(placed.atoms[i].x, placed.atoms[i].y), QPointF(doc.atoms[i].x, doc.atoms[i].y))
                    << "only E turns";
        const QPointF e(placed.atoms[end].x, placed.atoms[end].y);
        ASSERT_NE(e, c.end) << "E is crowded";
        EXPECT_NEAR(QLineF(c.chain[0], e).length(), bondLength, 1e-9);
        const double taken = clearanceByEveryone(placed, end, 0, e, bondLength);
        EXPECT_GE(taken, kCrowdedEnd);
        for (int k = 0; k < 72; ++k) {
            const double angle = k * std::numbers::pi / 36.0;
            const QPointF p = c.chain[0] + bondLength * QPointF(std::cos(angle), std::sin(angle));
            EXPECT_LE(clearanceByEveryone(placed, end, 0, p, bondLength), taken + 1e-9) << k * 5 << " degrees";
        }
    }
}

TEST(FragmentPlacement, EndsOnOneAtomTurnClearOfEachOther)
{
    // Two or three ends on one carbon, all bonded short beside the carbon's one other bond, so
    // that on its own each would find the same place clearest: each turns, and keeps clear of
    // every atom and bond, the ends turned before it included.
    const struct {
        const char* name;
        std::vector<QPointF> ends;
    } cases[] = {
        {"two ends", {{5.91, -1.04}, {6, 0}}},
        {"three ends", {{5.91, -1.04}, {6, 0}, {5.91, 1.04}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        addAtom(doc, 0, 0, 6);
        std::vector<int> ends;
        for (const QPointF& at : c.ends) {
            ends.push_back(addAtom(doc, at.x(), at.y(), 6));
            addBond(doc, 0, ends.back(), 1);
        }
        int previous = 0;
        for (const QPointF& at : {QPointF(14.4, 0), QPointF(21.6, 12.5), QPointF(36, 12.5)}) {
            const int atom = addAtom(doc, at.x(), at.y(), 6);
            addBond(doc, previous, atom, 1);
            previous = atom;
        }
        double bondLength = 0.0;
        for (const Bond& bond : doc.bonds)
            bondLength += std::hypot(doc.atoms[bond.a].x - doc.atoms[bond.b].x, doc.atoms[bond.a].y - doc.atoms[bond.b].y) /
                          static_cast<double>(doc.bonds.size());
        const Document placed = withEndsClear(doc);
        for (int end : ends) {
            const QPointF e(placed.atoms[end].x, placed.atoms[end].y);
            EXPECT_NEAR(std::hypot(e.x(), e.y()), bondLength, 1e-9) << "end " << end << " turned";
            EXPECT_GE(clearanceByEveryone(placed, end, 0, e, bondLength), kCrowdedEnd) << "end " << end;
        }
    }
}
