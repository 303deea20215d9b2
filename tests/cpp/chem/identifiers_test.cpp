#include "chem/identifiers.h"

#include "chem/document_from_inchi.h"
#include "chem/molecule_to_document.h"
#include "model/graph.h"

#include <GraphMol/Depictor/RDDepictor.h>
#include <GraphMol/Descriptors/MolDescriptors.h>
#include <GraphMol/FileParsers/FileParsers.h>
#include <GraphMol/FileParsers/MolFileStereochem.h>
#include <GraphMol/GraphMol.h>
#include <GraphMol/MolOps.h>
#include <GraphMol/SmilesParse/SmilesParse.h>
#include <GraphMol/SmilesParse/SmilesWrite.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

using namespace dravone;

namespace {

// RDKit's own answers for a SMILES, to judge the drawing's results by.
std::unique_ptr<RDKit::RWMol> rdkit(const std::string& smiles)
{
    std::unique_ptr<RDKit::RWMol> mol(RDKit::SmilesToMol(smiles));
    EXPECT_NE(mol, nullptr) << smiles;
    return mol;
}

std::string canonical(const std::string& smiles)
{
    return RDKit::MolToSmiles(*rdkit(smiles));
}

// A regular hexagon of carbons with 14.4-point sides, bonds alternating single and double
// when `kekule`, all single otherwise.
Document hexagon(bool kekule)
{
    Document doc;
    for (int i = 0; i < 6; ++i) {
        const double angle = M_PI / 3 * i;
        addAtom(doc, kBondLength * std::cos(angle), kBondLength * std::sin(angle), 6);
    }
    for (int i = 0; i < 6; ++i)
        addBond(doc, i, (i + 1) % 6, kekule && i % 2 == 0 ? 2 : 1);
    return doc;
}

// A carbon bonded to five others.
Document pentavalentCarbon()
{
    Document doc;
    addAtom(doc, 0, 0, 6);
    for (int i = 0; i < 5; ++i) {
        const double angle = 2 * M_PI / 5 * i;
        addAtom(doc, kBondLength * std::cos(angle), kBondLength * std::sin(angle), 6);
        addBond(doc, 0, i + 1, 1);
    }
    return doc;
}

Document fromSmiles(const std::string& smiles)
{
    std::optional<Document> doc = documentFromSmiles(smiles);
    EXPECT_TRUE(doc) << smiles;
    return doc ? *doc : Document();
}

// The bond lines of a V2000 block: first atom, second atom, type, stereo.
std::vector<std::array<int, 4>> bondLines(const std::string& block)
{
    std::istringstream in(block);
    std::string line;
    for (int i = 0; i < 4; ++i)
        std::getline(in, line);
    const int atoms = std::stoi(line.substr(0, 3));
    const int bonds = std::stoi(line.substr(3, 3));
    for (int i = 0; i < atoms; ++i)
        std::getline(in, line);
    std::vector<std::array<int, 4>> result;
    for (int i = 0; i < bonds; ++i) {
        std::getline(in, line);
        result.push_back({std::stoi(line.substr(0, 3)), std::stoi(line.substr(3, 3)),
                          std::stoi(line.substr(6, 3)), std::stoi(line.substr(9, 3))});
    }
    return result;
}

} // namespace

TEST(Identifiers, KekuleBenzeneGivesAromaticSmilesAndKekuleBlockBonds)
{
    const Document benzene = hexagon(true);
    EXPECT_EQ(smilesOf(benzene), "c1ccccc1");
    // Kekulé bonds by default: type 4 is a query type that other programs misread.
    std::multiset<int> orders;
    for (const auto& bond : bondLines(molBlockOf(benzene)))
        orders.insert(bond[2]);
    EXPECT_EQ(orders, (std::multiset<int>{1, 1, 1, 2, 2, 2}));
    const auto bonds = bondLines(molBlockOf(benzene, false, false));
    ASSERT_EQ(bonds.size(), 6u);
    for (const auto& bond : bonds)
        EXPECT_EQ(bond[2], 4);
    EXPECT_EQ(inchiOf(benzene), "InChI=1S/C6H6/c1-2-4-6-5-3-1/h1-6H");
    EXPECT_EQ(inchiKeyOf(benzene), "UHOVQNZJYSORNB-UHFFFAOYSA-N");
}

