// Items (numbered by the caller) bucketed by the square cells their boxes cover, so that what
// lies near a box is found without looking at every item. The cells cover an area given up
// front; a box reaching beyond it is clamped onto the edge cells, which keeps every meeting of a
// box and an item (the clamp keeps the order of coordinates), only with more candidates there.
// Candidates are a superset: callers still test each one exactly. A query marks what it has
// visited in the grid, so one grid serves one thread at a time (each drawing builds its own).
#pragma once

#include <QRectF>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace dravone {

class SpatialGrid {
public:
    // `cell` is the side of a cell; the grid keeps to at most kMaxCells cells by growing it.
    SpatialGrid(const QRectF& area, double cell);

    // Adds the item over every cell its box covers. An item may be added again with another
    // box (a label that changed); it is still visited once per query.
    void insert(int item, const QRectF& box);

    // Calls visit(item) once for each item added over a cell that the box covers.
    template <class Visit>
    void visit(const QRectF& box, Visit&& visitItem) const
    {
        if (++stamp_ == 0) { // wrapped: forget every mark so none looks seen
            std::fill(seen_.begin(), seen_.end(), 0u);
            stamp_ = 1;
        }
        const Span span = spanOf(box);
        for (int y = span.y0; y <= span.y1; ++y) {
            for (int x = span.x0; x <= span.x1; ++x) {
                for (int item : cells_[static_cast<std::size_t>(y) * columns_ + x]) {
                    std::uint32_t& seen = seen_[static_cast<std::size_t>(item)];
                    if (seen == stamp_)
                        continue;
                    seen = stamp_;
                    visitItem(item);
                }
            }
        }
    }

    // Enough cells for fine buckets, few enough that a sparse drawing with atoms far apart
    // does not allocate a cell for every spot of empty page.
    static constexpr int kMaxCells = 1 << 16;

private:
    struct Span {
        int x0, y0, x1, y1;
    };
    Span spanOf(const QRectF& box) const;
    int column(double x) const;
    int row(double y) const;

    QRectF area_;
    double cell_ = 1.0;
    int columns_ = 1;
    int rows_ = 1;
    std::vector<std::vector<int>> cells_;
    mutable std::vector<std::uint32_t> seen_;
    mutable std::uint32_t stamp_ = 0;
};

} // namespace dravone
