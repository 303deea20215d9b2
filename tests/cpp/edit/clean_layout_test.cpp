/*
 * Runs cleanLayout on small drawings built by hand and checks what moves and what stays. The
 * second argument lists selected atoms: an empty list cleans the whole document, otherwise the
 * molecules holding the listed atoms are cleaned. Chemistry is judged by comparing the SMILES of
 * the drawing before and after, which goes through an RDKit molecule. Positions, labels, styles
 * and colours are read straight from the document's fields, so the tests rely on atoms keeping
 * their indices.
 */
#include "edit/clean_layout.h"

#include "chem/document_to_molecule.h"
#include "edit/hotkeys.h"
#include "model/graph.h"

#include <GraphMol/RWMol.h>
#include <GraphMol/SmilesParse/SmilesWrite.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace dravone;

namespace {

constexpr double L = kBondLength;

// Isomeric SMILES of the drawing, stereo read from its wedges.
std::string smilesOf(const Document& doc)
{
    std::unique_ptr<RDKit::RWMol> mol = documentToMolecule(doc, true);
    // Must come before the writing: MolToSmiles writes the stereo already assigned to the molecule
    // and does not look at wedges itself.
    sanitizeAndAssignStereo(*mol, true);
    return RDKit::MolToSmiles(*mol);
}

// Plain mean of the positions, every atom weighing the same. The list of indices must not be
// empty, since the sum is divided by its size.
QPointF centroidOf(const Document& doc, const std::vector<int>& atoms)
{
    QPointF sum;
    for (int i : atoms)
        sum += QPointF(doc.atoms[i].x, doc.atoms[i].y);
    return sum / static_cast<double>(atoms.size());
}

// A zigzag chain of carbons, drawn deliberately squashed (bonds of 8 points).
Document squashedChain(int count, double x0 = 0)
{
    // Four atoms land at (0,0), (8,3), (16,0) and (24,3), so each bond is hypot(8,3), about 8.5
    // long, and a layout has to stretch it.
    Document doc;
    for (int i = 0; i < count; ++i)
        addAtom(doc, x0 + 8.0 * i, (i % 2) * 3.0, 6);
    for (int i = 0; i + 1 < count; ++i)
        addBond(doc, i, i + 1, 1);
    return doc;
}

// Looks a bond up by its two atoms, so a test need not know where cleaning put it in the list. The
// pointer leads into doc.bonds and holds only while that document lives and its bond list is
// unchanged.
const Bond* findBond(const Document& doc, int p, int q)
{
    const int index = bondBetween(doc, p, q);
    return index < 0 ? nullptr : &doc.bonds[index];
}

} // namespace

TEST(CleanLayout, LaysOutEveryMoleculeInPlace)
{
    Document doc = squashedChain(4);
    // The appended atoms are numbered after the existing ones: 0 to 3 are the first chain and 4 to
    // 6 the second, with 3 + 2 = 5 bonds.
    append(doc, squashedChain(3), 200, 50);
    const Document cleaned = cleanLayout(doc, {});
    ASSERT_EQ(cleaned.atoms.size(), 7u);
    ASSERT_EQ(cleaned.bonds.size(), 5u);
    for (const Bond& bond : cleaned.bonds) {
        const double length = std::hypot(cleaned.atoms[bond.a].x - cleaned.atoms[bond.b].x,
                                         cleaned.atoms[bond.a].y - cleaned.atoms[bond.b].y);
        EXPECT_NEAR(length, L, 0.5);
    }
    // "In place" means that each molecule keeps its own centroid. One centroid over both would not
    // notice the chains drifting in opposite directions.
    for (const std::vector<int>& molecule : {std::vector<int>{0, 1, 2, 3}, std::vector<int>{4, 5, 6}}) {
        const QPointF before = centroidOf(doc, molecule), after = centroidOf(cleaned, molecule);
        EXPECT_NEAR(before.x(), after.x(), 1e-9);
        EXPECT_NEAR(before.y(), after.y(), 1e-9);
    }
    EXPECT_EQ(smilesOf(cleaned), smilesOf(doc));
}

