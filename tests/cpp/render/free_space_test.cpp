#include "render/free_space.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

using namespace dravone;

namespace {

constexpr double pi = std::numbers::pi;
const std::vector<double> kCompass{-pi / 4, -3 * pi / 4, pi / 4, 3 * pi / 4};

QRectF square(double half)
{
    return QRectF(-half, -half, 2 * half, 2 * half);
}

} // namespace

TEST(SegmentRectDistance, CrossingTouchingAndApart)
{
    const QRectF box(0, 0, 4, 2);
    const struct {
        const char* name;
        QLineF segment;
        double distance;
    } cases[] = {
        {"through", QLineF(-1, 1, 5, 1), 0.0},
        {"end inside", QLineF(2, 1, 9, 9), 0.0},
        {"above", QLineF(-5, -3, 9, -3), 3.0},
        {"beside a corner", QLineF(7, 5, 7, 9), std::sqrt(18.0)},
        {"diagonal past a corner", QLineF(5, 0, 7, -2), 1.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(segmentRectDistance(c.segment, box), c.distance, 1e-9) << c.name;
}

TEST(FreeAngles, PreferredClearOnesThenTheWidestGapThenTheRest)
{
    // A bond to the upper right: the upper-right corner is taken, so the upper left leads.
    const auto oneBond = freeAngles({-pi / 4}, kCompass, 0.7);
    ASSERT_EQ(oneBond.size(), 5u);
    EXPECT_NEAR(oneBond[0], -3 * pi / 4, 1e-9);
    EXPECT_NEAR(oneBond[3], -pi / 4 + pi, 1e-9) << "the widest gap is opposite the bond";
    EXPECT_NEAR(oneBond[4], -pi / 4, 1e-9) << "the taken corner comes last";
    // Nothing taken: the preferred order, then straight up.
    const auto none = freeAngles({}, kCompass, 0.7);
    EXPECT_NEAR(none[0], -pi / 4, 1e-9);
    EXPECT_NEAR(none.back(), -pi / 2, 1e-9);
}

TEST(PlaceClear, NearestClearPositionAlongTheFirstFreeAngle)
{
    Reach reach;
    reach.around = QRectF(-5, -4, 10, 8); // a label
    reach.gap = 1.0;
    const auto shape = [](double) { return square(1.5); };

    // Nothing in the way: the superscript place beside the upper right of the label.
    InkMap empty;
    const Placement free = placeClear(empty, kCompass, shape, reach);
    EXPECT_NEAR(free.centre.x(), 5 + 1 + 1.5, 1e-9);
    EXPECT_NEAR(free.centre.y(), -4, 1e-9);

    // A bond through that place: the next angle, upper left, at the same distance.
    InkMap bond;
    bond.addStroke({QLineF(0, 0, 14.4 * std::cos(-pi / 6), 14.4 * std::sin(-pi / 6)), 0.3});
    const Placement left = placeClear(bond, kCompass, shape, reach);
    EXPECT_NEAR(left.angle, -3 * pi / 4, 1e-9);
    EXPECT_NEAR(left.centre.x(), -7.5, 1e-9);

    // Every corner blocked near the label: a step further out, clear of all ink.
    InkMap crowded;
    for (double x : {-7.5, 7.5})
        for (double y : {-4.0, 4.0})
            crowded.addBox(QRectF(x - 0.5, y - 0.5, 1, 1));
    const Placement out = placeClear(crowded, kCompass, shape, reach);
    const QRectF placed = square(1.5).translated(out.centre);
    EXPECT_TRUE(crowded.isClear(placed, 1.0));
    EXPECT_GT(std::hypot(out.centre.x(), out.centre.y()), std::hypot(7.5, 4.0));

    // Without level placement the item clears the label vertically as well.
    reach.level = false;
    const Placement corner = placeClear(empty, kCompass, shape, reach);
    EXPECT_NEAR(corner.centre.y(), -4 - 1 - 1.5, 1e-9);
}

// Ink filed by cells answers every test as ink kept in one list does: bonds, glyphs and placed
// items anywhere (inside the drawing's area and beyond it), boxes tested at gaps from none up.
TEST(InkMap, CellsAnswerAsOneList)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> where(-40.0, 140.0);
    std::uniform_real_distribution<double> small(0.2, 6.0);
    std::uniform_real_distribution<double> turn(0.0, 2 * pi);
    InkMap list;
    InkMap cells(QRectF(0, 0, 100, 100), 9.0);
    for (int k = 0; k < 200; ++k) {
        if (k % 3 == 0) {
            const QRectF box(where(random), where(random), small(random), small(random));
            list.addBox(box);
            cells.addBox(box);
        } else {
            const QPointF from(where(random), where(random));
            const double angle = turn(random);
            const InkStroke stroke{QLineF(from, from + 14.4 * QPointF(std::cos(angle), std::sin(angle))),
                                   k % 2 ? 0.3 : 2.0};
            list.addStroke(stroke);
            cells.addStroke(stroke);
        }
    }
    int clear = 0;
    for (int q = 0; q < 4000; ++q) {
        const QRectF box(where(random), where(random), small(random), small(random));
        const double gap = (q % 4) * 0.8;
        const bool expected = list.isClear(box, gap);
        clear += expected ? 1 : 0;
        ASSERT_EQ(cells.isClear(box, gap), expected) << "query " << q;
    }
    EXPECT_GT(clear, 0); // both answers occur
    EXPECT_LT(clear, 4000);
}
