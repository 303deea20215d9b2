// ChemDraw pages read from their own graph: each element kind in a small fixture, binary CDX,
// and damaged input.
#include "chem/identifiers.h"
#include "formats/cdx_tree.h"
#include "formats/cdxml.h"
#include "formats/cdxml_text.h"
#include "model/invariants.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../test_paths.h"

using namespace dravone;

namespace {

// Wraps `body` in a one-page document and reads it through the same entry point as a whole file.
// BondLength 30 means that nodes 30 units apart are one bond length apart, and font 9 is declared
// as Symbol, which the caption and label tests rely on. Nothing comes back when the reader rejects
// the text, so callers assert on the result before using it.
std::optional<Document> page(const QString& body)
{
    return documentFromCdxml(("<CDXML BondLength=\"30\"><fonttable><font id=\"9\" name=\"Symbol\"/>"
                              "</fonttable><page>" + body + "</page></CDXML>")
                                 .toUtf8());
}

// Two carbons joined by one bond with the given attributes.
QString pair(const QString& bondAttributes, const QString& secondNode = QString())
{
    // Node ids 1 and 2 become atom indices 0 and 1, in file order. The bond begins at node 1, so
    // "Begin" in a bond attribute means index 0 and "End" means index 1.
    return "<fragment><n id=\"1\" p=\"0 0\"/><n id=\"2\" p=\"30 0\" " + secondNode + "/><b B=\"1\" E=\"2\" " +
           bondAttributes + "/></fragment>";
}

// The one arrow a page of `element` holds, or nothing when it holds another number.
std::optional<Arrow> onlyArrow(const QString& element)
{
    const auto doc = page(element);
    // A rejected page and a wrong arrow count both end up as nullopt, so a caller's single
    // assertion also proves that the element was not drawn twice or dropped.
    if (!doc || doc->arrows.size() != 1)
        return std::nullopt;
    return doc->arrows[0];
}

// Reads a sample file whole. A file that cannot be opened gives an empty array instead of an
// error, so a test that needs the bytes has to check for emptiness or for what it expects to find
// in them.
QByteArray shared(const char* name)
{
    QFile file(test::sharedData() + "/cdxml/" + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(CdxmlPage, BondStylesKeepTheFilesWedgesAndTheirNarrowEnd)
{
    struct Case {
        const char* display;
        BondStereo stereo;
        // A stereo bond has no direction flag of its own: its narrow end is whichever atom is
        // stored as `a`. For WedgeEnd the reader must therefore swap the ends, giving a = 1
        // although the file says B="1" E="2". Styles without a narrow end keep the file's order, a
        // = 0.
        int narrow; // atom index at bond.a
    };
    const Case cases[] = {
        {"WedgeBegin", BondStereo::Wedge, 0},      {"WedgeEnd", BondStereo::Wedge, 1},
        {"WedgedHashBegin", BondStereo::Hash, 0},  {"WedgedHashEnd", BondStereo::Hash, 1},
        {"Bold", BondStereo::Bold, 0},             {"Dash", BondStereo::Dashed, 0},
        {"Wavy", BondStereo::Wavy, 0},             {"Solid", BondStereo::None, 0},
    };
    for (const Case& c : cases) {
        const auto doc = page(pair(QString("Display=\"%1\"").arg(c.display)));
        ASSERT_TRUE(doc) << c.display;
        // Stops the case here when the count is wrong, since the checks below index the first
        // bond.
        ASSERT_EQ(doc->bonds.size(), 1u) << c.display;
        EXPECT_EQ(doc->bonds[0].stereo, c.stereo) << c.display;
        EXPECT_EQ(doc->bonds[0].a, c.narrow) << c.display;
    }
}

TEST(CdxmlPage, BondOrdersDativeAndDoublePosition)
{
    struct Case {
        const char* attributes;
        int order;
        bool dative;
        BondPosition position;
    };
    // A missing DoublePosition must read as Auto, not as a side. A dative bond is stored as a
    // single bond plus a flag, so its order is 1 and the flag alone tells it from a plain single
    // bond.
    const Case cases[] = {
        {"Order=\"2\" DoublePosition=\"Right\"", 2, false, BondPosition::Right},
        {"Order=\"2\" DoublePosition=\"Center\"", 2, false, BondPosition::Centre},
        {"Order=\"3\"", 3, false, BondPosition::Auto},
        {"Order=\"dative\"", 1, true, BondPosition::Auto},
    };
    for (const Case& c : cases) {
        const auto doc = page(pair(c.attributes));
        ASSERT_TRUE(doc) << c.attributes;
        EXPECT_EQ(doc->bonds[0].order, c.order) << c.attributes;
        EXPECT_EQ(doc->bonds[0].dative, c.dative) << c.attributes;
        EXPECT_EQ(doc->bonds[0].position, c.position) << c.attributes;
    }
}

TEST(CdxmlPage, BondsOfSeveralOrdersKeepTheOrderOpen)
{
    struct Case {
        const char* order;
        // Unset when the file names one order only; a set query means that the order is left open
        // between several.
        std::optional<BondQuery> query;
        int drawnOrder;
    };
    // The listing order and extra spaces do not matter: "1 2" equals "2 1", and "1.5  2" equals "2
    // 1.5". Sets without a query of their own, such as "1 3", widen to Any. A bond with a query is
    // drawn with order 1 even when single is not among its choices, as in "2 1.5". A lone "1.5" is
    // no query; outside a ring that can alternate it falls back to a single bond.
    const Case cases[] = {
        {"1 2", BondQuery::SingleOrDouble, 1},   {"2 1", BondQuery::SingleOrDouble, 1},
        {"1 1.5", BondQuery::SingleOrAromatic, 1}, {"2 1.5", BondQuery::DoubleOrAromatic, 1},
        {"1.5  2", BondQuery::DoubleOrAromatic, 1}, {"1 3", BondQuery::Any, 1},
        {"1 2 3", BondQuery::Any, 1},            {"1 2 3 4 0.5 1.5 2.5", BondQuery::Any, 1},
        {"2", std::nullopt, 2},                  {"1.5", std::nullopt, 1},
    };
    for (const Case& c : cases) {
        // The bond is also drawn dashed, so the order and the query have to come out right
        // whatever display style accompanies them.
        const auto doc = page(pair(QString("Order=\"%1\" Display=\"Dash\"").arg(c.order)));
        ASSERT_TRUE(doc) << c.order;
        EXPECT_EQ(doc->bonds[0].query, c.query) << c.order;
        EXPECT_EQ(doc->bonds[0].order, c.drawnOrder) << c.order;
        // An empty string means that no invariant is broken, so a failure prints the broken rule
        // itself.
        EXPECT_EQ(invariantViolation(*doc), QString()) << c.order;
    }
}

TEST(CdxmlPage, AromaticBondsGetKekuleOrdersOrKeepTheirDrawnHydrogens)
{
    struct Case {
        int size;
        // The number of double bonds expected after the 1.5 orders are resolved. It is signed to
        // match the result of std::count_if.
        long doubles;
        const char* smiles;
    };
    // A cyclopentadienyl ring does not kekulise: its bonds stay single and each carbon keeps the
    // one hydrogen its two drawn 1.5 bonds leave.
    const Case cases[] = {{6, 3, "c1ccccc1"}, {5, 0, "[CH]1[CH][CH][CH][CH]1"}};
    for (const Case& c : cases) {
        QString ring = "<fragment>";
        // Angle between neighbouring ring atoms in radians, 60 degrees for the six-ring and 72 for
        // the five-ring. On a radius of 30 the hexagon's sides are exactly one bond length; the
        // pentagon's are about 35, which is close enough for a drawing.
        const double step = 2 * 3.14159265 / c.size;
        for (int i = 0; i < c.size; ++i)
            ring += QString("<n id=\"%1\" p=\"%2 %3\"/>").arg(i + 1).arg(30 * std::cos(i * step)).arg(30 * std::sin(i * step));
        // The modulo closes the ring: with six atoms, i = 5 gives (5 + 1) % 6 + 1 = 1, so the last
        // bond runs from node 6 back to node 1.
        for (int i = 0; i < c.size; ++i)
            ring += QString("<b B=\"%1\" E=\"%2\" Order=\"1.5\"/>").arg(i + 1).arg((i + 1) % c.size + 1);
        const auto doc = page(ring + "</fragment>");
        ASSERT_TRUE(doc) << c.size;
        EXPECT_EQ(std::count_if(doc->bonds.begin(), doc->bonds.end(), [](const Bond& b) { return b.order == 2; }),
                  c.doubles) << c.size;
        // Two 1.5 bonds use 3 of a carbon's 4 valences and leave one hydrogen. Once the
        // five-ring's bonds are stored as single, valence alone would give 4 - 2 = 2, so the count
        // has to be fixed at one or the SMILES would show CH2 groups.
        EXPECT_EQ(smilesOf(*doc), c.smiles) << c.size;
        // The ring that stays single shows its delocalisation as a circle.
        std::vector<std::vector<std::int32_t>> circled;
        // The circle is recorded as a list of atom indices around the ring. The six-ring has its
        // alternating double bonds and needs no entry, so there the expected list stays empty.
        if (c.doubles == 0)
            circled = {{0, 1, 2, 3, 4}};
        EXPECT_EQ(doc->aromaticCircleOverrides, circled) << c.size;
    }
}

TEST(CdxmlPage, NodesKeepIsotopeChargeFixedHydrogensAndOnlyTheFilesRadicals)
{
    // Four nodes around the central carbon 2, each carrying one attribute to keep. Node 4 names no
    // element and must read as carbon.
    const auto doc = page("<fragment><n id=\"1\" p=\"0 0\" Element=\"5\" NumHydrogens=\"0\"/>"
                          "<n id=\"2\" p=\"30 0\" Element=\"6\" Isotope=\"13\"/>"
                          "<n id=\"3\" p=\"60 0\" Element=\"8\" Charge=\"-1\"/>"
                          "<n id=\"4\" p=\"90 0\" Radical=\"Doublet\"/>"
                          "<b B=\"1\" E=\"2\"/><b B=\"2\" E=\"3\"/><b B=\"2\" E=\"4\"/></fragment>");
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->atoms.size(), 4u);
    EXPECT_EQ(doc->atoms[0].z, 5);
    // The hydrogen count is optional: 0 here means fixed at none, whereas the unset value checked
    // for atom 1 leaves the count to the valence. The two must not be merged, or the boron would
    // gain hydrogens.
    EXPECT_EQ(doc->atoms[0].hydrogens, 0);
    // The boron has only one bond and no hydrogens, yet its open valences must not be turned into
    // radicals. Only an explicit Radical attribute, as on node 4, sets the count.
    EXPECT_EQ(doc->atoms[0].radicals, 0);
    EXPECT_EQ(doc->atoms[1].isotope, 13);
    EXPECT_FALSE(doc->atoms[1].hydrogens);
    EXPECT_EQ(doc->atoms[2].charge, -1);
    EXPECT_EQ(doc->atoms[3].radicals, 1);
    // Boron with its hydrogens fixed at none stays a plain, non-radical boron.
    Document natural = *doc;
    // Works on a copy and clears the carbon-13 mark, so that the expected SMILES shows only the
    // hydrogens, the charge and the radical.
    natural.atoms[1].isotope = 0;
    EXPECT_EQ(smilesOf(natural), "[B]C([CH2])[O-]");
}

TEST(CdxmlPage, LabelNodesCarryTheirGroupsStructure)
{
    // "OTHP"-like custom label: no abbreviation knows it, its nested fragment does.
    const auto doc = page(
        "<fragment><n id=\"1\" p=\"0 0\"/><n id=\"2\" p=\"30 0\" NodeType=\"Fragment\">"
        "<fragment><n id=\"10\" p=\"30 0\" Element=\"8\"/><n id=\"11\" p=\"60 0\" Element=\"7\"/>"
        "<n id=\"12\" p=\"0 0\" NodeType=\"ExternalConnectionPoint\"/>"
        "<b B=\"12\" E=\"10\"/><b B=\"10\" E=\"11\"/></fragment>"
        "<t p=\"28 4\"><s>ONx</s></t></n><b B=\"1\" E=\"2\"/></fragment>");
    ASSERT_TRUE(doc);
    // The label stays one atom on the page. The nested nodes 10 and 11 are not added beside it,
    // and the connection point 12 is not an atom at all.
    ASSERT_EQ(doc->atoms.size(), 2u);
    EXPECT_EQ(doc->atoms[1].label, "ONx");
    // The group is kept as a string that starts at the atom bonded to the connection point, here
    // the oxygen. That order decides where the outside bond attaches: "ON" after the methyl gives
    // CON, while a string starting at the nitrogen would give CNO.
    EXPECT_EQ(doc->atoms[1].group, "ON");
    EXPECT_EQ(smilesOf(*doc), "CON");
}

// A label node "L" at (30, 0) whose nested fragment holds `group` (connection points are nodes
// of type ExternalConnectionPoint), drawn with the outside fragment `outside`.
static QString labelled(const QString& group, const QString& outside)
{
    // `outside` comes before node 2, so its bonds name a node that the file defines only later.
    // The reader therefore has to resolve bond ends after it has collected the nodes.
    return "<fragment>" + outside + "<n id=\"2\" p=\"30 0\" NodeType=\"Fragment\"><fragment>" + group +
           "</fragment><t p=\"28 4\"><s>L</s></t></n></fragment>";
}

TEST(CdxmlPage, LabelGroupsKeepTheirAttachmentStyleHydrogensAndSharedAttachment)
{
    const QString carbon = "<n id=\"1\" p=\"0 0\"/>";
    // Sits at the position of the outside atom 1 and stands for it inside the group; a bond from
    // this point to a group atom is the inner half of the outside bond.
    const QString point = "<n id=\"9\" p=\"0 0\" NodeType=\"ExternalConnectionPoint\"/>";
    struct Case {
        const char* name;
        QString body;
        const char* smiles;
    };
    // In the wedge case the outer bond 1-2 is plain and only the inner bond 9-10 has a Display.
    // Its narrow end is the point, so the wedge belongs to carbon 1, which has four different
    // neighbours and becomes the stereocentre. In the last case nitrogen's fixed two hydrogens
    // suit one bond; two outer bonds leave 3 - 2 = 1, hence CNC.
    const Case cases[] = {
        // The wedge to a label lies on the bond from the group's connection point.
        {"wedge inside the group",
         labelled(point + "<n id=\"10\" p=\"30 0\"/><b B=\"9\" E=\"10\" Display=\"WedgeBegin\"/>",
                  "<n id=\"1\" p=\"0 0\"/><n id=\"3\" p=\"-15 26\" Element=\"8\"/>"
                  "<n id=\"4\" p=\"-15 -26\" Element=\"7\"/><n id=\"5\" p=\"-30 0\" Element=\"9\"/>"
                  "<b B=\"1\" E=\"2\"/><b B=\"1\" E=\"3\"/><b B=\"1\" E=\"4\"/><b B=\"1\" E=\"5\"/>"),
         "C[C@@](N)(O)F"},
        // A silyl label standing alone: the file fixes its silicon's hydrogens at none.
        {"free label keeps fixed hydrogens",
         "<fragment><n id=\"2\" p=\"30 0\" NodeType=\"Nickname\"><fragment>"
         "<n id=\"10\" p=\"30 0\" Element=\"14\" NumHydrogens=\"0\"/><n id=\"11\" p=\"60 0\"/>"
         "<b B=\"10\" E=\"11\"/></fragment><t p=\"28 4\"><s>L</s></t></n></fragment>",
         "C[Si]"},
        // A metal label bonded into a ring through two connection points on the metal.
        {"two points on one atom",
         labelled(point + "<n id=\"8\" p=\"60 30\" NodeType=\"ExternalConnectionPoint\"/>"
                          "<n id=\"10\" p=\"30 0\" Element=\"22\" NumHydrogens=\"0\"/>"
                          "<n id=\"11\" p=\"60 0\" Element=\"17\"/>"
                          "<b B=\"9\" E=\"10\"/><b B=\"8\" E=\"10\"/><b B=\"10\" E=\"11\"/>",
                  carbon + "<n id=\"3\" p=\"15 30\"/><b B=\"1\" E=\"2\"/><b B=\"2\" E=\"3\"/>"
                  "<b B=\"1\" E=\"3\"/>"),
         "Cl[Ti]1CC1"},
        // Drawn with more bonds than the group has connection points, the fixed count no longer
        // fits: the valence decides.
        {"hydrogens that no longer fit",
         labelled(point + "<n id=\"10\" p=\"30 0\" Element=\"7\" NumHydrogens=\"2\"/>"
                          "<b B=\"9\" E=\"10\"/>",
                  carbon + "<n id=\"3\" p=\"30 30\"/><b B=\"1\" E=\"2\"/><b B=\"2\" E=\"3\"/>"),
         "CNC"},
    };
    for (const Case& c : cases) {
        const auto doc = page(c.body);
        ASSERT_TRUE(doc) << c.name;
        EXPECT_EQ(smilesOf(*doc), c.smiles) << c.name;
    }
}

// A residue label "L" (N-C-C=O) bonded to a methyl (bond 20) and a chlorine (bond 21) through
// connection points on its nitrogen (8) and its carbonyl carbon (9); `node` and `fragment` hold
// the label's BondOrdering and its group's ConnectionOrder; `extra` adds to the outside fragment.
static QString residue(const QString& node, const QString& fragment, const QString& extra = QString())
{
    // The outside nodes 1 and 3 come first, so the label is atom index 2, which the test relies
    // on. Inside, the bond to point 8 is listed before the bond to point 9, and that sets the
    // order used when no ordering is given.
    return "<fragment><n id=\"1\" p=\"0 0\"/><n id=\"3\" p=\"60 0\" Element=\"17\"/>"
           "<n id=\"2\" p=\"30 0\" NodeType=\"Fragment\" " + node + "><fragment " + fragment + ">"
           "<n id=\"8\" p=\"0 0\" NodeType=\"ExternalConnectionPoint\"/>"
           "<n id=\"9\" p=\"90 0\" NodeType=\"ExternalConnectionPoint\"/>"
           "<n id=\"10\" p=\"20 0\" Element=\"7\" NumHydrogens=\"1\"/><n id=\"11\" p=\"45 15\"/>"
           "<n id=\"12\" p=\"70 0\"/><n id=\"13\" p=\"70 -30\" Element=\"8\"/>"
           "<b B=\"8\" E=\"10\"/><b B=\"10\" E=\"11\"/><b B=\"11\" E=\"12\"/>"
           "<b B=\"12\" E=\"13\" Order=\"2\"/><b B=\"12\" E=\"9\"/></fragment>"
           "<t p=\"28 4\"><s>L</s></t></n><b id=\"20\" B=\"1\" E=\"2\"/><b id=\"21\" B=\"2\" E=\"3\"/>" + extra + "</fragment>";
}

TEST(CdxmlPage, LabelGroupsAttachedAtSeveralAtomsKeepWhichBondGoesWhere)
{
    struct Case {
        const char* name;
        QString body;
        const char* smiles;
    };
    // The n-th id in BondOrdering goes with the n-th in ConnectionOrder. With "20 21" and "8 9"
    // the methyl bond 20 takes the nitrogen and the chlorine takes the carbonyl: CNCC(=O)Cl.
    // Reversing either list alone swaps them and gives CC(=O)CNCl. A group that no longer fits is
    // dropped, and the label becomes the wildcard * in the SMILES.
    const Case cases[] = {
        {"bond order matches the points' order",
         residue("BondOrdering=\"20 21\"", "ConnectionOrder=\"8 9\""), "CNCC(=O)Cl"},
        {"the points in the other order", residue("BondOrdering=\"20 21\"", "ConnectionOrder=\"9 8\""), "CC(=O)CNCl"},
        {"the bonds in the other order", residue("BondOrdering=\"21 20\"", "ConnectionOrder=\"8 9\""), "CC(=O)CNCl"},
        // Without orderings the bonds take the points as the group's bonds reach them.
        {"no ordering", residue("", ""), "CNCC(=O)Cl"},
        // A third bond has no point to go to: the group no longer fits and the label stays a point.
        {"more bonds than points", residue("", "", "<n id=\"4\" p=\"30 30\" Element=\"8\"/><b id=\"22\" B=\"2\" E=\"4\"/>"), "C*(O)Cl"},
    };
    for (const Case& c : cases) {
        const auto doc = page(c.body);
        ASSERT_TRUE(doc) << c.name;
        ASSERT_GE(doc->atoms.size(), 3u) << c.name;
        EXPECT_EQ(doc->atoms[2].label, "L") << c.name; // drawn as the file draws it: one label
        // The group's nitrogen must not turn up as a page atom; it exists only in the label's
        // group and enters the SMILES from there.
        EXPECT_EQ(std::count_if(doc->atoms.begin(), doc->atoms.end(), [](const Atom& a) { return a.z == 7; }), 0) << c.name;
        EXPECT_EQ(smilesOf(*doc), c.smiles) << c.name;
    }
}

TEST(CdxmlPage, BracketedGroupsKeepTheirAtomsLabelAndShape)
{
    const auto doc = page(
        pair("") +
        "<graphic id=\"20\" BoundingBox=\"0 0 0 10\" GraphicType=\"Bracket\" BracketType=\"RoundPair\"/>"
        "<bracketedgroup BracketUsage=\"SRU\" SRULabel=\"n\" BracketedObjectIDs=\"2\">"
        "<bracketattachment GraphicID=\"20\"/></bracketedgroup>"
        "<bracketedgroup BracketUsage=\"MultipleGroup\" RepeatCount=\"3\" BracketedObjectIDs=\"1 2\"/>"
        "<graphic id=\"21\" BoundingBox=\"0 0 0 10\" GraphicType=\"Bracket\" BracketType=\"CurlyPair\"/>"
        "<bracketedgroup BracketedObjectIDs=\"1\"><bracketattachment GraphicID=\"21\"/></bracketedgroup>");
    ASSERT_TRUE(doc);
    // One bracket for each bracketedgroup, in file order. The second group has no attached graphic
    // and still counts.
    ASSERT_EQ(doc->brackets.size(), 3u);
    EXPECT_FALSE(doc->brackets[0].curly);
    EXPECT_TRUE(doc->brackets[2].curly);
    // BracketedObjectIDs holds file ids while a bracket stores atom indices, so id 2 becomes index
    // 1.
    EXPECT_EQ(doc->brackets[0].atoms, std::vector<std::int32_t>{1});
    EXPECT_EQ(doc->brackets[0].label, "n");
    EXPECT_FALSE(doc->brackets[0].square);
    EXPECT_EQ(doc->brackets[1].atoms, (std::vector<std::int32_t>{0, 1}));
    // A MultipleGroup has no label text of its own; its repeat count takes that place, so
    // RepeatCount 3 becomes the label "3".
    EXPECT_EQ(doc->brackets[1].label, "3");
    EXPECT_TRUE(doc->arrows.empty()); // the bracket graphic is drawn by the bracket
}

TEST(CdxmlPage, ArrowsShapesAndCurvesKeepTheirKindAndStyle)
{
    struct Case {
        const char* element;
        ArrowKind kind;
        bool dashed;
        bool filled;
        bool shadow;
        bool bent;
        // At most one line style is expected for a case; the empty default expects all three flags
        // to be off.
        const char* line = ""; // "bold", "wavy" or "hollow"
    };
    // Neighbouring cases differ by one attribute that decides the kind. Full heads at both ends
    // are Resonance, but with a shaft spacing they are Equilibrium. A spaced shaft with an Angle
    // head is Retro, while with a Hollow head it is a hollow Reaction. Without a head an arrow is
    // a Line, and with half a head it is a Fishhook. A shaded lobe is not filled, but a filled s
    // orbital is.
    const Case cases[] = {
        {"<arrow Tail3D=\"0 0\" Head3D=\"60 0\" ArrowheadHead=\"Full\" ArrowheadType=\"Angle\" ArrowShaftSpacing=\"600\"/>",
         ArrowKind::Retro, false, false, false, false},
        {"<arrow Tail3D=\"0 0\" Head3D=\"60 0\" LineType=\"Bold\"/>", ArrowKind::Line, false, false, false, false, "bold"},
        {"<graphic BoundingBox=\"60 0 0 0\" GraphicType=\"Line\" LineType=\"Wavy\"/>", ArrowKind::Line, false, false, false, false, "wavy"},
        {"<arrow Tail3D=\"0 0\" Head3D=\"60 0\" ArrowheadHead=\"Full\"/>", ArrowKind::Reaction, false, false, false, false},
        {"<arrow Tail3D=\"0 0\" Head3D=\"60 0\" ArrowheadHead=\"Full\" ArrowheadTail=\"Full\" ArrowShaftSpacing=\"300\"/>",
         ArrowKind::Equilibrium, false, false, false, false},
        {"<arrow Tail3D=\"0 0\" Head3D=\"60 0\" ArrowheadHead=\"Full\" ArrowheadTail=\"Full\"/>", ArrowKind::Resonance, false, false, false, false},
        {"<arrow Tail3D=\"0 0\" Head3D=\"60 0\" ArrowheadHead=\"HalfLeft\" LineType=\"Dashed\"/>", ArrowKind::Fishhook, true, false, false, false},
        {"<graphic BoundingBox=\"60 0 0 0\" GraphicType=\"Line\" ArrowType=\"RetroSynthetic\"/>", ArrowKind::Retro, false, false, false, false},
        {"<arrow Tail3D=\"0 0\" Head3D=\"60 0\" ArrowheadHead=\"Full\" ArrowheadType=\"Hollow\" ArrowShaftSpacing=\"600\"/>",
         ArrowKind::Reaction, false, false, false, false, "hollow"},
        {"<graphic BoundingBox=\"60 0 0 0\" GraphicType=\"Line\" ArrowType=\"Hollow\"/>", ArrowKind::Reaction, false, false, false, false, "hollow"},
        {"<graphic BoundingBox=\"10 40 10 0\" GraphicType=\"Bracket\" BracketType=\"Curly\"/>", ArrowKind::Brace, false, false, false, false},
        {"<graphic BoundingBox=\"0 0 60 30\" GraphicType=\"Rectangle\" RectangleType=\"Filled Dashed\"/>", ArrowKind::Box, true, true, false, false},
        {"<graphic BoundingBox=\"0 0 60 30\" GraphicType=\"Rectangle\" RectangleType=\"RoundEdge Shadow\"/>", ArrowKind::RoundedBox, false, false, true, false},
        {"<graphic GraphicType=\"Oval\" OvalType=\"Circle Filled\" Center3D=\"10 10 0\" MajorAxisEnd3D=\"15 10 0\" MinorAxisEnd3D=\"10 15 0\"/>",
         ArrowKind::Ellipse, false, true, false, false},
        {"<graphic GraphicType=\"Orbital\" OrbitalType=\"lobeShaded\" BoundingBox=\"10 10 10 50\"/>",
         ArrowKind::Ellipse, false, false, false, false},
        {"<graphic GraphicType=\"Orbital\" OrbitalType=\"sFilled\" BoundingBox=\"10 10 14 10\"/>",
         ArrowKind::Ellipse, false, true, false, false},
        {"<curve CurveType=\"8\" ArrowheadHead=\"Full\" CurvePoints=\"0 0 0 0 10 -10 20 -20 30 -20 40 -20 50 -10 60 0 60 0\"/>",
         ArrowKind::Reaction, false, false, false, true},
    };
    for (const Case& c : cases) {
        const auto arrow = onlyArrow(c.element);
        ASSERT_TRUE(arrow) << c.element;
        const Arrow& a = *arrow;
        EXPECT_EQ(a.kind, c.kind) << c.element;
        EXPECT_EQ(a.dashed, c.dashed) << c.element;
        EXPECT_EQ(a.filled, c.filled) << c.element;
        EXPECT_EQ(a.shadow, c.shadow) << c.element;
        // Only whether the arrow is curved is compared, not how much or to which side.
        EXPECT_EQ(a.bend != 0.0, c.bent) << c.element;
        // Each flag is compared with its own word, so a bold line that also came out wavy would
        // fail. The std::string is needed because == on two char pointers would compare addresses.
        EXPECT_EQ(a.bold, std::string(c.line) == "bold") << c.element;
        EXPECT_EQ(a.wavy, std::string(c.line) == "wavy") << c.element;
        EXPECT_EQ(a.hollow, std::string(c.line) == "hollow") << c.element;
    }
    // A graphic superseded by an arrow is that arrow: drawn once, with the graphic's kind (a
    // hollow one is a broad reaction arrow, not a retrosynthetic one).
    const struct {
        const char* graphicType;
        ArrowKind kind;
        bool hollow;
    } superseded[] = {{"RetroSynthetic", ArrowKind::Retro, false}, {"Hollow", ArrowKind::Reaction, true}};
    for (const auto& c : superseded) {
        // The arrow element alone, with a full solid head and no shaft spacing, would read as a
        // plain reaction arrow. Retro or hollow can therefore only come from the graphic that
        // names it in SupersededBy.
        const auto doc = page(QString("<graphic id=\"5\" SupersededBy=\"6\" BoundingBox=\"60 0 0 0\" GraphicType=\"Line\" "
                                      "ArrowType=\"%1\"/><arrow id=\"6\" Tail3D=\"0 0\" Head3D=\"60 0\" "
                                      "ArrowheadHead=\"Full\" ArrowheadType=\"Solid\"/>").arg(c.graphicType));
        ASSERT_TRUE(doc) << c.graphicType;
        ASSERT_EQ(doc->arrows.size(), 1u) << c.graphicType;
        EXPECT_EQ(doc->arrows[0].kind, c.kind) << c.graphicType;
        EXPECT_EQ(doc->arrows[0].hollow, c.hollow) << c.graphicType;
    }
    // A loose brace keeps its ends in order: its tips face the right of first to second point.
    const auto brace = page("<graphic BoundingBox=\"10 40 10 0\" GraphicType=\"Bracket\" BracketType=\"Curly\"/>");
    ASSERT_TRUE(brace);
    const Arrow& b = brace->arrows.at(0);
    // The box names (10, 40) first and (10, 0) second, so first minus second is (0, 40) in file
    // units, scaled by 14.4 / 30 to (0, 19.2). Taking the difference removes any offset of the
    // whole page. Swapped ends would give -19.2 and a brace that opens the other way.
    EXPECT_EQ(QPointF(b.x1, b.y1) - QPointF(b.x2, b.y2), QPointF(0, 40 * 14.4 / 30));
}

TEST(CdxmlPage, SymbolsAreDrawnUnlessTheirAtomDrawsThem)
{
    // Atom 2 carries the charge that its plus represents, so the plus is left out. Atom 1 has no
    // charge, so its minus would vanish if it were not kept as text. The electron represents
    // nothing and is kept too.
    const auto doc = page(pair("", "Charge=\"1\"") +
                          "<graphic BoundingBox=\"34 -6 30 -6\" GraphicType=\"Symbol\" SymbolType=\"Plus\">"
                          "<represent object=\"2\" attribute=\"Charge\"/></graphic>"
                          "<graphic BoundingBox=\"4 -6 0 -6\" GraphicType=\"Symbol\" SymbolType=\"Minus\">"
                          "<represent object=\"1\" attribute=\"Charge\"/></graphic>"
                          "<graphic BoundingBox=\"100 100 104 100\" GraphicType=\"Symbol\" SymbolType=\"Electron\"/>");
    ASSERT_TRUE(doc);
    std::vector<QString> texts;
    for (const TextNote& note : doc->texts)
        texts.push_back(note.text);
    // The kept symbols become text notes in file order, using the minus sign U+2212 and the bullet
    // U+2022 instead of ASCII characters.
    EXPECT_EQ(texts, (std::vector<QString>{QString::fromUtf16(u"\u2212"), QString::fromUtf16(u"\u2022")}));
}

TEST(CdxmlPage, CaptionsAreTypesetAsTheFileSays)
{
    struct Case {
        const char* runs;
        const char* lineStarts;
        const char16_t* text;
    };
    // Face 32 lowers a run, 64 raises it and 96 sets it as a formula, where the digits after
    // letters go down. Without a face, digits stay as typed, so the SMILES in the first case is
    // untouched. LineStarts "4 8" counts characters: a line begins at "two" and at "three", and
    // the space before each becomes the line break.
    const Case cases[] = {
        {"<s>Rxn1 c1ccccc1</s>", "", u"Rxn1 c1ccccc1"},
        {"<s face=\"96\">CH2Cl2</s>", "", u"CH\u2082Cl\u2082"},
        {"<s>x</s><s face=\"64\">2+</s>", "", u"x\u00b2\u207a"},
        {"<s>H</s><s face=\"32\">2</s><s>O</s>", "", u"H\u2082O"},
        {"<s font=\"9\">b</s><s>-lactam</s>", "", u"\u03b2-lactam"},
        {"<s>one two three</s>", "LineStarts=\"4 8\"", u"one\ntwo\nthree"},
        {"<s>a\rb</s>", "", u"a\nb"},
    };
    for (const Case& c : cases) {
        const auto doc = page(QString("<t p=\"10 10\" %1>%2</t>").arg(c.lineStarts, c.runs));
        ASSERT_TRUE(doc) << c.runs;
        ASSERT_EQ(doc->texts.size(), 1u) << c.runs;
        EXPECT_EQ(doc->texts[0].text, QString::fromUtf16(c.text)) << c.runs;
        // Marks the text as already set, with its sub- and superscripts in place as characters.
        EXPECT_TRUE(doc->texts[0].typeset) << c.runs;
    }
}

TEST(CdxmlPage, CaptionsKeepTheirBoldAndItalicRuns)
{
    // Faces 1 bold, 2 italic, 3 both; a wrapped line's inserted break is plain.
    const auto doc = page("<t p=\"10 10\" LineStarts=\"5\"><s face=\"1\">Step1</s><s face=\"2\">n-BuLi</s>"
                          "<s> THF, </s><s face=\"3\">rt</s></t>");
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->texts.size(), 1u);
    EXPECT_EQ(doc->texts[0].text, "Step1\nn-BuLi THF, rt");
    // Each face is start, length, bold, italic, counted in the final text. The line break inserted
    // after "Step1" takes index 5 and moves everything after it by one: "n-BuLi" starts at 6, the
    // plain " THF, " fills 12 to 17, and "rt" starts at 18.
    const std::vector<TextFace> expected = {{0, 5, true, false}, {6, 6, false, true}, {18, 2, true, true}};
    EXPECT_EQ(doc->texts[0].faces, expected);
}

TEST(CdxmlPage, LabelsKeepTheirFontSizeAgainstThePagesOwn)
{
    // Sizes go by the page's label size (10 when it names none), whatever its bond length: a
    // label in the page's usual size is drawn in the drawing style's.
    struct Case {
        const char* pageLabelSize;
        const char* size;
        // Unset when the label has the page's own size. Otherwise it is the size rescaled to a
        // page size of 10: with LabelSize 20, a label of 10 gives 10 * 10 / 20 = 5.
        std::optional<double> expected;
    } cases[] = {
        {"", "20", 20.0}, {"", "7", 7.0}, {"", "10", std::nullopt},
        {"LabelSize=\"14.45\"", "14.45", std::nullopt}, {"LabelSize=\"20\"", "10", 5.0},
    };
    for (const Case& c : cases) {
        // Builds the document itself instead of calling page(), because LabelSize is an attribute
        // of the root element.
        const auto doc = documentFromCdxml(
            QString("<CDXML BondLength=\"30\" %1><page><fragment><n id=\"1\" p=\"0 0\" NodeType=\"Nickname\">"
                    "<t><s size=\"%2\">Ph</s></t></n><n id=\"2\" p=\"30 0\" Element=\"8\"/><b B=\"1\" E=\"2\"/>"
                    "</fragment></page></CDXML>").arg(c.pageLabelSize, c.size).toUtf8());
        ASSERT_TRUE(doc) << c.size;
        EXPECT_EQ(doc->atoms[0].labelSize, c.expected) << c.pageLabelSize << " " << c.size;
        EXPECT_FALSE(doc->atoms[1].labelSize);
    }
}

TEST(CdxmlPage, LabelsKeepTheirBoldAndItalicRuns)
{
    // A label's runs index its trimmed text; an element's bold symbol ("B" naming a ring) too.
    const auto doc = page("<fragment><n id=\"1\" p=\"0 0\" NodeType=\"Fragment\"><t><s face=\"96\"> Ti(O</s>"
                          "<s face=\"66\">i</s><s face=\"96\">Pr)2</s></t></n>"
                          "<n id=\"2\" p=\"30 0\" Element=\"5\"><t><s face=\"1\">B</s></t></n>"
                          "<n id=\"3\" p=\"60 0\" Element=\"8\"><t><s face=\"96\">OH</s></t></n>"
                          "<b B=\"1\" E=\"2\"/><b B=\"2\" E=\"3\"/></fragment>");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->atoms[0].label, "Ti(OiPr)2");
    // The raw text starts with a space, which puts the italic "i" at 5; after trimming it is at 4.
    // Face 66 is 64 plus 2, and only its italic part makes a run.
    EXPECT_EQ(doc->atoms[0].labelFaces, (std::vector<TextFace>{{4, 1, false, true}}));
    EXPECT_EQ(doc->atoms[1].labelFaces, (std::vector<TextFace>{{0, 1, true, false}}));
    // Face 96 sets a formula but is neither bold nor italic, so it leaves no run.
    EXPECT_TRUE(doc->atoms[2].labelFaces.empty());
}

