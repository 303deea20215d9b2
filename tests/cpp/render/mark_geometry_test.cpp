/*
 * Checks where marks and annotations go around an atom, how their texts read, and the mean atom
 * position. Directions come back as unit vectors with y pointing down, so {0, -1} is up and
 * positive angles turn clockwise on the page. The annotation and number tests take their atoms
 * from star(), whose centre is atom 0.
 */
#include "render/mark_geometry.h"

#include "model/graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace dravone;

namespace {

constexpr double pi = std::numbers::pi;

void expectNear(QPointF actual, QPointF expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance) << "x";
    EXPECT_NEAR(actual.y(), expected.y(), tolerance) << "y";
}

// An atom at the origin with neighbours at the given angles (radians, y down).
Document star(const std::vector<double>& angles)
{
    Document doc;
    // The centre must be added first: the bonds below and the tests address it as index 0.
    addAtom(doc, 0, 0, 6);
    for (double angle : angles) {
        const int n = addAtom(doc, std::cos(angle) * kBondLength, std::sin(angle) * kBondLength, 6);
        addBond(doc, 0, n, 1);
    }
    return doc;
}

} // namespace

TEST(MarkDirections, SpreadIntoTheWidestGaps)
{
    // Marks at -45 and 90 degrees leave gaps of 225 and 135 degrees. Their middles lie at 202.5
    // degrees, (-c8, -s8), and at 22.5 degrees, (c8, s8), so the wider gap comes first.
    const double c8 = std::cos(pi / 8);
    const double s8 = std::sin(pi / 8);
    struct Case {
        const char* name;
        std::vector<double> occupied;
        int count;
        std::vector<QPointF> expected;
    };
    const Case cases[] = {
        {"nothing occupied: up, then down", {}, 2, {{0, -1}, {0, 1}}},
        {"third mark goes right, the first of two equal halves", {}, 3, {{0, -1}, {0, 1}, {1, 0}}},
        {"bond to the left: right, then up", {pi}, 2, {{1, 0}, {0, -1}}},
        {"bonds left and right: first gap in angle order", {pi, 0}, 1, {{0, 1}}},
        {"charge corner and bond down: the wide gap, then the narrower one",
         {-pi / 4, pi / 2}, 2, {{-c8, -s8}, {c8, s8}}},
        {"none wanted", {0}, 0, {}},
    };
    for (const Case& c : cases) {
        // expectNear reports failures at its own lines, so the trace is what tells which case
        // failed.
        SCOPED_TRACE(c.name);
        const std::vector<QPointF> directions = spreadDirections(c.occupied, c.count);
        ASSERT_EQ(directions.size(), c.expected.size());
        for (std::size_t i = 0; i < directions.size(); ++i)
            expectNear(directions[i], c.expected[i]);
    }
}

TEST(MarkDirections, FourLonePairsOnABareAtomFillTheCompass)
{
    const std::vector<QPointF> directions = spreadDirections({}, 4);
    ASSERT_EQ(directions.size(), 4u);
    // Up, down, then the two halves: right and left.
    expectNear(directions[2], {1, 0});
    // Going right splits one half into two gaps of 90 degrees, so the untouched left half is then
    // the widest.
    expectNear(directions[3], {-1, 0});
}

TEST(MarkDots, RadiusAndPartialChargeText)
{
    EXPECT_NEAR(markDotRadius(0.6), 0.94, 1e-12);
    EXPECT_EQ(partialChargeText(1), QString::fromUtf8("δ+"));
    // The sign is U+2212, the minus sign; an ASCII hyphen would not compare equal.
    EXPECT_EQ(partialChargeText(-1), QString::fromUtf8("δ\u2212"));
}

TEST(AnnotationDirection, FreeDirectionOrOutwardWidestGap)
{
    struct Case {
        const char* name;
        std::vector<double> angles;
        QPointF centroid;
        QPointF expected;
    };
    // Bonds at 0, 120 and -120 degrees leave gaps centred on 60, 180 and -60. With the drawing to
    // the left, 180 points into it; the other two lead away equally, and the upper one, (0.5, -s),
    // is expected. In the zigzag case the 240 degree gap wins although the centroid lies on that
    // side: it only decides between equal gaps.
    const double s = std::sqrt(0.75);
    const Case cases[] = {
        {"isolated atom: up", {}, {0, 50}, {0, -1}},
        {"one neighbour: straight away from it", {0}, {0, 0}, {-1, 0}},
        {"zigzag vertex: the wide gap", {pi / 6, 5 * pi / 6}, {0, -50}, {0, -1}},
        {"equal gaps, drawing below: up", {0, pi}, {0, 30}, {0, -1}},
        {"equal gaps, drawing above: down", {0, pi}, {0, -30}, {0, 1}},
        {"three equal gaps, drawing to the left", {0, 2 * pi / 3, -2 * pi / 3}, {-30, 0}, {0.5, -s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(annotationDirection(star(c.angles), 0, c.centroid), c.expected);
    }
}

TEST(AtomNumbers, TextOfIndexAndMap)
{
    Document doc = star({pi});
    struct Case {
        bool numbers;
        int map;
        const char* text;
    };
    // Numbers shown are the index plus one, and a map of 0 means none, so it adds no text.
    for (const Case c : {Case{true, 5, "1 :5"}, Case{false, 5, ":5"}, Case{true, 0, "1"}, Case{false, 0, ""}}) {
        doc.showAtomNumbers = c.numbers;
        doc.atoms[0].map = c.map;
        EXPECT_EQ(atomNumberText(doc, 0), QString::fromLatin1(c.text));
    }
    // The last case left the flag off.
    doc.showAtomNumbers = true;
    EXPECT_EQ(atomNumberText(doc, 1), QStringLiteral("2"));
}

TEST(AtomNumbers, CentroidIsTheMeanAtomPosition)
{
    Document doc;
    // Without atoms the mean falls back to the origin.
    expectNear(atomCentroid(doc), {0, 0});
    addAtom(doc, 0, 0, 6);
    addAtom(doc, 10, 0, 6);
    addAtom(doc, 20, 30, 6);
    expectNear(atomCentroid(doc), {10, 10});
}
