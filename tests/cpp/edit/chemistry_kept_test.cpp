// What the input states survives the drawing, and what it leaves open stays open: double-bond
// configurations, tetrahedral centres, isotopes and dative bonds, read from SMILES and MOL
// blocks and judged by RDKit's own canonical SMILES of the input.
#include "chem/document_to_molecule.h"
#include "chem/identifiers.h"
#include "chem/molecule_to_document.h"
#include "edit/clean_layout.h"
#include "../chem/mol_block.h"

#include <GraphMol/MolOps.h>
#include <GraphMol/RWMol.h>
#include <GraphMol/SmilesParse/SmilesParse.h>
#include <GraphMol/SmilesParse/SmilesWrite.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace dravone;
using dravone::test::molBlock;

namespace {

std::string rdkitCanonical(const std::string& smiles)
{
    const std::unique_ptr<RDKit::RWMol> mol(RDKit::SmilesToMol(smiles));
    return mol ? RDKit::MolToSmiles(*mol) : std::string("unreadable");
}

Document drawn(const std::string& smiles)
{
    std::optional<Document> doc = documentFromSmiles(smiles);
    EXPECT_TRUE(doc) << smiles;
    return doc ? *doc : Document();
}

// The double bonds of the drawing with this configuration.
int count(const Document& doc, DoubleBondConfig config)
{
    int n = 0;
    for (const Bond& bond : doc.bonds)
        n += bond.order == 2 && bond.config == config ? 1 : 0;
    return n;
}

} // namespace

// Each SMILES comes back from its drawing, and from the clean layout of that drawing, as RDKit's
// canonical SMILES of the input: nothing invented, nothing lost.
class SmilesSurvivesTheDrawing : public ::testing::TestWithParam<const char*> {};

TEST_P(SmilesSurvivesTheDrawing, AndItsCleanLayout)
{
    const Document doc = drawn(GetParam());
    const std::string expected = rdkitCanonical(GetParam());
    EXPECT_EQ(smilesOf(doc), expected);
    EXPECT_EQ(smilesOf(cleanLayout(doc, {})), expected);
    EXPECT_EQ(smilesOf(cleanLayout(cleanLayout(doc, {}), {})), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmilesSurvivesTheDrawing,
    ::testing::Values(
        // double bonds the input leaves open, the layout draws with some geometry
        "CC(=NO)C(C)=NO", "COc1ccc2c(c1)C(=Cc1cnc[nH]1)C(=O)N2", "CC=CC=CC",
        // a quaternary carbon the layout draws as an exact cross, never a Fischer projection
        "CCCC[C](C)(O)CC(C)(C)C",
        // stated configurations, one that no 2D ring drawing shows (trans in an 8-ring)
        "C/C=C/C", "C/C=C\\C(=O)O", "C1=C/CCCCCC/1", "C1=C\\CCCCCC/1", "C1CCCC/C=C/CCCCC1",
        // ring-fusion stereocentres (cholesterol, a trans-decalin) and a plain one
        "CC(C)CCC[C@@H](C)[C@H]1CC[C@H]2[C@@H]3CC=C4C[C@@H](O)CC[C@]4(C)[C@H]3CC[C@]12C",
        "C1CC[C@H]2CCCC[C@@H]2C1", "N[C@@H](C)C(=O)O",
        // isotopes
        "[2H]C([2H])([2H])O", "[13CH3]O", "[15NH2]c1ccccc1",
        "OC[C@H]1O[C@@H](O)[C@H]([18F])[C@@H](O)[C@@H]1O",
        // dative bonds
        "N->[Pt](<-N)(Cl)Cl", "C[N+](C)(C)[O-]", "[NH3]->[Co+3](<-[NH3])(<-[NH3])(<-[NH3])(<-[NH3])<-[NH3]"));

TEST(ChemistryKept, OpenDoubleBondsAreStoredAsOpenAndStatedOnesAsDrawn)
{
    const Document oxime = drawn("CC(=NO)C(C)=NO");
    EXPECT_EQ(count(oxime, DoubleBondConfig::Open), 2);
    const Document butene = drawn("C/C=C/C");
    EXPECT_EQ(count(butene, DoubleBondConfig::Open), 0);
    EXPECT_EQ(count(butene, DoubleBondConfig::Drawn), 1);
    // A terminal double bond has no configuration to leave open.
    EXPECT_EQ(count(drawn("C=CC"), DoubleBondConfig::Open), 0);
    // Trans in an 8-ring cannot be drawn, so it is stored.
    EXPECT_EQ(count(drawn("C1=C/CCCCCC/1"), DoubleBondConfig::Trans), 1);
    // Hand-made double bonds are read from their geometry as before.
    Document edited = butene;
    for (Atom& atom : edited.atoms)
        atom.laidOut = false;
    EXPECT_EQ(smilesOf(edited), "C/C=C/C");
}

TEST(ChemistryKept, OpenDoubleBondStaysOpenInEveryIdentifier)
{
    const Document oxime = drawn("CC(=NO)C(C)=NO");
    EXPECT_EQ(inchiOf(oxime).find("/b"), std::string::npos) << inchiOf(oxime);
    // The MOL block marks the bonds "either" (stereo 3), and reads back open.
    const std::string block = molBlockOf(oxime);
    const std::optional<Document> back = documentFromMolBlock(block);
    ASSERT_TRUE(back);
    int either = 0;
    for (const Bond& bond : back->bonds)
        either += bond.config == DoubleBondConfig::Open ? 1 : 0;
    EXPECT_EQ(either, 2) << block;
}

TEST(ChemistryKept, MolEitherMarkOnADoubleBondIsKept)
{
    // 2-butene drawn trans, its double bond marked "either" (bond stereo 3).
    const std::string block = molBlock({{0, 0, "C"}, {1.3, 0.75, "C"}, {2.6, 0, "C"}, {3.9, 0.75, "C"}},
                                       {{1, 2, 1, 0}, {2, 3, 2, 3}, {3, 4, 1, 0}});
    const std::optional<Document> doc = documentFromMolBlock(block);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->bonds[1].config, DoubleBondConfig::Open);
    EXPECT_EQ(smilesOf(*doc), "CC=CC");
    // Without the mark the file's geometry states the configuration.
    const std::string plain = molBlock({{0, 0, "C"}, {1.3, 0.75, "C"}, {2.6, 0, "C"}, {3.9, 0.75, "C"}},
                                       {{1, 2, 1, 0}, {2, 3, 2, 0}, {3, 4, 1, 0}});
    EXPECT_EQ(documentFromMolBlock(plain)->bonds[1].config, DoubleBondConfig::Drawn);
    EXPECT_EQ(smilesOf(*documentFromMolBlock(plain)), "C/C=C/C");
}

