/*
 * Measures how badly a 2D layout is drawn: how close its nearest atoms are, and how many faults it
 * has. Both questions file the points in a grid of square cells, so that an atom or bond is
 * compared with what lies near it instead of with everything. The grid only proposes candidates
 * and may offer one that is too far away or offer it twice, so each caller makes the exact test
 * itself. The fault count adds up atoms too close together, atoms on bonds not their own, atoms
 * inside small rings, and crossing bonds.
 */
#include "chem/layout_faults.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace dravone {

namespace {

using Bonds = std::vector<std::pair<unsigned, unsigned>>;

// Lower corner first, then upper: x0 <= x1 and y0 <= y1, which the overlap tests rely on. An atom
// is a box of no size.
struct Box {
    double x0, y0, x1, y1;
};

// Items (atoms or bonds) filed by the square cells of a grid over the layout, at least a bond
// length wide and no more cells than a few per item, in one array (each cell's items in a run).
// An item over more than kWideCells cells (a bond far longer than the rest) is kept on a list
// of its own that every look-up also returns.
class Grid {
public:
    // Files the boxes by counting sort: one pass counts the items of each cell, a running sum
    // turns the counts into starts, and a second pass writes the items. Both passes must choose
    // the same cells for a box, or the runs would overwrite each other. `extent` has to cover the
    // boxes, as a box wholly outside it is filed nowhere.
    Grid(const std::vector<Box>& boxes, const Box& extent, double cell) : extent_(extent)
    {
        const double width = extent.x1 - extent.x0, height = extent.y1 - extent.y0;
        const double most = 4.0 * double(boxes.size()) + 64.0;
        cell_ = std::max({cell, std::sqrt(width * height / most), 1e-9});
        // The square root ignores partly filled columns and rows, and gives 0 for a layout that is
        // a straight line, so the limit is enforced here. With 100 boxes on 100 by 100 and a cell
        // of 1, `most` is 464 and the cell 4.64: 22 by 22 is 484 cells, too many, so the cell
        // grows to 6.96 and 15 by 15 is 225.
        while ((std::floor(width / cell_) + 1.0) * (std::floor(height / cell_) + 1.0) > most)
            cell_ *= 1.5;
        columns_ = static_cast<int>(width / cell_) + 1;
        rows_ = static_cast<int>(height / cell_) + 1;
        // One slot more than there are cells, with the count of cell c kept at c + 1. Counts of 2,
        // 0 and 3 sum to starts 0, 2, 2, 5, and the items of cell c run from start_[c] up to
        // start_[c + 1].
        start_.assign(std::size_t(columns_) * std::size_t(rows_) + 1, 0);
        for (std::size_t k = 0; k < boxes.size(); ++k)
            if (!wide(boxes[k]))
                forCells(boxes[k], [&](std::size_t c) { ++start_[c + 1]; });
        for (std::size_t c = 1; c < start_.size(); ++c)
            start_[c] += start_[c - 1];
        items_.resize(start_.back());
        // The next free place in each cell's run, a copy because start_ must stay as it is for the
        // look-ups.
        std::vector<unsigned> next(start_.begin(), start_.end() - 1);
        for (std::size_t k = 0; k < boxes.size(); ++k) {
            if (wide(boxes[k]))
                wide_.push_back(static_cast<unsigned>(k));
            else
                forCells(boxes[k], [&](std::size_t c) { items_[next[c]++] = static_cast<unsigned>(k); });
        }
    }

    // Calls `visit` with every item filed in a cell the box covers; an item filed in several
    // such cells comes once for each.
    template <typename Visit> void lookUp(const Box& box, Visit visit) const
    {
        for (const unsigned item : wide_)
            visit(item);
        forCells(box, [&](std::size_t c) {
            for (unsigned k = start_[c]; k < start_[c + 1]; ++k)
                visit(items_[k]);
        });
    }

private:
    static constexpr int kWideCells = 16;

