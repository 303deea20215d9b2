#include "chem/layout_faults.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <unordered_map>

namespace dravone {

namespace {

using Bonds = std::vector<std::pair<unsigned, unsigned>>;

struct Box {
    double x0, y0, x1, y1;
};

// Items (atoms or bonds) filed by the square cells of a grid that their boxes cover. An item
// whose box covers more cells than there are items (a bond far longer than the rest) is kept on
// a list of its own that every look-up also returns.
class Grid {
public:
    Grid(double cell, std::size_t items) : cell_(cell), budget_(items + 16) {}

    void add(unsigned item, const Box& box)
    {
        all_.push_back(item);
        if (cellCount(box) > budget_) {
            wide_.push_back(item);
            return;
        }
        forCells(box, [&](std::uint64_t key) { cells_[key].push_back(item); });
    }

    // Calls `visit` with every item filed in a cell the box covers; an item filed in several
    // such cells comes once for each. A box over more cells than there are items gets them all.
    template <typename Visit> void lookUp(const Box& box, Visit visit) const
    {
        if (cellCount(box) > budget_) {
            for (const unsigned item : all_)
                visit(item);
            return;
        }
        for (const unsigned item : wide_)
            visit(item);
        forCells(box, [&](std::uint64_t key) {
            const auto found = cells_.find(key);
            if (found != cells_.end())
                for (const unsigned item : found->second)
                    visit(item);
        });
    }

private:
    std::int64_t index(double v) const
    {
        const double c = std::floor(v / cell_);
        return static_cast<std::int64_t>(std::isfinite(c) ? std::clamp(c, -1e9, 1e9) : 0.0);
    }
    double cellCount(const Box& box) const
    {
        return double(index(box.x1) - index(box.x0) + 1) * double(index(box.y1) - index(box.y0) + 1);
    }
    template <typename Visit> void forCells(const Box& box, Visit visit) const
    {
        for (std::int64_t cx = index(box.x0); cx <= index(box.x1); ++cx)
            for (std::int64_t cy = index(box.y0); cy <= index(box.y1); ++cy)
                visit((static_cast<std::uint64_t>(cx) << 32) ^ (static_cast<std::uint64_t>(cy) & 0xffffffffu));
    }

