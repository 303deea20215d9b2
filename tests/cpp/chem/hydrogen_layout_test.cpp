#include "chem/identifiers.h"
#include "chem/molecule_to_document.h"

#include <GraphMol/FileParsers/FileParsers.h>
#include <GraphMol/GraphMol.h>
#include <GraphMol/SmilesParse/SmilesWrite.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace dravone;

namespace {

struct Atom3D {
    double x, y, z;
    const char* symbol;
};

// Bonds as (first atom, second atom, order), atoms counted from 1 as in the file.
std::string block3D(const std::vector<Atom3D>& atoms, const std::vector<std::array<int, 3>>& bonds)
{
    char line[128];
    std::string block = "\n  test 3D\n\n";
    std::snprintf(line, sizeof line, "%3zu%3zu  0  0  0  0  0  0  0  0999 V2000\n", atoms.size(), bonds.size());
    block += line;
    for (const Atom3D& a : atoms) {
        std::snprintf(line, sizeof line, "%10.4f%10.4f%10.4f %-3s 0  0  0  0  0  0  0  0  0  0  0  0\n", a.x, a.y,
                      a.z, a.symbol);
        block += line;
    }
    for (const auto& [a, b, order] : bonds) {
        std::snprintf(line, sizeof line, "%3d%3d%3d  0\n", a, b, order);
        block += line;
    }
    return block + "M  END\n";
}

// (R)- or (S)-bromochlorofluoromethane, its hydrogen an atom, in 3D.
const std::string kHalomethane = block3D(
    {{0, 0, 0, "C"}, {0, 0, 1.35, "F"}, {1.65, 0, -0.55, "Cl"}, {-0.95, 1.6, -0.65, "Br"}, {-0.5, -0.9, -0.35, "H"}},
    {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}});

// Ethanol with all six hydrogens, in 3D.
const std::string kEthanol = block3D({{-1.23, -0.23, 0.0, "C"},
                                      {0.25, 0.15, 0.0, "C"},
                                      {0.95, -1.07, 0.0, "O"},
                                      {-1.62, 0.29, 0.88, "H"},
                                      {-1.62, 0.29, -0.88, "H"},
                                      {-1.37, -1.31, 0.0, "H"},
                                      {0.55, 0.73, 0.88, "H"},
                                      {0.55, 0.73, -0.88, "H"},
                                      {1.89, -0.84, 0.0, "H"}},
                                     {{1, 2, 1}, {2, 3, 1}, {1, 4, 1}, {1, 5, 1}, {1, 6, 1}, {2, 7, 1}, {2, 8, 1}, {3, 9, 1}});

double distance(const Document& doc, int a, int b)
{
    return std::hypot(doc.atoms[a].x - doc.atoms[b].x, doc.atoms[a].y - doc.atoms[b].y);
}

} // namespace

// The hydrogens of a 3D block are set around their atoms after the layout of the rest: each one
// bond length from its atom, apart from every other atom, and the stereo the coordinates gave is
// the drawing's.
TEST(HydrogenLayout, HydrogensOfA3DBlockStandAroundTheirAtoms)
{
    for (const std::string& block : {kHalomethane, kEthanol}) {
        const ReadResult<Document> read = readMolBlock(block);
        ASSERT_TRUE(read) << read.reason;
        const Document& doc = *read.value;
        for (const Bond& bond : doc.bonds)
            EXPECT_NEAR(distance(doc, bond.a, bond.b), kBondLength, 0.05 * kBondLength) << bond.a << "-" << bond.b;
        for (int i = 0; i < int(doc.atoms.size()); ++i)
            for (int j = i + 1; j < int(doc.atoms.size()); ++j)
                EXPECT_GT(distance(doc, i, j), 0.5 * kBondLength) << i << " " << j;
        const std::unique_ptr<RDKit::RWMol> rdkit(RDKit::MolBlockToMol(block, true, true));
        ASSERT_TRUE(rdkit);
        EXPECT_EQ(smilesOf(doc), RDKit::MolToSmiles(*rdkit));
    }
}

TEST(HydrogenLayout, BothHandsOfACentreFrom3DStayApart)
{
    std::string mirror = kHalomethane;
    // The fluorine below the plane instead of above it: the other hand.
    mirror.replace(mirror.find("    1.3500 F"), 12, "   -1.3500 F");
    const std::optional<Document> left = documentFromMolBlock(kHalomethane);
    const std::optional<Document> right = documentFromMolBlock(mirror);
    ASSERT_TRUE(left && right);
    EXPECT_NE(smilesOf(*left), smilesOf(*right));
    EXPECT_NE(smilesOf(*left).find('@'), std::string::npos);
}

// An imine's N-H is the only other neighbour of its end of the double bond: set around the
// nitrogen after the layout, it must stand on the side the 3D coordinates give it, not in line.
TEST(HydrogenLayout, AnImineHydrogenKeepsItsSideOfTheDoubleBond)
{
    struct Case {
        const char* name;
        std::vector<Atom3D> atoms;
        const char* smiles;
    };
    const std::vector<std::array<int, 3>> bonds{{1, 2, 1}, {2, 3, 2}, {3, 4, 1}, {1, 5, 1},
                                                {1, 6, 1}, {1, 7, 1}, {2, 8, 1}};
    const Case cases[] = {
        {"E", {{-0.9727, 0.0183, -0.1624, "C"}, {0.4796, 0.1686, 0.1534, "C"}, {1.3682, -0.6709, -0.2177, "N"},
               {2.3656, -0.4872, 0.0479, "H"}, {-1.1725, -0.8370, -0.8127, "H"}, {-1.4834, -0.1947, 0.8092, "H"},
               {-1.3707, 0.9828, -0.5344, "H"}, {0.7861, 1.0201, 0.7167, "H"}},
         "[H]/N=C/C"},
        {"Z", {{-0.7725, 0.0048, -0.1073, "C"}, {0.5802, -0.4174, 0.3106, "C"}, {1.5756, 0.3125, -0.0216, "N"},
               {1.3909, 1.1653, -0.5675, "H"}, {-0.8171, 1.0336, -0.4937, "H"}, {-1.2142, -0.7446, -0.8234, "H"},
               {-1.4151, -0.0228, 0.8198, "H"}, {0.6721, -1.3314, 0.8832, "H"}},
         "[H]/N=C\\C"},
    };
    for (const Case& c : cases) {
        const std::optional<Document> doc = documentFromMolBlock(block3D(c.atoms, bonds));
        ASSERT_TRUE(doc) << c.name;
        EXPECT_EQ(smilesOf(*doc), c.smiles) << c.name;
        // Drawn as the configuration, none stored against the drawing.
        for (const Bond& bond : doc->bonds)
            EXPECT_TRUE(bond.order != 2 || bond.config == DoubleBondConfig::Drawn) << c.name;
    }
}
