/*
 * Checks the document model and the functions that edit and query its graph, on small documents
 * built by hand. The chain and star helpers give atoms and bonds whose indices are known
 * beforehand, so results can be compared with literal numbers. Atoms are named by their position
 * in the list, so removing or appending atoms has to renumber bonds, fills, brackets and circle
 * overrides together. Some tests push bonds straight into the list to reach repeated and looped
 * bonds, then check the lookups and the component numbering on them.
 */
#include "model/graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace dravone;

namespace {

// A chain of `count` carbons along x, 14.4 points apart, bonded in order.
Document chain(int count)
{
    Document doc;
    for (int i = 0; i < count; ++i)
        addAtom(doc, kBondLength * i, 0.0, 6);
    // Comparing i + 1 with count leaves a chain of one atom, or of none, without bonds. chain(4)
    // gets 0-1, 1-2 and 2-3, so bond i joins atoms i and i + 1.
    for (int i = 0; i + 1 < count; ++i)
        addBond(doc, i, i + 1, 1);
    return doc;
}

// An atom at the origin with neighbours at the given angles (radians, y down).
Document star(const std::vector<double>& angles)
{
    Document doc;
    addAtom(doc, 0, 0, 6);
    for (double angle : angles) {
        // The centre is atom 0, so the neighbours become 1, 2 and so on in the order of the
        // angles.
        const int n = addAtom(doc, std::cos(angle) * kBondLength, std::sin(angle) * kBondLength, 6);
        addBond(doc, 0, n, 1);
    }
    return doc;
}

} // namespace

TEST(Document, DefaultIsEmptyWithDefaultSettings)
{
    const Document doc;
    EXPECT_TRUE(doc.atoms.empty() && doc.bonds.empty() && doc.arrows.empty());
    EXPECT_TRUE(doc.texts.empty() && doc.fills.empty() && doc.brackets.empty());
    EXPECT_TRUE(doc.style.isEmpty());
    EXPECT_EQ(doc.carbonLabels, CarbonLabels::None);
    // The flags are joined by "or", so a single one that starts out true fails the check.
    EXPECT_FALSE(doc.hideImplicitH || doc.showStereo || doc.showAtomNumbers || doc.aromaticCircles);
    EXPECT_TRUE(doc.pageName.isEmpty());
    EXPECT_EQ(doc.pageOrigin, QPointF(0, 0));
    EXPECT_TRUE(doc.aromaticCircleOverrides.empty());
}

TEST(Document, CopyIsDeep)
{
    Document first = chain(2);
    first.atoms[0].label = "OMe";
    first.atoms[0].color = Qt::red;
    Document copy = first;
    // The edits come after the copy and the originals are read back, so atoms or bonds shared
    // between the two documents would show here.
    copy.atoms[0].label = "Boc";
    copy.atoms[0].color = Qt::blue;
    copy.bonds[0].order = 2;
    EXPECT_EQ(first.atoms[0].label, "OMe");
    EXPECT_EQ(first.atoms[0].color, QColor(Qt::red));
    EXPECT_EQ(first.bonds[0].order, 1);
}

TEST(Graph, AddAtomHasPlainDefaults)
{
    Document doc;
    // addAtom returns the index of the new atom, which is what addBond takes as an end.
    EXPECT_EQ(addAtom(doc, 1.5, -2.5, 8), 0);
    EXPECT_EQ(addAtom(doc, 0, 0, 6), 1);
    // Taken after both additions, since growth of the atom list could leave an earlier reference
    // dangling.
    const Atom& atom = doc.atoms[0];
    EXPECT_EQ(atom.x, 1.5);
    EXPECT_EQ(atom.y, -2.5);
    EXPECT_EQ(atom.z, 8);
    EXPECT_EQ(atom.charge, 0);
    EXPECT_TRUE(atom.label.isEmpty());
    EXPECT_FALSE(atom.color.isValid());
    EXPECT_EQ(atom.map + atom.lonePairs + atom.radicals + atom.partial, 0);
}

TEST(Graph, AddBondRefusesLoopsAndDuplicates)
{
    Document doc = chain(3);
    // chain(3) already holds 0-1 and 1-2; the loop is dropped and the count stays at two.
    addBond(doc, 2, 2, 1);
    EXPECT_EQ(doc.bonds.size(), 2u);
    addBond(doc, 1, 0, 2); // already bonded the other way round
    ASSERT_EQ(doc.bonds.size(), 2u);
    EXPECT_EQ(doc.bonds[0].a, 0);
    EXPECT_EQ(doc.bonds[0].b, 1);
    // The refused call asked for order 2, and the existing bond keeps order 1: repeating a pair
    // does not update it.
    EXPECT_EQ(doc.bonds[0].order, 1);
    addBond(doc, 2, 0, 3, BondStereo::Wedge);
    ASSERT_EQ(doc.bonds.size(), 3u);
    EXPECT_EQ(doc.bonds[2].a, 2); // argument order kept: the narrow end of the wedge
    EXPECT_EQ(doc.bonds[2].stereo, BondStereo::Wedge);
    EXPECT_EQ(doc.bonds[2].position, BondPosition::Auto);
    EXPECT_FALSE(doc.bonds[2].color.isValid());
}