TEST(CleanLayout, SelectedMoleculeOnlyAndOtherBondsFirst)
{
    Document doc = squashedChain(3);
    append(doc, squashedChain(4), 100, 0);
    doc.bonds[0].color = Qt::red;
    // Atom 5 lies in the second chain, atoms 3 to 6. The indices -1 and 1000 match no atom and
    // must neither fail nor widen the selection.
    const Document cleaned = cleanLayout(doc, {5, -1, 1000});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cleaned.atoms[i], doc.atoms[i]);
    EXPECT_NE(cleaned.atoms[5].x, doc.atoms[5].x);
    ASSERT_EQ(cleaned.bonds.size(), 5u);
    EXPECT_EQ(cleaned.bonds[0], doc.bonds[0]) << "untouched, colour included";
    EXPECT_EQ(cleaned.bonds[1], doc.bonds[1]);

    // With atoms 0 to 6, index 7 is just past the end. A list of unknown atoms differs from an
    // empty list, which would clean everything.
    EXPECT_EQ(cleanLayout(doc, {-3, 7}), doc) << "only unknown atoms: nothing selected";
}

TEST(CleanLayout, LoneAtomKeepsItsPositionAndEveryOtherField)
{
    Document doc;
    addAtom(doc, 12.5, -7.25, 11);
    doc.atoms[0].charge = 1;
    doc.atoms[0].map = 4;
    doc.atoms[0].lonePairs = 2;
    doc.atoms[0].color = Qt::blue;
    doc.texts.push_back({1, 2, "note", 1.0, {}});
    // Comparing whole documents covers the text as well as each field of the atom, including any
    // added to the comparison later.
    Document expected = doc;
    expected.atoms[0].laidOut = true; // the only change: its place now comes from the layout
    EXPECT_EQ(cleanLayout(doc, {}), expected);
}

TEST(CleanLayout, AbbreviationStaysOneLabelledAtom)
{
    Document doc = squashedChain(2);
    const int o = addAtom(doc, 10, 10, 8);
    doc.atoms[o].label = "OMe";
    addBond(doc, 1, o, 1);
    const Document cleaned = cleanLayout(doc, {});
    // Still three atoms: the label is not expanded into the atoms it stands for.
    ASSERT_EQ(cleaned.atoms.size(), 3u);
    EXPECT_EQ(cleaned.atoms[o].label, "OMe");
    EXPECT_EQ(cleaned.atoms[o].z, 8);
    EXPECT_EQ(smilesOf(cleaned), smilesOf(doc));
}

TEST(CleanLayout, DrawnBondStylesSurviveAndColoursGo)
{
    // Butene drawn with a centred double bond, a bold bond and a dashed bond, all coloured.
    Document doc = squashedChain(5);
    doc.bonds[0].stereo = BondStereo::Bold;
    doc.bonds[1].order = 2;
    doc.bonds[1].position = BondPosition::Centre;
    doc.bonds[2].stereo = BondStereo::Dashed;
    doc.bonds[3].stereo = BondStereo::Partial;
    doc.bonds[3].order = 2;
    for (Bond& bond : doc.bonds)
        bond.color = Qt::red;
    const Document cleaned = cleanLayout(doc, {});
    ASSERT_EQ(cleaned.bonds.size(), 4u);
    const Bond* bold = findBond(cleaned, 0, 1);
    const Bond* dbl = findBond(cleaned, 1, 2);
    const Bond* dashed = findBond(cleaned, 2, 3);
    const Bond* partial = findBond(cleaned, 3, 4);
    // Stops here if a bond is gone, before the pointers are used below.
    ASSERT_TRUE(bold && dbl && dashed && partial);
    EXPECT_EQ(bold->stereo, BondStereo::Bold);
    EXPECT_EQ(dbl->order, 2);
    EXPECT_EQ(dbl->position, BondPosition::Centre);
    EXPECT_EQ(dashed->stereo, BondStereo::Dashed);
    EXPECT_EQ(partial->stereo, BondStereo::Partial);
    EXPECT_EQ(partial->order, 2);
    // A default QColor is invalid, which here means that the bond has no colour of its own.
    for (const Bond& bond : cleaned.bonds)
        EXPECT_FALSE(bond.color.isValid());
}