    // Clamping puts a coordinate beyond the layout, such as the edge of a widened look-up box, in
    // the outermost column.
    int column(double x) const { return std::clamp(static_cast<int>((x - extent_.x0) / cell_), 0, columns_ - 1); }
    int row(double y) const { return std::clamp(static_cast<int>((y - extent_.y0) / cell_), 0, rows_ - 1); }
    bool wide(const Box& box) const
    {
        return (column(box.x1) - column(box.x0) + 1) * (row(box.y1) - row(box.y0) + 1) > kWideCells;
    }
    template <typename Visit> void forCells(const Box& box, Visit visit) const
    {
        // Without this, clamping would send a box wholly outside the layout to the cells along its
        // edge.
        if (box.x1 < extent_.x0 || box.x0 > extent_.x1 || box.y1 < extent_.y0 || box.y0 > extent_.y1)
            return;
        const int c1 = column(box.x1), r1 = row(box.y1);
        for (int r = row(box.y0); r <= r1; ++r)
            for (int c = column(box.x0); c <= c1; ++c)
                visit(std::size_t(r) * std::size_t(columns_) + std::size_t(c));
    }

    Box extent_;
    double cell_ = 1.0;
    int columns_ = 1, rows_ = 1;
    std::vector<unsigned> start_, items_, wide_;
};

// Projects p on the line through a and b and clamps the foot to the segment; a segment of no
// length is treated as the point a. For a (0,0), b (2,0) and p (3,1), t is 1.5, clamped to 1, and
// the result is 1 + 1 = 2. Callers compare it with a squared limit.
double squaredDistanceToSegment(const LayoutPoint& p, const LayoutPoint& a, const LayoutPoint& b)
{
    const double vx = b.x - a.x, vy = b.y - a.y;
    const double length2 = vx * vx + vy * vy;
    const double t = length2 == 0.0 ? 0.0 : std::clamp(((p.x - a.x) * vx + (p.y - a.y) * vy) / length2, 0.0, 1.0);
    const double dx = p.x - (a.x + t * vx), dy = p.y - (a.y + t * vy);
    return dx * dx + dy * dy;
}

// Solves for the place of the meeting point along each segment, t on the first and u on the
// second, both from 0 to 1 when they meet. (0,0)-(2,2) and (0,2)-(2,0) give d = -8 and t = u =
// 0.5. Touching ends count as crossing; parallel segments give false, even when one lies on the
// other.
bool segmentsCross(const LayoutPoint& p1, const LayoutPoint& p2, const LayoutPoint& p3, const LayoutPoint& p4)
{
    const double d = (p2.x - p1.x) * (p4.y - p3.y) - (p2.y - p1.y) * (p4.x - p3.x);
    if (d == 0.0)
        return false;
    const double t = ((p3.x - p1.x) * (p4.y - p3.y) - (p3.y - p1.y) * (p4.x - p3.x)) / d;
    const double u = ((p3.x - p1.x) * (p2.y - p1.y) - (p3.y - p1.y) * (p2.x - p1.x)) / d;
    return t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0;
}

// Counts the edges crossed by a ray from p towards larger x; an odd number means inside. The
// corners must be in order around the ring.
bool insidePolygon(const LayoutPoint& p, const std::vector<LayoutPoint>& polygon)
{
    bool inside = false;
    for (std::size_t k = 0; k < polygon.size(); ++k) {
        const LayoutPoint& a = polygon[k];
        const LayoutPoint& b = polygon[(k + 1) % polygon.size()];
        // The first test is true only when the edge has one end above p and the other not, so a
        // horizontal edge never reaches the division by b.y - a.y, and a corner level with p is
        // not counted for both edges passing through it.
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
            inside = !inside;
    }
    return inside;
}

// Each atom's (neighbour, bond) pairs, in bond order, in one array.
struct Neighbours {
    std::vector<unsigned> start;
    std::vector<std::pair<unsigned, unsigned>> pairs;

