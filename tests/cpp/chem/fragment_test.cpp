/*
 * Checks that a group, given as an abbreviation or as SMILES, can be grafted onto an atom of a
 * drawing. The group's first atom is merged into the chosen atom and the others are appended, so
 * existing indices stay valid; the group is turned to point away from the bond already there. Most
 * tests lay out the same group separately or read it with RDKit, then compare it with what was
 * attached. The last test covers groups with numbered attachment points, which take over several
 * bonds of one label. Text that is refused must leave the drawing untouched.
 */
#include "chem/fragment.h"

#include "chem/identifiers.h"

#include "chem/molecule_to_document.h"
#include "chem/abbreviations.h"
#include "model/graph.h"

#include <GraphMol/MolOps.h>
#include <GraphMol/RWMol.h>
#include <GraphMol/SmilesParse/SmilesParse.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

using namespace dravone;

namespace {

// Slack in points for comparing coordinates; tests that compare directions or shapes state their
// own.
constexpr double kTolerance = 1e-6;

QPointF position(const Atom& atom)
{
    return {atom.x, atom.y};
}

// A carbon at (100, 50) bonded to one neighbour in the given direction (radians, y down).
Document endAtom(double neighbourAngle)
{
    // Because y points down, an angle of pi / 2 puts the neighbour below the atom and -pi / 2
    // above it. The atom to attach to is index 0, its neighbour index 1.
    Document doc;
    addAtom(doc, 100.0, 50.0, 6);
    addAtom(doc, 100.0 + kBondLength * std::cos(neighbourAngle),
            50.0 + kBondLength * std::sin(neighbourAngle), 6);
    addBond(doc, 0, 1, 1);
    return doc;
}

// Mean position of the atoms from `first` on.
QPointF centroidFrom(const Document& doc, size_t first)
{
    // At least one atom must lie at or after `first`, since the sum is divided by their number.
    QPointF sum;
    for (size_t k = first; k < doc.atoms.size(); ++k)
        sum += position(doc.atoms[k]);
    return sum / static_cast<double>(doc.atoms.size() - first);
}

// The sign gives the sense of turning from u to v. A rotation leaves the value alone and a mirror
// image flips its sign, which is how a flipped fragment is noticed.
double cross(QPointF u, QPointF v)
{
    return u.x() * v.y() - u.y() * v.x();
}

} // namespace

TEST(AttachFragment, AbbreviationOnIsolatedAtomGrowsToTheRight)
{
    Document doc;
    addAtom(doc, 10.0, 20.0, 6);
    doc.atoms[0].label = "OMe";

    // The text to attach is passed as an argument; the label on the atom is there to show that it
    // gets cleared.
    ASSERT_TRUE(attachFragment(doc, 0, "OMe"));

    ASSERT_EQ(doc.atoms.size(), 2u);
    EXPECT_EQ(doc.atoms[0].z, 8);
    EXPECT_TRUE(doc.atoms[0].label.isEmpty());
    EXPECT_EQ(position(doc.atoms[0]), QPointF(10.0, 20.0));
    EXPECT_EQ(doc.atoms[1].z, 6);
    // With no bond to point away from, the group grows along positive x, one bond length from the
    // atom.
    EXPECT_NEAR(doc.atoms[1].x, 10.0 + kBondLength, kTolerance);
    EXPECT_NEAR(doc.atoms[1].y, 20.0, kTolerance);
    ASSERT_EQ(doc.bonds.size(), 1u);
    EXPECT_EQ(bondBetween(doc, 0, 1), 0);
    EXPECT_EQ(doc.bonds[0].order, 1);
}