TEST(CdxmlPage, LabelLettersInTheSymbolFontAreTheGreekLettersItDraws)
{
    // "bAla" with its "b" in the Symbol font is beta-alanine; other fonts keep their letters.
    struct Case {
        const char* runs;
        const char* label;
    } cases[] = {
        {"<s font=\"9\">b</s><s font=\"3\">Ala</s>", "\u03b2Ala"},
        {"<s font=\"3\">b</s><s font=\"3\">Ala</s>", "bAla"},
        {"<s font=\"3\">D-</s><s font=\"9\">a</s><s font=\"3\">Me</s>", "D-\u03b1Me"},
    };
    for (const Case& c : cases) {
        // The page's font table declares only font 9, as Symbol. Font 3 is unknown there, and its
        // letters must stay as they are.
        const auto doc = page(QString("<fragment><n id=\"1\" p=\"0 0\" NodeType=\"Fragment\"><t>%1</t></n>"
                                      "<n id=\"2\" p=\"30 0\" Element=\"8\"/><b B=\"1\" E=\"2\"/></fragment>")
                                  .arg(c.runs));
        ASSERT_TRUE(doc) << c.runs;
        EXPECT_EQ(doc->atoms[0].label, QString::fromUtf8(c.label)) << c.runs;
    }
}

