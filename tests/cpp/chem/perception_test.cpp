/*
 * Builds small molecules, either atom by atom with addAtom and addBond or from SMILES through
 * fromSmiles, and checks what perceive reports about them. The valences hold one record per atom,
 * at the atom's own index, whatever options are passed. Aromatic rings and CIP labels are filled
 * in only on request, and stay empty for a molecule that cannot be sanitised.
 */
#include "chem/perception.h"

#include "chem/molecule_to_document.h"
#include "model/graph.h"

#include <gtest/gtest.h>

using namespace dravone;

namespace {

// A refused SMILES records a failure but does not stop the test, which goes on with an empty
// document.
Document fromSmiles(const char* smiles)
{
    std::optional<Document> doc = documentFromSmiles(smiles);
    EXPECT_TRUE(doc.has_value()) << smiles;
    return doc.value_or(Document{});
}

} // namespace

TEST(AtomValences, HydrogensAndValenceErrors)
{
    Document doc;
    addAtom(doc, 0, 0, 6);
    addAtom(doc, 14.4, 0, 8);
    addAtom(doc, 28.8, 0, 7);
    doc.atoms[2].charge = 1;
    addBond(doc, 0, 1, 1);
    addBond(doc, 1, 2, 1);
    // This is atom 3. The loop below appends its five neighbours as atoms 4 to 8, so pentavalent +
    // 1 is the first of them, a methyl with one bond and three hydrogens.
    const int pentavalent = addAtom(doc, 0, 50, 6);
    for (int i = 0; i < 5; ++i)
        addBond(doc, pentavalent, addAtom(doc, 14.4 * i, 70, 6), 1);
    const auto valences = perceive(doc, {}).valences;
    ASSERT_EQ(valences.size(), doc.atoms.size());
    EXPECT_EQ(valences[0].implicitHCount, 3);
    EXPECT_EQ(valences[1].implicitHCount, 0);
    EXPECT_EQ(valences[2].implicitHCount, 3); // ammonium
    EXPECT_FALSE(valences[2].valenceError);
    EXPECT_TRUE(valences[pentavalent].valenceError);
    // Five bonds exceed carbon's four, so the count stays at zero instead of going negative.
    EXPECT_EQ(valences[pentavalent].implicitHCount, 0);
    EXPECT_EQ(valences[pentavalent + 1].implicitHCount, 3);
}

TEST(AtomValences, ExpandedLabelAtomsAreNotReported)
{
    Document doc;
    addAtom(doc, 0, 0, 6);
    addAtom(doc, 14.4, 0, 6);
    // Without the label this carbon, having one bond, would get three hydrogens just as atom 0
    // does.
    doc.atoms[1].label = "CO2Me";
    addBond(doc, 0, 1, 1);
    const auto valences = perceive(doc, {}).valences;
    ASSERT_EQ(valences.size(), 2u);
    EXPECT_EQ(valences[0].implicitHCount, 3);
    EXPECT_EQ(valences[1].implicitHCount, 0); // the ester carbon is fully bonded
    EXPECT_FALSE(valences[1].valenceError);
}

TEST(Perception, AsksOnlyForWhatIsNeededAndAgreesWithSeparateAsks)
{
    // A stereocentre beside a benzene ring: one molecule answers both questions as two would.
    const Document doc = fromSmiles("C[C@H](N)c1ccccc1");
    const ChemicalFacts both = perceive(doc, {.aromaticRings = true, .cipLabels = true});
    ASSERT_EQ(both.aromaticRings.size(), 1u);
    EXPECT_EQ(both.aromaticRings[0].size(), 6u);
    ASSERT_EQ(both.cipLabels.size(), 1u);
    // The first field is the atom index: the stereocentre is the second atom of the SMILES, hence
    // 1.
    EXPECT_EQ(both.cipLabels[0], (CipLabel{1, -1, QStringLiteral("S")}));
    EXPECT_EQ(perceive(doc, {.aromaticRings = true}).aromaticRings, both.aromaticRings);
    EXPECT_EQ(perceive(doc, {.cipLabels = true}).cipLabels, both.cipLabels);

    const ChemicalFacts plain = perceive(doc, {});
    EXPECT_TRUE(plain.aromaticRings.empty());
    EXPECT_TRUE(plain.cipLabels.empty());
    ASSERT_EQ(plain.valences.size(), doc.atoms.size());
    // Hydrogen counts must not depend on which extras were requested.
    for (std::size_t i = 0; i < doc.atoms.size(); ++i)
        EXPECT_EQ(plain.valences[i].implicitHCount, both.valences[i].implicitHCount) << i;
}

TEST(Perception, ValencesSurviveAMoleculeRdkitCannotSanitise)
{
    // Benzene with a five-bonded carbon: no rings or labels, yet every atom has its record.
    Document doc = fromSmiles("c1ccccc1");
    // Atom 0 already has two ring neighbours, so three more make five. The last carbon added has a
    // single bond, which is why the final record shows three hydrogens.
    for (int i = 0; i < 3; ++i)
        addBond(doc, 0, addAtom(doc, -20, 10.0 * i, 6), 1);
    const ChemicalFacts facts = perceive(doc, {.aromaticRings = true, .cipLabels = true});
    EXPECT_TRUE(facts.aromaticRings.empty());
    EXPECT_TRUE(facts.cipLabels.empty());
    ASSERT_EQ(facts.valences.size(), doc.atoms.size());
    EXPECT_TRUE(facts.valences[0].valenceError);
    EXPECT_EQ(facts.valences.back().implicitHCount, 3);
}
