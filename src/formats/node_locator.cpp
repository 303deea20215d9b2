#include "formats/node_locator.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace dravone {

namespace {

// Cells beyond this index are merged: coordinates that large are nonsense already, and the
// conversion to an integer must stay defined.
constexpr double kMaxCellIndex = 1e15;

} // namespace

std::size_t NodeLocator::CellHash::operator()(const Cell& cell) const
{
    const std::size_t x = std::hash<std::int64_t>{}(cell.x);
    return x ^ (std::hash<std::int64_t>{}(cell.y) + 0x9e3779b97f4a7c15ULL + (x << 6) + (x >> 2));
}

// Cells a quarter wider than the tolerance: two points within the tolerance then always lie in
// the same or neighbouring cells, whatever the rounding of the division.
NodeLocator::NodeLocator(const Document& doc, const std::vector<std::uint32_t>& nodeIds,
                         double tolerance)
    : cellSize_(tolerance * 1.25)
{
    for (int i = 0; i < int(doc.atoms.size()); ++i) {
        if (const auto cell = cellOf(QPointF(doc.atoms[i].x, doc.atoms[i].y)))
            cells_[*cell].push_back(i);
        if (std::size_t(i) < nodeIds.size())
            ids_[std::int64_t(nodeIds[i])].push_back(i);
    }
}

const std::vector<int>& NodeLocator::withId(std::int32_t id) const
{
    static const std::vector<int> none;
    const auto found = ids_.find(std::int64_t(id));
    return found == ids_.end() ? none : found->second;
}

void NodeLocator::appendNear(QPointF point, std::vector<int>& out) const
{
    const auto centre = cellOf(point);
    if (!centre)
        return;
    for (std::int64_t dx = -1; dx <= 1; ++dx) {
        for (std::int64_t dy = -1; dy <= 1; ++dy) {
            const auto found = cells_.find(Cell{centre->x + dx, centre->y + dy});
            if (found != cells_.end())
                out.insert(out.end(), found->second.begin(), found->second.end());
        }
    }
}

void NodeLocator::moved(int atom, QPointF from, QPointF to)
{
    if (const auto cell = cellOf(from)) {
        const auto found = cells_.find(*cell);
        if (found != cells_.end())
            std::erase(found->second, atom);
    }
    if (const auto cell = cellOf(to))
        cells_[*cell].push_back(atom);
}

std::optional<NodeLocator::Cell> NodeLocator::cellOf(QPointF point) const
{
    if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
        return std::nullopt; // never within any tolerance of anything
    const auto index = [&](double v) {
        return std::int64_t(std::clamp(std::floor(v / cellSize_), -kMaxCellIndex, kMaxCellIndex));
    };
    return Cell{index(point.x()), index(point.y())};
}

} // namespace dravone