class MolBlockReadsBack : public ::testing::TestWithParam<const char*> {};

// The block of a drawing reads back as the same drawing: bond orders, stereo and all.
TEST_P(MolBlockReadsBack, BlockGivesTheSameStructureBack)
{
    const Document doc = fromSmiles(GetParam());
    const std::optional<Document> back = documentFromMolBlock(molBlockOf(doc));
    ASSERT_TRUE(back);
    EXPECT_EQ(smilesOf(*back), smilesOf(doc));
    EXPECT_EQ(smilesOf(doc), canonical(GetParam()));
}

struct AromaticCase {
    const char* smiles;
    bool hydrogensDrawn; // every hydrogen an atom of the block the drawing is read from
};

class AromaticMolBlockReadsBack : public ::testing::TestWithParam<AromaticCase> {};

// A block asked for with aromatic bonds reads back as the same structure, hydrogens and all, by
// RDKit's reader with its defaults: where a reader would find a Kekulé form without a ring's N-H
// (hypoxanthine, xanthine), or none once it takes drawn hydrogens off (a pyrrole N-H drawn as an
// atom), the block holds the Kekulé form instead.
TEST_P(AromaticMolBlockReadsBack, AromaticBlockGivesTheSameStructureBack)
{
    // Drawn from a Kekulé MOL block, as most files give rings: no hydrogen count is stated.
    std::unique_ptr<RDKit::RWMol> kekule = rdkit(GetParam().smiles);
    if (GetParam().hydrogensDrawn)
        RDKit::MolOps::addHs(*kekule);
    RDKit::MolOps::Kekulize(*kekule, true);
    const std::optional<Document> doc = documentFromMolBlock(RDKit::MolToMolBlock(*kekule));
    ASSERT_TRUE(doc);
    const std::string block = molBlockOf(*doc, false, false);
    const std::optional<Document> back = documentFromMolBlock(block);
    ASSERT_TRUE(back) << block;
    EXPECT_EQ(smilesOf(*back), canonical(GetParam().smiles)) << block;
    const std::unique_ptr<RDKit::RWMol> read(RDKit::MolBlockToMol(block));
    ASSERT_NE(read, nullptr) << block;
    EXPECT_EQ(RDKit::MolToSmiles(*read), canonical(GetParam().smiles)) << block;
}

INSTANTIATE_TEST_SUITE_P(Structures, AromaticMolBlockReadsBack,
                         ::testing::Values(AromaticCase{"c1nc2[nH]cnc2c(=O)[nH]1", false},
                                           AromaticCase{"O=c1[nH]c(=O)c2[nH]cnc2[nH]1", false},
                                           AromaticCase{"Cc1cnc[nH]1", false}, AromaticCase{"c1ccc2[nH]ccc2c1", false},
                                           AromaticCase{"c1ccccc1", false}, AromaticCase{"O=c1cccc[nH]1", false},
                                           AromaticCase{"Cc1[nH]c2ncncc2c1C", true},
                                           AromaticCase{"O=c1[nH][nH]c(=O)c2ccccc12", true},
                                           AromaticCase{"c1ccncc1", true}));

INSTANTIATE_TEST_SUITE_P(Structures, MolBlockReadsBack,
                         ::testing::Values("c1ccccc1", "c1cc[nH]c1", "N[C@@H](Cc1c[nH]c2ccccc12)C(=O)O",
                                           "Cn1ccnc1", "c1ccc2[nH]c(=O)ccc2c1", "C/C=C\\C(=O)O",
                                           "O=C1NC(=O)c2ccccc21"));

TEST(Identifiers, StructureRdkitRefusesGivesEmptyResultsButStillABlock)
{
    const Document doc = pentavalentCarbon();
    EXPECT_EQ(smilesOf(doc), "");
    EXPECT_EQ(inchiOf(doc), "");
    EXPECT_EQ(inchiKeyOf(doc), "");
    EXPECT_FALSE(formulaAndMasses(doc));
    EXPECT_EQ(bondLines(molBlockOf(doc)).size(), 5u);
}