TEST(Graph, BondBetweenEitherWayRound)
{
    const Document doc = chain(3);
    // The result is an index into the bond list, not an atom: 1-2 is bond 1 of the chain. A pair
    // without a bond gives -1.
    EXPECT_EQ(bondBetween(doc, 1, 2), 1);
    EXPECT_EQ(bondBetween(doc, 2, 1), 1);
    EXPECT_EQ(bondBetween(doc, 0, 2), -1);
    EXPECT_EQ(bondBetween(doc, 1, 1), -1);
}

TEST(Graph, BondBetweenReturnsFirstOfDuplicates)
{
    Document doc = chain(2);
    // Pushed directly, because addBond refuses a second bond for the same pair.
    doc.bonds.push_back(doc.bonds[0]); // a native file may hold such a pair
    doc.bonds[1].order = 2;
    EXPECT_EQ(bondBetween(doc, 1, 0), 0);
}

TEST(Graph, NeighboursFollowBondOrder)
{
    Document doc = chain(4);
    // This becomes bond 3, after 0-1, 1-2 and 2-3. Atom 3 meets 2-3 before 3-1, so its neighbours
    // come as 2, 1 and are not sorted by atom.
    addBond(doc, 3, 1, 1);
    addBond(doc, 1, 0, 1); // duplicate, refused
    EXPECT_EQ(neighbours(doc, 1), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(neighbours(doc, 3), (std::vector<int>{2, 1}));
    EXPECT_TRUE(neighbours(Document(chain(1)), 0).empty());
}

TEST(Graph, AdjacencyListsMatchNeighboursEvenWithDuplicateBonds)
{
    Document doc = chain(5);
    addBond(doc, 4, 1, 1);
    // Atom 1 now meets 0-1, 1-2, 4-1 and 0-1 again; both functions have to list the repeated
    // neighbour alike.
    doc.bonds.push_back(doc.bonds[0]); // a file may hold the same bond twice
    const std::vector<std::vector<int>> lists = adjacencyLists(doc);
    ASSERT_EQ(lists.size(), doc.atoms.size());
    for (int i = 0; i < int(doc.atoms.size()); ++i)
        EXPECT_EQ(lists[i], neighbours(doc, i)) << i;
    EXPECT_TRUE(adjacencyLists(Document{}).empty());
}

struct FreeDirectionCase {
    const char* name;
    std::vector<double> angles;
    QPointF expected;
};

// The free direction is the middle of the widest gap between neighbours. For angles 0 and pi / 2
// the gaps are pi / 2 and 3 * pi / 2, and the middle of the wider one is pi / 2 + 3 * pi / 4, the
// same as -3 * pi / 4. Equal gaps are settled by angle order from -pi upwards, so 0 and pi give pi
// / 2, which points down.
TEST(Graph, FreeDirection)
{
    const double pi = std::numbers::pi;
    const std::vector<FreeDirectionCase> cases = {
        {"isolated atom points up", {}, {0, -1}},
        {"single neighbour to the right", {0}, {-1, 0}},
        {"single neighbour below", {pi / 2}, {0, -1}},
        {"three equal gaps take the first in angle order",
         {0, 2 * pi / 3, -2 * pi / 3},
         {std::cos(-pi / 3), std::sin(-pi / 3)}},
        {"two in a line bisect from the smaller angle", {0, pi}, {0, 1}},
        {"widest gap wins", {0, pi / 2}, {std::cos(-3 * pi / 4), std::sin(-3 * pi / 4)}},
    };
    for (const auto& c : cases) {
        const Document doc = star(c.angles);
        const QPointF direction = freeDirection(doc, 0);
        EXPECT_NEAR(direction.x(), c.expected.x(), 1e-9) << c.name;
        EXPECT_NEAR(direction.y(), c.expected.y(), 1e-9) << c.name;
    }
}

TEST(Graph, RemoveAtomsRenumbersEverything)
{
    Document doc = chain(3);
    doc.brackets.push_back({{1, 2}, true, "n"});
    doc.brackets.push_back({{1}, false, ""});
    doc.fills.push_back({{0, 1, 2}, Qt::yellow});
    doc.arrows.push_back({});
    doc.texts.push_back({1, 2, "note", 1.0, {}});
    doc.style = "RSC";
    // Index 1 is given twice and must count as one removal, or old atom 2 would be renumbered
    // wrongly. Both bonds touch atom 1 and go with it.
    removeAtoms(doc, {1, 1});
    ASSERT_EQ(doc.atoms.size(), 2u);
    EXPECT_EQ(doc.atoms[1].x, 2 * kBondLength);
    EXPECT_TRUE(doc.bonds.empty());
    // A fill that loses a corner is dropped whole, while a bracket shrinks: {1, 2} keeps old atom
    // 2, now numbered 1, and {1} has nothing left and goes.
    EXPECT_TRUE(doc.fills.empty());
    ASSERT_EQ(doc.brackets.size(), 1u);
    EXPECT_EQ(doc.brackets[0].atoms, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(doc.brackets[0].label, "n");
    // Arrows, texts and the style name no atoms, so the removal leaves them alone.
    EXPECT_EQ(doc.arrows.size(), 1u);
    EXPECT_EQ(doc.texts.size(), 1u);
    EXPECT_EQ(doc.style, "RSC");
}

TEST(Graph, RemoveAtomsRewritesKeptItems)
{
    Document doc = chain(7);
    addBond(doc, 6, 1, 1);
    doc.fills.push_back({{4, 5, 6}, Qt::green});
    doc.aromaticCircleOverrides = {{1, 2, 3}, {4, 5, 6}};
    // A kept atom moves down by the number of removed atoms below it: 1, 3, 4, 5, 6 become 0, 1,
    // 2, 3, 4. The override {1, 2, 3} loses atom 2 and is dropped, while {4, 5, 6} becomes {2, 3,
    // 4}.
    removeAtoms(doc, {0, 2});
    ASSERT_EQ(doc.atoms.size(), 5u);
    // Surviving bonds keep their order: 3-4, 4-5, 5-6, 6-1 become 1-2, 2-3, 3-4, 4-0.
    ASSERT_EQ(doc.bonds.size(), 4u);
    EXPECT_EQ(doc.bonds[0].a, 1);
    EXPECT_EQ(doc.bonds[0].b, 2);
    EXPECT_EQ(doc.bonds[3].a, 4);
    EXPECT_EQ(doc.bonds[3].b, 0);
    ASSERT_EQ(doc.fills.size(), 1u);
    EXPECT_EQ(doc.fills[0].atoms, (std::vector<std::int32_t>{2, 3, 4}));
    EXPECT_EQ(doc.aromaticCircleOverrides, (std::vector<std::vector<std::int32_t>>{{2, 3, 4}}));
}

TEST(Graph, AppendOffsetsAndRenumbers)
{
    Document doc = chain(5);
    doc.style = "KWT";
    Document other = chain(3);
    // Keeps just 0-1, so that atom 2 of the appended document has no bond and must still be
    // carried over.
    other.bonds.resize(1);
    other.atoms[0].label = "OMe";
    other.arrows.push_back({1, 2, 3, 4, ArrowKind::Retro, 2.5, Qt::red, true});
    other.texts.push_back({1, 1, "x", 2.0, {}});
    other.fills.push_back({{0, 1, 2}, Qt::cyan});
    other.brackets.push_back({{2}, false, "n"});
    other.aromaticCircleOverrides = {{0, 1, 2}};
    other.style = "RSC";
    // Atom indices shift by the 5 atoms already present, and positions by (10, -5).
    append(doc, other, 10, -5);

    ASSERT_EQ(doc.atoms.size(), 8u);
    EXPECT_EQ(doc.atoms[5].label, "OMe");
    EXPECT_EQ(doc.atoms[6].x, kBondLength + 10);
    EXPECT_EQ(doc.atoms[6].y, -5);
    ASSERT_EQ(doc.bonds.size(), 5u);
    EXPECT_EQ(doc.bonds[4].a, 5);
    EXPECT_EQ(doc.bonds[4].b, 6);
    // The two end points move by the offset, (1, 2) to (11, -3) and (3, 4) to (13, -1); the
    // remaining fields have to arrive unchanged.
    const Arrow expected{11, -3, 13, -1, ArrowKind::Retro, 2.5, Qt::red, true};
    EXPECT_EQ(doc.arrows.at(0), expected);
    EXPECT_EQ(doc.texts.at(0).x, 11);
    EXPECT_EQ(doc.texts.at(0).y, -4);
    EXPECT_EQ(doc.fills.at(0).atoms, (std::vector<std::int32_t>{5, 6, 7}));
    EXPECT_EQ(doc.brackets.at(0).atoms, (std::vector<std::int32_t>{7}));
    EXPECT_FALSE(doc.brackets.at(0).square);
    EXPECT_EQ(doc.aromaticCircleOverrides.at(0), (std::vector<std::int32_t>{5, 6, 7}));
    // The receiving document keeps its own style.
    EXPECT_EQ(doc.style, "KWT");
}

TEST(IncidenceScope, LookupsAgreeWithTheBondListAndFollowBondOrder)
{
    // Bonds out of index order round atom 0, a repeated bond and a bond from an atom to itself.
    Document doc;
    for (int i = 0; i < 5; ++i)
        addAtom(doc, 10.0 * i, 0.0, 6);
    // Pushed directly, as addBond would refuse both the repeat 1-0 and the loop 4-4.
    for (const auto& [a, b] : std::vector<std::pair<int, int>>{{3, 0}, {0, 1}, {2, 0}, {1, 0}, {4, 4}, {2, 3}})
        doc.bonds.push_back(Bond{.a = a, .b = b, .order = 1});
    // Differs from doc by the missing last bond, 2-3, so an answer taken from the wrong document
    // can be told apart.
    Document other = doc;
    other.bonds.pop_back();
    std::vector<std::vector<int>> plainNeighbours, plainBonds;
    std::vector<std::vector<int>> plainBetween(5, std::vector<int>(5));
    // The reference answers are collected before any scope exists, so they come from the plain
    // lookups.
    for (int atom = 0; atom < 5; ++atom) {
        plainNeighbours.push_back(neighbours(doc, atom));
        plainBonds.push_back(incidentBonds(doc, atom));
        for (int second = 0; second < 5; ++second)
            plainBetween[atom][second] = bondBetween(doc, atom, second);
    }
    EXPECT_EQ(plainNeighbours[0], (std::vector<int>{3, 1, 2, 1}));
    // Bonds 1 and 3 both join atoms 0 and 1, and the lower index wins. The stored loop is found as
    // bond 4, unlike an atom paired with itself that has no loop.
    EXPECT_EQ(plainBetween[0][1], 1);
    EXPECT_EQ(plainBetween[4][4], 4);
    EXPECT_EQ(plainBetween[2][4], -1);

    const IncidenceScope scope(doc);
    const IncidenceScope otherScope(other); // an inner scope of another document
    const IncidenceScope again(doc);        // and of the same one, which reads the outer one's lists
    for (int atom = 0; atom < 5; ++atom) {
        SCOPED_TRACE(atom);
        EXPECT_EQ(neighbours(doc, atom), plainNeighbours[atom]);
        EXPECT_EQ(incidentBonds(doc, atom), plainBonds[atom]);
        for (int second = 0; second < 5; ++second)
            EXPECT_EQ(bondBetween(doc, atom, second), plainBetween[atom][second]);
    }
    // In doc this pair is bond 5. The answer has to follow the document passed in, even while
    // scopes of both documents are alive.
    EXPECT_EQ(bondBetween(other, 2, 3), -1);
    EXPECT_EQ(neighbours(other, 3), (std::vector<int>{0}));
}

#include "model/components.h"

// Structures are numbered by their lowest atom, whatever order their bonds come in: bonds that
// first join later atoms, and two sets that meet through an atom listed before both.
TEST(Components, NumberedByLowestAtom)
{
    struct Case {
        int atoms;
        std::vector<std::pair<int, int>> bonds;
        std::vector<int> numbers;
    };
    // In the third case 4-3 and 3-0 join atoms 0, 3 and 4 as number 0, 2-1 makes number 1, and the
    // lone atom 5 gets 2. In the last case the loop 0-0 joins nothing, so atom 0 stays a structure
    // of its own.
    const std::vector<Case> cases = {
        {0, {}, {}},
        {3, {}, {0, 1, 2}},
        {6, {{4, 3}, {3, 0}, {2, 1}}, {0, 1, 1, 0, 0, 2}},
        {6, {{2, 3}, {4, 5}, {5, 3}, {1, 4}}, {0, 1, 1, 1, 1, 1}},
        {5, {{4, 2}, {3, 1}, {1, 4}, {0, 0}}, {0, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        Document doc;
        for (int i = 0; i < c.atoms; ++i)
            addAtom(doc, kBondLength * i, 0.0, 6);
        for (const auto& [a, b] : c.bonds)
            doc.bonds.push_back(Bond{.a = a, .b = b});
        EXPECT_EQ(componentNumbers(doc), c.numbers) << c.atoms << " atoms, " << c.bonds.size() << " bonds";
    }
}
