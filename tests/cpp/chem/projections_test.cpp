#include "chem/projections.h"

#include "chem/identifiers.h"

#include "model/graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace dravone;

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

// A centre atom 0 with four neighbours at the given angles (degrees, y down), each 14.4 points
// away and bonded from the centre with the given styles.
Document cross(const std::vector<double>& angles,
               const std::vector<BondStereo>& styles = std::vector<BondStereo>(4))
{
    Document doc;
    addAtom(doc, 0, 0, 6);
    for (std::size_t i = 0; i < angles.size(); ++i) {
        const double t = angles[i] * kDegree;
        const int n = addAtom(doc, kBondLength * std::cos(t), kBondLength * std::sin(t), 6);
        addBond(doc, 0, n, 1, styles[i]);
    }
    return doc;
}

// A flattened hexagon `height` points high and 100 wide, atoms 0 to 5 round the ring (0 at
// the left corner, 1 and 2 along the top, 3 at the right, 4 and 5 along the bottom), with the
// bottom edge 4-5 drawn bold.
Document haworthRing(double height)
{
    Document doc;
    const QPointF corners[] = {{0, height / 2}, {30, 0},      {70, 0},
                               {100, height / 2}, {70, height}, {30, height}};
    for (QPointF p : corners)
        addAtom(doc, p.x(), p.y(), 6);
    for (int i = 0; i < 6; ++i)
        addBond(doc, i, (i + 1) % 6, 1, i == 4 ? BondStereo::Bold : BondStereo::None);
    return doc;
}

// The drawing with its projections rewritten, or as it is when it holds none.
Document normalized(const Document& doc)
{
    return normalizeProjections(doc).value_or(doc);
}

// A cross whose centre an automatic layout placed.
Document laidOutCross()
{
    Document doc = cross({0, 90, 180, 270});
    doc.atoms[0].laidOut = true;
    return doc;
}

int addSubstituent(Document& doc, int ringAtom, double dx, double dy, int z = 8)
{
    const Atom& k = doc.atoms[ringAtom];
    const int m = addAtom(doc, k.x + dx, k.y + dy, z);
    addBond(doc, m, ringAtom, 1); // drawn from the substituent, so re-orienting shows
    return m;
}

QPointF pos(const Document& doc, int atom)
{
    return {doc.atoms[atom].x, doc.atoms[atom].y};
}

} // namespace

TEST(FischerCross, HorizontalBondsBecomeWedgesFromTheCentre)
{
    Document doc = cross({0, 90, 180, 270});
    std::swap(doc.bonds[2].a, doc.bonds[2].b); // the left bond drawn toward the centre
    const Document drawn = doc;
    const Document result = normalized(doc);
    EXPECT_EQ(doc, drawn);
    for (int k : {0, 2}) {
        EXPECT_EQ(result.bonds[k].a, 0);
        EXPECT_EQ(result.bonds[k].b, k + 1);
        EXPECT_EQ(result.bonds[k].stereo, BondStereo::Wedge);
    }
    for (int k : {1, 3})
        EXPECT_EQ(result.bonds[k], doc.bonds[k]);
    EXPECT_EQ(result.atoms, doc.atoms);
}

TEST(FischerCross, NonCrossesAreLeftAlone)
{
    const BondStereo none = BondStereo::None;
    struct Case {
        const char* name;
        Document doc;
    };
    const Case cases[] = {
        {"tilted by 5 degrees", cross({5, 95, 185, 275})},
        {"one bond already hashed", cross({0, 90, 180, 270}, {none, none, BondStereo::Hash, none})},
        {"one bond already wedged", cross({0, 90, 180, 270}, {BondStereo::Wedge, none, none, none})},
        {"three near-horizontal", cross({0, 2, 180, 270})},
        {"three neighbours", cross({0, 90, 180})},
        {"centre placed by a layout", laidOutCross()},
    };
    // With no cross and no bold bond the drawing stands as drawn, uncopied.
    for (const Case& c : cases)
        EXPECT_FALSE(normalizeProjections(c.doc).has_value()) << c.name;
}

TEST(FischerCross, WithinFourDegreesCounts)
{
    const Document result = normalized(cross({3.9, 93.9, 183.9, 273.9}));
    EXPECT_EQ(result.bonds[0].stereo, BondStereo::Wedge);
    EXPECT_EQ(result.bonds[2].stereo, BondStereo::Wedge);
    EXPECT_EQ(result.bonds[1].stereo, BondStereo::None);
}

TEST(HaworthRing, UpAndDownSubstituentsSpreadOutwardOnWedgeAndHash)
{
    Document doc = haworthRing(40);
    const int oh = addSubstituent(doc, 3, 0, -kBondLength); // above the right corner
    const int h = addSubstituent(doc, 3, 0, kBondLength, 1); // below it
    const Document drawn = doc;
    const Document result = normalized(doc);
    EXPECT_EQ(doc, drawn);

    // The right corner lies straight right of the ring centre (50, 20): outward is (1, 0).
    const QPointF k = pos(doc, 3);
    const QPointF up = k + kBondLength * QPointF(std::cos(25 * kDegree), std::sin(25 * kDegree));
    const QPointF down = k + kBondLength * QPointF(std::cos(25 * kDegree), -std::sin(25 * kDegree));
    EXPECT_NEAR(pos(result, oh).x(), up.x(), 1e-9);
    EXPECT_NEAR(pos(result, oh).y(), up.y(), 1e-9);
    EXPECT_NEAR(pos(result, h).x(), down.x(), 1e-9);
    EXPECT_NEAR(pos(result, h).y(), down.y(), 1e-9);
    const Bond& wedge = result.bonds[bondBetween(result, 3, oh)];
    EXPECT_EQ(wedge.a, 3);
    EXPECT_EQ(wedge.stereo, BondStereo::Wedge);
    const Bond& hash = result.bonds[bondBetween(result, 3, h)];
    EXPECT_EQ(hash.a, 3);
    EXPECT_EQ(hash.stereo, BondStereo::Hash);
    EXPECT_EQ(result.bonds[4].stereo, BondStereo::Bold); // the front edge stays bold
}

