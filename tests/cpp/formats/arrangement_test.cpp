/*
 * Checks how separate molecule documents are merged onto one canvas, first as a grid and then as a
 * reaction scheme, and how their extents are measured. Small builders make inputs of known size,
 * the layout call merges them, and the tests cut single components back out by atom index to
 * measure where they landed. That works because merged atoms keep the order of their input, so a
 * test must know how many atoms each component had. Sizes are asserted before indexing, since a
 * wrong count would otherwise read past the end.
 */
#include "formats/arrangement.h"

#include "model/graph.h"
#include "model/label_room.h"

#include <gtest/gtest.h>

using namespace dravone;

namespace {

// A horizontal chain of `count` atoms starting at (x, y), 14.4 points apart.
Document chain(int count, double x = 0, double y = 0)
{
    Document doc;
    for (int i = 0; i < count; ++i)
        addAtom(doc, x + kBondLength * i, y, 6);
    // Testing i + 1 against count keeps a chain of one atom, or of none, free of bonds, which the
    // single-atom grid test relies on.
    for (int i = 0; i + 1 < count; ++i)
        addBond(doc, i, i + 1, 1);
    return doc;
}

// A document whose atoms span the given rectangle (two atoms at opposite corners).
Document box(double left, double top, double width, double height)
{
    Document doc;
    // Atom 0 is the top left corner and atom 1 the bottom right one, so a zero width and height
    // puts both atoms on the same point.
    addAtom(doc, left, top, 6);
    addAtom(doc, left + width, top + height, 8);
    addBond(doc, 0, 1, 1);
    return doc;
}

// Measures a slice of a merged document by copying its atoms into a document without bonds. The
// range must lie inside doc.atoms, because the iterators are not checked.
QRectF boundsOfAtoms(const Document& doc, int first, int count)
{
    Document part;
    part.atoms.assign(doc.atoms.begin() + first, doc.atoms.begin() + first + count);
    return atomBounds(part);
}

} // namespace

TEST(AtomBounds, CoversAtomsOnlyAndIsEmptyAtOriginWithoutAtoms)
{
    Document doc = box(-5, 10, 20, 30);
    // The arrow and the text lie far outside the atoms, so counting either one would enlarge the
    // expected rectangle.
    doc.arrows.push_back(Arrow{-100, -100, 100, 100});
    doc.texts.push_back(TextNote{500, 500, "far"});
    EXPECT_EQ(atomBounds(doc), QRectF(-5, 10, 20, 30));
    EXPECT_EQ(atomBounds(Document{}), QRectF(0, 0, 0, 0));
}

TEST(ArrangeInGrid, NothingUsableIsAbsent)
{
    EXPECT_FALSE(arrangeInGrid({}).has_value());
    EXPECT_FALSE(arrangeInGrid({std::nullopt, Document{}, std::nullopt}).has_value());
}

TEST(ArrangeInGrid, SingleUsableRecordIsReturnedUnmoved)
{
    // The chain starts away from the origin, so centring it on a grid point would change its
    // coordinates and fail the comparison.
    Document only = chain(3, 100, -40);
    only.style = "RSC"; // its own settings stay too
    const auto result = arrangeInGrid({std::nullopt, only, Document{}});
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, only);
}

TEST(ArrangeInGrid, RecordWithOnlyATextCountsAsUsable)
{
    Document note;
    // The note has no atoms, so usability cannot be judged by atoms alone. With two usable records
    // the merging path runs, and it has to carry the text over.
    note.texts.push_back(TextNote{5, 5, "note"});
    const auto result = arrangeInGrid({note, chain(2)});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->texts.size(), 1u);
    EXPECT_EQ(result->atoms.size(), 2u);
}

