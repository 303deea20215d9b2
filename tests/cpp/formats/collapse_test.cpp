// Folding the atoms RDKit expanded from CDXML label nodes back into labels.
#include "formats/cdxml.h"

#include "model/graph.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace dravone;

namespace {

LabelNode label(std::int32_t id, double x, double y, const QString& text,
                std::vector<QPointF> members = {})
{
    LabelNode node;
    node.id = id;
    node.x = x;
    node.y = y;
    node.textX = x - 3;
    node.textY = y + 4;
    node.text = text;
    node.scale = 0.96;
    node.memberPoints = std::move(members);
    return node;
}

// A ring carbon at (0, 0) bonded to a group expanded by RDKit into three atoms near (14.4, 0).
Document expandedGroup()
{
    Document doc;
    addAtom(doc, 0, 0, 6);        // 0: the rest of the structure
    addAtom(doc, 14.4, 0.2, 8);   // 1: group atom bonded to it, on a member point
    addAtom(doc, 28.8, 0, 6);     // 2: inner group atom on a member point
    addAtom(doc, 40, 10, 6);      // 3: inner group atom on a member point
    addAtom(doc, -14.4, 0, 7);    // 4: another neighbour of atom 0
    addBond(doc, 0, 1, 1);
    addBond(doc, 1, 2, 1);
    addBond(doc, 2, 3, 1);
    addBond(doc, 0, 4, 1);
    return doc;
}

} // namespace

TEST(CollapseLabelNodes, ExpandedAbbreviationBecomesOneLabelledAtom)
{
    Document doc = expandedGroup();
    const std::vector<LabelNode> labels = {
        label(50, 15, 1, "OMe", {{14.4, 0}, {28.8, 0.3}, {40.2, 9.8}})};
    collapseLabelNodes(doc, {10, 0, 0, 0, 11}, labels, {{50, 1}});
    ASSERT_EQ(doc.atoms.size(), 3u);
    const Atom& group = doc.atoms[1];
    EXPECT_EQ(group.label, "OMe");
    EXPECT_EQ(group.z, 8);
    EXPECT_EQ(group.charge, 0);
    EXPECT_EQ(group.x, 15);
    EXPECT_EQ(group.y, 1);
    EXPECT_EQ(doc.atoms[2].z, 7);
    ASSERT_EQ(doc.bonds.size(), 2u);
    EXPECT_EQ(bondBetween(doc, 0, 1), 0);
    EXPECT_TRUE(doc.texts.empty());
}

TEST(CollapseLabelNodes, ChargedAbbreviationAndUnknownTextTakeTheirElements)
{
    struct Case {
        const char* name;
        QString text;
        int z;
        int charge;
    };
    for (const Case& c : {Case{"nitro", "NO2", 7, 1}, Case{"not an abbreviation", "Xyz", 0, 0}}) {
        Document doc = expandedGroup();
        doc.atoms[1].charge = -1;
        collapseLabelNodes(doc, {}, {label(50, 15, 1, c.text, {{14.4, 0}, {28.8, 0}, {40, 10}})},
                           {{50, 2}});
        ASSERT_EQ(doc.atoms.size(), 3u) << c.name;
        EXPECT_EQ(doc.atoms[1].label, c.text) << c.name;
        EXPECT_EQ(doc.atoms[1].z, c.z) << c.name;
        EXPECT_EQ(doc.atoms[1].charge, c.charge) << c.name;
    }
}

TEST(CollapseLabelNodes, AtomCarryingTheNodeIdIsMovedAndLabelled)
{
    Document doc = expandedGroup();
    // Atom 2 carries the node's id: it is the node itself, nothing is removed.
    collapseLabelNodes(doc, {1, 2, 50, 4, 5}, {label(50, 30, 2, "R1")}, {{50, 1}});
    ASSERT_EQ(doc.atoms.size(), 5u);
    EXPECT_EQ(doc.atoms[2].label, "R1");
    EXPECT_EQ(doc.atoms[2].x, 30);
    EXPECT_EQ(doc.atoms[2].y, 2);
    EXPECT_EQ(doc.atoms[2].z, 6); // element unchanged

    // Without text the label stays as it was.
    Document plain = expandedGroup();
    collapseLabelNodes(plain, {1, 2, 50, 4, 5}, {label(50, 30, 2, "")}, {{50, 1}});
    EXPECT_EQ(plain.atoms[2].label, "");
    EXPECT_EQ(plain.atoms[2].x, 30);
}

TEST(CollapseLabelNodes, NodeWithoutMembersMatchesTheAtomOnItsPoint)
{
    Document doc = expandedGroup();
    collapseLabelNodes(doc, {}, {label(77, 28.5, 0.5, "X")}, {{77, 3}});
    ASSERT_EQ(doc.atoms.size(), 5u);
    EXPECT_EQ(doc.atoms[2].label, "X");
    EXPECT_EQ(doc.atoms[2].x, 28.5);
}