// Whatever way the existing bond points, the group's centroid lies straight away from it.
TEST(AttachFragment, GroupGrowsAwayFromTheExistingBond)
{
    const double pi = std::numbers::pi;
    // With y down, these are left, right, up and down, followed by two slanted directions.
    for (const double neighbourAngle : {pi, 0.0, -pi / 2, pi / 2, 5 * pi / 6, -pi / 6}) {
        for (const char* text : {"C(=O)OC", "Boc", "c1ccccc1", "CC"}) {
            SCOPED_TRACE(testing::Message() << text << " with neighbour at " << neighbourAngle);
            Document doc = endAtom(neighbourAngle);
            ASSERT_TRUE(attachFragment(doc, 0, text));
            // Atoms 0 and 1 were there before, so the appended ones start at 2. The group's first
            // atom sits on atom 0 and is not part of the mean.
            const QPointF away = centroidFrom(doc, 2) - position(doc.atoms[0]);
            const double length = std::hypot(away.x(), away.y());
            // A centroid almost on top of the atom would have no meaningful direction, so this is
            // checked before dividing by the length.
            ASSERT_GT(length, 1.0);
            // For a neighbour at angle 0 the expected unit vector is (-1, 0), directly opposite
            // the bond.
            EXPECT_NEAR(away.x() / length, -std::cos(neighbourAngle), 1e-9);
            EXPECT_NEAR(away.y() / length, -std::sin(neighbourAngle), 1e-9);
        }
    }
}

// Every abbreviation expands into the whole group RDKit reads from its SMILES.
TEST(AttachFragment, EveryAbbreviationExpandsIntoItsWholeGroup)
{
    for (const Abbreviation& row : AbbreviationTable::rows()) {
        SCOPED_TRACE(row.label.toStdString());
        const std::unique_ptr<RDKit::RWMol> mol(RDKit::SmilesToMol(row.smiles.toStdString()));
        ASSERT_TRUE(mol);
        Document doc = endAtom(0.0);
        ASSERT_TRUE(attachFragment(doc, 0, row.label.toStdString()));
        EXPECT_EQ(doc.atoms[0].z, static_cast<int>(mol->getAtomWithIdx(0)->getAtomicNum()));
        // The two atoms of endAtom plus the group, less the one that is merged: 2 + n - 1. For a
        // nitro group with three atoms and two bonds that makes 4 atoms and 3 bonds.
        EXPECT_EQ(doc.atoms.size(), 1 + mol->getNumAtoms());
        EXPECT_EQ(doc.bonds.size(), 1 + mol->getNumBonds());
        int charge = 0;
        for (const Atom& atom : doc.atoms)
            charge += atom.charge;
        EXPECT_EQ(charge, RDKit::MolOps::getFormalCharge(*mol));
    }
}

TEST(AttachFragment, FragmentIsMovedAndTurnedButNotScaledOrMirrored)
{
    const std::string smiles = "OC(=O)[C@@H](N)Cc1ccccc1"; // chiral, no symmetry to hide a flip
    const std::optional<Document> fragment = documentFromSmiles(smiles);
    ASSERT_TRUE(fragment);
    Document doc = endAtom(2.0);
    ASSERT_TRUE(attachFragment(doc, 0, smiles));

    const size_t base = 2;
    ASSERT_EQ(doc.atoms.size(), base + fragment->atoms.size() - 1);
    // Fragment atom k is document atom base + k - 1, and fragment atom 0 is atom 0.
    const auto placed = [&](size_t k) { return position(doc.atoms[k == 0 ? 0 : base + k - 1]); };
    // Measuring from the first atom on both sides cancels the move. Of what is left, lengths would
    // reveal scaling and cross products mirroring, while a plain turn changes neither.
    const QPointF p0 = position(fragment->atoms[0]);
    const QPointF t0 = placed(0);
    for (size_t j = 1; j < fragment->atoms.size(); ++j) {
        for (size_t k = j + 1; k < fragment->atoms.size(); ++k) {
            const QPointF before[2] = {position(fragment->atoms[j]) - p0, position(fragment->atoms[k]) - p0};
            const QPointF after[2] = {placed(j) - t0, placed(k) - t0};
            EXPECT_NEAR(std::hypot(after[0].x(), after[0].y()), std::hypot(before[0].x(), before[0].y()), 1e-9);
            EXPECT_NEAR(cross(after[0], after[1]), cross(before[0], before[1]), 1e-6)
                << "atoms " << j << " and " << k;
        }
    }
}