TEST(CdxmlPage, FacesOfALongTextOnAnElementNodeStopAtWhatTheAtomDraws)
{
    // An element node draws its symbol; a long italic text on it marks no more than the three
    // letters a symbol can have, so the document writes and reads back the same.
    const auto doc = page("<fragment><n id=\"1\" p=\"0 0\" Element=\"8\"><t><s face=\"2\">"
                          "O and a long note</s></t></n><n id=\"2\" p=\"30 0\" NodeType=\"Fragment\">"
                          "<t><s face=\"1\">OMe</s><s face=\"1\">  </s></t></n><b B=\"1\" E=\"2\"/></fragment>");
    ASSERT_TRUE(doc);
    // The italic run covers all 17 characters of the text but is cut to 3. A longer run would
    // reach past what the atom draws.
    EXPECT_EQ(doc->atoms[0].labelFaces, (std::vector<TextFace>{{0, 3, false, true}}));
    // The second bold run covers only the trailing spaces. Trimming removes them, so the run has
    // to disappear instead of staying empty or extending the first one.
    EXPECT_EQ(doc->atoms[1].labelFaces, (std::vector<TextFace>{{0, 3, true, false}}));
    EXPECT_EQ(invariantViolation(*doc), QString());
}

TEST(CdxmlPage, CaptionsKeepTheirJustification)
{
    struct Case {
        const char* attribute;
        TextAlign align;
    };
    // Either attribute name sets the alignment, and a caption with neither is left-aligned.
    const Case cases[] = {{"", TextAlign::Left},
                          {"Justification=\"Center\"", TextAlign::Centre},
                          {"CaptionJustification=\"Right\"", TextAlign::Right},
                          {"Justification=\"Left\"", TextAlign::Left}};
    for (const Case& c : cases) {
        const auto doc = page(QString("<t p=\"10 10\" %1><s>a\rbb</s></t>").arg(c.attribute));
        ASSERT_TRUE(doc) << c.attribute;
        EXPECT_EQ(doc->texts[0].align, c.align) << c.attribute;
    }
}

