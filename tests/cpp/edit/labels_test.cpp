/*
 * Labels atoms of a small drawing with typed text and checks how that text is resolved. applyLabel
 * goes by the abbreviation table first, then by element symbols with optional hydrogens, then by
 * SMILES fragments. Non-blank text that none of these resolves becomes a free label in lenient
 * mode and is refused in strict mode. addLabelledAtom puts a new atom at a given point instead and
 * has no free labels. Refusals are checked by comparing the document with a copy taken before the
 * call.
 */
#include "edit/labels.h"

#include "model/graph.h"

#include <gtest/gtest.h>

using namespace dravone;

namespace {

struct LabelCase {
    const char* text;
    int z;
    int charge;
    const char* label;
    size_t appended; // atoms the label adds after the labelled one
};

// A carbon at (0, 0) bonded to a carbon on its left, with a charge that labels may keep.
Document chargedEnd()
{
    Document doc;
    addAtom(doc, 0.0, 0.0, 6);
    addAtom(doc, -kBondLength, 0.0, 6);
    addBond(doc, 0, 1, 1);
    // A charge of -1 tells the routes apart: abbreviations overwrite it, OMe giving 0 and NO2
    // giving 1, while elements leave it.
    doc.atoms[0].charge = -1;
    return doc;
}

} // namespace

TEST(ApplyLabel, ResolvesAbbreviationsElementsAndFragmentsInThatOrder)
{
    const std::vector<LabelCase> cases = {
        // abbreviations stay one atom and keep their text
        {"OMe", 8, 0, "OMe", 0},
        {"NO2", 7, 1, "NO2", 0},
        {"Ac", 6, 0, "Ac", 0}, // also an element symbol: the table comes first
        {"Pr", 6, 0, "Pr", 0},
        {"Ts", 16, 0, "Ts", 0},
        {"CN", 6, 0, "CN", 0}, // not methylamine
        {"SO2Me", 16, 0, "SO2Me", 0},
        {"Ms", 16, 0, "Ms", 0},
        {"MgBr", 12, 0, "MgBr", 0},
        // elements, with attached hydrogens or not, keep the atom's charge
        {"N", 7, -1, "", 0},
        {"NH", 7, -1, "", 0},
        {"NH2", 7, -1, "", 0},
        {"NH3", 7, -1, "", 0},
        {"CH3", 6, -1, "", 0},
        {"OH", 8, -1, "", 0},
        {"H", 1, -1, "", 0},
        {"Cl", 17, -1, "", 0},
        {"SiH4", 14, -1, "", 0},
        // SMILES fragments expand at once and take the first atom's charge
        {"CO", 6, 0, "", 1},
        {"C(=O)N", 6, 0, "", 2},
        {"[Na+]", 11, 1, "", 0},
        {"[O-]C", 8, -1, "", 1},
    };
    // Both modes must agree here, because lenient only matters for text that no lookup resolves.
    for (const bool lenient : {false, true}) {
        for (const LabelCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.text << (lenient ? " lenient" : " strict"));
            Document doc = chargedEnd();
            ASSERT_TRUE(applyLabel(doc, 0, c.text, lenient));
            EXPECT_EQ(doc.atoms[0].z, c.z);
            EXPECT_EQ(doc.atoms[0].charge, c.charge);
            EXPECT_EQ(doc.atoms[0].label, QString(c.label));
            EXPECT_EQ(doc.atoms[0].x, 0.0);
            EXPECT_EQ(doc.atoms.size(), 2 + c.appended);
            // In a fragment without rings each added atom brings exactly one bond. For C(=O)N the
            // counts are 2 + 2 atoms and 1 + 2 bonds.
            EXPECT_EQ(doc.bonds.size(), 1 + c.appended); // these fragments are chains
        }
    }
}

TEST(ApplyLabel, ElementAfterNitroKeepsItsCharge)
{
    Document doc = chargedEnd();
    ASSERT_TRUE(applyLabel(doc, 0, "NO2", false));
    ASSERT_TRUE(applyLabel(doc, 0, "Cl", false));
    EXPECT_EQ(doc.atoms[0].z, 17);
    // The 1 comes from the nitro label. The element neither restores the -1 from before it nor
    // resets the charge to 0.
    EXPECT_EQ(doc.atoms[0].charge, 1);
    EXPECT_TRUE(doc.atoms[0].label.isEmpty());
}

TEST(ApplyLabel, StrictRefusalChangesNothing)
{
    for (const char* text : {"Xx", "NH2+", " OMe", "OMe ", "ph", "", "   ", "R", "c1cccc1"}) {
        Document doc = chargedEnd();
        // With an old label in place, a refusal that cleared or replaced it would also be caught.
        doc.atoms[0].label = "Boc";
        const Document before = doc;
        EXPECT_FALSE(applyLabel(doc, 0, text, false)) << '"' << text << '"';
        EXPECT_EQ(doc, before) << '"' << text << '"';
    }
}

