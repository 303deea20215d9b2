/*
 * Reads structures with many dummy atoms and checks which are refused, through both the SMILES and
 * the MOL block reader. In SMILES, ring stars matter only when their own fragment also holds
 * aromatic atoms: thirty stars pass in a chain, in a ring without aromatic atoms or in a separate
 * fragment, while eleven in a ring fused to benzene do not. MOL blocks reach the same kind of
 * limit with query atoms inside one aromatic ring. Each test pairs cases that must read with cases
 * that must fail.
 */
#include "chem/kekule_guard.h"
#include "chem/molecule_to_document.h"

#include "mol_block.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace dravone;
using dravone::test::molBlock;

namespace {

// Found by fuzzing the SMILES reader: thirty stars in a ring beside aromatic atoms that have
// no Kekulé structure. RDKit retried every subset of the stars: hours.
const std::string kFuzzerRingOfStars =
    "C3CS2******************************cccC1cc1Scc1ccccc1Scc1cc1Scc1Scc1cc1Scc1cccc1Scc*CC1c~"
    "Sc2.SC~CC2CC2CC2CS3CCC~2CScCC2CS3CCC2cS3CCCCooooCoooo";

std::string stars(int count)
{
    return std::string(std::size_t(count), '*');
}

// A ring of `size` atoms, all joined by aromatic bonds, whose first `queries` atoms are "A".
std::string aromaticRingBlock(int size, int queries)
{
    std::vector<dravone::test::BlockAtom> atoms;
    std::vector<dravone::test::BlockBond> bonds;
    for (int i = 0; i < size; ++i) {
        atoms.push_back({1.5 * std::cos(6.283 * i / size), 1.5 * std::sin(6.283 * i / size),
                         i < queries ? "A" : "C"});
        // Bond ends are 1-based and the modulo closes the ring: for size 6, i = 5 gives the bond
        // 6-1. Order 4 is the aromatic bond type.
        bonds.push_back({i + 1, (i + 1) % size + 1, 4, 0});
    }
    return molBlock(atoms, bonds);
}

} // namespace

TEST(KekuleGuard, RingStarsBesideAromaticAtomsAreCountedPerFragment)
{
    struct Case {
        const char* name;
        std::string smiles;
        bool reads;
    };
    const Case cases[] = {
        {"fuzzer's ring of stars", kFuzzerRingOfStars, false},
        {"fuzzer's case cut down to seventeen stars",
         "C32" + stars(17) + "C1cc1Sccc1CC1~c22CC22CS322S3C2S3C", false},
        {"ring of the most stars beside benzene", "c1ccc2c(c1)" + stars(10) + "2", true},
        {"one star more", "c1ccc2c(c1)" + stars(11) + "2", false},
        {"stars in a chain between aromatic rings", "c1ccccc1" + stars(30) + "c1ccccc1", true},
        {"ring of stars with nothing aromatic", "C1" + stars(30) + "1", true},
        {"ring of stars in another fragment", "c1ccccc1.C1" + stars(30) + "1", true},
        {"star in an aromatic ring", "c1cc*cc1", true},
    };
    // One clock covers all the cases together, so a single slow one fails the time bound below.
    QElapsedTimer timer;
    timer.start();
    for (const Case& c : cases)
        EXPECT_EQ(documentFromSmiles(c.smiles).has_value(), c.reads) << c.name;
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(timer.elapsed(), 2000) << "milliseconds";
#endif
}

TEST(KekuleGuard, QueryAtomsInAnAromaticRingOfAMolBlock)
{
    EXPECT_TRUE(documentFromMolBlock(aromaticRingBlock(6, 2)));
    // Both large rings have fourteen atoms, so only the one extra query atom can change the
    // outcome.
    EXPECT_TRUE(documentFromMolBlock(aromaticRingBlock(14, kMaxAromaticRingDummies)));
    EXPECT_FALSE(documentFromMolBlock(aromaticRingBlock(14, kMaxAromaticRingDummies + 1)));
}