TEST(CdxmlPage, ReactionStepsNumberTheirAtomMaps)
{
    // The map lists pairs of node ids, one from each side of the reaction. Both atoms of a pair
    // get the same number, and the first pair gets 1.
    const auto doc = page(pair("") + "<step ReactionStepAtomMap=\"1 2\"/>");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->atoms[0].map, 1);
    EXPECT_EQ(doc->atoms[1].map, 1);
}

TEST(CdxBinary, AcetateReadsAsItsCdxmlWould)
{
    const QByteArray bytes = shared("openbabel_acetate.cdx");
    ASSERT_FALSE(bytes.isEmpty());
    const CdxTree tree = cdxTreeFromBinary(bytes);
    EXPECT_TRUE(tree.complete);
    // The same function takes binary CDX as well as CDXML text and tells them apart from the
    // bytes.
    const auto doc = documentFromCdxml(bytes);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->atoms.size(), 4u);
    EXPECT_EQ(doc->atoms[2].z, 8);
    EXPECT_EQ(doc->atoms[2].charge, -1);
    // Coordinates are scaled so that the file's bond length becomes kBondLength. The tolerance is
    // needed because 250.32 is a rounded decimal of the stored value.
    EXPECT_NEAR(doc->atoms[1].x, 250.32 * kBondLength / 20.0, 1e-3); // BondLength 20
    EXPECT_NEAR(doc->atoms[1].y, 318 * kBondLength / 20.0, 1e-3);
    EXPECT_EQ(smilesOf(*doc), "CC(=O)[O-]");
}

