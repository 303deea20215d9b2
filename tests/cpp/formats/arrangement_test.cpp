#include "formats/arrangement.h"

#include "model/graph.h"

#include <gtest/gtest.h>

using namespace dravone;

namespace {

// A horizontal chain of `count` atoms starting at (x, y), 14.4 points apart.
Document chain(int count, double x = 0, double y = 0)
{
    Document doc;
    for (int i = 0; i < count; ++i)
        addAtom(doc, x + kBondLength * i, y, 6);
    for (int i = 0; i + 1 < count; ++i)
        addBond(doc, i, i + 1, 1);
    return doc;
}

// A document whose atoms span the given rectangle (two atoms at opposite corners).
Document box(double left, double top, double width, double height)
{
    Document doc;
    addAtom(doc, left, top, 6);
    addAtom(doc, left + width, top + height, 8);
    addBond(doc, 0, 1, 1);
    return doc;
}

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
    Document only = chain(3, 100, -40);
    only.style = "RSC"; // its own settings stay too
    const auto result = arrangeInGrid({std::nullopt, only, Document{}});
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, only);
}

TEST(ArrangeInGrid, RecordWithOnlyATextCountsAsUsable)
{
    Document note;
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
    records[0]->style = "KWT";
    const auto result = arrangeInGrid(records);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->style, QString()); // settings of a new document
    ASSERT_EQ(result->atoms.size(), 10u);
    ASSERT_EQ(result->bonds.size(), 5u);
    const double cellWidth = 40 + kGridMargin;
    const double cellHeight = 60 + kGridMargin;
    const QPointF expected[] = {{0, 0}, {cellWidth, 0}, {2 * cellWidth, 0}, {0, cellHeight},
                                {cellWidth, cellHeight}};
    for (int k = 0; k < 5; ++k) {
        const QPointF centre = boundsOfAtoms(*result, 2 * k, 2).center();
        EXPECT_NEAR(centre.x(), expected[k].x(), 1e-9) << "record " << k;
        EXPECT_NEAR(centre.y(), expected[k].y(), 1e-9) << "record " << k;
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
    for (const Case c : {Case{3, 2}, Case{4, 2}, Case{9, 3}, Case{10, 4}, Case{17, 5}}) {
        std::vector<std::optional<Document>> records(c.records, chain(1));
        const auto result = arrangeInGrid(records);
        ASSERT_TRUE(result);
        const double cell = kGridMargin; // single atoms: zero-sized bounds
        EXPECT_NEAR(result->atoms[c.columns].x, 0, 1e-9) << c.records;
        EXPECT_NEAR(result->atoms[c.columns].y, cell, 1e-9) << c.records;
        EXPECT_NEAR(result->atoms[c.columns - 1].x, (c.columns - 1) * cell, 1e-9) << c.records;
    }
}

TEST(PlaceRow, PlusSignsBetweenStructuresCentredOnTheAxis)
{
    Document out;
    double x = 10;
    placeRow({box(5, 5, 20, 10), box(-3, 40, 30, 4)}, out, x, 14.4);
    ASSERT_EQ(out.texts.size(), 1u);
    EXPECT_EQ(out.texts[0], (TextNote{10 + 20 + 14.4, 3.6, "+", 1.0, QColor()}));
    EXPECT_EQ(boundsOfAtoms(out, 0, 2), QRectF(10, -5, 20, 10));
    EXPECT_EQ(boundsOfAtoms(out, 2, 2), QRectF(10 + 20 + 43.2, -2, 30, 4));
    EXPECT_DOUBLE_EQ(x, 10 + 20 + 43.2 + 30);
}

TEST(LayoutReaction, TwoReactantsOneProductOnTheReactionAxis)
{
    const Document first = chain(2, 7, 7);   // width 14.4
    const Document second = chain(3, -9, 2); // width 28.8
    const Document product = box(0, 0, 20, 12);
    const Document doc = layoutReaction({{first, second}, {}, {product}});

    ASSERT_EQ(doc.atoms.size(), 7u);
    EXPECT_EQ(boundsOfAtoms(doc, 0, 2), QRectF(0, 0, 14.4, 0));
    ASSERT_EQ(doc.texts.size(), 1u);
    EXPECT_EQ(doc.texts[0].text, "+");
    EXPECT_DOUBLE_EQ(doc.texts[0].x, 14.4 + 14.4);
    EXPECT_DOUBLE_EQ(doc.texts[0].y, 3.6);
    const double secondLeft = 14.4 + 43.2;
    EXPECT_EQ(boundsOfAtoms(doc, 2, 3), QRectF(secondLeft, 0, 28.8, 0));
    const double tail = secondLeft + 28.8 + 14.4;
    ASSERT_EQ(doc.arrows.size(), 1u);
    EXPECT_EQ(doc.arrows[0], (Arrow{tail, 0, tail + 43.2, 0, ArrowKind::Reaction, 0, QColor(), false}));
    const QRectF productBounds = boundsOfAtoms(doc, 5, 2);
    EXPECT_DOUBLE_EQ(productBounds.left(), tail + 43.2 + 14.4);
    EXPECT_DOUBLE_EQ(productBounds.center().y(), 0);
    EXPECT_EQ(doc.bonds.back().a, 5); // the product's bond, renumbered
}

TEST(LayoutReaction, AgentsWidenTheArrowAndSitCentredAboveIt)
{
    const Document agentA = box(0, 0, 40, 10);
    const Document agentB = box(0, 0, 30, 20);
    const Document doc = layoutReaction({{chain(2)}, {agentA, agentB}, {chain(2)}});
    const double sum = (40 + 14.4) + (30 + 14.4);
    const double arrowLength = sum + 14.4;
    const double tail = 14.4 + 14.4;
    ASSERT_EQ(doc.arrows.size(), 1u);
    EXPECT_DOUBLE_EQ(doc.arrows[0].x1, tail);
    EXPECT_DOUBLE_EQ(doc.arrows[0].x2, tail + arrowLength);

    const QRectF a = boundsOfAtoms(doc, 2, 2);
    const QRectF b = boundsOfAtoms(doc, 4, 2);
    EXPECT_DOUBLE_EQ(a.left(), tail + 14.4); // the row of agents is centred over the arrow
    EXPECT_DOUBLE_EQ(b.left(), a.right() + 14.4);
    EXPECT_DOUBLE_EQ(tail + arrowLength - b.right(), a.left() - tail);
    EXPECT_DOUBLE_EQ(a.center().y(), -14.4 - 10);
    EXPECT_DOUBLE_EQ(b.center().y(), -14.4 - 10);
    EXPECT_DOUBLE_EQ(boundsOfAtoms(doc, 6, 2).left(), tail + arrowLength + 14.4);
}

TEST(LayoutReaction, EmptySidesStillDrawTheArrow)
{
    const Document doc = layoutReaction({});
    ASSERT_EQ(doc.arrows.size(), 1u);
    EXPECT_EQ(doc.arrows[0], (Arrow{14.4, 0, 14.4 + 43.2, 0}));
    EXPECT_TRUE(doc.atoms.empty());
    EXPECT_TRUE(doc.texts.empty());
}
