#include "model/graph.h"

#include <gtest/gtest.h>

using namespace dravone;

// Appending many small documents one after another (an SD file of thousands of records laid
// out on a grid) must grow the atom and bond storage geometrically; reallocating on every call
// copies everything appended so far each time and makes the loop quadratic.
TEST(AppendGrowth, RepeatedAppendsReallocateLogarithmicallyOften)
{
    Document part;
    addAtom(part, 0, 0, 6);
    addAtom(part, 14.4, 0, 8);
    addBond(part, 0, 1, 1);

    Document whole;
    int atomMoves = 0;
    int bondMoves = 0;
    for (int i = 0; i < 2000; ++i) {
        const std::size_t atomCapacity = whole.atoms.capacity();
        const std::size_t bondCapacity = whole.bonds.capacity();
        append(whole, part, i * 30.0, 0);
        atomMoves += whole.atoms.capacity() != atomCapacity;
        bondMoves += whole.bonds.capacity() != bondCapacity;
    }
    ASSERT_EQ(whole.atoms.size(), 4000u);
    EXPECT_EQ(whole.bonds.back().a, 3998);
    EXPECT_LT(atomMoves, 40);
    EXPECT_LT(bondMoves, 40);
}