TEST(CdxBinary, OrderBitsOfSeveralOrdersKeepTheOrderOpen)
{
    const QByteArray bytes = shared("openbabel_acetate.cdx");
    // A property is a little-endian tag, a little-endian length and then the data: 00 06 is Order,
    // 02 00 is two bytes, 02 00 is the value 2. The explicit length 6 is needed because the
    // literal contains zero bytes, at which a plain string would end.
    const QByteArray doubleOrder("\x00\x06\x02\x00\x02\x00", 6); // Order (0x0600) = 2
    // The pattern must occur exactly once; otherwise the replacement below would change other
    // bytes as well.
    ASSERT_EQ(bytes.count(doubleOrder), 1);
    struct Case {
        const char* bits;
        std::optional<BondQuery> query;
    };
    // The orders are bits of a little-endian number: 1 for single, 2 for double and 0x80 for
    // aromatic. So 03 00 is 1 + 2, single or double, and 81 00 is 0x80 + 1, single or aromatic.
    // The last row puts back the original value and must give no query.
    const Case cases[] = {
        {"\x03\x00", BondQuery::SingleOrDouble},   {"\x81\x00", BondQuery::SingleOrAromatic},
        {"\x82\x00", BondQuery::DoubleOrAromatic}, {"\xff\xff", BondQuery::Any},
        {"\x02\x00", std::nullopt},
    };
    for (const Case& c : cases) {
        QByteArray changed = bytes;
        // The new value is also two bytes long, so the property's length field stays true and the
        // rest of the file keeps its place.
        changed.replace(doubleOrder, QByteArray("\x00\x06\x02\x00", 4) + QByteArray(c.bits, 2));
        const auto doc = documentFromCdxml(changed);
        ASSERT_TRUE(doc);
        const auto query = std::find_if(doc->bonds.begin(), doc->bonds.end(),
                                        [](const Bond& bond) { return bond.query.has_value(); });
        // The end iterator must not be dereferenced, so a document without any query bond is
        // turned into nullopt first.
        EXPECT_EQ(query == doc->bonds.end() ? std::nullopt : query->query, c.query);
        // The bond is still the one between the carboxylate carbon and its oxygen.
        EXPECT_EQ(std::count_if(doc->bonds.begin(), doc->bonds.end(), [](const Bond& bond) {
                      return bond.order == 2 || bond.query.has_value();
                  }), 1);
    }
}

