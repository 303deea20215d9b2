#include "chem/layout_faults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace dravone;

namespace {

struct FaultCase {
    std::string name;
    std::vector<LayoutPoint> points;
    std::vector<std::pair<unsigned, unsigned>> bonds;
    std::size_t faults;
};

// A regular polygon of `n` atoms of side 1, centred on (cx, cy), its bonds in ring order from
// atom `first`.
void addRing(FaultCase& c, unsigned n, double cx, double cy)
{
    const unsigned first = static_cast<unsigned>(c.points.size());
    const double radius = 0.5 / std::sin(M_PI / n);
    for (unsigned k = 0; k < n; ++k)
        c.points.push_back({cx + radius * std::cos(2 * M_PI * k / n), cy + radius * std::sin(2 * M_PI * k / n)});
    for (unsigned k = 0; k < n; ++k)
        c.bonds.push_back({first + k, first + (k + 1) % n});
}

FaultCase ring(std::string name, unsigned n, std::vector<LayoutPoint> extra, std::size_t faults)
{
    FaultCase c{std::move(name), {}, {}, faults};
    addRing(c, n, 0.0, 0.0);
    c.points.insert(c.points.end(), extra.begin(), extra.end());
    return c;
}

std::vector<FaultCase> faultCases()
{
    std::vector<FaultCase> cases = {
        {"a chain", {{0, 0}, {1, 0}, {1.5, 0.87}}, {{0, 1}, {1, 2}}, 0},
        // Too close, and also within a quarter bond of the bond's end.
        {"two atoms 0.2 apart", {{0, 0}, {1, 0}, {1.2, 0}}, {{0, 1}}, 2},
        {"two atoms 0.35 apart", {{0, 0}, {1, 0}, {1.35, 0}}, {{0, 1}}, 0},
        {"an atom 0.2 from a bond's middle", {{0, 0}, {1, 0}, {0.5, 0.2}}, {{0, 1}}, 1},
        {"an atom 0.3 from a bond's middle", {{0, 0}, {1, 0}, {0.5, 0.3}}, {{0, 1}}, 0},
        {"two bonds that cross", {{0, 0}, {1, 1}, {0, 1}, {1, 0}}, {{0, 1}, {2, 3}}, 1},
        {"two bonds that meet at an atom", {{0, 0}, {1, 1}, {2, 0}}, {{0, 1}, {1, 2}}, 0},
        // A bond fifty lengths long crossing a short one: filed apart from the grid's cells.
        {"a long bond across a short one", {{-25, 0}, {25, 0.1}, {3, -0.5}, {3, 0.5}, {-10, 5}, {-9, 5}},
         {{0, 1}, {2, 3}, {4, 5}}, 1},
    };
    cases.push_back(ring("an empty hexagon", 6, {}, 0));
    cases.push_back(ring("an atom in a hexagon's middle", 6, {{0, 0}}, 1));
    cases.push_back(ring("an atom in an octagon's middle", 8, {{0, 0}}, 1));
    cases.push_back(ring("an atom in a nine-membered ring's middle", 9, {{0, 0}}, 0));
    // Two hexagons, the second half a bond right of the first and a little up: four atoms
    // inside the other ring, four on the other's bonds, two pairs of bonds crossing (counted so
    // by scripts/audit_pictures.py too).
    FaultCase over{"two hexagons laid over each other", {}, {}, 10};
    addRing(over, 6, 0.0, 0.0);
    addRing(over, 6, 0.5, 0.13);
    cases.push_back(over);
    return cases;
}

} // namespace

TEST(LayoutFaults, CountsEachKindOnSmallLayouts)
{
    for (const FaultCase& c : faultCases())
        EXPECT_EQ(countLayoutFaults(c.points, c.bonds, 1.0), c.faults) << c.name;
}

TEST(LayoutFaults, ScaleWithTheBondLength)
{
    for (FaultCase c : faultCases()) {
        for (LayoutPoint& p : c.points)
            p = {14.4 * p.x + 100.0, 14.4 * p.y - 50.0};
        EXPECT_EQ(countLayoutFaults(c.points, c.bonds, 14.4), c.faults) << c.name;
    }
}

TEST(LayoutFaults, ClosestDistanceOfTwoPoints)
{
    struct Case {
        const char* name;
        std::vector<LayoutPoint> points;
        std::optional<double> closest;
    } cases[] = {
        {"one point", {{0, 0}}, std::nullopt},
        {"a pair inside a bond length", {{0, 0}, {5, 0}, {0.3, 0.4}}, 0.5},
        {"all further apart than a bond length", {{0, 0}, {3, 4}, {-30, 0}}, 5.0},
        {"two on one point", {{1, 1}, {1, 1}}, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(closestDistance(c.points, 1.0), c.closest) << c.name;
}