TEST(HaworthRing, SingleSubstituentPointsStraightOutward)
{
    Document doc = haworthRing(40);
    const int oh = addSubstituent(doc, 4, 0, kBondLength); // below a front atom
    const Document result = normalized(doc);
    // Ring atom 4 at (70, 40), centre (50, 20): outward is down-right at 45 degrees.
    const QPointF expected = pos(doc, 4) + kBondLength * QPointF(std::sqrt(0.5), std::sqrt(0.5));
    EXPECT_NEAR(pos(result, oh).x(), expected.x(), 1e-9);
    EXPECT_NEAR(pos(result, oh).y(), expected.y(), 1e-9);
    EXPECT_EQ(result.bonds[bondBetween(result, 4, oh)].stereo, BondStereo::Hash);
    EXPECT_EQ(result.bonds[bondBetween(result, 4, oh)].a, 4);
}

TEST(HaworthRing, DrawingsThatAreNoHaworthRingAreLeftAlone)
{
    struct Case {
        const char* name;
        Document doc;
    };
    std::vector<Case> cases;

    Document tall = haworthRing(80); // 80 > 0.75 x 100
    addSubstituent(tall, 3, 0, -kBondLength);
    cases.push_back({"ring too high", tall});

    Document twoUp = haworthRing(40);
    addSubstituent(twoUp, 3, -2, -kBondLength);
    addSubstituent(twoUp, 3, 2, -kBondLength);
    cases.push_back({"two substituents above one atom", twoUp});

    Document plain = haworthRing(40);
    plain.bonds[4].stereo = BondStereo::None;
    addSubstituent(plain, 3, 0, -kBondLength);
    cases.push_back({"no bold bond", plain});

    for (int size : {4, 7}) {
        Document ring;
        for (int i = 0; i < size; ++i) {
            const double t = 2 * std::numbers::pi * i / size;
            addAtom(ring, 50 * std::cos(t), 10 * std::sin(t), 6);
        }
        for (int i = 0; i < size; ++i)
            addBond(ring, i, (i + 1) % size, 1, i == 0 ? BondStereo::Bold : BondStereo::None);
        addSubstituent(ring, 0, 0, -kBondLength);
        cases.push_back({size == 4 ? "four-membered ring" : "seven-membered ring", ring});
    }

    for (const Case& c : cases)
        EXPECT_EQ(normalized(c.doc), c.doc) << c.name;
}

TEST(HaworthRing, BoldBondOfAFusedSystemUsesItsSmallestRing)
{
    // The bold bond 4-5 is shared by the flat six-ring and a seven-ring running below it: the
    // search finds the six-ring and turns its substituent.
    Document doc = haworthRing(40);
    int previous = 4;
    for (QPointF p : {QPointF(100, 70), QPointF(110, 100), QPointF(50, 120), QPointF(-10, 100),
                      QPointF(0, 70)}) {
        const int next = addAtom(doc, p.x(), p.y(), 6);
        addBond(doc, previous, next, 1);
        previous = next;
    }
    addBond(doc, previous, 5, 1);
    const int oh = addSubstituent(doc, 1, 0, -kBondLength);
    const Document result = normalized(doc);
    EXPECT_EQ(result.bonds[bondBetween(result, 1, oh)].stereo, BondStereo::Wedge);
}

TEST(BoldBond, InNoRingItIsAWedgeFromItsFirstAtom)
{
    // A carbon 1 with a bold bond to a methyl, an oxygen, a fluorine and a chlorine (no Fischer
    // cross): the centre is read as the same drawing with a wedge, and nothing else changes.
    Document bold;
    for (int i = 0; i < 3; ++i)
        addAtom(bold, 14.4 * i, 0, i == 2 ? 8 : 6);
    addBond(bold, 1, 0, 1, BondStereo::Bold);
    addBond(bold, 1, 2, 1);
    addSubstituent(bold, 1, -7.2, -12.5, 9);
    addSubstituent(bold, 1, 7.2, 12.5, 17);
    Document wedge = bold;
    wedge.bonds[0].stereo = BondStereo::Wedge;
    EXPECT_EQ(normalized(bold), wedge);
    const std::string smiles = smilesOf(bold);
    EXPECT_NE(smiles.find('@'), std::string::npos) << smiles;
    EXPECT_EQ(smiles, smilesOf(wedge));
    // Drawn from the methyl, the wedge starts there and the centre states nothing.
    std::swap(bold.bonds[0].a, bold.bonds[0].b);
    EXPECT_EQ(smilesOf(bold).find('@'), std::string::npos);
}
