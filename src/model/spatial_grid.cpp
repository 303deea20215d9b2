#include "model/spatial_grid.h"

namespace dravone {

SpatialGrid::SpatialGrid(const QRectF& area, double cell) : area_(area.normalized())
{
    cell_ = cell > 0.0 && std::isfinite(cell) ? cell : 1.0;
    const double width = std::isfinite(area_.width()) ? area_.width() : 0.0;
    const double height = std::isfinite(area_.height()) ? area_.height() : 0.0;
    if (!std::isfinite(area_.left()) || !std::isfinite(area_.top()))
        area_ = QRectF();
    // Grow the cell until the area needs at most kMaxCells of them.
    while ((std::floor(width / cell_) + 1.0) * (std::floor(height / cell_) + 1.0) > kMaxCells)
        cell_ *= 2.0;
    columns_ = static_cast<int>(std::floor(width / cell_)) + 1;
    rows_ = static_cast<int>(std::floor(height / cell_)) + 1;
    cells_.resize(static_cast<std::size_t>(columns_) * rows_);
}

int SpatialGrid::column(double x) const
{
    const double k = std::floor((x - area_.left()) / cell_);
    if (!(k >= 0.0)) // below the area, or not a number
        return 0;
    return k >= columns_ - 1 ? columns_ - 1 : static_cast<int>(k);
}

int SpatialGrid::row(double y) const
{
    const double k = std::floor((y - area_.top()) / cell_);
    if (!(k >= 0.0))
        return 0;
    return k >= rows_ - 1 ? rows_ - 1 : static_cast<int>(k);
}

SpatialGrid::Span SpatialGrid::spanOf(const QRectF& box) const
{
    const QRectF b = box.normalized();
    // A box with a coordinate that is not a number covers every cell: nothing near it is missed.
    if (!std::isfinite(b.left()) || !std::isfinite(b.right()) || !std::isfinite(b.top()) || !std::isfinite(b.bottom()))
        return {0, 0, columns_ - 1, rows_ - 1};
    return {column(b.left()), row(b.top()), column(b.right()), row(b.bottom())};
}

// A cell's first item makes room for a few: cells of a drawing hold an atom, its bonds and its
// label, which would otherwise grow the bucket one allocation at a time.
constexpr std::size_t kFirstRoom = 8;

void SpatialGrid::insert(int item, const QRectF& box)
{
    if (item < 0)
        return;
    if (static_cast<std::size_t>(item) >= seen_.size())
        seen_.resize(static_cast<std::size_t>(item) + 1, 0u);
    const Span span = spanOf(box);
    for (int y = span.y0; y <= span.y1; ++y)
        for (int x = span.x0; x <= span.x1; ++x) {
            std::vector<int>& bucket = cells_[static_cast<std::size_t>(y) * columns_ + x];
            if (bucket.empty())
                bucket.reserve(kFirstRoom);
            if (bucket.empty() || bucket.back() != item)
                bucket.push_back(item);
        }
}

} // namespace dravone
