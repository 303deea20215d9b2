// A ring listed among the circle overrides while circles are off is circled even where RDKit
// perceives no aromaticity: its input drew it delocalised.
#include "chem/perception.h"
#include "model/graph.h"
#include "render/aromatic_rings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace dravone;

namespace {

std::vector<std::vector<int>> circled(const Document& doc)
{
    return circledRings(doc, perceive(doc, {.aromaticRings = true}));
}

} // namespace

TEST(AromaticCircles, ListedRingIsCircledWhateverItsChemistryWhileCirclesAreOff)
{
    // A cyclopentane ring (not aromatic) and a cyclohexane ring beside it.
    Document doc;
    for (int size : {5, 6}) {
        const int first = int(doc.atoms.size());
        for (int i = 0; i < size; ++i) {
            const double angle = 2 * std::numbers::pi * i / size;
            addAtom(doc, 60.0 * (size - 5) + 12 * std::cos(angle), 12 * std::sin(angle), 6);
        }
        for (int i = 0; i < size; ++i)
            addBond(doc, first + i, first + (i + 1) % size, 1);
    }
    EXPECT_TRUE(circled(doc).empty());
    doc.aromaticCircleOverrides = {{0, 1, 2, 3, 4}};
    const auto rings = circled(doc);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(circledRingBonds(doc, rings), (std::set<int>{0, 1, 2, 3, 4}));
    // With circles on, the listed ring is the one left without: and no other ring gains one.
    doc.aromaticCircles = true;
    EXPECT_TRUE(circled(doc).empty());
}