    double cell_;
    double budget_;
    std::unordered_map<std::uint64_t, std::vector<unsigned>> cells_;
    std::vector<unsigned> wide_;
    std::vector<unsigned> all_;
};

double pointSegmentDistance(const LayoutPoint& p, const LayoutPoint& a, const LayoutPoint& b)
{
    const double vx = b.x - a.x, vy = b.y - a.y;
    const double length2 = vx * vx + vy * vy;
    const double t = length2 == 0.0 ? 0.0 : std::clamp(((p.x - a.x) * vx + (p.y - a.y) * vy) / length2, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * vx), p.y - (a.y + t * vy));
}

bool segmentsCross(const LayoutPoint& p1, const LayoutPoint& p2, const LayoutPoint& p3, const LayoutPoint& p4)
{
    const double d = (p2.x - p1.x) * (p4.y - p3.y) - (p2.y - p1.y) * (p4.x - p3.x);
    if (d == 0.0)
        return false;
    const double t = ((p3.x - p1.x) * (p4.y - p3.y) - (p3.y - p1.y) * (p4.x - p3.x)) / d;
    const double u = ((p3.x - p1.x) * (p2.y - p1.y) - (p3.y - p1.y) * (p2.x - p1.x)) / d;
    return t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0;
}

bool insidePolygon(const LayoutPoint& p, const std::vector<LayoutPoint>& polygon)
{
    bool inside = false;
    for (std::size_t k = 0; k < polygon.size(); ++k) {
        const LayoutPoint& a = polygon[k];
        const LayoutPoint& b = polygon[(k + 1) % polygon.size()];
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
            inside = !inside;
    }
    return inside;
}

Box boxAround(const std::vector<LayoutPoint>& points, double margin)
{
    Box box{1e300, 1e300, -1e300, -1e300};
    for (const LayoutPoint& p : points)
        box = {std::min(box.x0, p.x), std::min(box.y0, p.y), std::max(box.x1, p.x), std::max(box.y1, p.y)};
    return {box.x0 - margin, box.y0 - margin, box.x1 + margin, box.y1 + margin};
}

using Neighbours = std::vector<std::vector<std::pair<unsigned, unsigned>>>; // (atom, bond) per atom

// Whether each bond lies on a ring (is no bridge), by one depth-first walk.
std::vector<bool> ringBonds(const Neighbours& neighbours, std::size_t bondCount)
{
    const std::size_t n = neighbours.size();
    std::vector<bool> onRing(bondCount, true);
    std::vector<int> order(n, -1), low(n, 0);
    struct Step {
        unsigned atom;
        int viaBond;
        std::size_t next;
    };
    int counter = 0;
    for (unsigned root = 0; root < n; ++root) {
        if (order[root] >= 0)
            continue;
        std::vector<Step> stack{{root, -1, 0}};
        order[root] = low[root] = counter++;
        while (!stack.empty()) {
            Step& top = stack.back();
            if (top.next < neighbours[top.atom].size()) {
                const auto [other, bond] = neighbours[top.atom][top.next++];
                if (static_cast<int>(bond) == top.viaBond)
                    continue;
                if (order[other] >= 0) {
                    low[top.atom] = std::min(low[top.atom], order[other]);
                } else {
                    order[other] = low[other] = counter++;
                    stack.push_back({other, static_cast<int>(bond), 0});
                }
                continue;
            }
            const Step done = top;
            stack.pop_back();
            if (!stack.empty()) {
                const unsigned parent = stack.back().atom;
                low[parent] = std::min(low[parent], low[done.atom]);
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
    std::set<std::vector<unsigned>> seen;
    std::vector<std::vector<unsigned>> rings;
    std::vector<unsigned> previous(neighbours.size()), stamp(neighbours.size(), 0);
    unsigned walk = 0;
    for (std::size_t k = 0; k < bonds.size(); ++k) {
        if (!onRing[k])
            continue;
        const auto [a, b] = bonds[k];
        ++walk;
        stamp[b] = walk;
        std::vector<unsigned> frontier{b};
        for (std::size_t step = 0; step + 1 < kSmallRingAtoms && !frontier.empty() && stamp[a] != walk; ++step) {
            std::vector<unsigned> following;
            for (const unsigned atom : frontier)
                for (const auto& [other, bond] : neighbours[atom])
                    if (stamp[other] != walk && !(atom == b && other == a)) {
                        stamp[other] = walk;
                        previous[other] = atom;
                        following.push_back(other);
                    }
            frontier = std::move(following);
        }
        if (stamp[a] != walk)
            continue;
        std::vector<unsigned> ring{a};
        while (ring.back() != b)
            ring.push_back(previous[ring.back()]);
        std::vector<unsigned> key = ring;
        std::sort(key.begin(), key.end());
        if (ring.size() <= kSmallRingAtoms && seen.insert(key).second)
            rings.push_back(std::move(ring));
    }
    return rings;
}

} // namespace

std::size_t countLayoutFaults(const std::vector<LayoutPoint>& points, const Bonds& bonds, double bondLength)
{
    if (!(bondLength > 0.0) || !std::isfinite(bondLength))
        return 0;
    const double close = kTooCloseAtoms * bondLength;
    const double near = kAtomOnBond * bondLength;
    std::size_t faults = 0;
    Grid atoms(bondLength, points.size());
    for (unsigned i = 0; i < points.size(); ++i) {
        const LayoutPoint& p = points[i];
        atoms.lookUp({p.x - close, p.y - close, p.x + close, p.y + close}, [&](unsigned j) {
            faults += std::hypot(points[j].x - p.x, points[j].y - p.y) < close;
        });
        atoms.add(i, {p.x, p.y, p.x, p.y});
    }

    std::vector<Box> bondBoxes;
    bondBoxes.reserve(bonds.size());
    for (const auto& [a, b] : bonds) {
        const LayoutPoint &p = points[a], &q = points[b];
        const Box box{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
        bondBoxes.push_back(box);
        atoms.lookUp({box.x0 - near, box.y0 - near, box.x1 + near, box.y1 + near}, [&](unsigned i) {
            faults += i != a && i != b && pointSegmentDistance(points[i], p, q) < near;
        });
    }

    Neighbours neighbours(points.size());
    for (unsigned k = 0; k < bonds.size(); ++k) {
        neighbours[bonds[k].first].push_back({bonds[k].second, k});
        neighbours[bonds[k].second].push_back({bonds[k].first, k});
    }
    for (const std::vector<unsigned>& ring : smallRings(neighbours, bonds)) {
        std::vector<LayoutPoint> polygon;
        for (const unsigned atom : ring)
            polygon.push_back(points[atom]);
        atoms.lookUp(boxAround(polygon, 0.0), [&](unsigned i) {
            faults += std::find(ring.begin(), ring.end(), i) == ring.end() && insidePolygon(points[i], polygon);
        });
    }

    // Bonds filed by their boxes: each crossing pair is counted once, by the later bond.
    Grid filed(bondLength, bonds.size());
    std::vector<unsigned> lastSeen(bonds.size(), 0);
    for (unsigned k = 0; k < bonds.size(); ++k) {
        const auto [a, b] = bonds[k];
        filed.lookUp(bondBoxes[k], [&](unsigned m) {
            if (lastSeen[m] == k + 1)
                return;
            lastSeen[m] = k + 1;
            const auto [c, d] = bonds[m];
            const Box &p = bondBoxes[k], &q = bondBoxes[m];
            if (a == c || a == d || b == c || b == d || q.x0 > p.x1 || p.x0 > q.x1 || q.y0 > p.y1 || p.y0 > q.y1)
                return;
            faults += segmentsCross(points[a], points[b], points[c], points[d]);
        });
        filed.add(k, bondBoxes[k]);
    }
    return faults;
}

} // namespace dravone