TEST(CdxmlPage, ArrowsKeepOpenHeadsDipolesAndFailedReactionMarks)
{
    struct Case {
        const char* element;
        bool openHead;
        bool dipole;
        ArrowNoGo noGo;
        // 1 is a right half and -1 a left half; 0 stands for a whole head or none.
        int headHalf = 0; // the side of a half head at the arrow's head and tail ends
        int tailHalf = 0;
    };
    // Marks belong to a head. The arrow that has an ArrowheadType, NoGo and Dipole but neither
    // ArrowheadHead nor ArrowheadTail reads as a line and loses all three. When only the tail has
    // a half head, the arrow is turned round and the side stays with it: HalfRight at the tail
    // gives headHalf 1 and tailHalf 0.
    const Case cases[] = {
        {"<arrow Tail3D=\"0 0\" Head3D=\"60 0\" ArrowheadHead=\"HalfRight\"/>", false, false, ArrowNoGo::None, 1, 0},
        {"<arrow Tail3D=\"0 0\" Head3D=\"60 0\" ArrowheadHead=\"Full\" ArrowheadTail=\"HalfLeft\"/>", false, false, ArrowNoGo::None, 0, -1},
        // Only the tail carries a head: it becomes the arrow's head, with its side.
        {"<arrow Tail3D=\"0 0\" Head3D=\"60 0\" ArrowheadTail=\"HalfRight\"/>", false, false, ArrowNoGo::None, 1, 0},
        {"<arrow Tail3D=\"0 0\" Head3D=\"60 0\" ArrowheadHead=\"Full\" ArrowheadType=\"Angle\"/>", true, false, ArrowNoGo::None},
        {"<arrow Tail3D=\"0 0\" Head3D=\"60 0\" ArrowheadHead=\"Full\" ArrowheadType=\"Solid\" Dipole=\"yes\"/>", false, true, ArrowNoGo::None},
        {"<arrow Tail3D=\"0 0\" Head3D=\"60 0\" ArrowheadHead=\"Full\" NoGo=\"Cross\"/>", false, false, ArrowNoGo::Cross},
        {"<arrow Tail3D=\"0 0\" Head3D=\"60 0\" ArrowheadHead=\"HalfLeft\" ArrowheadType=\"Angle\" NoGo=\"Hash\"/>", true, false, ArrowNoGo::Hash, -1},
        {"<arrow Tail3D=\"0 0\" Head3D=\"60 0\" ArrowheadHead=\"Full\" NoGo=\"None\" Dipole=\"no\"/>", false, false, ArrowNoGo::None},
        // A retrosynthetic head is open by its kind; a line has no head to open or mark.
        {"<arrow Tail3D=\"0 0\" Head3D=\"60 0\" ArrowheadHead=\"Full\" ArrowheadType=\"Angle\" ArrowShaftSpacing=\"600\"/>", false, false, ArrowNoGo::None},
        {"<arrow Tail3D=\"0 0\" Head3D=\"60 0\" ArrowheadType=\"Angle\" NoGo=\"Cross\" Dipole=\"yes\"/>", false, false, ArrowNoGo::None},
        // A line graphic names its marks in its ArrowType bits.
        {"<graphic BoundingBox=\"60 0 0 0\" GraphicType=\"Line\" ArrowType=\"FullHead NoGo Dipole\"/>", false, true, ArrowNoGo::Cross},
        {"<curve ArrowheadHead=\"Full\" ArrowheadType=\"Angle\" CurvePoints=\"0 0 0 0 30 -20 60 0 60 0\"/>", true, false, ArrowNoGo::None},
    };
    for (const Case& c : cases) {
        const auto a = onlyArrow(c.element);
        ASSERT_TRUE(a) << c.element;
        EXPECT_EQ(a->openHead, c.openHead) << c.element;
        EXPECT_EQ(a->dipole, c.dipole) << c.element;
        EXPECT_EQ(a->noGo, c.noGo) << c.element;
        EXPECT_EQ(a->headHalf, c.headHalf) << c.element;
        EXPECT_EQ(a->tailHalf, c.tailHalf) << c.element;
    }
}

