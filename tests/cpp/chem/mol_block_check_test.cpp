/*
 * Checks a quick scan of MOL block text that yields zero-based bond pairs, a count of atoms that
 * may be dummies, and sometimes a refusal. The table runs V2000 and V3000 text through the scan
 * alone and compares all three results. The second test damages a good V3000 block to provoke a
 * refusal from the scan, and the last goes through the full reader to check a limit on size and
 * chain length. Bonds that cannot be read are reported as unknown, which is not the same as a
 * refusal.
 */
#include "chem/mol_block_check.h"
#include "chem/molecule_to_document.h"
#include "chem/structure_limits.h"

#include "mol_block.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace dravone;
using dravone::test::molBlock;

namespace {

using Pairs = std::vector<std::pair<int, int>>;

// The ids 7, 3 and 12 are neither sorted nor contiguous, so they must be turned into positions 0,
// 1 and 2 in file order. The bonds 7-3 and 7-12 then become {0, 1} and {0, 2}.
const std::string kV3000 = "\n  test\n\n  0  0  0     0  0            999 V3000\n"
                           "M  V30 BEGIN CTAB\n"
                           "M  V30 COUNTS 3 2 0 0 0\n"
                           "M  V30 BEGIN ATOM\n"
                           "M  V30 7 C 0 0 0 0\n"
                           "M  V30 3 R# 1.5 0 0 0 RGROUPS=(1 1)\n"
                           "M  V30 12 Cl 3 0 0 0\n"
                           "M  V30 END ATOM\n"
                           "M  V30 BEGIN BOND\n"
                           "M  V30 1 1 7 3\n"
                           "M  V30 2 1 7 12\n"
                           "M  V30 END BOND\n"
                           "M  V30 END CTAB\n"
                           "M  END\n";

} // namespace

TEST(MolBlockLook, FindsTheBondsAndTheAtomsThatMayBeStars)
{
    struct Case {
        const char* name;
        std::string block;
        // Pairs keep the file's bond order and direction, so a bond line "3 2" gives {2, 1}.
        // Absent means unknown, unlike an empty list.
        std::optional<Pairs> bonds;
        // May exceed the number of atoms: the case with atom list and R-group lines has two
        // carbons and expects 3.
        std::int64_t possibleDummies;
    };
    const Case cases[] = {
        {"elements only", molBlock({{0, 0, "C"}, {1.5, 0, "N"}, {3, 0, "Cl"}}, {{1, 2, 1, 0}, {3, 2, 1, 0}}),
         Pairs{{0, 1}, {2, 1}}, 0},
        {"a star, a query atom and an R group",
         molBlock({{0, 0, "*"}, {1.5, 0, "A"}, {3, 0, "R#"}, {4.5, 0, "C"}}, {{1, 2, 1, 0}}), Pairs{{0, 1}}, 3},
        {"atom list and R-group lines count too",
         molBlock({{0, 0, "C"}, {1.5, 0, "C"}}, {{1, 2, 1, 0}},
                  "M  ALS   1  2 F    N   O   \nM  RGP  2   1   1   2   2\n"),
         Pairs{{0, 1}}, 3},
        {"a bond line that cannot be read leaves the bonds unknown",
         "\n  test\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
         "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
         "    1.5000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
         "  x  2  1  0\nM  END\n",
         std::nullopt, 0},
        {"V3000: atom ids become positions, and the R group counts", kV3000, Pairs{{0, 1}, {0, 2}}, 1},
        {"V3000: ids of any size or sign, bond lines with properties",
         "\n  test\n\n  0  0  0     0  0            999 V3000\n"
         "M  V30 BEGIN CTAB\nM  V30 COUNTS 3 2 0 0 0\nM  V30 BEGIN ATOM\n"
         "M  V30 100000 C 0 0 0 0\nM  V30 -4 O 1.5 0 0 0 CHG=-1\nM  V30 0 N 3 0 0 0\nM  V30 END ATOM\n"
         "M  V30 BEGIN BOND\nM  V30 1 1 -4 100000 CFG=1\nM  V30 2 2 0 -4\nM  V30 END BOND\n"
         "M  V30 END CTAB\nM  END\n",
         Pairs{{1, 0}, {2, 1}}, 0},
    };
    for (const Case& c : cases) {
        const MolBlockLook look = lookAtMolBlock(c.block, kMaxStructureAtoms);
        // None of the table's blocks is refused, not even the one with the unreadable bond line.
        EXPECT_FALSE(look.refusal) << c.name << ": " << look.refusal.value_or("");
        EXPECT_EQ(look.bonds, c.bonds) << c.name;
        EXPECT_EQ(look.possibleDummies, c.possibleDummies) << c.name;
    }
}

TEST(MolBlockLook, ADanglingBondIsStillRefusedWhenAtomIdsRepeat)
{
    // Renaming atom 12 to 7 leaves two atoms with id 7, while the second bond still names 12.
    // Three atom lines remain, so counting atoms alone would not reveal the dangling bond.
    std::string block = kV3000;
    block.replace(block.find("M  V30 12 Cl"), 12, "M  V30 7 Cl");
    const MolBlockLook look = lookAtMolBlock(block, kMaxStructureAtoms);
    ASSERT_TRUE(look.refusal);
    EXPECT_EQ(*look.refusal, "a bond names an atom the block does not have, or the same atom twice");
}

TEST(MolBlockLook, AChainBeyondThePerceptionLimitIsStillRefused)
{
    // Its bonds, as the look reads them, exceed the limit: the block is read unsanitised first,
    // and the check on that reading refuses it before sanitisation takes its time.
    std::string block = "\n  test\n\n  0  0  0     0  0            999 V3000\nM  V30 BEGIN CTAB\n"
                        "M  V30 COUNTS 1300 1299 0 0 0\nM  V30 BEGIN ATOM\n";
    // The y coordinate alternates between 0 and 0.75, which draws the chain as a zigzag.
    for (int i = 1; i <= 1300; ++i)
        block += "M  V30 " + std::to_string(i) + " C " + std::to_string(1.3 * i) + " " +
                 std::to_string((i % 2) * 0.75) + " 0 0\n";
    block += "M  V30 END ATOM\nM  V30 BEGIN BOND\n";
    for (int i = 1; i < 1300; ++i)
        block += "M  V30 " + std::to_string(i) + " 1 " + std::to_string(i) + " " + std::to_string(i + 1) + "\n";
    block += "M  V30 END BOND\nM  V30 END CTAB\nM  END\n";
    // The chain is measured in bonds: 1300 atoms x 1299^2 = 2,193,621,300, just over the limit,
    // although 1300 atoms alone are few enough.
    EXPECT_EQ(readMolBlock(block).reason,
              "structure too long to perceive: atoms x (longest chain)^2 is 2,193,621,300, at most 2,000,000,000");
}