TEST(AttachFragment, BondsAndAtomRecordsAreCopiedAndRenumbered)
{
    const std::string smiles = "C[C@H](F)Cl";
    const std::optional<Document> fragment = documentFromSmiles(smiles);
    ASSERT_TRUE(fragment);
    // Without a wedge in the fragment, the comparison of bonds below would say nothing about
    // whether stereo is copied.
    ASSERT_EQ(std::count_if(fragment->bonds.begin(), fragment->bonds.end(),
                            [](const Bond& b) { return b.stereo != BondStereo::None; }),
              1)
        << "the layout should wedge the stereocentre";

    Document doc = endAtom(0.0);
    // This atom becomes index 2, so the appended atoms start at 3 and the renumbering cannot
    // succeed by assuming a drawing of two atoms.
    addAtom(doc, 0.0, 0.0, 8); // an unrelated atom before the fragment
    doc.atoms[0].color = Qt::red;
    doc.atoms[0].map = 3;
    const Document before = doc;
    ASSERT_TRUE(attachFragment(doc, 0, smiles));

    const int base = static_cast<int>(before.atoms.size());
    ASSERT_EQ(doc.atoms.size(), before.atoms.size() + fragment->atoms.size() - 1);
    ASSERT_EQ(doc.bonds.size(), before.bonds.size() + fragment->bonds.size());
    // The existing atoms and bonds keep their indices; atom 0 keeps its own fields.
    for (size_t k = 1; k < before.atoms.size(); ++k)
        EXPECT_EQ(doc.atoms[k], before.atoms[k]);
    EXPECT_EQ(doc.bonds[0], before.bonds[0]);
    // Colour and map number belong to the drawing and must survive; the element is what comes from
    // the group here.
    Atom retyped = before.atoms[0];
    retyped.z = fragment->atoms[0].z;
    EXPECT_EQ(doc.atoms[0], retyped);
    // Appended atoms are whole copies apart from their position.
    for (size_t k = 1; k < fragment->atoms.size(); ++k) {
        Atom moved = fragment->atoms[k];
        moved.x = doc.atoms[base + k - 1].x;
        moved.y = doc.atoms[base + k - 1].y;
        EXPECT_EQ(doc.atoms[base + k - 1], moved);
    }
    // Bonds keep order, stereo and direction; ends map 0 to the atom, k to base + k - 1.
    const auto mapped = [&](int end) { return end == 0 ? 0 : base + end - 1; };
    for (size_t j = 0; j < fragment->bonds.size(); ++j) {
        Bond expected = fragment->bonds[j];
        expected.a = mapped(expected.a);
        expected.b = mapped(expected.b);
        EXPECT_EQ(doc.bonds[before.bonds.size() + j], expected) << "bond " << j;
    }
}

TEST(AttachFragment, FirstAtomPropertiesOfTheGroupWin)
{
    Document doc;
    addAtom(doc, 0.0, 0.0, 6);
    ASSERT_TRUE(attachFragment(doc, 0, "NO2"));

    EXPECT_EQ(doc.atoms[0].z, 7);
    EXPECT_EQ(doc.atoms[0].charge, 1);
    ASSERT_EQ(doc.atoms.size(), 3u);
    ASSERT_EQ(doc.bonds.size(), 2u);
    // Which oxygen comes first is left open. The test counts instead, and ties the charge to the
    // bond order: the double-bonded oxygen is neutral, the single-bonded one carries -1.
    int doubleBonded = 0;
    int singleBonded = 0;
    for (const int k : {1, 2}) {
        const Atom& oxygen = doc.atoms[k];
        EXPECT_EQ(oxygen.z, 8);
        const int bond = bondBetween(doc, 0, k);
        ASSERT_GE(bond, 0);
        if (doc.bonds[bond].order == 2) {
            ++doubleBonded;
            EXPECT_EQ(oxygen.charge, 0);
        } else {
            ++singleBonded;
            EXPECT_EQ(doc.bonds[bond].order, 1);
            EXPECT_EQ(oxygen.charge, -1);
        }
    }
    EXPECT_EQ(doubleBonded, 1);
    EXPECT_EQ(singleBonded, 1);
}

