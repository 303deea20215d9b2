#include "chem/identifiers.h"
#include "chem/molecule_to_document.h"
#include "chem/two_layouts.h"
#include "model/graph.h"
#include "model/parallel.h"

#include <GraphMol/GraphMol.h>
#include <GraphMol/SmilesParse/SmilesParse.h>
#include <GraphMol/SmilesParse/SmilesWrite.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace dravone;

namespace {

// Benzoyl triphenylmethane: RDKit's layout sets two phenyls of the crowded carbon on each other.
const std::string kCrowded = "O=C(c1ccccc1)C(c1ccccc1)(c1ccccc1)c1ccccc1";
// Actinomycin D: RDKit lays its two macrocycles over each other.
const std::string kActinomycin =
    "CC(C)C1NC(=O)C(NC(=O)C2=C3N=C4C(=C(C)C(=O)C(=C4C(=O)NC5C(C)OC(=O)C(C(C)C)N(C)C(=O)CN(C)C(=O)"
    "C6CCCN6C(=O)C(NC5=O)C(C)C)N)OC3=C(C)C=C2)C(C)OC(=O)C(C(C)C)N(C)C(=O)CN(C)C(=O)C7CCCN7C1=O";
// A thorium tetrakis(acetylacetonate): CoordGen's layout of it depended on where its atoms lay
// in memory.
const std::string kThorium = "CC1=[O+][Th]234([O+]=C(C)C1)([O+]=C(C)CC(=[O+]2)C)([O+]=C(C)CC(=[O+]3)C)"
                             "[O+]=C(C)CC(=[O+]4)C";

std::unique_ptr<RDKit::RWMol> molecule(const std::string& smiles)
{
    return std::unique_ptr<RDKit::RWMol>(RDKit::SmilesToMol(smiles));
}

std::size_t rdkitLayoutFaults(const std::string& smiles)
{
    auto mol = molecule(smiles);
    layOutWith(*mol, LayoutEngine::RDKit);
    return documentLayoutFaults(moleculeToDocument(*mol, 0.0, true));
}

// Carbons at the points, with single bonds between the pairs of atoms given, or else along
// them as a chain.
Document drawing(const std::vector<std::pair<double, double>>& points, std::vector<std::pair<int, int>> bonds = {})
{
    Document doc;
    for (const auto& [x, y] : points)
        addAtom(doc, x, y, 6);
    for (std::size_t k = 1; bonds.empty() && k < points.size(); ++k)
        addBond(doc, static_cast<int>(k - 1), static_cast<int>(k), 1);
    for (const auto& [a, b] : bonds)
        addBond(doc, a, b, 1);
    return doc;
}

} // namespace

TEST(TwoLayouts, CrowdedLayoutsAreLaidOutAgainKeepingTheChemistry)
{
    struct Case {
        const char* name;
        std::string smiles;
    } cases[] = {
        {"benzoyl triphenylmethane", kCrowded},
        {"with a stereocentre", "O=C(c1ccccc1)C(c1ccccc1)(c1ccccc1)c1ccc(cc1)[C@H](F)Cl"},
        {"with a trans double bond", "O=C(c1ccccc1)C(c1ccccc1)(c1ccccc1)c1ccccc1/C=C/C"},
        {"actinomycin D", kActinomycin},
    };
    for (const Case& c : cases) {
        EXPECT_GT(rdkitLayoutFaults(c.smiles), 0u) << c.name;
        const std::optional<Document> doc = documentFromSmiles(c.smiles);
        ASSERT_TRUE(doc) << c.name;
        EXPECT_EQ(documentLayoutFaults(*doc), 0u) << c.name;
        // Wedges and double bonds from the new coordinates state the same molecule.
        EXPECT_EQ(smilesOf(*doc), RDKit::MolToSmiles(*molecule(c.smiles))) << c.name;
    }
}

TEST(TwoLayouts, RdkitsLayoutIsKeptUnlessCoordGensIsClear)
{
    const Document clear = drawing({{0, 0}, {14.4, 0}, {21.6, 12.5}});
    const Document crowded = drawing({{0, 0}, {14.4, 0}, {16, 0}});
    const Document worse = drawing({{0, 0}, {14.4, 0}, {1, 0}});
    // Two bonds side by side 0.4 bond lengths apart: no fault, but labels there would overlap.
    const Document close = drawing({{0, 0}, {14.4, 0}, {0, 5.76}, {14.4, 5.76}}, {{0, 1}, {2, 3}});
    struct Case {
        const char* name;
        Document rdkit, coordGen;
        bool coordGenAsked;
        bool coordGenKept;
    } cases[] = {
        {"RDKit's without faults", clear, crowded, false, false},
        {"CoordGen's without faults", crowded, clear, true, true},
        {"both with faults", crowded, worse, true, false},
        {"CoordGen's with two atoms 0.4 bond lengths apart", crowded, close, true, false},
    };
    for (const Case& c : cases) {
        auto mol = molecule("CCC");
        bool asked = false;
        const Document kept = avoidingLayoutFaults(*mol, false, [&](RDKit::RWMol&, LayoutEngine engine) {
            asked = asked || engine == LayoutEngine::CoordGen;
            return engine == LayoutEngine::RDKit ? c.rdkit : c.coordGen;
        });
        EXPECT_EQ(asked, c.coordGenAsked) << c.name;
        EXPECT_EQ(kept, c.coordGenKept ? c.coordGen : c.rdkit) << c.name;
    }
}

