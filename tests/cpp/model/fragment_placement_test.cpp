#include "model/fragment_placement.h"

#include "model/graph.h"
#include "model/label_room.h"

#include <gtest/gtest.h>

using namespace dravone;

namespace {

// A chain of `length` carbons starting at (x, y), going right.
void addChain(Document& doc, double x, double y, int length)
{
    int previous = -1;
    for (int i = 0; i < length; ++i) {
        const int atom = addAtom(doc, x + 12.47 * i, y + (i % 2 ? 7.2 : 0.0), 6);
        if (previous >= 0)
            addBond(doc, previous, atom, 1);
        previous = atom;
    }
}

QRectF roomOfAtom(const Document& doc, int atom)
{
    return labelRoom(doc.atoms[atom], false, kDefaultLabelFontSize);
}

} // namespace

TEST(FragmentPlacement, LargestStaysAndTheOthersFollowToItsRightBySize)
{
    // A water (atom 0), a six-carbon chain (1-6) and a two-carbon chain (7-8), stacked on top of
    // each other as a layout might leave them.
    Document doc;
    addAtom(doc, 10, 10, 8);
    addChain(doc, 0, 0, 6);
    addChain(doc, 0, 5, 2);
    const Document placed = withFragmentsApart(doc);

    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(placed.atoms[i].x, doc.atoms[i].x) << "the parent stays";
        EXPECT_EQ(placed.atoms[i].y, doc.atoms[i].y);
    }
    const double parentRight = 5 * 12.47 + 2.0;
    // The ethane comes next (larger than the water), then the water, each spaced apart.
    const double ethaneLeft = std::min(placed.atoms[7].x, placed.atoms[8].x);
    EXPECT_NEAR(ethaneLeft - 2.0, parentRight + kFragmentSpacing, 1e-9);
    EXPECT_GT(placed.atoms[0].x, std::max(placed.atoms[7].x, placed.atoms[8].x));
    const double ethaneRight = std::max(placed.atoms[7].x, placed.atoms[8].x) + 2.0;
    EXPECT_NEAR(roomOfAtom(placed, 0).left(), ethaneRight + kFragmentSpacing, 1e-9);
    // Centred on the parent's line: its room runs from y = -2 to 7.2 + 2.
    EXPECT_NEAR(roomOfAtom(placed, 0).center().y(), 3.6, 1e-9);
    // Bonds and everything else are as they were.
    EXPECT_EQ(placed.bonds.size(), doc.bonds.size());
    EXPECT_EQ(placed.atoms.size(), doc.atoms.size());
}

TEST(FragmentPlacement, OneStructureComesBackAsItWas)
{
    Document doc;
    addChain(doc, 3, 4, 4);
    const Document placed = withFragmentsApart(doc);
    for (std::size_t i = 0; i < doc.atoms.size(); ++i) {
        EXPECT_EQ(placed.atoms[i].x, doc.atoms[i].x);
        EXPECT_EQ(placed.atoms[i].y, doc.atoms[i].y);
    }
}
