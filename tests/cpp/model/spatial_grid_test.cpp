#include "model/spatial_grid.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <set>

using namespace dravone;

namespace {

std::set<int> near(const SpatialGrid& grid, const QRectF& box)
{
    std::set<int> found;
    grid.visit(box, [&found](int item) { EXPECT_TRUE(found.insert(item).second) << "item " << item << " twice"; });
    return found;
}

} // namespace

// Every item whose box meets the query box is visited, once, wherever the boxes lie: inside the
// area, across cells, beyond the area's edges (clamped onto the edge cells), or re-filed.
TEST(SpatialGrid, FindsEveryMeetingOnce)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> where(-60.0, 160.0); // the area is 0..100: some lie outside
    std::uniform_real_distribution<double> size(0.0, 30.0);
    SpatialGrid grid(QRectF(0, 0, 100, 100), 7.0);
    std::vector<std::vector<QRectF>> boxes(300);
    for (int item = 0; item < 300; ++item) {
        const int times = item % 5 == 0 ? 2 : 1; // some filed twice, as a label that moved
        for (int k = 0; k < times; ++k) {
            const QRectF box(where(random), where(random), size(random), item % 7 == 0 ? 0.0 : size(random));
            boxes[item].push_back(box);
            grid.insert(item, box);
        }
    }
    for (int q = 0; q < 500; ++q) {
        const QRectF query(where(random), where(random), size(random), size(random));
        const std::set<int> found = near(grid, query);
        for (int item = 0; item < 300; ++item)
            for (const QRectF& box : boxes[item]) {
                const bool meets = box.left() <= query.right() && query.left() <= box.right() &&
                                   box.top() <= query.bottom() && query.top() <= box.bottom();
                if (meets)
                    EXPECT_TRUE(found.count(item)) << "query " << q << " missed item " << item;
            }
    }
}

// Degenerate areas and boxes: an empty drawing, a huge sparse one (the cell grows to keep the
// grid small), and a box with a coordinate that is not a number (met by everything).
TEST(SpatialGrid, DegenerateAreasAndBoxes)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        QRectF area;
        QRectF item;
        QRectF query;
    } cases[] = {
        {"empty area", QRectF(), QRectF(5, 5, 1, 1), QRectF(-100, -100, 1, 1)},
        {"huge sparse area", QRectF(0, 0, 1e12, 1e12), QRectF(1e11, 1e11, 1, 1), QRectF(1e11, 1e11, 0, 0)},
        {"item not a number", QRectF(0, 0, 100, 100), QRectF(nan, 5, 1, 1), QRectF(90, 90, 1, 1)},
        {"query not a number", QRectF(0, 0, 100, 100), QRectF(5, 5, 1, 1), QRectF(0, nan, 1, 1)},
    };
    for (const auto& c : cases) {
        SpatialGrid grid(c.area, 1.0);
        grid.insert(0, c.item);
        EXPECT_EQ(near(grid, c.query), std::set<int>{0}) << c.name;
    }
}