TEST(CollapseLabelNodes, DistanceLimitIsStrictInBothAxes)
{
    struct Case {
        double dx;
        double dy;
        bool matched;
    };
    for (const Case c : {Case{0.5, 0.5, true}, Case{0.6, 0, false}, Case{0, -0.6, false},
                         Case{-0.59, 0.59, true}}) {
        Document doc = expandedGroup();
        collapseLabelNodes(doc, {}, {label(77, c.dx, c.dy, "X")}, {{77, 1}});
        EXPECT_EQ(doc.atoms[0].label, c.matched ? "X" : "") << c.dx << ", " << c.dy;
        EXPECT_EQ(doc.atoms.size(), 5u);
    }
}

TEST(CollapseLabelNodes, UnbondedLabelBecomesATextAndLosesItsAtoms)
{
    Document doc = expandedGroup();
    removeAtoms(doc, {0, 4}); // the group alone: atoms 0-2
    collapseLabelNodes(doc, {}, {label(9, 15, 1, "TBSO", {{14.4, 0}, {28.8, 0}, {40, 10}})}, {});
    EXPECT_TRUE(doc.atoms.empty());
    EXPECT_TRUE(doc.bonds.empty());
    ASSERT_EQ(doc.texts.size(), 1u);
    EXPECT_EQ(doc.texts[0], (TextNote{12, 5, "TBSO", 0.96, QColor()}));

    // A count of zero is not bonded either; without text no note is added.
    Document silent = expandedGroup();
    collapseLabelNodes(silent, {}, {label(9, 15, 1, "", {{14.4, 0}})}, {{9, 0}});
    EXPECT_EQ(silent.atoms.size(), 4u);
    EXPECT_TRUE(silent.texts.empty());
}

TEST(CollapseLabelNodes, GroupWithNoOutsideNeighbourIsLeftAlone)
{
    Document doc = expandedGroup();
    removeAtoms(doc, {0, 4});
    const Document before = doc;
    collapseLabelNodes(doc, {}, {label(9, 15, 1, "OMe", {{14.4, 0}, {28.8, 0}, {40, 10}})},
                       {{9, 1}});
    EXPECT_EQ(doc, before);
}

TEST(CollapseLabelNodes, RemovalsOfSeveralNodesRenumberOnce)
{
    Document doc = expandedGroup();
    addAtom(doc, 100, 100, 6); // 5: a lone atom for a standalone label
    collapseLabelNodes(doc, {},
                       {label(1, 100, 100, "caption"),
                        label(2, 15, 1, "OMe", {{14.4, 0}, {28.8, 0}, {40, 10}})},
                       {{2, 1}});
    ASSERT_EQ(doc.atoms.size(), 3u);
    EXPECT_EQ(doc.atoms[1].label, "OMe");
    EXPECT_EQ(doc.texts.size(), 1u);
    EXPECT_EQ(doc.bonds.size(), 2u);
}

// Every label looked at every atom, so a page of many groups took time growing with the square
// of its size; each group must still find exactly its own atoms.
TEST(CollapseLabelNodes, ManyGroupsEachCollapseOntoTheirOwnAtoms)
{
    constexpr int kGroups = 20000;
    Document doc;
    std::vector<LabelNode> labels;
    NodeBondCounts counts;
    for (int g = 0; g < kGroups; ++g) {
        const double dx = 100.0 * (g % 200);
        const double dy = 100.0 * (g / 200);
        append(doc, expandedGroup(), dx, dy);
        labels.push_back(label(50 + g, 15 + dx, 1 + dy, "OMe",
                               {{14.4 + dx, dy}, {28.8 + dx, 0.3 + dy}, {40.2 + dx, 9.8 + dy}}));
        counts[50 + g] = 1;
    }
    QElapsedTimer timer;
    timer.start();
    collapseLabelNodes(doc, {}, labels, counts);
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(timer.elapsed(), 5000) << "milliseconds for " << kGroups << " groups";
#endif
    ASSERT_EQ(doc.atoms.size(), 3u * kGroups);
    for (int g = 0; g < kGroups; ++g) {
        const Atom& group = doc.atoms[3 * g + 1];
        ASSERT_EQ(group.label, "OMe") << g;
        ASSERT_EQ(group.x, 15 + 100.0 * (g % 200)) << g;
        ASSERT_EQ(bondBetween(doc, 3 * g, 3 * g + 1), 2 * g) << g;
    }
}

// A label that moves an atom onto a later label's point: the later label finds it there.
TEST(CollapseLabelNodes, LaterLabelFindsAnAtomWhereAnEarlierOneMovedIt)
{
    Document doc = expandedGroup();
    const std::vector<LabelNode> labels = {
        label(50, 15, 1, "OMe", {{14.4, 0}, {28.8, 0.3}, {40.2, 9.8}}),
        label(60, 15.3, 1.2, "OCD3")};
    collapseLabelNodes(doc, {}, labels, {{50, 1}, {60, 1}});
    ASSERT_EQ(doc.atoms.size(), 3u);
    EXPECT_EQ(doc.atoms[1].label, "OCD3");
    EXPECT_EQ(doc.atoms[1].x, 15.3);
}
