#include "render/annotations.h"

#include "model/graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace dravone;

namespace {

void expectNear(QPointF actual, QPointF expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance) << "x";
    EXPECT_NEAR(actual.y(), expected.y(), tolerance) << "y";
}

double angleOf(QPointF v) { return std::atan2(v.y(), v.x()); }

// Smallest angle between two directions.
double angleBetween(QPointF u, QPointF v)
{
    return std::abs(std::remainder(angleOf(u) - angleOf(v), 2 * std::numbers::pi));
}

} // namespace

TEST(MarkDirections, AvoidBondsHydrogensAndCharge)
{
    const double h = std::sqrt(0.5);
    // An isolated atom: up, then down.
    Document lone;
    addAtom(lone, 0, 0, 6);
    lone.atoms[0].radicals = 2;
    const auto twoRadicals = markDirections(lone, 0, 2, {});
    ASSERT_EQ(twoRadicals.size(), 2u);
    expectNear(twoRadicals[0], {0, -1});
    expectNear(twoRadicals[1], {0, 1});

    // A charged atom never puts a mark on its upper-right charge.
    lone.atoms[0].charge = 1;
    for (QPointF direction : markDirections(lone, 0, 4, {}))
        EXPECT_GT(angleBetween(direction, {h, -h}), 0.5);

    // The written hydrogens of a labelled atom occupy their side, unless hydrogens are hidden.
    Document water;
    addAtom(water, 0, 0, 8);
    const AtomLabelState hydrogensRight{true, 2, HydrogenSide::right};
    expectNear(markDirections(water, 0, 1, hydrogensRight)[0], {-1, 0});
    water.hideImplicitH = true;
    expectNear(markDirections(water, 0, 2, hydrogensRight)[1], {0, 1});
    const AtomLabelState noHydrogens{true, 0, HydrogenSide::right};
    water.hideImplicitH = false;
    expectNear(markDirections(water, 0, 2, noHydrogens)[1], {0, 1});
}

TEST(MarkDirections, CarbonylOxygenPairsAwayFromTheBond)
{
    // O bonded to a carbon on its left: the pairs go right, then up.
    Document doc;
    addAtom(doc, 0, 0, 6);
    addAtom(doc, kBondLength, 0, 8);
    addBond(doc, 0, 1, 2);
    const auto directions = markDirections(doc, 1, 2, AtomLabelState{true, 0, HydrogenSide::right});
    ASSERT_EQ(directions.size(), 2u);
    expectNear(directions[0], {1, 0});
    expectNear(directions[1], {0, -1});
}