TEST(CdxBinary, SampleFilesHoldTheObjectsTheirDescriptionCounts)
{
    struct Case {
        const char* name;
        std::size_t atoms; // nodes that are atoms (no external connection points)
        std::size_t bonds;
        std::size_t arrows; // arrows, lines and shapes
        std::size_t brackets;
        // Arrows with open (angle) heads, dipole arrows, and failed reactions marked by a cross
        // and by a hash.
        std::size_t openHeads = 0, dipoles = 0, crosses = 0, hashes = 0;
    };
    const Case cases[] = {
        {"indigo_arrows.cdx", 657, 657, 73, 0, 25, 17, 18, 18},
        {"rdkit_US08278238-20121002-C00034.CDX", 24, 24, 1, 2},
    };
    for (const Case& c : cases) {
        const auto doc = documentFromCdxml(shared(c.name));
        ASSERT_TRUE(doc) << c.name;
        EXPECT_EQ(doc->atoms.size(), c.atoms) << c.name;
        EXPECT_EQ(doc->bonds.size(), c.bonds) << c.name;
        EXPECT_EQ(doc->arrows.size(), c.arrows) << c.name;
        EXPECT_EQ(doc->brackets.size(), c.brackets) << c.name;
        // Counts the arrows that satisfy a test, cast to std::size_t to compare with the unsigned
        // counts of the table. The four tests are independent, so one arrow may count in several
        // of them.
        const auto count = [&](auto holds) { return std::size_t(std::count_if(doc->arrows.begin(), doc->arrows.end(), holds)); };
        EXPECT_EQ(count([](const Arrow& a) { return a.openHead; }), c.openHeads) << c.name;
        EXPECT_EQ(count([](const Arrow& a) { return a.dipole; }), c.dipoles) << c.name;
        EXPECT_EQ(count([](const Arrow& a) { return a.noGo == ArrowNoGo::Cross; }), c.crosses) << c.name;
        EXPECT_EQ(count([](const Arrow& a) { return a.noGo == ArrowNoGo::Hash; }), c.hashes) << c.name;
    }
}

