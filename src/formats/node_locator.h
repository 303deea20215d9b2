// Finds the atoms of a drawing read from a CDXML file by node id and by position, without a
// scan over every atom: the label-node collapse asks once per label and per member point, and
// a file may hold a great many of both.
#pragma once

#include "model/document.h"

#include <QPointF>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace dravone {

class NodeLocator {
public:
    // Indexes the atoms' positions (in cells somewhat wider than `tolerance` points) and node ids (`nodeIds` in
    // atom order; atoms past its end have none).
    NodeLocator(const Document& doc, const std::vector<std::uint32_t>& nodeIds, double tolerance);

    // Atoms carrying the node id, in ascending order.
    const std::vector<int>& withId(std::int32_t id) const;

    // Appends every atom whose cell lies next to the point's cell: a superset of the atoms
    // within the tolerance in x and in y, which callers filter exactly.
    void appendNear(QPointF point, std::vector<int>& out) const;

    // Records that the atom moved from one position to another.
    void moved(int atom, QPointF from, QPointF to);

private:
    struct Cell {
        std::int64_t x;
        std::int64_t y;
        bool operator==(const Cell&) const = default;
    };
    struct CellHash {
        std::size_t operator()(const Cell& cell) const;
    };

    std::optional<Cell> cellOf(QPointF point) const;

    double cellSize_;
    std::unordered_map<Cell, std::vector<int>, CellHash> cells_;
    std::unordered_map<std::int64_t, std::vector<int>> ids_;
};

} // namespace dravone
