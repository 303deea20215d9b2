#include "chem/mol_block_parse.h"

#include "mol_block.h"

#include <GraphMol/FileParsers/FileParsers.h>
#include <GraphMol/RWMol.h>
#include <GraphMol/SmilesParse/SmilesWrite.h>
#include <RDGeneral/RDLog.h>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace dravone;
using dravone::test::BlockAtom;
using dravone::test::BlockBond;
using dravone::test::molBlock;

namespace {

// What a reading holds that the chirality from wedges decides or touches: each atom's tag,
// hydrogens and CIP label, each bond's direction and stereo, and the isomeric SMILES; or the
// message of the refusal.
std::string reading(bool ours, const std::string& block, bool sanitize)
{
    try {
        std::unique_ptr<RDKit::RWMol> mol(ours ? readMolBlockMolecule(block, sanitize).release()
                                               : RDKit::MolBlockToMol(block, sanitize, false, true));
        if (!mol)
            return "nothing";
        std::ostringstream out;
        for (const RDKit::Atom* atom : mol->atoms()) {
            std::string cip;
            atom->getPropIfPresent(RDKit::common_properties::_CIPCode, cip);
            out << atom->getChiralTag() << ',' << atom->getNumExplicitHs() << ',' << cip << ';';
        }
        for (const RDKit::Bond* bond : mol->bonds()) {
            // Unsanitised, RDKit's directions beside double bonds vary from run to run.
            if (sanitize)
                out << bond->getBondDir() << ',' << bond->getStereo() << ';';
        }
        if (sanitize)
            out << RDKit::MolToSmiles(*mol);
        return out.str();
    } catch (const std::exception& error) {
        return std::string("refused: ") + error.what();
    }
}

// Molecules of a few hundred bonds and more are read through the copies of each centre (fewer
// are left to RDKit's own pass): each case carries a tree of this many bonds beside it, every
// carbon with three branches, so that its paths stay short and its perception quick.
constexpr int kPadding = 320;

// The block of the atoms and bonds with the tree beside them.
std::string padded(std::vector<BlockAtom> atoms, std::vector<BlockBond> bonds, const std::string& extra = {})
{
    const int first = int(atoms.size()) + 1;
    for (int k = 0; k <= kPadding; ++k)
        atoms.push_back({10.0 + 1.5 * (k % 20), 10.0 + 1.5 * (k / 20), "C"});
    for (int k = 1; k <= kPadding; ++k)
        bonds.push_back({first + (k - 1) / 3, first + k, 1, 0});
    return molBlock(atoms, bonds, extra);
}

// A centre (atom 1) at the origin with neighbours around it; the bonds are given per case.
const std::vector<BlockAtom> kStar = {{0, 0, "C"}, {1, 0, "N"}, {-0.5, 0.87, "O"}, {-0.5, -0.87, "F"}, {0, 1.2, "Cl"}};
const std::vector<BlockAtom> kTrigonal = {{0, 0, "C"}, {1, 0, "N"}, {-0.5, 0.87, "O"}, {-0.5, -0.87, "C"}};

struct Case {
    const char* name;
    std::string block;
    bool refused = false; // RDKit refuses the block
};

// A V3000 block of the atoms of kStar, the given bond lines (bonds 1 to 4), and the tree.
std::string v3000(const std::string& bondLines)
{
    std::string atoms = "M  V30 1 C 0 0 0 0\nM  V30 2 N 1 0 0 0\nM  V30 3 O -0.5 0.87 0 0\n"
                        "M  V30 4 F -0.5 -0.87 0 0\nM  V30 5 Cl 0 1.2 0 0\n";
    std::string bonds = bondLines;
    for (int k = 0; k <= kPadding; ++k)
        atoms += "M  V30 " + std::to_string(6 + k) + " C " + std::to_string(10 + k) + " 10 0 0\n";
    for (int k = 1; k <= kPadding; ++k)
        bonds += "M  V30 " + std::to_string(4 + k) + " 1 " + std::to_string(6 + (k - 1) / 3) + " " +
                 std::to_string(6 + k) + "\n";
    return "\n  test\n\n  0  0  0     0  0            999 V3000\nM  V30 BEGIN CTAB\nM  V30 COUNTS " +
           std::to_string(6 + kPadding) + " " + std::to_string(4 + kPadding) + " 0 0 0\nM  V30 BEGIN ATOM\n" + atoms +
           "M  V30 END ATOM\nM  V30 BEGIN BOND\n" + bonds + "M  V30 END BOND\nM  V30 END CTAB\nM  END\n";
}

// The block with a valence of 4 given for its first atom (the atom line's sixth field).
std::string withValence(std::string block)
{
    const std::size_t firstAtom = block.find('\n', block.find("V2000")) + 1;
    // The sixth field after the symbol: columns 48 to 50 of the atom line.
    block.replace(firstAtom + 48, 3, "  4");
    return block;
}

std::vector<Case> cases()
{
    // A ring of six with a substituent on atom 1 and a wedge on a ring bond from atom 1.
    const std::vector<BlockAtom> ring = {{0, 0, "C"},     {0.87, 0.5, "C"}, {0.87, 1.5, "C"}, {0, 2, "C"},
                                         {-0.87, 1.5, "C"}, {-0.87, 0.5, "C"}, {0, -1, "O"}};
    // The centre (atom 4) after its neighbours, with an explicit hydrogen (atom 5).
    const std::vector<BlockAtom> late = {{1, 0, "N"}, {-0.5, 0.87, "O"}, {-0.5, -0.87, "C"}, {0, 0, "C"}, {0, 1, "H"}};
    return {
        {"wedge at a four-coordinate centre", padded(kStar, {{1, 2, 1, 1}, {1, 3, 1, 0}, {1, 4, 1, 0}, {1, 5, 1, 0}})},
        {"hash at a four-coordinate centre", padded(kStar, {{1, 2, 1, 6}, {1, 3, 1, 0}, {1, 4, 1, 0}, {1, 5, 1, 0}})},
        {"wedge on the last bond", padded(kStar, {{1, 2, 1, 0}, {1, 3, 1, 0}, {1, 4, 1, 0}, {1, 5, 1, 1}})},
        {"narrow end not the centre", padded(kStar, {{2, 1, 1, 1}, {1, 3, 1, 0}, {1, 4, 1, 0}, {1, 5, 1, 0}})},
        {"two wedges alike", padded(kStar, {{1, 2, 1, 1}, {1, 3, 1, 1}, {1, 4, 1, 0}, {1, 5, 1, 0}})},
        {"wedge and hash", padded(kStar, {{1, 2, 1, 1}, {1, 3, 1, 0}, {1, 4, 1, 6}, {1, 5, 1, 0}})},
        {"wavy before a wedge", padded(kStar, {{1, 2, 1, 4}, {1, 3, 1, 1}, {1, 4, 1, 0}, {1, 5, 1, 0}})},
        {"wavy after a wedge", padded(kStar, {{1, 2, 1, 1}, {1, 3, 1, 0}, {1, 4, 1, 4}, {1, 5, 1, 0}})},
        {"three-coordinate centre", padded(kTrigonal, {{1, 2, 1, 1}, {1, 3, 1, 0}, {1, 4, 1, 0}})},
        {"three-coordinate, conflicting marks", padded(kTrigonal, {{1, 2, 1, 1}, {1, 3, 1, 6}, {1, 4, 1, 0}})},
        {"three-coordinate, three alike", padded(kTrigonal, {{1, 2, 1, 6}, {1, 3, 1, 6}, {1, 4, 1, 6}})},
        {"centre with a double bond", padded(kStar, {{1, 2, 2, 0}, {1, 3, 1, 1}, {1, 4, 1, 0}})},
        {"wedge on a ring bond", padded(ring, {{1, 2, 1, 1}, {2, 3, 1, 0}, {3, 4, 1, 0}, {4, 5, 1, 0},
                                                 {5, 6, 1, 0}, {6, 1, 1, 0}, {1, 7, 1, 0}})},
        {"wedge to a hydrogen, centre after its neighbours",
         padded(late, {{4, 1, 1, 0}, {4, 2, 1, 0}, {4, 3, 1, 0}, {4, 5, 1, 1}})},
        {"V3000 wedge and hash", v3000("M  V30 1 1 1 2 CFG=1\nM  V30 2 1 1 3\nM  V30 3 1 1 4 CFG=3\nM  V30 4 1 1 5\n")},
        {"V3000 wavy and reversed wedge", v3000("M  V30 1 1 2 1 CFG=1\nM  V30 2 1 1 3 CFG=2\nM  V30 3 1 1 4 CFG=1\nM  V30 4 1 1 5\n")},
        {"valence given for the centre", withValence(padded(kTrigonal, {{1, 2, 1, 1}, {1, 3, 1, 0}, {1, 4, 1, 0}}))},
        {"data S-group", padded(kTrigonal, {{1, 2, 1, 1}, {1, 3, 1, 0}, {1, 4, 1, 0}},
                                  "M  STY  1   1 DAT\nM  SAL   1  1   1\nM  SDT   1 NOTE\nM  SED   1 hello\n")},
        {"counts line too short", "\n\n\n  1\nM  END\n", true},
        {"counts that are no number", "\n\n\n  x  1  0  0  0  0  0  0  0  0999 V2000\nM  END\n", true},
        {"unknown version", "\n\n\n  0  0  0  0  0  0  0  0  0  0999 V4000\nM  END\n", true},
        {"version field cut short", "\n\n\n  0  0  0  0  0  0  0  0  0  0999 V20\nM  END\n", true},
        {"V3000 with counts in the header", "\n\n\n  1  0  0  0  0  0  0  0  0  0999 V3000\nM  END\n", true},
        {"no M  END", molBlock(kStar, {{1, 2, 1, 1}}).substr(0, 200), true},
        {"one line", "title"},
    };
}

TEST(MolBlockParse, ReadsEveryBlockAsRdkitDoes)
{
    boost::logging::disable_logs("rdApp.*");
    for (const Case& c : cases()) {
        for (const bool sanitize : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (sanitize ? ", sanitised" : ", as read"));
            const std::string theirs = reading(false, c.block, sanitize);
            EXPECT_EQ(theirs.rfind("refused", 0) == 0, c.refused) << theirs;
            EXPECT_EQ(reading(true, c.block, sanitize), theirs);
        }
    }
}