TEST(ArrangeInGrid, FiveRecordsFillThreeColumnsRowByRowCentredOnGridPoints)
{
    // Different sizes and positions: the cell is the largest width and height plus 28.8.
    std::vector<std::optional<Document>> records = {
        box(0, 0, 10, 5), box(50, 50, 40, 8), std::nullopt, box(-20, 7, 4, 60),
        box(3, 3, 0, 0), box(1000, -1000, 10, 10)};
    // A style on the first record shows that merging several records drops a record's own
    // settings, whereas a single usable record keeps them.
    records[0]->style = "KWT";
    const auto result = arrangeInGrid(records);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->style, QString()); // settings of a new document
    // Five usable boxes of two atoms give ten; the absent record neither adds atoms nor leaves a
    // gap in the grid.
    ASSERT_EQ(result->atoms.size(), 10u);
    ASSERT_EQ(result->bonds.size(), 5u);
    // The widest box (40) and the tallest one (60) are different records, so each maximum has to
    // be taken separately.
    const double cellWidth = 40 + kGridMargin;
    const double cellHeight = 60 + kGridMargin;
    // Five records need three columns, as the root of 5 is about 2.24, so the fourth starts the
    // second row. Grid points are cell centres, with the first at the origin.
    const QPointF expected[] = {{0, 0}, {cellWidth, 0}, {2 * cellWidth, 0}, {0, cellHeight},
                                {cellWidth, cellHeight}};
    for (int k = 0; k < 5; ++k) {
        const QPointF centre = boundsOfAtoms(*result, 2 * k, 2).center();
        EXPECT_NEAR(centre.x(), expected[k].x(), 1e-9) << "record " << k;
        EXPECT_NEAR(centre.y(), expected[k].y(), 1e-9) << "record " << k;
        // Bond ends must shift by the number of atoms merged before them: record 3 has its bond
        // 0-1 renumbered to 6-7.
        EXPECT_EQ(result->bonds[k].a, 2 * k);
        EXPECT_EQ(result->bonds[k].b, 2 * k + 1);
    }
}

TEST(ArrangeInGrid, ColumnCountIsTheCeilingOfTheSquareRoot)
{
    struct Case {
        int records;
        int columns;
    };
    // Square counts (4, 9) must not gain a column, while 10 and 17, just past a square, must: the
    // root of 10 is about 3.16, which gives 4.
    for (const Case c : {Case{3, 2}, Case{4, 2}, Case{9, 3}, Case{10, 4}, Case{17, 5}}) {
        std::vector<std::optional<Document>> records(c.records, chain(1));
        const auto result = arrangeInGrid(records);
        ASSERT_TRUE(result);
        const double cell = kGridMargin; // single atoms: zero-sized bounds
        // With one atom per record, atom index equals record index, so the atom at index c.columns
        // opens the second row and the one before it closes the first.
        EXPECT_NEAR(result->atoms[c.columns].x, 0, 1e-9) << c.records;
        EXPECT_NEAR(result->atoms[c.columns].y, cell, 1e-9) << c.records;
        EXPECT_NEAR(result->atoms[c.columns - 1].x, (c.columns - 1) * cell, 1e-9) << c.records;
    }
}

// The ink of atoms [first, first + count) of a laid-out document.
static QRectF inkOfAtoms(const Document& doc, int first, int count)
{
    Document part;
    part.atoms.assign(doc.atoms.begin() + first, doc.atoms.begin() + first + count);
    // Only bond.a is tested, so the range must cover a whole component; otherwise the shifted
    // bond.b would point outside the slice.
    for (const Bond& bond : doc.bonds)
        if (bond.a >= first && bond.a < first + count)
            part.bonds.push_back(Bond{bond.a - first, bond.b - first});
    return inkBounds(part);
}

// A labelled atom bonded to a carbon: "NH3"-like ink at both ends of a chain.
static Document labelled(const QString& label, double x = 0, double y = 0)
{
    Document doc = chain(2, x, y);
    doc.atoms[0].z = 7;
    doc.atoms[1].label = label;
    doc.atoms[1].z = 0;
    return doc;
}

TEST(InkBounds, LabelsWidenTheAtomBoundsByTheirRoom)
{
    const Document doc = labelled("COOH", 100, 50);
    const QRectF ink = inkBounds(doc);
    EXPECT_EQ(ink, labelRoom(doc.atoms[0], false, kDefaultLabelFontSize)
                       .united(labelRoom(doc.atoms[1], false, kDefaultLabelFontSize)));
    EXPECT_GT(ink.width(), atomBounds(doc).width() + 2 * kDefaultLabelFontSize);
    EXPECT_EQ(inkBounds(Document{}), QRectF(0, 0, 0, 0));
}