TEST(ApplyLabel, LenientAcceptsAnyNonBlankTextAsFreeLabel)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"R", "R"}, {"X", "X"}, {"R1", "R1"}, {"  Xx\t", "Xx"},
        {" OMe", "OMe"}, // untrimmed lookup misses the table; the free label is trimmed
        {"NH2+", "NH2+"},
    };
    for (const auto& [text, label] : cases) {
        Document doc = chargedEnd();
        const Document before = doc;
        ASSERT_TRUE(applyLabel(doc, 0, text, true)) << '"' << text << '"';
        // Free text names no element, so the atom becomes element 0 and, unlike with an element
        // label, loses its charge of -1.
        EXPECT_EQ(doc.atoms[0].z, 0);
        EXPECT_EQ(doc.atoms[0].charge, 0);
        EXPECT_EQ(doc.atoms[0].label, QString(label));
        EXPECT_EQ(doc.atoms.size(), before.atoms.size());
        EXPECT_EQ(doc.bonds, before.bonds);
    }
    for (const char* blank : {"", " ", "\t\n"}) {
        Document doc = chargedEnd();
        const Document before = doc;
        EXPECT_FALSE(applyLabel(doc, 0, blank, true));
        EXPECT_EQ(doc, before);
    }
}

TEST(ApplyLabel, ANewLabelDropsTheFacesOfTheTextItReplaces)
{
    // A file's bold "Ti(OiPr)2" relabelled: its runs would mark letters of the new text, or lie
    // beyond it, which a written document could not keep.
    for (const char* text : {"OMe", "N", "CCl3", "Xx"}) {
        Document doc = chargedEnd();
        doc.atoms[0].label = "Ti(OiPr)2";
        // The run covers all nine characters of the old label, so it would reach past the end of
        // each of these shorter replacements.
        doc.atoms[0].labelFaces = {{0, 9, true, false}};
        ASSERT_TRUE(applyLabel(doc, 0, text, true)) << text;
        EXPECT_TRUE(doc.atoms[0].labelFaces.empty()) << text;
    }
}

TEST(AddLabelledAtom, ReturnsTheLabelledAtomEvenWhenAFragmentFollows)
{
    Document doc = chargedEnd();
    const std::optional<int> added = addLabelledAtom(doc, "C(=O)OC", 30.0, 40.0);
    // The drawing has atoms 0 and 1, so the fragment takes 2 to 5 for C, O, O and C. The result
    // must be 2, its first atom, not 5, the last.
    ASSERT_EQ(added, 2);
    EXPECT_EQ(doc.atoms[2].z, 6);
    EXPECT_EQ(doc.atoms[2].x, 30.0);
    EXPECT_EQ(doc.atoms[2].y, 40.0);
    EXPECT_EQ(doc.atoms.size(), 6u);
    EXPECT_EQ(doc.bonds.size(), 1u + 3u);
    EXPECT_EQ(bondBetween(doc, 2, 0), -1) << "the new atom is not bonded to the drawing";

    const std::optional<int> methoxy = addLabelledAtom(doc, "OMe", 0.0, 0.0);
    ASSERT_EQ(methoxy, 6);
    EXPECT_EQ(doc.atoms[6].label, "OMe");
    EXPECT_EQ(doc.atoms[6].z, 8);
    EXPECT_EQ(doc.atoms.size(), 7u);

    ASSERT_EQ(addLabelledAtom(doc, "C", 0.0, 0.0), 7);
    // The carbon was placed at (0, 0) because the comparison covers its coordinates too. Atom 0 is
    // already at that point, and the new atom is still added separately.
    Atom carbon;
    EXPECT_EQ(doc.atoms[7], carbon) << "a plain carbon with every other field at its default";
}

TEST(AddLabelledAtom, RefusalLeavesTheDocumentAsItWas)
{
    for (const char* text : {"Xx", "NH2+", "", "R", "C(", "\xce\xa9"}) {
        Document doc = chargedEnd();
        const Document before = doc;
        EXPECT_FALSE(addLabelledAtom(doc, text, 5.0, 5.0).has_value()) << '"' << text << '"';
        EXPECT_EQ(doc, before) << '"' << text << '"';
    }
    // The message quotes the text as typed, with the blanks around it kept.
    EXPECT_EQ(labelRefusal("Xx"), "not an element, abbreviation or SMILES: Xx");
    EXPECT_EQ(labelRefusal(" \xce\xa9 "), "not an element, abbreviation or SMILES:  \xce\xa9 ");
}
