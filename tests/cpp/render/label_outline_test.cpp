#include "render/label_outline.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dravone;

namespace {

// A square glyph 6 wide centred on the origin.
LabelOutline squareGlyph()
{
    QPainterPath path;
    path.addRect(-3, -3, 6, 6);
    return labelOutline(path);
}

} // namespace

TEST(LabelOutline, DistanceIsZeroInsideAndToTheNearestEdgeOutside)
{
    const LabelOutline glyph = squareGlyph();
    ASSERT_EQ(glyph.contours.size(), 1u);
    EXPECT_EQ(glyph.box, QRectF(-3, -3, 6, 6));
    EXPECT_EQ(distanceToOutline(glyph, {1, 1}), 0.0);
    EXPECT_NEAR(distanceToOutline(glyph, {5, 0}), 2.0, 1e-9);
    EXPECT_NEAR(distanceToOutline(glyph, {4, 4}), std::sqrt(2.0), 1e-9);
}

TEST(LabelOutline, LinesLeaveTheGlyphWithTheSameGapInEveryDirection)
{
    // A bond of 14.4 from the middle of the glyph: it becomes clear where it is `gap` away from
    // the glyph, whether it leaves through a side or through a corner.
    const LabelOutline glyph = squareGlyph();
    const double gap = 1.4;
    const struct {
        const char* name;
        QPointF to;
        double clearAt; // distance from the middle
    } cases[] = {
        {"right", {14.4, 0}, 3 + gap},
        {"up", {0, -14.4}, 3 + gap},
        {"through a corner", {14.4 / std::sqrt(2.0), 14.4 / std::sqrt(2.0)}, 3 * std::sqrt(2.0) + gap},
    };
    for (const auto& c : cases) {
        const double t = clearFraction(glyph, {0, 0}, c.to, gap);
        EXPECT_NEAR(t * 14.4, c.clearAt, 0.01) << c.name;
        const QPointF end = t * c.to;
        EXPECT_NEAR(distanceToOutline(glyph, end), gap, 0.01) << c.name;
    }
    // A line that never comes near is not cut; one that ends inside is cut whole.
    EXPECT_EQ(clearFraction(glyph, {0, 10}, {14.4, 10}, gap), 0.0);
    EXPECT_EQ(clearFraction(glyph, {10, 0}, {0, 0}, gap), 1.0);
}

TEST(LabelOutline, ClipCutsBothLabelledEndsAndMeetsInTheMiddleWithoutRoom)
{
    const LabelOutline glyph = squareGlyph();
    QPainterPath farPath;
    farPath.addRect(11.4, -3, 6, 6);
    const LabelOutline far = labelOutline(farPath);

    const QLineF both = clipToLabels(QLineF(0, 0, 14.4, 0), &glyph, &far, 1.0);
    EXPECT_NEAR(both.x1(), 4.0, 0.01);
    EXPECT_NEAR(both.x2(), 10.4, 0.01);
    const QLineF one = clipToLabels(QLineF(0, 0, 14.4, 0), &glyph, nullptr, 1.0);
    EXPECT_NEAR(one.x2(), 14.4, 1e-9);

    // Glyphs 2 apart leave no room for a gap of 1.4 on each side: the line shrinks to a point.
    QPainterPath nearPath;
    nearPath.addRect(5, -3, 6, 6);
    const LabelOutline near = labelOutline(nearPath);
    const QLineF none = clipToLabels(QLineF(0, 0, 8, 0), &glyph, &near, 1.4);
    EXPECT_NEAR(none.length(), 0.0, 1e-9);
}

// Labels whose contours lie apart: the line is cut where it comes clear of the contour nearest
// its far end, however much clear room lies between the contours.
TEST(LabelOutline, LinesAreCutAtTheContourNearestTheirFarEnd)
{
    const double gap = 1.4;
    const struct {
        const char* name;
        std::vector<QRectF> contours;
        double clearAt; // x where the line from the origin along +x comes clear
    } cases[] = {
        {"a far contour widens the box", {{-1, -1, 2, 2}, {20, -30, 2, 2}}, 1 + gap},
        {"a dot on the line", {{-1, -1, 2, 2}, {10, -0.05, 0.1, 0.1}, {20, -30, 2, 2}}, 10.1 + gap},
        {"a dot just off the line", {{-1, -1, 2, 2}, {10, 1.3, 0.1, 0.1}}, 10.1 + std::sqrt(gap * gap - 1.3 * 1.3)},
        {"a dot out of reach", {{-1, -1, 2, 2}, {10, 1.5, 0.1, 0.1}}, 1 + gap},
    };
    for (const auto& c : cases) {
        QPainterPath path;
        for (const QRectF& rect : c.contours)
            path.addRect(rect);
        const double t = clearFraction(labelOutline(path), {0, 0}, {30, 0}, gap);
        EXPECT_NEAR(t * 30, c.clearAt, 0.01) << c.name;
    }
}