// Many copies of a molecule with a stereocentre and a double bond, each drawn with its wedge:
// the centres far down the bond list get the same tags and labels as the first.
TEST(MolBlockParse, ReadsManyWedgedCentresAsRdkitDoes)
{
    std::vector<BlockAtom> atoms;
    std::vector<BlockBond> bonds;
    for (int copy = 0; copy < 120; ++copy) {
        const double x = 4.0 * (copy % 16), y = 4.0 * (copy / 16);
        const int first = int(atoms.size()) + 1;
        for (const BlockAtom& atom : kStar)
            atoms.push_back({atom.x + x, atom.y + y, atom.symbol});
        atoms.push_back({x + 2.0, y, "C"});
        atoms.push_back({x + 2.5, y + 0.87, "C"});
        // Wedge, hash or wavy by turns, from the centre or towards it.
        const int stereo = copy % 3 == 0 ? 1 : copy % 3 == 1 ? 6 : 4;
        if (copy % 4 == 0)
            bonds.push_back({first + 2, first, 1, stereo});
        else
            bonds.push_back({first, first + 2, 1, stereo});
        bonds.push_back({first, first + 1, 1, 0});
        bonds.push_back({first, first + 3, 1, 0});
        bonds.push_back({first, first + 4, 1, 0});
        bonds.push_back({first + 1, first + 5, 1, 0});
        bonds.push_back({first + 5, first + 6, 2, 0});
    }
    // V2000 counts hold three digits.
    ASSERT_LT(atoms.size(), 1000u);
    const std::string block = molBlock(atoms, bonds);
    EXPECT_EQ(reading(true, block, true), reading(false, block, true));
    EXPECT_EQ(reading(true, block, false), reading(false, block, false));
}