TEST(Identifiers, EmptyDrawing)
{
    const Document doc;
    EXPECT_EQ(smilesOf(doc), "");
    EXPECT_EQ(inchiOf(doc), "");
    EXPECT_EQ(inchiKeyOf(doc), "");
    EXPECT_FALSE(formulaAndMasses(doc));
    const std::string block = molBlockOf(doc);
    EXPECT_NE(block.find("  0  0  0  0  0  0  0  0  0  0999 V2000"), std::string::npos) << block;
    EXPECT_NE(molBlockOf(doc, true).find("V3000"), std::string::npos);
}

struct FormulaCase {
    const char* name;
    Document doc;
    const char* sameAs; // the SMILES RDKit should see
};

class FormulaAgainstRdkit : public ::testing::TestWithParam<FormulaCase> {};

TEST_P(FormulaAgainstRdkit, FormulaAndMassesAreRdkitsForTheSameStructure)
{
    const std::optional<FormulaAndMasses> result = formulaAndMasses(GetParam().doc);
    ASSERT_TRUE(result);
    const std::unique_ptr<RDKit::RWMol> mol = rdkit(GetParam().sameAs);
    EXPECT_EQ(result->formula, RDKit::Descriptors::calcMolFormula(*mol));
    EXPECT_DOUBLE_EQ(result->averageMass, RDKit::Descriptors::calcAMW(*mol));
    EXPECT_DOUBLE_EQ(result->exactMass, RDKit::Descriptors::calcExactMW(*mol));
    EXPECT_EQ(smilesOf(GetParam().doc), canonical(GetParam().sameAs));
}

Document twoMolecules()
{
    Document doc = fromSmiles("CCO");
    append(doc, fromSmiles("O"), 100, 0);
    return doc;
}

Document methylWithLabel(const QString& label, int z)
{
    Document doc;
    addAtom(doc, 0, 0, 6);
    addAtom(doc, kBondLength, 0, z);
    addBond(doc, 0, 1, 1);
    doc.atoms[1].label = label;
    return doc;
}

Document chargedRadical()
{
    Document doc = fromSmiles("CC");
    doc.atoms[0].radicals = 1;
    doc.atoms[1].charge = 1;
    return doc;
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, FormulaAgainstRdkit,
    ::testing::Values(FormulaCase{"two molecules count together", twoMolecules(), "CCO.O"},
                      FormulaCase{"an abbreviation counts as its group", methylWithLabel("CO2Me", 6), "CC(=O)OC"},
                      FormulaCase{"a free label is a dummy atom", methylWithLabel("foo", 0), "C*"},
                      FormulaCase{"charges and radicals", chargedRadical(), "[CH2][CH2+]"},
                      FormulaCase{"benzene", hexagon(true), "c1ccccc1"}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(Identifiers, TwoMoleculesGiveADottedSmiles)
{
    EXPECT_EQ(smilesOf(twoMolecules()), canonical("CCO.O"));
}

// Drawings of several structures are written a piece at a time: the result must be RDKit's own
// SMILES of the whole, whose structures it sorts, stereo and all.
TEST(Identifiers, StructuresOfOneDrawingAreWrittenInRdkitsOrder)
{
    const char* const cases[] = {
        "[Na+].[Cl-]",
        "OC(=O)c1ccccc1.CCN(CC)CC",
        "C[C@H](N)C(=O)O.C[C@@H](N)C(=O)O.C/C=C/C.C/C=C\\C",
        "c1ccccc1.c1ccccc1.O.O.[H+]",
        "O.CCO.c1ccncc1.[Cu+2].CC(=O)[O-].CC(=O)[O-]",
    };
    for (const char* smiles : cases)
        EXPECT_EQ(smilesOf(fromSmiles(smiles)), canonical(smiles)) << smiles;
}

TEST(Identifiers, InchiBeyondTheLibrarysAtomsIsRefusedWithTheLimit)
{
    Document doc;
    for (int i = 0; i < 1024; ++i) {
        addAtom(doc, 14.4 * i, (i % 2) * 7.2, 6);
        if (i > 0)
            addBond(doc, i - 1, i, 1);
    }
    const ReadResult<std::string> refused = readInchi(doc);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.reason, "1,024 atoms, more than the 1,023 the InChI library holds");
    EXPECT_EQ(readInchiKey(doc).reason, refused.reason);
    EXPECT_EQ(inchiOf(doc), "");
    doc.atoms.pop_back();
    doc.bonds.pop_back();
    const ReadResult<std::string> read = readInchi(doc);
    ASSERT_TRUE(read) << read.reason;
    EXPECT_EQ(read.value->rfind("InChI=1S/C1023H2048/", 0), 0u) << *read.value;
}

TEST(Identifiers, DrawnHashDecidesTheCentreAndStaysInTheBlock)
{
    Document doc = fromSmiles("C[C@H](N)C(=O)O");
    EXPECT_EQ(smilesOf(doc), canonical("C[C@H](N)C(=O)O"));
    const auto wedge = std::find_if(doc.bonds.begin(), doc.bonds.end(), [](const Bond& bond) {
        return bond.stereo == BondStereo::Wedge || bond.stereo == BondStereo::Hash;
    });
    ASSERT_NE(wedge, doc.bonds.end());
    wedge->stereo = wedge->stereo == BondStereo::Wedge ? BondStereo::Hash : BondStereo::Wedge;
    const Bond drawn = *wedge;
    EXPECT_EQ(smilesOf(doc), canonical("C[C@@H](N)C(=O)O"));
    const std::array<int, 4> expected{drawn.a + 1, drawn.b + 1, 1, drawn.stereo == BondStereo::Hash ? 6 : 1};
    const auto lines = bondLines(molBlockOf(doc));
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end());
}