TEST(CleanLayout, InteractionAndPartialSingleBondsComeBackAsDrawn)
{
    // Ethoxide with an interaction bond to sodium and a partial single bond to a chloride.
    Document doc = squashedChain(2);
    const int o = addAtom(doc, 16, 0, 8);
    addBond(doc, 1, o, 1);
    const int na = addAtom(doc, 24, 3, 11);
    const int cl = addAtom(doc, -8, 3, 17);
    addBond(doc, o, na, 1, BondStereo::Interaction);
    doc.bonds.back().color = Qt::green;
    addBond(doc, 0, cl, 1, BondStereo::Partial);
    doc.bonds.back().color = Qt::blue;
    // Sodium is atom 3 and hangs on the oxygen by the interaction bond alone, so selecting it also
    // shows that such a bond joins its ends into one component.
    const Document cleaned = cleanLayout(doc, {na});
    ASSERT_EQ(cleaned.bonds.size(), 4u);
    // Whole bonds are compared, colour included: unlike the bonds that pass through the layout,
    // these two are put back as they were.
    EXPECT_EQ(cleaned.bonds[2], doc.bonds[2]) << "interaction restored after the layout bonds";
    EXPECT_EQ(cleaned.bonds[3], doc.bonds[3]) << "partial single bond restored";
    EXPECT_NE(cleaned.atoms[na].x, doc.atoms[na].x) << "the whole component was laid out";
}

TEST(CleanLayout, StereocentreStaysWithTheSameConfiguration)
{
    // (R)- or (S)-butan-2-ol, drawn with a wedge to the oxygen and then with a hash.
    for (BondStereo stereo : {BondStereo::Wedge, BondStereo::Hash}) {
        Document doc;
        for (QPointF p : {QPointF(0, 0), QPointF(12.5, -7.2), QPointF(25, 0), QPointF(37.5, -7.2)})
            addAtom(doc, p.x(), p.y(), 6);
        addBond(doc, 0, 1, 1);
        addBond(doc, 1, 2, 1);
        addBond(doc, 2, 3, 1);
        addAtom(doc, 12.5, -21.6, 8);
        // The marked bond starts at atom 1, the centre whose configuration it states.
        addBond(doc, 1, 4, 1, stereo);
        const std::string before = smilesOf(doc);
        // Without this guard, a drawing read as flat would make the comparison below pass without
        // testing any stereo.
        ASSERT_NE(before.find('@'), std::string::npos);
        const Document cleaned = cleanLayout(doc, {});
        EXPECT_EQ(smilesOf(cleaned), before);
        int marked = 0;
        for (const Bond& bond : cleaned.bonds)
            marked += bond.stereo == BondStereo::Wedge || bond.stereo == BondStereo::Hash;
        // One mark is enough for one centre, and the layout may choose another bond or the other
        // style for it.
        EXPECT_EQ(marked, 1);
    }
}

TEST(CleanLayout, TypedBenzeneKeepsItsChemistry)
{
    Document doc;
    addAtom(doc, 0, 0, 6);
    typeHotkeys(doc, {0, -1}, "a1o");
    const Document cleaned = cleanLayout(doc, {0});
    // The typed drawing is its own reference, so the test does not depend on which structure the
    // keys produce.
    EXPECT_EQ(smilesOf(cleaned), smilesOf(doc));
    EXPECT_EQ(cleaned.atoms.size(), doc.atoms.size());
}
