#include "render/brackets.h"

#include "model/graph.h"
#include "render/style.h"

#include <gtest/gtest.h>

using namespace dravone;

namespace {

void expectNear(QPointF actual, QPointF expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance) << "x";
    EXPECT_NEAR(actual.y(), expected.y(), tolerance) << "y";
}

// The points a path visits, curve control points included.
std::vector<QPointF> elements(const QPainterPath& path)
{
    std::vector<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i)
        points.emplace_back(path.elementAt(i).x, path.elementAt(i).y);
    return points;
}

Document singleAtom()
{
    Document doc;
    addAtom(doc, 0, 0, 6);
    return doc;
}

} // namespace

TEST(Bracket, SquareAroundOneAtom)
{
    const Document doc = singleAtom();
    const QRectF frame = bracketFrame(doc, Bracket{{0}, true, {}});
    EXPECT_NEAR(frame.left(), -7.92, 1e-12);
    EXPECT_NEAR(frame.right(), 7.92, 1e-12);
    EXPECT_NEAR(frame.top(), -8.64, 1e-12);
    EXPECT_NEAR(frame.bottom(), 8.64, 1e-12);

    const auto strokes = bracketStrokes(frame, true);
    const std::vector<std::vector<QPointF>> expected{
        {{-5.04, -8.64}, {-7.92, -8.64}, {-7.92, 8.64}, {-5.04, 8.64}}, // ticks point inwards
        {{5.04, -8.64}, {7.92, -8.64}, {7.92, 8.64}, {5.04, 8.64}},
    };
    for (int side = 0; side < 2; ++side) {
        const std::vector<QPointF> points = elements(strokes[side]);
        ASSERT_EQ(points.size(), expected[side].size());
        for (std::size_t i = 0; i < points.size(); ++i)
            expectNear(points[i], expected[side][i]);
    }
    expectNear(bracketLabelOrigin(frame), {9.42, 9.64});
}

TEST(Bracket, RoundIsOneCurveBulgingOutwards)
{
    Document doc = singleAtom();
    addAtom(doc, 20, 10, 6);
    const QRectF frame = bracketFrame(doc, Bracket{{0, 1}, false, {}});
    EXPECT_EQ(frame, QRectF(QPointF(-7.92, -8.64), QPointF(27.92, 18.64)));
    const auto strokes = bracketStrokes(frame, false);
    // Each side is one quadratic curve (held by Qt as a cubic) from the top tick end to the
    // bottom one, its control point 0.6 outside the frame at mid height.
    struct Side {
        QPointF start, control, end;
    };
    const Side expected[] = {{{-5.04, -8.64}, {-8.52, 5}, {-5.04, 18.64}},
                             {{25.04, -8.64}, {28.52, 5}, {25.04, 18.64}}};
    for (int side = 0; side < 2; ++side) {
        const std::vector<QPointF> points = elements(strokes[side]);
        ASSERT_EQ(points.size(), 4u);
        expectNear(points[0], expected[side].start);
        expectNear(points[0] + 1.5 * (points[1] - points[0]), expected[side].control);
        expectNear(points[3] + 1.5 * (points[2] - points[3]), expected[side].control);
        expectNear(points[3], expected[side].end);
    }
}

TEST(Bracket, BoundsLeaveRoomForBracketAndLabel)
{
    const Document doc = singleAtom();
    for (const DrawingStyle& style : drawingStyleTable()) {
        SCOPED_TRACE(style.name.toStdString());
        // Without a label, or with a short count: the fixed room around the atoms.
        for (const char* label : {"", "n"}) {
            const QRectF bounds = bracketBounds(doc, Bracket{{0}, true, QString::fromLatin1(label)}, style);
            EXPECT_EQ(bounds, QRectF(QPointF(-10.08, -10.08), QPointF(17.28, 12.96)));
        }
        // A long label widens the bounds so that none of it is cut off.
        const Bracket long_{{0}, true, QStringLiteral("n = 10-12")};
        const QRectF label = bracketLabelPath(bracketFrame(doc, long_), long_.label, style).boundingRect();
        EXPECT_GT(label.right(), 17.28);
        EXPECT_TRUE(bracketBounds(doc, long_, style).contains(label));
    }
}

TEST(Bracket, BracesPointOutwardsAtTheMiddleAndStayInTheirBounds)
{
    Document doc = singleAtom();
    addAtom(doc, 20, 30, 6);
    Bracket braces{{0, 1}, true, {}};
    braces.curly = true;
    const QRectF frame = bracketFrame(doc, braces);
    const auto strokes = bracketStrokes(frame, braces);
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        const double edge = side == 0 ? frame.left() : frame.right();
        const double inward = side == 0 ? 1.0 : -1.0;
        const QPainterPath& brace = strokes[std::size_t(side)];
        // Both ends are ticks pointing inwards at the frame's top and bottom.
        const QPointF ends[] = {brace.pointAtPercent(0.0), brace.pointAtPercent(1.0)};
        for (QPointF end : ends)
            EXPECT_NEAR(end.x(), edge + inward * kBracketTick, 1e-9);
        EXPECT_NEAR(std::min(ends[0].y(), ends[1].y()), frame.top(), 1e-9);
        EXPECT_NEAR(std::max(ends[0].y(), ends[1].y()), frame.bottom(), 1e-9);
        // The middle point reaches outwards, beyond the edge square brackets stand on.
        EXPECT_NEAR(brace.pointAtPercent(0.5).x(), edge - inward * kBracketTick, 1e-6);
        EXPECT_NEAR(brace.pointAtPercent(0.5).y(), frame.center().y(), 1e-6);
    }
    for (const DrawingStyle& style : drawingStyleTable()) {
        const QRectF bounds = bracketBounds(doc, braces, style);
        for (const QPainterPath& brace : strokes)
            EXPECT_TRUE(bounds.contains(brace.boundingRect())) << style.name.toStdString();
    }
    // Without `curly` the same bracket is square, as before.
    braces.curly = false;
    EXPECT_EQ(bracketStrokes(frame, braces)[0], bracketStrokes(frame, true)[0]);
}