TEST(Identifiers, MapNumbersAppearInTheSmiles)
{
    Document doc = fromSmiles("CCO");
    doc.atoms[0].map = 3;
    EXPECT_EQ(smilesOf(doc), canonical("[CH3:3]CO"));
}

class InchiThroughTheDrawing : public ::testing::TestWithParam<const char*> {};

// An InChI read into a drawing gives the same InChI back: the bridge's reading, the layout and
// the conversion of the drawing keep every stereo element.
TEST_P(InchiThroughTheDrawing, DocumentFromInchiGivesTheSameInchi)
{
    const std::string inchi = inchiOf(fromSmiles(GetParam()));
    ASSERT_FALSE(inchi.empty()) << GetParam();
    const std::optional<Document> doc = documentFromInchi(inchi);
    ASSERT_TRUE(doc);
    EXPECT_EQ(inchiOf(*doc), inchi);
}

INSTANTIATE_TEST_SUITE_P(
    Structures, InchiThroughTheDrawing,
    ::testing::Values("C[C@H](N)C(=O)O", "C/C=C\\C", "OC[C@H]1O[C@@H](O)[C@H](O)[C@@H](O)[C@@H]1O",
                      "C[C@@H]1CC[C@H](/C=C/C(=O)O)CC1", "[O-][N+](=O)c1ccc(cc1)/N=N/c1ccccc1",
                      "C[S@@](=O)c1ccccc1", "[NH4+].[Cl-]", "CC(C)(C)[O]"));