TEST(MolBlockParse, TagsFromWedgesAsRdkitSetsThem)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<RDKit::RWMol> ours;
        try {
            ours.reset(RDKit::MolBlockToMol(c.block, false, false, true));
        } catch (const std::exception&) {
            continue; // the blocks RDKit refuses
        }
        if (!ours)
            continue;
        // The reading's tags and directions cleared, and the file's wedges, hashes and wavy
        // bonds put back from what RDKit keeps of them.
        for (RDKit::Atom* atom : ours->atoms())
            atom->setChiralTag(RDKit::Atom::CHI_UNSPECIFIED);
        for (RDKit::Bond* bond : ours->bonds()) {
            bond->setBondDir(RDKit::Bond::NONE);
            int stereo = 0;
            if (bond->getPropIfPresent(RDKit::common_properties::_MolFileBondStereo, stereo))
                bond->setBondDir(stereo == 1 ? RDKit::Bond::BEGINWEDGE
                                 : stereo == 6 ? RDKit::Bond::BEGINDASH
                                 : stereo == 4 ? RDKit::Bond::UNKNOWN
                                               : RDKit::Bond::NONE);
            if (bond->getPropIfPresent(RDKit::common_properties::_MolFileBondCfg, stereo))
                bond->setBondDir(stereo == 1 ? RDKit::Bond::BEGINWEDGE
                                 : stereo == 3 ? RDKit::Bond::BEGINDASH
                                 : stereo == 2 ? RDKit::Bond::UNKNOWN
                                               : RDKit::Bond::NONE);
        }
        const auto theirs = std::make_unique<RDKit::RWMol>(*ours);
        assignChiralTypesFromWedges(*ours);
        RDKit::MolOps::assignChiralTypesFromBondDirs(*theirs, -1, true);
        for (const RDKit::Atom* atom : ours->atoms()) {
            const RDKit::Atom* other = theirs->getAtomWithIdx(atom->getIdx());
            EXPECT_EQ(atom->getChiralTag(), other->getChiralTag()) << "atom " << atom->getIdx();
            EXPECT_EQ(atom->getNumExplicitHs(), other->getNumExplicitHs()) << "atom " << atom->getIdx();
        }
    }
}

} // namespace
