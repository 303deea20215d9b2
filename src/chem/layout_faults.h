#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace dravone {

// Faults of a 2D layout that no drawing can make clear, counted as scripts/audit_pictures.py
// counts its "layout faults" (the two must agree: keep them the same):
//   - two atoms nearer than kTooCloseAtoms bond lengths (each pair);
//   - an atom within kAtomOnBond bond lengths of a bond not its own (each atom and bond);
//   - an atom inside a ring of up to kSmallRingAtoms atoms that it is not part of, as where two
//     rings are laid over each other (each atom and ring: the shortest ring through each bond);
//   - two bonds without a common atom that cross (each pair).
// `bondLength` is the layout's mean bond length. The cost grows with the number of atoms and
// bonds (cells of a grid a bond length wide), not with their square.
struct LayoutPoint {
    double x = 0.0;
    double y = 0.0;
};

constexpr double kTooCloseAtoms = 0.3;
constexpr double kAtomOnBond = 0.25;
constexpr std::size_t kSmallRingAtoms = 8;

std::size_t countLayoutFaults(const std::vector<LayoutPoint>& points,
                              const std::vector<std::pair<unsigned, unsigned>>& bonds, double bondLength);

// The least distance between two of the points; nothing for fewer than two.
std::optional<double> closestDistance(const std::vector<LayoutPoint>& points, double bondLength);

} // namespace dravone
