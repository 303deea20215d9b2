/*
 * Checks how much room a drawing takes, the rectangle and scale it is exported with, and which
 * aromatic rings get a circle. The documents are built in memory with addAtom and addBond, and the
 * expected numbers follow from the style's font size and the 14.4 unit bond length. For circles,
 * perceive supplies the facts, circledRings picks rings from them and the document's settings, and
 * its result feeds circledRingBonds and ringCircle. Coordinates are document units with y growing
 * downwards, so "above" means a smaller y.
 */
#include "render/scene.h"

#include "chem/perception.h"
#include "model/graph.h"
#include "render/aromatic_rings.h"
#include "render/style.h"
#include "render/text_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace dravone;

namespace {

// Compares position and size separately with a small tolerance, since the expected values come
// from divisions such as 14.4 / 12.2 and need not match bit for bit.
void expectRect(const QRectF& actual, const QRectF& expected, const char* what)
{
    EXPECT_NEAR(actual.left(), expected.left(), 1e-9) << what;
    EXPECT_NEAR(actual.top(), expected.top(), 1e-9) << what;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9) << what;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9) << what;
}

Document loneCarbon(double x, double y)
{
    Document doc;
    addAtom(doc, x, y, 6);
    return doc;
}

// A regular hexagon of 14.4 sides centred at the origin, with alternating double bonds.
Document benzene()
{
    Document doc;
    for (int i = 0; i < 6; ++i) {
        const double angle = std::numbers::pi / 3 * i;
        addAtom(doc, 14.4 * std::cos(angle), 14.4 * std::sin(angle), 6);
    }
    // The modulo closes the ring: bond 5 joins atom 5 to atom 0. Even bonds are double, so bonds
    // 0, 2 and 4 alternate with the single bonds 1, 3 and 5.
    for (int i = 0; i < 6; ++i)
        addBond(doc, i, (i + 1) % 6, i % 2 == 0 ? 2 : 1);
    return doc;
}

// The aromatic rings perceived for circles.
ChemicalFacts ringFacts(const Document& doc)
{
    return perceive(doc, {.aromaticRings = true});
}

} // namespace

TEST(ContentBounds, LoneCarbonReservesItsLabelRoom)
{
    // With a font size of 10 the room is 1.5 x 10 to either side and 1.0 x 10 above and below,
    // which makes 85 to 115 by 90 to 110.
    expectRect(contentBounds(loneCarbon(100, 100)), QRectF(QPointF(85, 90), QPointF(115, 110)), "ACS 1996");
    Document rsc = loneCarbon(0, 0);
    rsc.style = "RSC";
    const double f = findDrawingStyle("RSC").fontSize;
    expectRect(contentBounds(rsc), QRectF(-1.5 * f, -f, 3 * f, 2 * f), "RSC font size");
}

TEST(ContentBounds, LongLabelsAndLabelledBranchPointsReserveMore)
{
    Document doc;
    addAtom(doc, 0, 0, 7);       // N with two bonds: shows a label, tall room
    addAtom(doc, -14.4, 0, 6);
    addAtom(doc, 14.4, 0, 6);
    addAtom(doc, 14.4, 40, 6);   // labelled, one bond
    doc.atoms[3].label = "CO2Me";
    addBond(doc, 0, 1, 1);
    addBond(doc, 0, 2, 1);
    addBond(doc, 2, 3, 1);
    const QRectF bounds = contentBounds(doc);
    EXPECT_NEAR(bounds.top(), -22, 1e-9);                 // 2.2 x 10 above the nitrogen
    EXPECT_NEAR(bounds.bottom(), 50, 1e-9);               // 1.0 x 10 below the label
    // The half width grows with the text: 0.7 x 5 x 10 = 35 units beyond the atom at 14.4, so the
    // edge is at 49.4.
    EXPECT_NEAR(bounds.right(), 14.4 + 0.7 * 5 * 10, 1e-9); // five characters
    // The unlabelled end carbon at -14.4 keeps the same 15 units of side room as a lone carbon.
    EXPECT_NEAR(bounds.left(), -14.4 - 15, 1e-9);
}

TEST(ContentBounds, EmptyDrawingIsNullAndTextNotesCount)
{
    EXPECT_TRUE(contentBounds(Document{}).isNull());
    Document notes;
    notes.texts.push_back({10, 20, "Step 1", 1.0, {}});
    const QRectF outline = layoutText(10, 20, "Step 1", 1.0, findDrawingStyle({})).boundingRect();
    expectRect(contentBounds(notes), outline.adjusted(-2, -2, 2, 2), "note grown by 2");
}