TEST(CdxBinary, DamagedBytesKeepWhatCameBeforeTheDamage)
{
    const QByteArray bytes = shared("openbabel_acetate.cdx");
    ASSERT_FALSE(bytes.isEmpty());
    std::size_t previous = 0;
    // Tries every cut, from no bytes to the whole file, so the data also ends in the middle of
    // tags, lengths and values.
    for (int length = 0; length <= bytes.size(); ++length) {
        const auto doc = documentFromCdxml(bytes.left(length));
        // A cut too early to give a document counts as zero atoms, which lets the comparison run
        // from the first byte on.
        const std::size_t atoms = doc ? doc->atoms.size() : 0;
        EXPECT_GE(atoms, previous) << length; // cutting later never loses what came before
        previous = atoms;
    }
    // The last round reads the uncut file, so the count has to end at acetate's four heavy atoms.
    EXPECT_EQ(previous, 4u);
    // A property whose length runs past the end, and an object nested past any page's depth.
    QByteArray lying = bytes.left(0x1A2) + QByteArray("\x00\x02\xff\x7f", 4);
    // The added property claims 0x7FFF = 32767 bytes of data, and none follow. What is read does
    // not matter here, only that the call returns without running past the end.
    EXPECT_NO_FATAL_FAILURE(documentFromCdxml(lying));
    // Keeps the file's first 28 bytes, so that the reader still takes what follows for binary CDX.
    QByteArray deep = bytes.left(28);
    // Each six bytes open an object, a two-byte tag and a four-byte id, and none is closed, so
    // each lies inside the one before, 100000 levels deep. The reader has to give up at a depth
    // limit and return no document, as a recursion that deep could exhaust the stack.
    for (int i = 0; i < 100000; ++i)
        deep += QByteArray("\x02\x80\x01\x00\x00\x00", 6);
    EXPECT_FALSE(documentFromCdxml(deep));
}

TEST(CdxTree, BinaryAcetateBuildsTheElementTreeOfItsCdxml)
{
    const CdxTree tree = cdxTreeFromBinary(shared("openbabel_acetate.cdx"));
    std::vector<QString> names;
    // The elements are stored as one flat list in document order, parents before their children,
    // so the names alone show the sequence but not the nesting.
    for (const CdxElement& element : tree.elements)
        names.push_back(element.name);
    // In binary CDX the colour table, the font table and the text runs are properties, not
    // objects. The tree must still hold them as elements, as CDXML does, so that one page reader
    // serves both formats. Each "t", "s" pair follows the node it labels, and the three bonds come
    // last.
    EXPECT_EQ(names, (std::vector<QString>{"CDXML", "colortable", "color", "color", "color", "color", "fonttable", "font", "font", "page", "fragment", "n", "n", "n",
                                           "t", "s", "n", "t", "s", "b", "b", "b"}));
}