namespace {

struct RadicalCase {
    const char* name;
    Document doc;
};

// One atom of element `z`, with its charge and stated radicals, bonded to a carbon when `bonded`.
Document metal(int z, int charge, int radicals, bool bonded)
{
    Document doc;
    addAtom(doc, 0, 0, z);
    doc.atoms[0].charge = charge;
    doc.atoms[0].radicals = radicals;
    if (bonded) {
        addAtom(doc, kBondLength, 0, 6);
        addBond(doc, 0, 1, 1);
    }
    return doc;
}

class MolBlockRadicals : public ::testing::TestWithParam<RadicalCase> {};

// A metal is written so that a reader finds the radicals the drawing has, no more: RDKit's
// writer gives a bare metal a valence field, which its reader took for radicals.
TEST_P(MolBlockRadicals, ReadBackWithTheDrawnRadicals)
{
    const Document& doc = GetParam().doc;
    for (const bool v3000 : {false, true}) {
        const std::string block = molBlockOf(doc, v3000);
        const std::unique_ptr<RDKit::RWMol> read(RDKit::MolBlockToMol(block, true, false));
        ASSERT_NE(read, nullptr) << block;
        const std::optional<Document> back = documentFromMolBlock(block);
        ASSERT_TRUE(back) << block;
        ASSERT_EQ(back->atoms.size(), doc.atoms.size());
        for (std::size_t i = 0; i < doc.atoms.size(); ++i) {
            EXPECT_EQ(read->getAtomWithIdx(unsigned(i))->getNumRadicalElectrons(), unsigned(doc.atoms[i].radicals))
                << GetParam().name << (v3000 ? " V3000\n" : " V2000\n") << block;
            EXPECT_EQ(back->atoms[i].radicals, doc.atoms[i].radicals) << GetParam().name << block;
            EXPECT_EQ(back->atoms[i].charge, doc.atoms[i].charge) << GetParam().name;
        }
        EXPECT_EQ(smilesOf(*back), smilesOf(doc)) << GetParam().name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Metals, MolBlockRadicals,
    ::testing::Values(RadicalCase{"bare scandium", metal(21, 0, 0, false)},
                      RadicalCase{"tungsten 5+", metal(74, 5, 0, false)},
                      RadicalCase{"rhenium with one bond", metal(75, 0, 0, true)},
                      RadicalCase{"iron with one bond", metal(26, 0, 0, true)},
                      RadicalCase{"rhenium with a stated radical", metal(75, 0, 1, true)},
                      RadicalCase{"tin with its stated radicals", metal(50, 0, 2, false)},
                      RadicalCase{"tin with the hydrogens of its valence", metal(50, 0, 0, false)},
                      RadicalCase{"lead bonded once", metal(82, 0, 0, true)}),
    [](const ::testing::TestParamInfo<RadicalCase>& info) {
        std::string name = info.param.name;
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

} // namespace

namespace {

// A 2D drawing of the SMILES with every hydrogen an atom and RDKit's wedges, as a MOL block.
std::string blockWithHydrogens(const std::string& smiles)
{
    std::unique_ptr<RDKit::RWMol> mol(RDKit::SmilesToMol(smiles));
    EXPECT_NE(mol, nullptr) << smiles;
    RDKit::MolOps::addHs(*mol);
    RDDepict::compute2DCoords(*mol);
    RDKit::WedgeMolBonds(*mol, &mol->getConformer());
    return RDKit::MolToMolBlock(*mol, true, -1, true);
}

struct DrawnHydrogensCase {
    const char* smiles;
    // The configuration of a double bond stated only by a drawn hydrogen (an imine's N-H):
    // RDKit's MOL reader takes that hydrogen off and the configuration with it; the drawing keeps
    // both, as RDKit's SMILES reader does.
    bool configurationOnlyByHydrogen = false;
};

class DrawnHydrogensSmiles : public ::testing::TestWithParam<DrawnHydrogensCase> {};

} // namespace

// A structure drawn with its hydrogens as atoms gives the SMILES RDKit gives for the same MOL
// block (its reader takes the hydrogens off): the hydrogens that come off before the molecule is
// built (on C, N, O) and those that stay for RDKit to remove (a wedge's centre, an imine N-H
// that states its configuration, a phosphine, charged and isotopic atoms) alike.
TEST_P(DrawnHydrogensSmiles, SameAsRdkitsReadingOfTheBlock)
{
    const DrawnHydrogensCase& c = GetParam();
    const std::string block = blockWithHydrogens(c.smiles);
    const ReadResult<Document> doc = readMolBlock(block);
    ASSERT_TRUE(doc) << doc.reason;
    const std::unique_ptr<RDKit::RWMol> rdkitRead(c.configurationOnlyByHydrogen ? RDKit::SmilesToMol(c.smiles)
                                                                                : RDKit::MolBlockToMol(block));
    ASSERT_NE(rdkitRead, nullptr);
    EXPECT_EQ(smilesOf(*doc.value), RDKit::MolToSmiles(*rdkitRead)) << c.smiles;
}

INSTANTIATE_TEST_SUITE_P(
    Identifiers, DrawnHydrogensSmiles,
    ::testing::Values(DrawnHydrogensCase{"CCO"}, DrawnHydrogensCase{"C/C=C/C"}, DrawnHydrogensCase{"C/C=C\\C"},
                      DrawnHydrogensCase{"C/C=N/O"}, DrawnHydrogensCase{"C/C=N\\[H]", true}, DrawnHydrogensCase{"CC=N"},
                      DrawnHydrogensCase{"F[C@H](Cl)Br"}, DrawnHydrogensCase{"C[C@@H](O)C(=O)O"},
                      DrawnHydrogensCase{"c1cc[nH]c1"}, DrawnHydrogensCase{"c1ccc2[nH]ccc2c1"},
                      DrawnHydrogensCase{"O=C1NC(=O)c2ccccc21"}, DrawnHydrogensCase{"CP(C)C"},
                      DrawnHydrogensCase{"c1ccccc1P"}, DrawnHydrogensCase{"C[NH3+]"}, DrawnHydrogensCase{"C[N+](C)(C)C"},
                      DrawnHydrogensCase{"[2H]C([2H])O"}, DrawnHydrogensCase{"C[CH2-]"}, DrawnHydrogensCase{"[CH2]C"},
                      DrawnHydrogensCase{"OC=C"}, DrawnHydrogensCase{"C1C[C@H]2CC[C@@H]1C2"},
                      DrawnHydrogensCase{"N[C@@H](Cc1c[nH]cn1)C(=O)O"}, DrawnHydrogensCase{"C/C(F)=C(/Cl)C"},
                      DrawnHydrogensCase{"CC(=O)[O-]"}, DrawnHydrogensCase{"OO"}, DrawnHydrogensCase{"NN"},
                      DrawnHydrogensCase{"C#C"}, DrawnHydrogensCase{"[H][H]"}, DrawnHydrogensCase{"[H]N([H])[H]"}),
    [](const ::testing::TestParamInfo<DrawnHydrogensCase>& info) {
        std::string name = std::to_string(info.index) + "_" + info.param.smiles;
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

// A carbon over its valence fails as drawn: its drawn hydrogen is not taken off to make it fit.
TEST(Identifiers, OvervalentCarbonWithADrawnHydrogenStillFails)
{
    Document doc = fromSmiles("CC(C)(C)C");
    const int centre = 1;
    const int hydrogen = addAtom(doc, doc.atoms[centre].x + 5, doc.atoms[centre].y + 12, 1);
    addBond(doc, centre, hydrogen, 1);
    EXPECT_EQ(smilesOf(doc), "");
}

// The hydrogen of a wedge's centre counts where it is drawn: drawn between the wedge and a
// neighbour, it gives the centre the other configuration than a hydrogen left implicit would.
TEST(Identifiers, AWedgedCentresDrawnHydrogenCountsWhereItIsDrawn)
{
    const std::string block = "\n  test\n\n  5  4  0  0  0  0  0  0  0  0999 V2000\n"
                              "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
                              "   -1.0000    0.0000    0.0000 F   0  0  0  0  0  0  0  0  0  0  0  0\n"
                              "    0.5000    0.8700    0.0000 Cl  0  0  0  0  0  0  0  0  0  0  0  0\n"
                              "    0.5000   -0.8700    0.0000 Br  0  0  0  0  0  0  0  0  0  0  0  0\n"
                              "    0.7071    0.7071    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0\n"
                              "  1  2  1  1\n  1  3  1  0\n  1  4  1  0\n  1  5  1  0\nM  END\n";
    const ReadResult<Document> doc = readMolBlock(block);
    ASSERT_TRUE(doc) << doc.reason;
    const std::unique_ptr<RDKit::RWMol> rdkitRead(RDKit::MolBlockToMol(block));
    ASSERT_NE(rdkitRead, nullptr);
    EXPECT_EQ(RDKit::MolToSmiles(*rdkitRead), canonical("F[C@H](Cl)Br"));
    EXPECT_EQ(smilesOf(*doc.value), canonical("F[C@H](Cl)Br"));
}