TEST(OutputFrame, PageMarginAndEmptyCases)
{
    Document page = loneCarbon(0, 0);
    page.style = "RSC";
    page.pageName = "ACS single column";
    const OutputFrame framed = outputFrame(page, ExportOptions{});
    // The page is 240 by 684 points, and an RSC unit prints as 12.2 / 14.4 points, so the frame is
    // about 283.3 by 807.3 units. Multiplying by the scale gives the points back.
    expectRect(framed.rect, QRectF(0, 0, 240 * 14.4 / 12.2, 684 * 14.4 / 12.2), "page in document units");
    EXPECT_NEAR(framed.rect.width() * framed.scale, 240, 1e-9);
    EXPECT_NEAR(framed.scale, 12.2 / 14.4, 1e-12);

    page.pageOrigin = {30, 40};
    EXPECT_NEAR(outputFrame(page, ExportOptions{}).rect.left(), 30, 1e-12);

    // An unknown page name falls back to the content bounds, grown by the margin in points.
    page.pageName = "a4";
    ExportOptions options;
    options.margin = 12.2;
    options.scale = 2.0;
    const OutputFrame margin = outputFrame(page, options);
    // The margin is divided by the full scale, the option times the style's: 12.2 / (2 x 12.2 /
    // 14.4) = 7.2 document units on every side.
    const double m = 12.2 / (2.0 * 12.2 / 14.4);
    expectRect(margin.rect, contentBounds(page).adjusted(-m, -m, m, m), "margin");

    const OutputFrame empty = outputFrame(Document{}, options);
    const double acsMargin = 12.2 / 2.0; // "ACS 1996" prints a unit as a point
    // With nothing drawn, the margin still grows around the origin: 12.2 / 2 = 6.1 units each way,
    // a square of 12.2.
    expectRect(empty.rect, QRectF(-acsMargin, -acsMargin, 2 * acsMargin, 2 * acsMargin), "empty drawing");
    EXPECT_TRUE(outputFrame(Document{}, ExportOptions{}).rect.isEmpty());
}

TEST(AromaticCircles, DefaultOverridesAndFailures)
{
    Document doc = benzene();
    EXPECT_TRUE(circledRings(doc, ringFacts(doc)).empty());

    doc.aromaticCircles = true;
    const auto rings = circledRings(doc, ringFacts(doc));
    // Stops the test here on a mismatch, because rings[0] is read below.
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(circledRingBonds(doc, rings), (std::set<int>{0, 1, 2, 3, 4, 5}));
    const RingCircle circle = ringCircle(doc, rings[0]);
    EXPECT_NEAR(circle.centre.x(), 0, 1e-9);
    EXPECT_NEAR(circle.centre.y(), 0, 1e-9);
    // The circle's radius is 0.62 of the distance from the centre to a side: 14.4 / (2 tan 30°) is
    // about 12.47, and 0.62 of that about 7.73.
    EXPECT_NEAR(circle.radius, 14.4 / (2 * std::tan(std::numbers::pi / 6)) * 0.62, 1e-12);
    EXPECT_NEAR(circle.radius, 7.73, 0.01);

    // An override flips the document-wide setting for the ring with these atoms: it removes the
    // circle while aromaticCircles is on and adds it while it is off.
    doc.aromaticCircleOverrides = {{0, 1, 2, 3, 4, 5}};
    EXPECT_TRUE(circledRings(doc, ringFacts(doc)).empty()) << "override removes the circle";
    doc.aromaticCircles = false;
    EXPECT_EQ(circledRings(doc, ringFacts(doc)).size(), 1u) << "override adds the circle";
    doc.aromaticCircleOverrides = {{5, 4, 3, 2, 1, 0}};
    EXPECT_TRUE(circledRings(doc, ringFacts(doc)).empty()) << "overrides are sorted lists";

    Document broken = benzene();
    broken.aromaticCircles = true;
    for (int i = 0; i < 3; ++i)
        addBond(broken, 0, addAtom(broken, -20, 10.0 * i, 6), 1); // five bonds at atom 0
    EXPECT_TRUE(circledRings(broken, ringFacts(broken)).empty());
}