// Every piece of a laid-out reaction apart from every other: the components' ink, the plus
// signs' boxes and the arrow's band, each pair at least `gap` apart horizontally or vertically.
static void expectClearGaps(const Document& doc, const std::vector<std::pair<int, int>>& components, double gap)
{
    std::vector<QRectF> pieces;
    for (const auto& [first, count] : components)
        pieces.push_back(inkOfAtoms(doc, first, count));
    for (const TextNote& plus : doc.texts)
        pieces.push_back(QRectF(plus.x, plus.y - 8, kPlusSignWidth, 8));
    for (const Arrow& arrow : doc.arrows)
        pieces.push_back(QRectF(arrow.x1, arrow.y1 - 3, arrow.x2 - arrow.x1, 6));
    // Indices in a failure message follow the order of filling: components first, then plus signs,
    // then arrows.
    for (std::size_t i = 0; i < pieces.size(); ++i)
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            const QRectF& p = pieces[i];
            const QRectF& q = pieces[j];
            // The distance along one axis is negative when the spans overlap. For spans 0 to 10
            // and 15 to 20 it is max(5, -20) = 5.
            const double dx = std::max(q.left() - p.right(), p.left() - q.right());
            const double dy = std::max(q.top() - p.bottom(), p.top() - q.bottom());
            // Being apart along one axis is enough, so the larger of the two distances counts.
            EXPECT_GE(std::max(dx, dy), gap - 1e-9) << i << " and " << j;
        }
}

TEST(LayoutReaction, LabelsKeepClearOfPlusSignsAndTheArrow)
{
    // Labels at the ends that face the plus sign and the arrow.
    const Document doc = layoutReaction({{labelled("NH3"), labelled("CO2Et")}, {}, {labelled("OMe")}});
    ASSERT_EQ(doc.texts.size(), 1u);
    ASSERT_EQ(doc.arrows.size(), 1u);
    // Atoms are stored with the reactants first and the product last, two per component, hence the
    // offsets 0, 2 and 4.
    expectClearGaps(doc, {{0, 2}, {2, 2}, {4, 2}}, kReactionGap * 0.5);
    // Left to right, every component centred on the arrow's line by its ink.
    for (int first : {0, 2, 4})
        EXPECT_NEAR(inkOfAtoms(doc, first, 2).center().y(), 0.0, 1e-9);
    EXPECT_LT(inkOfAtoms(doc, 2, 2).right(), doc.arrows[0].x1);
    EXPECT_GT(inkOfAtoms(doc, 4, 2).left(), doc.arrows[0].x2);
}

TEST(LayoutReaction, AgentsSitOverTheArrowAndBelowItWhenMany)
{
    struct Case {
        int agents;
        int above;
    };
    // One or two agents all go above the arrow. With three or five the larger half stays above and
    // the rest go below: 3 splits into 2 and 1, 5 into 3 and 2.
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{3, 2}, Case{5, 3}}) {
        ReactionComponents components{{chain(2)}, {}, {chain(2)}};
        for (int i = 0; i < c.agents; ++i)
            components.agents.push_back(labelled("Pd(PPh3)4"));
        const Document doc = layoutReaction(components);
        ASSERT_EQ(doc.arrows.size(), 1u);
        const Arrow& arrow = doc.arrows[0];
        std::vector<std::pair<int, int>> parts{{0, 2}};
        int above = 0;
        for (int i = 0; i < c.agents; ++i) {
            const QRectF ink = inkOfAtoms(doc, 2 + 2 * i, 2);
            // The y axis points down, so ink above the arrow has a bottom smaller than the arrow's
            // y.
            above += ink.bottom() < arrow.y1;
            EXPECT_GE(ink.left(), arrow.x1 - 1e-9) << c.agents; // within the arrow's length
            EXPECT_LE(ink.right(), arrow.x2 + 1e-9) << c.agents;
            parts.push_back({2 + 2 * i, 2});
        }
        // The product's atoms follow those of the agents, so its offset grows with their number.
        parts.push_back({2 + 2 * c.agents, 2});
        EXPECT_EQ(above, c.above) << c.agents;
        expectClearGaps(doc, parts, kReactionGap * 0.5);
    }
}

TEST(LayoutReaction, EmptySidesStillDrawTheArrow)
{
    const Document doc = layoutReaction({});
    ASSERT_EQ(doc.arrows.size(), 1u);
    // The arrow keeps its place and a length of 43.2, three bond lengths, with nothing on either
    // side.
    EXPECT_EQ(doc.arrows[0], (Arrow{14.4, 0, 14.4 + 43.2, 0}));
    EXPECT_TRUE(doc.atoms.empty());
    EXPECT_TRUE(doc.texts.empty());
}