// The layout around a centre is the last resort: asked only where RDKit's and CoordGen's both
// have faults and the molecule has a centre of five bonds, and kept only where it is clear.
TEST(TwoLayouts, TheLayoutAroundACentreIsTriedLastAndKeptOnlyWhenClear)
{
    const Document clear = drawing({{0, 0}, {14.4, 0}, {21.6, 12.5}});
    const Document crowded = drawing({{0, 0}, {14.4, 0}, {16, 0}});
    const std::string complex = "C1CN[Co](N1)(Cl)(Cl)(Cl)Cl";
    struct Case {
        const char* name;
        std::string smiles;
        Document rdkit, coordGen, centre;
        bool centreAsked;
        const Document* kept;
    } cases[] = {
        {"RDKit's clear", complex, clear, crowded, crowded, false, &cases[0].rdkit},
        {"CoordGen's clear", complex, crowded, clear, crowded, false, &cases[1].coordGen},
        {"only the centre's clear", complex, crowded, crowded, clear, true, &cases[2].centre},
        {"none clear", complex, crowded, crowded, crowded, true, &cases[3].rdkit},
        {"no centre", "CCC", crowded, crowded, clear, false, &cases[4].rdkit},
    };
    for (const Case& c : cases) {
        auto mol = molecule(c.smiles);
        bool asked = false;
        const Document kept = avoidingLayoutFaults(*mol, false, [&](RDKit::RWMol&, LayoutEngine engine) {
            asked = asked || engine == LayoutEngine::Centre;
            return engine == LayoutEngine::RDKit ? c.rdkit : engine == LayoutEngine::CoordGen ? c.coordGen : c.centre;
        });
        EXPECT_EQ(asked, c.centreAsked) << c.name;
        EXPECT_EQ(kept, *c.kept) << c.name;
    }
}

// CoordGen checks the configuration of every double bond it is not told to ignore; where its
// macrocycle builder has opened a ring, that check aborted the process on an assertion (this
// cobalt complex, found by fuzzing). Double bonds the molecule leaves open are ignored.
TEST(TwoLayouts, CoordGenLaysOutOpenedMacrocyclesWithoutAborting)
{
    const std::string smiles = "[Co]123(N)C(CCN1(C))(OC(=O)C(=O)O2)OC(=O)C(=O)O3";
    auto mol = molecule(smiles);
    layOutWith(*mol, LayoutEngine::CoordGen);
    EXPECT_EQ(mol->getNumConformers(), 1u);
    const std::optional<Document> doc = documentFromSmiles(smiles);
    ASSERT_TRUE(doc);
    EXPECT_EQ(smilesOf(*doc), RDKit::MolToSmiles(*molecule(smiles)));
}

TEST(TwoLayouts, CoordGenGivesTheSameLayoutAfterOtherWorkAndOnEveryThread)
{
    const auto positions = [](const std::string& smiles) {
        auto mol = molecule(smiles);
        layOutWith(*mol, LayoutEngine::CoordGen);
        return mol->getConformer().getPositions();
    };
    const std::vector<RDGeom::Point3D> first = positions(kThorium);
    std::vector<std::unique_ptr<char[]>> held; // memory taken between the layouts
    for (std::size_t size = 16; size < 2048; size += 40)
        held.push_back(std::make_unique<char[]>(size));
    positions(kCrowded);
    const auto same = [&](const std::vector<RDGeom::Point3D>& other) {
        bool equal = other.size() == first.size();
        for (std::size_t k = 0; equal && k < first.size(); ++k)
            equal = first[k].x == other[k].x && first[k].y == other[k].y;
        return equal;
    };
    EXPECT_TRUE(same(positions(kThorium)));
    std::vector<std::vector<RDGeom::Point3D>> threaded(8);
    forEachInParallel(threaded.size(), [&](std::size_t k) { threaded[k] = positions(k % 2 ? kThorium : kCrowded); });
    for (std::size_t k = 1; k < threaded.size(); k += 2)
        EXPECT_TRUE(same(threaded[k])) << k;
}