TEST(ChemistryKept, IsotopesAndDativeBondsInTheDrawingAndItsFormula)
{
    const Document methanol = drawn("[2H]C([2H])([2H])O");
    int labelled = 0;
    for (const Atom& atom : methanol.atoms)
        labelled += atom.isotope == 2 ? 1 : 0;
    EXPECT_EQ(labelled, 3);
    const auto masses = formulaAndMasses(methanol);
    ASSERT_TRUE(masses);
    EXPECT_NEAR(masses->averageMass, 35.06, 0.01);
    EXPECT_NE(inchiOf(methanol).find("/i1D3"), std::string::npos);

    const Document cisplatin = drawn("N->[Pt](<-N)(Cl)Cl");
    int dative = 0;
    for (const Bond& bond : cisplatin.bonds) {
        if (bond.dative) {
            ++dative;
            EXPECT_EQ(cisplatin.atoms[bond.a].z, 7) << "donor first";
            EXPECT_EQ(cisplatin.atoms[bond.b].z, 78);
        }
    }
    EXPECT_EQ(dative, 2);
    EXPECT_EQ(formulaAndMasses(cisplatin)->formula, "H6Cl2N2Pt");
}

TEST(ChemistryKept, MolIsotopeLinesAreRead)
{
    const std::string block = molBlock({{0, 0, "C"}, {1.5, 0, "O"}}, {{1, 2, 1, 0}},
                                       "M  ISO  1   1  13\n");
    const std::optional<Document> doc = documentFromMolBlock(block);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->atoms[0].isotope, 13);
    EXPECT_EQ(smilesOf(*doc), "[13CH3]O");
}

TEST(ChemistryKept, BondOrdersADrawingCannotHoldAreRefused)
{
    EXPECT_FALSE(documentFromSmiles("[Re]$[Re]"));
    EXPECT_TRUE(documentFromSmiles("[Re]#[Re]"));
}

TEST(ChemistryKept, RingFusionCentresCarryTheirWedgeOnAnExplicitHydrogen)
{
    const Document cholesterol =
        drawn("CC(C)CCC[C@@H](C)[C@H]1CC[C@H]2[C@@H]3CC=C4C[C@@H](O)CC[C@]4(C)[C@H]3CC[C@]12C");
    int hydrogens = 0;
    for (const Atom& atom : cholesterol.atoms)
        hydrogens += atom.z == 1 ? 1 : 0;
    EXPECT_EQ(hydrogens, 3) << "8, 9 and 14 each get an H";
    // No wedge lies on a bond that two rings share.
    const std::unique_ptr<RDKit::RWMol> mol = documentToMolecule(cholesterol, false);
    RDKit::MolOps::findSSSR(*mol);
    for (const Bond& bond : cholesterol.bonds) {
        if (bond.stereo != BondStereo::Wedge && bond.stereo != BondStereo::Hash)
            continue;
        const RDKit::Bond* inMolecule = mol->getBondBetweenAtoms(bond.a, bond.b);
        ASSERT_TRUE(inMolecule);
        EXPECT_LT(mol->getRingInfo()->numBondRings(inMolecule->getIdx()), 2u)
            << bond.a << "-" << bond.b;
    }
    // Cleaning again adds no further hydrogens.
    int again = 0;
    for (const Atom& atom : cleanLayout(cholesterol, {}).atoms)
        again += atom.z == 1 ? 1 : 0;
    EXPECT_EQ(again, 3);
}

TEST(ChemistryKept, CrossInAMolFileIsNoFischerProjection)
{
    // A MOL file states stereo by its wedges alone: four plain bonds in an exact cross give no
    // stereocentre, as RDKit reads the same block.
    const std::string block =
        molBlock({{0, 0, "C"}, {-1.5, 0, "F"}, {1.5, 0, "Cl"}, {0, 1.5, "Br"}, {0, -1.5, "O"}},
                 {{1, 2, 1, 0}, {1, 3, 1, 0}, {1, 4, 1, 0}, {1, 5, 1, 0}});
    const std::optional<Document> doc = documentFromMolBlock(block);
    ASSERT_TRUE(doc);
    EXPECT_EQ(smilesOf(*doc), "OC(F)(Cl)Br");
}
