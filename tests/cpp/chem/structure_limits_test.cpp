// The structure limits measure the work RDKit would do: atoms x (longest chain)^2 for its stereo
// perception, the size of each piece for its layout.
#include "chem/molecule_to_document.h"
#include "chem/structure_limits.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace dravone;

namespace {

// Bonds of an unbranched path over the atoms offset to offset + atoms - 1, one fewer than its
// atoms; a single atom gives none. The offset lets several pieces share one numbering.
std::vector<std::pair<int, int>> chain(int atoms, int offset = 0)
{
    std::vector<std::pair<int, int>> bonds;
    for (int i = 1; i < atoms; ++i)
        bonds.emplace_back(offset + i - 1, offset + i);
    return bonds;
}

// The separator goes only between units, so a "." never leads or trails the SMILES.
std::string repeated(const std::string& unit, int count, const std::string& separator = "")
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? separator : "") + unit;
    return text;
}

} // namespace

TEST(StructureLimits, PerceptionWorkIsAtomsTimesTheLongestPathSquared)
{
    std::vector<std::pair<int, int>> star; // a centre with 100 arms of 2 bonds: paths of 4
    for (int arm = 0; arm < 100; ++arm) {
        star.emplace_back(0, 1 + 2 * arm);
        star.emplace_back(1 + 2 * arm, 2 + 2 * arm);
    }
    // Closing the chain with bond 9-0 drops the greatest distance from 9 bonds to 5, giving 10 x
    // 25 = 250: distance is counted along the shortest way.
    std::vector<std::pair<int, int>> ring = chain(10);
    ring.emplace_back(9, 0);
    std::vector<std::pair<int, int>> pieces = chain(5);
    // The second piece takes atoms 5 to 34. Its longest path has 29 bonds, and that square is
    // multiplied by all 35 atoms, not just its own 30.
    for (const auto& bond : chain(30, 5))
        pieces.push_back(bond);
    struct Case {
        const char* name;
        std::size_t atoms;
        std::vector<std::pair<int, int>> bonds;
        std::int64_t work;
    };
    // In the last case only bond 0-1 joins two existing atoms, which leaves 2 x 1 squared = 2.
    const Case cases[] = {
        {"a lone atom", 1, {}, 0},
        {"a chain of 1,000", 1000, chain(1000), 1000LL * 999 * 999},
        {"a star: short paths however many atoms", 201, star, 201 * 16},
        {"a ring: the farthest atom is half way round", 10, ring, 10 * 25},
        {"the longest piece counts, with every atom", 35, pieces, 35 * 29 * 29},
        {"bonds naming missing atoms are ignored", 2, {{0, 1}, {0, 7}, {-1, 1}}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(perceptionWork(c.atoms, c.bonds), c.work) << c.name;
}

TEST(StructureLimits, RefusalsNameTheLimitAndTheNumberFound)
{
    struct Case {
        const char* name;
        std::string smiles;
        std::string reason; // empty when read
    };
    // The layout cases must pass the perception limit first: the 1,601-atom piece has a longest
    // path of 801 bonds, about 1.03 billion in work. Four pieces of 1,001 atoms are each below
    // 1,500, yet count together as 1,589, the cube root of 4 x 1,001 cubed. The 300 small pieces
    // hold 1,800 atoms and are still read, so the total alone does not decide. The NUL case passes
    // its length explicitly, as the string would otherwise end at a valid "CCO".
    const Case cases[] = {
        {"a chain of 300 carbons", std::string(300, 'C'), ""},
        {"a chain of 1,300 carbons", std::string(1300, 'C'),
         "structure too long to perceive: atoms x (longest chain)^2 is 2,193,621,300, at most 2,000,000,000"},
        {"10,000 atoms in pieces", repeated("[He]", 10000, "."), ""},
        {"10,001 atoms", repeated("[He]", 10001, "."), "structure too large: 10,001 atoms, at most 10,000"},
        {"one piece too large to lay out", "C" + repeated("C(C)", 800),
         "structure too large to lay out: 1,601 atoms other than hydrogen in one piece, at most 1,500"},
        {"pieces that together take too long to lay out", repeated("C" + repeated("C(C)", 500), 4, "."),
         "structure too large to lay out: its pieces take the work of one piece of 1,589 atoms other "
         "than hydrogen, at most 1,500"},
        {"many pieces laid out one by one", repeated("CCCCCC", 300, "."), ""},
        {"a NUL inside", std::string("CCO\0CC", 6), "the SMILES holds a NUL character"},
        {"not SMILES", "C1CC(", "not a valid SMILES"},
    };
    for (const Case& c : cases) {
        const ReadResult<Document> result = readSmiles(c.smiles);
        EXPECT_EQ(result.reason, c.reason) << c.name;
        // A value and a reason exclude each other: a document comes back exactly when the reason
        // is empty.
        EXPECT_EQ(result.value.has_value(), c.reason.empty()) << c.name;
    }
}

TEST(StructureLimits, PiecesLaidOutOneByOneKeepTheirAtomOrderAndBondLengths)
{
    // The five CCO pieces take atoms 0 to 14 and the rings start at 15, so the first nitrogen
    // follows six ring carbons at index 21.
    const std::string smiles = repeated("CCO", 5, ".") + "." + repeated("c1ccccc1N", 5, ".");
    const std::optional<Document> doc = documentFromSmiles(smiles);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->atoms.size(), 50u);
    EXPECT_EQ(doc->atoms[2].z, 8);  // the first oxygen, where the SMILES has it
    EXPECT_EQ(doc->atoms[21].z, 7); // the first nitrogen
    for (const Bond& bond : doc->bonds) {
        const double dx = doc->atoms[bond.a].x - doc->atoms[bond.b].x;
        const double dy = doc->atoms[bond.a].y - doc->atoms[bond.b].y;
        EXPECT_NEAR(std::hypot(dx, dy), kBondLength, 0.5);
    }
    // No two pieces overlap: every atom keeps a bond length's distance from atoms of other pieces.
    for (std::size_t i = 0; i < doc->atoms.size(); ++i) {
        // Starting at i + 1 tests each pair once. Pairs within a piece are included too; bonded
        // atoms pass because they lie about a full bond length apart, twice the threshold.
        for (std::size_t j = i + 1; j < doc->atoms.size(); ++j) {
            const double d = std::hypot(doc->atoms[i].x - doc->atoms[j].x, doc->atoms[i].y - doc->atoms[j].y);
            EXPECT_GT(d, 0.5 * kBondLength) << i << " " << j;
        }
    }
}