    // The pairs of atom i run from start[i] up to start[i + 1]. Bonds 0-1 and 1-2 give starts 0,
    // 1, 3, 4. Each atom number in `bonds` must be below `atoms`.
    Neighbours(std::size_t atoms, const Bonds& bonds) : start(atoms + 1, 0), pairs(2 * bonds.size())
    {
        for (const auto& [a, b] : bonds)
            ++start[a + 1], ++start[b + 1];
        for (std::size_t i = 1; i < start.size(); ++i)
            start[i] += start[i - 1];
        std::vector<unsigned> next(start.begin(), start.end() - 1);
        for (unsigned k = 0; k < bonds.size(); ++k) {
            pairs[next[bonds[k].first]++] = {bonds[k].second, k};
            pairs[next[bonds[k].second]++] = {bonds[k].first, k};
        }
    }
    std::size_t atoms() const { return start.size() - 1; }
};

// Whether each bond lies on a ring (is no bridge), by one depth-first walk.
std::vector<bool> ringBonds(const Neighbours& neighbours, std::size_t bondCount)
{
    const std::size_t n = neighbours.atoms();
    std::vector<bool> onRing(bondCount, true);
    std::vector<int> order(n, -1), low(n, 0);
    struct Step {
        unsigned atom;
        int viaBond;
        // A position in the shared `pairs` array, not a count from the atom's first neighbour.
        unsigned next;
    };
    std::vector<Step> stack;
    int counter = 0;
    for (unsigned root = 0; root < n; ++root) {
        if (order[root] >= 0)
            continue;
        stack.push_back({root, -1, neighbours.start[root]});
        order[root] = low[root] = counter++;
        while (!stack.empty()) {
            Step& top = stack.back();
            if (top.next < neighbours.start[top.atom + 1]) {
                const auto [other, bond] = neighbours.pairs[top.next++];
                // Compares bonds rather than atoms, so a second bond between the same two atoms
                // would close a ring.
                if (static_cast<int>(bond) == top.viaBond)
                    continue;
                if (order[other] >= 0) {
                    low[top.atom] = std::min(low[top.atom], order[other]);
                } else {
                    order[other] = low[other] = counter++;
                    stack.push_back({other, static_cast<int>(bond), neighbours.start[other]});
                }
                continue;
            }
            const Step done = top;
            stack.pop_back();
            if (!stack.empty()) {
                const unsigned parent = stack.back().atom;
                low[parent] = std::min(low[parent], low[done.atom]);
                // The subtree below this bond has no other way back to the parent or earlier, so
                // cutting the bond would split the structure.
                if (low[done.atom] > order[parent])
                    onRing[static_cast<std::size_t>(done.viaBond)] = false;
            }
        }
    }
    return onRing;
}

// The shortest ring through each ring bond, of up to kSmallRingAtoms atoms, as atom lists in
// order, each set of atoms once: a breadth-first walk from one end of the bond back to the other
// without the bond itself.
std::vector<std::vector<unsigned>> smallRings(const Neighbours& neighbours, const Bonds& bonds)
{
    const std::vector<bool> onRing = ringBonds(neighbours, bonds.size());
    std::vector<std::vector<unsigned>> rings, keys;
    // An atom is visited in the current walk when its stamp equals `walk`, which saves clearing
    // the array for each bond. Walks are numbered from 1, so the initial 0 means never visited.
    std::vector<unsigned> previous(neighbours.atoms()), stamp(neighbours.atoms(), 0);
    std::vector<unsigned> frontier, following;
    unsigned walk = 0;
    for (std::size_t k = 0; k < bonds.size(); ++k) {
        if (!onRing[k])
            continue;
        const auto [a, b] = bonds[k];
        ++walk;
        stamp[b] = walk;
        frontier.assign(1, b);
        // A path of s steps from b to a makes a ring of s + 1 atoms, hence one round fewer than
        // kSmallRingAtoms: a six-membered ring needs five.
        for (std::size_t step = 0; step + 1 < kSmallRingAtoms && !frontier.empty() && stamp[a] != walk; ++step) {
            following.clear();
            for (const unsigned atom : frontier)
                for (unsigned e = neighbours.start[atom]; e < neighbours.start[atom + 1]; ++e) {
                    const unsigned other = neighbours.pairs[e].first;
                    // Bars the direct step from b to a, which would end the walk at once without
                    // going round a ring.
                    if (stamp[other] != walk && !(atom == b && other == a)) {
                        stamp[other] = walk;
                        previous[other] = atom;
                        following.push_back(other);
                    }
                }
            std::swap(frontier, following);
        }
        if (stamp[a] != walk)
            continue;
        std::vector<unsigned> ring{a};
        // Follows the walk back from a to b, which lists the atoms in order around the ring, as
        // insidePolygon needs them.
        while (ring.back() != b)
            ring.push_back(previous[ring.back()]);
        // The same ring is found again from its other bonds, starting at another atom; sorting
        // makes those lists equal.
        std::vector<unsigned> key = ring;
        std::sort(key.begin(), key.end());
        if (ring.size() <= kSmallRingAtoms && std::find(keys.begin(), keys.end(), key) == keys.end()) {
            keys.push_back(std::move(key));
            rings.push_back(std::move(ring));
        }
    }
    return rings;
}

Box boxOf(const LayoutPoint& p, const LayoutPoint& q, double margin)
{
    return {std::min(p.x, q.x) - margin, std::min(p.y, q.y) - margin, std::max(p.x, q.x) + margin,
            std::max(p.y, q.y) + margin};
}

// The points as boxes, and the box around them all; nothing where a point is not finite.
std::optional<std::pair<std::vector<Box>, Box>> pointBoxes(const std::vector<LayoutPoint>& points)
{
    if (points.empty())
        return std::nullopt;
    Box extent{points[0].x, points[0].y, points[0].x, points[0].y};
    std::vector<Box> boxes;
    boxes.reserve(points.size());
    for (const LayoutPoint& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return std::nullopt;
        extent = {std::min(extent.x0, p.x), std::min(extent.y0, p.y), std::max(extent.x1, p.x), std::max(extent.y1, p.y)};
        boxes.push_back({p.x, p.y, p.x, p.y});
    }
    return std::pair{std::move(boxes), extent};
}

} // namespace

