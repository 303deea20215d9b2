/*
 * Checks that invariantViolation returns an empty string for a valid document and a message for a
 * broken one. One fixture fills the lists the rules look at, and a table of small edits then
 * breaks a single rule at a time on a fresh copy of it.
 */
#include "model/invariants.h"

#include "model/graph.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace dravone;

namespace {

// Valid as it stands, with element 0 present in each list the break cases edit. There are three
// atoms, so index 3 is the first one out of range, and the fill has exactly the three atoms it
// needs.
Document triangle()
{
    Document doc;
    for (int i = 0; i < 3; ++i)
        addAtom(doc, i * 10.0, i % 2 * 10.0, 6);
    addBond(doc, 0, 1, 1);
    addBond(doc, 1, 2, 2);
    doc.fills.push_back({{0, 1, 2}, Qt::yellow});
    doc.brackets.push_back({{2}, true, "n"});
    doc.aromaticCircleOverrides.push_back({0, 1, 2});
    doc.arrows.push_back({0, 0, 10, 10, ArrowKind::Ellipse, 0, {}, false});
    doc.texts.push_back({0, 0, "t", 0.5, {}});
    return doc;
}

// breakIt edits the document in place; the name is printed when the broken rule goes unnoticed.
struct BreakCase {
    const char* name;
    std::function<void(Document&)> breakIt;
};

} // namespace

TEST(Invariants, ValidDocumentPasses)
{
    EXPECT_EQ(invariantViolation(Document()), QString());
    // The break cases depend on this: if the fixture itself broke a rule, they would all pass
    // without testing their own edit.
    EXPECT_EQ(invariantViolation(triangle()), QString());
}

TEST(Invariants, EachBrokenRuleIsFound)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Many values sit just past a limit. The face run {2, 2} on "OMe" starts at 2 and covers 2
    // letters, so it ends at 4 in a label of 3; the run {0, 4} on an empty label exceeds the room
    // of three letters allowed there. The casts make enum values that no enumerator names.
    const std::vector<BreakCase> cases = {
        {"bond to a missing atom", [](Document& d) { d.bonds[0].b = 3; }},
        {"negative bond end", [](Document& d) { d.bonds[0].a = -1; }},
        {"bond loop", [](Document& d) { d.bonds[0].b = d.bonds[0].a; }},
        {"order 4", [](Document& d) { d.bonds[0].order = 4; }},
        {"stereo 8", [](Document& d) { d.bonds[0].stereo = static_cast<BondStereo>(8); }},
        {"position -1", [](Document& d) { d.bonds[0].position = static_cast<BondPosition>(-1); }},
        {"query bond of order 2", [](Document& d) { d.bonds[0].query = BondQuery::SingleOrDouble; d.bonds[0].order = 2; }},
        {"dative query bond", [](Document& d) { d.bonds[0].query = BondQuery::Any; d.bonds[0].dative = true; }},
        {"query 4", [](Document& d) { d.bonds[0].query = static_cast<BondQuery>(4); }},
        {"five lone pairs", [](Document& d) { d.atoms[0].lonePairs = 5; }},
        {"three radicals", [](Document& d) { d.atoms[0].radicals = 3; }},
        {"partial 2", [](Document& d) { d.atoms[0].partial = 2; }},
        {"negative map", [](Document& d) { d.atoms[0].map = -1; }},
        {"fill of two atoms", [](Document& d) { d.fills[0].atoms.pop_back(); }},
        {"fill without colour", [](Document& d) { d.fills[0].color = QColor(); }},
        {"fill index out of range", [](Document& d) { d.fills[0].atoms[1] = 9; }},
        {"empty bracket", [](Document& d) { d.brackets[0].atoms.clear(); }},
        {"override not ascending", [](Document& d) { d.aromaticCircleOverrides[0] = {0, 2, 1}; }},
        {"override repeats an atom", [](Document& d) { d.aromaticCircleOverrides[0] = {0, 1, 1}; }},
        {"infinite arrow", [inf](Document& d) { d.arrows[0].bend = inf; }},
        {"arrow kind past the last", [](Document& d) { d.arrows[0].kind = static_cast<ArrowKind>(int(ArrowKind::Brace) + 1); }},
        {"label faces past a three-letter room", [](Document& d) { d.atoms[0].labelFaces = {{0, 4, true, false}}; }},
        {"label faces past the label", [](Document& d) { d.atoms[0].label = "OMe"; d.atoms[0].labelFaces = {{2, 2, true, false}}; }},
        {"empty label face run", [](Document& d) { d.atoms[0].labelFaces = {{0, 0, true, false}}; }},
        {"text faces past the text", [](Document& d) { d.texts[0].faces = {{0, 2, false, true}}; }},
        {"zero text scale", [](Document& d) { d.texts[0].scale = 0; }},
        {"text at NaN", [](Document& d) { d.texts[0].y = std::nan(""); }},
        {"carbon labels 3", [](Document& d) { d.carbonLabels = static_cast<CarbonLabels>(3); }},
        {"page origin infinite", [inf](Document& d) { d.pageOrigin = {inf, 0}; }},
    };
    for (const auto& c : cases) {
        // Built anew for each case, so that one edit cannot hide behind the damage of an earlier
        // one.
        Document doc = triangle();
        c.breakIt(doc);
        // Any message will do; the wording is left free.
        EXPECT_NE(invariantViolation(doc), QString()) << c.name;
    }
}