TEST(AttachFragment, SingleAtomOnlyRetypes)
{
    Document doc = endAtom(0.0);
    doc.atoms[0].label = "Na";
    const Document before = doc;
    ASSERT_TRUE(attachFragment(doc, 0, "[Na+]"));
    // Starting from a copy of the old atom shows that position and the other fields stay, while
    // element, charge and label change.
    Atom expected = before.atoms[0];
    expected.z = 11;
    expected.charge = 1;
    expected.label.clear();
    EXPECT_EQ(doc.atoms[0], expected);
    EXPECT_EQ(doc.atoms.size(), before.atoms.size());
    EXPECT_EQ(doc.bonds, before.bonds);
}

TEST(AttachFragment, RefusedTextChangesNothing)
{
    // The list mixes unknown names with SMILES that is unfinished or cannot be valid, such as a
    // five-membered all-carbon aromatic ring. "ph" and " OMe" show that case and leading spaces
    // count.
    for (const char* text : {"Xx", "", "C(", "NH2+", "ph", " OMe", "c1cccc1"}) {
        Document doc = endAtom(1.0);
        // The label and charge are set so that a refusal coming after a partial change, such as a
        // cleared label, would show up in the comparison.
        doc.atoms[0].label = "keep";
        doc.atoms[0].charge = -1;
        const Document before = doc;
        EXPECT_FALSE(attachFragment(doc, 0, text)) << '"' << text << '"';
        EXPECT_EQ(doc, before) << '"' << text << '"';
    }
}

TEST(AttachGroupAtPoints, EachBondOfTheLabelMovesToItsNumberedPoint)
{
    // A methyl, the label, a chlorine: the label's first bond goes to the methyl, its second to
    // the chlorine.
    Document doc;
    for (const auto& [x, z] : {std::pair(0.0, 6), std::pair(14.4, 0), std::pair(28.8, 17)}) {
        Atom atom;
        atom.x = x;
        atom.z = z;
        doc.atoms.push_back(atom);
    }
    doc.atoms[1].label = "L";
    doc.bonds.resize(2);
    doc.bonds[0].b = 1;
    doc.bonds[1].a = 1;
    doc.bonds[1].b = 2;
    struct Case {
        const char* group;
        const char* smiles; // empty: refused, nothing changes
    };
    // Point 1 takes the bond to the methyl and point 2 the bond to the chlorine. Swapping the
    // numbers therefore turns the group round, while the third row writes the first group from its
    // other end and gives the same molecule.
    const Case cases[] = {
        {"[*:1]NCC(=O)[*:2]", "CNCC(=O)Cl"},
        {"[*:2]NCC(=O)[*:1]", "CC(=O)CNCl"},
        {"O=C([*:2])CN[*:1]", "CNCC(=O)Cl"},
        // Points that do not match the label's bonds in number: the group no longer fits.
        {"[*:1]NCC=O", ""},
        {"[*:1]NC(C[*:3])C(=O)[*:2]", ""},
        {"NCC(=O)[*:2]", ""},
        {"[*:1]N(", ""},
    };
    for (const Case& c : cases) {
        // Each case needs its own copy, because a successful attachment rewrites the drawing.
        Document copy = doc;
        const bool attached = attachGroupAtPoints(copy, 1, c.group);
        EXPECT_EQ(attached, *c.smiles != 0) << c.group;
        if (!attached) {
            EXPECT_EQ(copy, doc) << c.group;
            continue;
        }
        // The strings are compared directly, so the table has to hold the exact form that smilesOf
        // writes.
        EXPECT_EQ(smilesOf(copy), c.smiles) << c.group;
        EXPECT_TRUE(copy.atoms[1].label.isEmpty()) << c.group;
        EXPECT_EQ(position(copy.atoms[1]), position(doc.atoms[1])) << c.group; // it keeps its place
    }
}