// Doubles the reach until a pair is strictly closer than it, with a new grid each round. With a
// bond length of 1 and the closest pair 3 apart, reaches 1 and 2 find nothing and reach 4 returns
// 3. The answer is exact, because any pair nearer than the reach lies within the look-up box.
std::optional<double> closestDistance(const std::vector<LayoutPoint>& points, double bondLength)
{
    const auto boxes = pointBoxes(points);
    // Written as a negated comparison so that a bond length that is not a number is refused too.
    if (points.size() < 2 || !boxes || !(bondLength > 0.0))
        return std::nullopt;
    // Atoms of a layout stand about a bond length apart: look for the closest within one, then
    // within twice as far, and so on.
    for (double reach = bondLength;; reach *= 2.0) {
        const Grid grid(boxes->first, boxes->second, reach);
        double best = reach;
        for (unsigned i = 0; i < points.size(); ++i) {
            const LayoutPoint& p = points[i];
            grid.lookUp(boxOf(p, p, reach), [&](unsigned j) {
                if (j < i)
                    best = std::min(best, std::hypot(points[j].x - p.x, points[j].y - p.y));
            });
        }
        if (best < reach)
            return best;
    }
}

// The bonds must name atoms that are in `points`, since their numbers are used as indices
// unchecked. One badly placed atom can add to several of the four counts.
std::size_t countLayoutFaults(const std::vector<LayoutPoint>& points, const Bonds& bonds, double bondLength)
{
    const auto boxes = pointBoxes(points);
    if (!boxes || !(bondLength > 0.0) || !std::isfinite(bondLength))
        return 0; // no layout: nothing to judge
    const auto& [atomBoxes, extent] = *boxes;
    const double close = kTooCloseAtoms * bondLength;
    const double near = kAtomOnBond * bondLength;
    std::size_t faults = 0;
    // An atom's box is a point and falls in exactly one cell, so a look-up gives each atom at most
    // once and the three counts using this grid need no check for repeats.
    const Grid atoms(atomBoxes, extent, bondLength);
    for (unsigned i = 0; i < points.size(); ++i) {
        const LayoutPoint& p = points[i];
        atoms.lookUp(boxOf(p, p, close), [&](unsigned j) {
            const double dx = points[j].x - p.x, dy = points[j].y - p.y;
            // Taking only j < i counts a pair once and leaves out the atom itself, which is at
            // distance 0.
            faults += j < i && dx * dx + dy * dy < close * close;
        });
    }

    std::vector<Box> bondBoxes;
    bondBoxes.reserve(bonds.size());
    for (const std::pair<unsigned, unsigned>& bond : bonds) {
        const unsigned a = bond.first, b = bond.second; // named, not bound: lambdas take them
        const LayoutPoint &p = points[a], &q = points[b];
        bondBoxes.push_back(boxOf(p, q, 0.0));
        atoms.lookUp(boxOf(p, q, near), [&](unsigned i) {
            // A bond's own ends lie on it and would otherwise count as faults for every bond.
            faults += i != a && i != b && squaredDistanceToSegment(points[i], p, q) < near * near;
        });
    }

    const Neighbours neighbours(points.size(), bonds);
    std::vector<LayoutPoint> polygon;
    for (const std::vector<unsigned>& ring : smallRings(neighbours, bonds)) {
        polygon.clear();
        Box box{points[ring[0]].x, points[ring[0]].y, points[ring[0]].x, points[ring[0]].y};
        for (const unsigned atom : ring) {
            polygon.push_back(points[atom]);
            box = {std::min(box.x0, points[atom].x), std::min(box.y0, points[atom].y),
                   std::max(box.x1, points[atom].x), std::max(box.y1, points[atom].y)};
        }
        // No margin is needed, because a point inside the polygon is also inside its box. The
        // ring's own atoms are left out, since for a corner the inside test can go either way.
        atoms.lookUp(box, [&](unsigned i) {
            faults += std::find(ring.begin(), ring.end(), i) == ring.end() && insidePolygon(points[i], polygon);
        });
    }

    // Each crossing pair once, found from the later bond.
    const Grid filed(bondBoxes, extent, bondLength);
    // A bond is filed in several cells and may be offered repeatedly. Holding k + 1 marks it as
    // already compared with bond k, while 0 stays free for never seen.
    std::vector<unsigned> lastSeen(bonds.size(), 0);
    for (unsigned k = 0; k < bonds.size(); ++k) {
        const unsigned a = bonds[k].first, b = bonds[k].second;
        filed.lookUp(bondBoxes[k], [&](unsigned m) {
            if (m >= k || lastSeen[m] == k + 1)
                return;
            lastSeen[m] = k + 1;
            const auto [c, d] = bonds[m];
            const Box &p = bondBoxes[k], &q = bondBoxes[m];
            // Bonds sharing an atom meet there, and segmentsCross would call that a crossing. The
            // box comparison then drops neighbours that share a cell but cannot touch.
            if (a == c || a == d || b == c || b == d || q.x0 > p.x1 || p.x0 > q.x1 || q.y0 > p.y1 || p.y0 > q.y1)
                return;
            faults += segmentsCross(points[a], points[b], points[c], points[d]);
        });
    }
    return faults;
}

} // namespace dravone
