#include "render/label_outline.h"

#include "render/glyph_outlines.h"
#include "render/style.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace dravone;

namespace {

// A square glyph 6 wide centred on the origin.
LabelOutline squareGlyph()
{
    QPainterPath path;
    path.addRect(-3, -3, 6, 6);
    return labelOutline(path);
}

// Every glyph and curve outline that a label or a test shape gives, as labelOutline sees it.
std::vector<std::pair<std::string, QPainterPath>> outlineCases()
{
    std::vector<std::pair<std::string, QPainterPath>> cases;
    const char* const texts[] = {"O", "N", "S", "Cl", "Br", "H", "H2", "OH", "NH3", "@", "8", "&", "Sig", "+", "\u2212", "2+"};
    const QPointF origins[] = {{0, 0}, {12.345678, -98.7654321}, {1234.5, 0.333333}};
    for (const DrawingStyle& style : drawingStyleTable())
        for (const double factor : {1.0, 0.7, 3.5})
            for (const char* text : texts)
                for (const QPointF origin : origins)
                    cases.emplace_back(style.name.toStdString() + " " + text,
                                       glyphOutline(origin, styleFont(style, factor), QString::fromUtf8(text)));
    // A flat, a tiny, a large, a huge (split the most times) and a looping curve; two
    // subpaths; one too short.
    QPainterPath curves;
    curves.moveTo(0, 0);
    curves.cubicTo(1, 0, 2, 0, 3, 0);
    curves.cubicTo(3.001, 0.002, 3.003, 0.001, 3.004, 0);
    curves.cubicTo(5000, -3000, -2000, 7000, 10.5, 10.25);
    curves.cubicTo(2e6, -1e6, -1e6, 3e6, 20, 20);
    curves.cubicTo(40, 40, -40, 40, 12, -1);
    curves.closeSubpath();
    curves.moveTo(100, 100);
    curves.lineTo(101, 100);
    curves.moveTo(-5, -5);
    curves.quadTo(0, -20, 5, -5);
    curves.lineTo(0, 3);
    curves.addEllipse(QPointF(-7.25, 3.5), 0.4, 9.0);
    cases.emplace_back("curves", curves);
    return cases;
}

} // namespace

// The contours are the polygons Qt flattens the outline to, point for point: where a bond end
// is cut against a label must not move.
TEST(LabelOutline, ContoursAreTheOutlineFlattenedAsQtFlattensIt)
{
    for (const auto& [name, path] : outlineCases()) {
        std::vector<QPolygonF> expected;
        for (const QPolygonF& polygon : path.toSubpathPolygons())
            if (polygon.size() >= 3)
                expected.push_back(polygon);
        const LabelOutline outline = labelOutline(path);
        ASSERT_EQ(outline.contours.size(), expected.size()) << name;
        ASSERT_EQ(outline.boxes.size(), expected.size()) << name;
        QRectF box;
        for (std::size_t k = 0; k < expected.size(); ++k) {
            const QPolygonF& contour = outline.contours[k];
            ASSERT_EQ(contour.size(), expected[k].size()) << name << " contour " << k;
            for (qsizetype i = 0; i < contour.size(); ++i)
                ASSERT_TRUE(contour[i].x() == expected[k][i].x() && contour[i].y() == expected[k][i].y())
                    << name << " contour " << k << " point " << i;
            EXPECT_EQ(outline.boxes[k], expected[k].boundingRect()) << name;
            box = box.isNull() ? expected[k].boundingRect() : box.united(expected[k].boundingRect());
        }
        EXPECT_EQ(outline.box, box) << name;
    }
}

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

// Glyphs of many edges, left in every direction from inside and from around them: the line
// comes clear where it is `gap` from the nearest edge and stays clear up to its far end, as
// measuring every edge finds it.
TEST(LabelOutline, LinesLeaveGlyphOutlinesWhereEveryEdgeIsClear)
{
    const double gap = 1.4;
    const double length = 30.0;
    const double tolerance = 0.01;
    const QFont font = styleFont(drawingStyleTable().front(), 1.0);
    for (const char* text : {"O", "Cl", "NH2", "@"}) {
        const LabelOutline outline = labelOutline(glyphOutline(QPointF(3.25, -1.5), font, QString::fromUtf8(text)));
        ASSERT_FALSE(outline.empty()) << text;
        const QPointF middle = outline.box.center();
        for (const QPointF start : {middle, middle + QPointF(0.7, 0.3), outline.box.topLeft()}) {
            for (int degrees = 0; degrees < 360; degrees += 15) {
                const double angle = degrees * std::numbers::pi / 180.0;
                const QPointF to = start + length * QPointF(std::cos(angle), std::sin(angle));
                const double t = clearFraction(outline, start, to, gap);
                const auto at = [&](double s) { return start + s * (to - start); };
                if (t > 0.0)
                    EXPECT_NEAR(distanceToOutline(outline, at(t)), gap, tolerance) << text << " " << degrees;
                for (double s = t + 0.05 / length; s <= 1.0; s += 0.05 / length)
                    ASSERT_GE(distanceToOutline(outline, at(s)), gap - tolerance) << text << " " << degrees << " at " << s;
            }
        }
    }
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
