/*
 * Turns InChI texts into drawings and judges them by their coordinates and bonds: bond lengths,
 * the wedge at a stereocentre and the side on which substituents lie. side and drawnCis read the
 * double bond geometry back from the drawing, and texts that are no valid InChI must give nothing.
 */
#include "chem/document_from_inchi.h"

#include "model/graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace dravone;

namespace {

// The part "/t2-/m0/s1" fixes the configuration of the one stereocentre, hence the single wedge
// expected below.
constexpr const char* kLAlanine = "InChI=1S/C3H7NO2/c1-2(4)3(5)6/h2H,4H2,1H3,(H,5,6)/t2-/m0/s1";

// Which side of the line through atoms a and b atom c lies on (+1 or -1).
int side(const Document& doc, int a, int b, int c)
{
    // The sign of a cross product: for a (0,0), b (1,0) and c (0,1) it is 1. A point on the line
    // itself counts as -1.
    const Atom& p = doc.atoms[a];
    const Atom& q = doc.atoms[b];
    const Atom& r = doc.atoms[c];
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x) > 0 ? 1 : -1;
}

// Whether the two carbons on the ends of the double bond of a drawn 2-butene lie on the same
// side of it.
bool drawnCis(const Document& doc)
{
    const auto dbl = std::find_if(doc.bonds.begin(), doc.bonds.end(),
                                  [](const Bond& bond) { return bond.order == 2; });
    EXPECT_NE(dbl, doc.bonds.end());
    // The end's neighbour other than its double bond partner. In 2-butene both ends have one, so
    // -1 does not reach side().
    auto substituent = [&](int atom, int other) {
        for (int n : neighbours(doc, atom))
            if (n != other)
                return n;
        return -1;
    };
    // Both calls take the line in the same direction, otherwise their signs could not be compared.
    return side(doc, dbl->a, dbl->b, substituent(dbl->a, dbl->b)) ==
           side(doc, dbl->a, dbl->b, substituent(dbl->b, dbl->a));
}

} // namespace

TEST(DocumentFromInchi, AlanineIsLaidOutWithAWedgeAtItsCentre)
{
    const std::optional<Document> doc = documentFromInchi(kLAlanine);
    ASSERT_TRUE(doc);
    std::vector<int> z;
    for (const Atom& atom : doc->atoms)
        z.push_back(atom.z);
    std::sort(z.begin(), z.end());
    EXPECT_EQ(z, (std::vector<int>{6, 6, 6, 7, 8, 8})); // hydrogens stay implicit
    int wedged = 0;
    for (const Bond& bond : doc->bonds) {
        const Atom& a = doc->atoms[bond.a];
        const Atom& b = doc->atoms[bond.b];
        EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y), kBondLength, 1e-6);
        // Either kind will do, since which one is right depends on how the molecule is turned on
        // the page.
        if (bond.stereo == BondStereo::Wedge || bond.stereo == BondStereo::Hash) {
            ++wedged;
            EXPECT_EQ(neighbours(*doc, bond.a).size(), 3u) << "the narrow end is the centre";
        }
    }
    EXPECT_EQ(wedged, 1);
}

TEST(DocumentFromInchi, DoubleBondIsDrawnInItsGeometry)
{
    // The two texts differ only in the last sign: minus is cis, plus is trans.
    const std::optional<Document> cis = documentFromInchi("InChI=1S/C4H8/c1-3-4-2/h3-4H,1-2H3/b4-3-");
    const std::optional<Document> trans = documentFromInchi("InChI=1S/C4H8/c1-3-4-2/h3-4H,1-2H3/b4-3+");
    ASSERT_TRUE(cis && trans);
    EXPECT_TRUE(drawnCis(*cis));
    EXPECT_FALSE(drawnCis(*trans));
}

TEST(DocumentFromInchi, RefusedInchiGivesNothing)
{
    // An empty text, a SMILES, a bare prefix and a malformed layer.
    for (const char* text : {"", "CCO", "InChI=1S/", "InChI=1S/C2H6O/c1-2-3/h3H,2H2,1H3/q+9/zz"})
        EXPECT_FALSE(documentFromInchi(text)) << text;
}
