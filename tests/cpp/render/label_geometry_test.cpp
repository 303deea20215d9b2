/*
 * Checks how atom labels are chosen, spelled and positioned: whether an atom shows a label, which
 * side its hydrogens go on, and where each piece of text starts. Small documents built by
 * ethanol() and around() provide the bonds that degrees and sides depend on. Piece positions are
 * compared with values computed from the metrics of the same fonts that are passed to the layout,
 * so they don't depend on fixed glyph sizes. In these coordinates y grows downwards, so a
 * neighbour with negative y lies above its atom.
 */
#include "render/label_geometry.h"

#include "model/graph.h"

#include <QFont>
#include <gtest/gtest.h>

using namespace dravone;

namespace {

// C-C-O with the oxygen at `oxygenX` relative to its carbon.
Document ethanol(double oxygenX)
{
    // The sign of oxygenX mirrors the chain: a positive value puts the oxygen on the right, a
    // negative one on the left. The oxygen is atom 2 either way.
    Document doc;
    addAtom(doc, -oxygenX, 7.2, 6);
    addAtom(doc, 0, 0, 6);
    addAtom(doc, oxygenX, 7.2, 8);
    addBond(doc, 0, 1, 1);
    addBond(doc, 1, 2, 1);
    return doc;
}

// An atom at the origin with neighbours at the given offsets.
Document around(std::int32_t z, const std::vector<QPointF>& offsets)
{
    // The centre is added first and is therefore atom 0, the index the callers ask about; the
    // neighbours are carbons on single bonds.
    Document doc;
    addAtom(doc, 0, 0, z);
    for (QPointF offset : offsets) {
        const int n = addAtom(doc, offset.x(), offset.y(), 6);
        addBond(doc, 0, n, 1);
    }
    return doc;
}

// A size in pixels keeps the metrics independent of the screen's resolution. If Arial is not
// installed Qt substitutes another font, and the expectations still hold because they are measured
// with that same font.
QFont pixelFont(int pixels)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    return font;
}

} // namespace

TEST(LabelShown, FollowsElementLabelAndCarbonSetting)
{
    // An unlabelled carbon with no bonds is shown even under None, since nothing else would mark
    // it. A custom label shows whatever the setting, but an atom with z 0 and no label has nothing
    // to write, so even All leaves it hidden.
    struct Case {
        const char* name;
        std::int32_t z;
        QString label;
        int degree;
        CarbonLabels setting;
        bool shown;
    } cases[] = {
        {"inner carbon", 6, {}, 2, CarbonLabels::None, false},
        {"terminal carbon", 6, {}, 1, CarbonLabels::None, false},
        {"lone carbon", 6, {}, 0, CarbonLabels::None, true},
        {"terminal carbon, terminal setting", 6, {}, 1, CarbonLabels::Terminal, true},
        {"inner carbon, terminal setting", 6, {}, 2, CarbonLabels::Terminal, false},
        {"inner carbon, all setting", 6, {}, 3, CarbonLabels::All, true},
        {"oxygen", 8, {}, 2, CarbonLabels::None, true},
        {"labelled carbon", 6, "CO2Me", 1, CarbonLabels::None, true},
        {"free label", 0, "R1", 1, CarbonLabels::None, true},
        {"empty z 0", 0, {}, 1, CarbonLabels::All, false},
    };
    for (const Case& c : cases) {
        Document doc;
        addAtom(doc, 0, 0, c.z);
        doc.atoms[0].label = c.label;
        doc.carbonLabels = c.setting;
        // The degree is handed in as a one-entry list indexed by atom, so the case controls it
        // directly and the document needs no bonds.
        EXPECT_EQ(labelShown(doc, 0, {c.degree}), c.shown) << c.name;
    }
}

TEST(LabelShown, NitrileCarbonIsWrittenOut)
{
    // N#C-C, HC#N, C#C-C and an isonitrile-like N bonded twice: only nitrile carbons show.
    struct Case {
        const char* name;
        // One entry per atom; orders has one entry fewer, because orders[i] joins atom i to atom i
        // + 1.
        std::vector<std::int32_t> z; // a chain, bonds between neighbours
        std::vector<int> orders;
        std::vector<bool> shown;
    } cases[] = {
        {"acetonitrile", {7, 6, 6}, {3, 1}, {true, true, false}},
        {"hydrogen cyanide", {6, 7}, {3}, {true, true}},
        {"propyne", {6, 6, 6}, {3, 1}, {false, false, false}},
        {"nitrogen bonded on", {6, 7, 6}, {3, 1}, {false, true, false}},
    };
    // A carbon is written out when its triple bond leads to a nitrogen with no other bond. In {6,
    // 7, 6} the nitrogen has a second neighbour, so the carbon stays hidden; in propyne the triple
    // bond leads to another carbon.
    for (const Case& c : cases) {
        Document doc;
        for (std::size_t i = 0; i < c.z.size(); ++i)
            addAtom(doc, 14.4 * i, 0, c.z[i]);
        for (std::size_t i = 0; i < c.orders.size(); ++i)
            addBond(doc, int(i), int(i) + 1, c.orders[i]);
        EXPECT_EQ(shownLabels(doc), c.shown) << c.name;
    }
}

TEST(AtomDegrees, CountEachBondAtBothEnds)
{
    const Document doc = ethanol(12);
    // Two bonds add one at each end, four in total: the middle carbon gets 2 and the outer atoms 1
    // each.
    EXPECT_EQ(atomDegrees(doc), (std::vector<int>{1, 2, 1}));
}

TEST(HydrogenSide, AwayFromTheBonds)
{
    // A free side is preferred, right before left; above or below is used only when both sides are
    // taken. With neighbours at (-12.5, 7.2) and (12.5, 7.2) the bonds run downwards, so the
    // hydrogens go above. An offset of 4.3 counts as a side, while 0.05 counts as straight up or
    // down and leaves the right free.
    struct Case {
        const char* name;
        std::vector<QPointF> neighbours;
        HydrogenSide side;
    } cases[] = {
        {"alone", {}, HydrogenSide::right},
        {"neighbour on the left", {{-12.5, 7.2}}, HydrogenSide::right},
        {"neighbour on the right", {{12.5, 7.2}}, HydrogenSide::left},
        {"neighbour straight above", {{0, -14.4}}, HydrogenSide::right},
        {"both sides and above", {{-12.5, 7.2}, {12.5, 7.2}, {0, -14.4}}, HydrogenSide::below},
        {"both sides, lower", {{-12.5, 7.2}, {12.5, 7.2}}, HydrogenSide::above},
        {"both sides, one below", {{-12.5, 7.2}, {12.5, 7.2}, {0, 14.4}}, HydrogenSide::above},
        {"both sides, upper", {{-12.5, -7.2}, {12.5, -7.2}}, HydrogenSide::below},
        {"just inside the threshold", {{4.3, 0}}, HydrogenSide::left},
        {"tiny offset to the right", {{0.05, 14}}, HydrogenSide::right},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hydrogenSide(around(7, c.neighbours), 0), c.side) << c.name;
    // Lone hydrides of the oxygen group and the halogens are written H first: H2O, HCl, H2S;
    // others keep their hydrogens after the symbol: NH3, CH4.
    for (const auto& [z, side] : std::vector<std::pair<int, HydrogenSide>>{
             {8, HydrogenSide::left}, {17, HydrogenSide::left}, {16, HydrogenSide::left},
             {9, HydrogenSide::left}, {7, HydrogenSide::right}, {6, HydrogenSide::right}})
        EXPECT_EQ(hydrogenSide(around(z, {}), 0), side) << z;
    // The H-first rule applies only without bonds: a lone oxygen gives left, but one with a
    // neighbour on its left gives right.
    EXPECT_EQ(hydrogenSide(around(8, {{-12.5, 7.2}}), 0), HydrogenSide::right) << "bonded oxygen";
    // Seen from the oxygen, its carbon lies to the left in the first drawing and to the right in
    // the mirrored one, so the hydrogen side flips with it.
    EXPECT_EQ(hydrogenSide(ethanol(12.5), 2), HydrogenSide::right);
    EXPECT_EQ(hydrogenSide(ethanol(-12.5), 2), HydrogenSide::left);
}

TEST(ReversedLabel, TableAndPassThrough)
{
    EXPECT_EQ(reversedLabel("CO2Me"), "MeO2C");
    EXPECT_EQ(reversedLabel("Bpin"), "pinB");
    EXPECT_EQ(reversedLabel("CN"), "NC");
    // Labels without a reversed spelling come back unchanged. The lookup is case-sensitive, so
    // "ome" passes through although "OMe" has a mirrored form.
    EXPECT_EQ(reversedLabel("Boc"), "Boc");
    EXPECT_EQ(reversedLabel("ome"), "ome");
    // An element carrying bracketed groups is written after them.
    EXPECT_EQ(reversedLabel("Ti(OiPr)2"), "(OiPr)2Ti");
    EXPECT_EQ(reversedLabel("Si(CH3)3"), "(CH3)3Si");
    // Several groups keep their own order and only the leading element moves. A label that begins
    // with a bracket has no such element and stays as it is.
    EXPECT_EQ(reversedLabel("Pd(OAc)(PPh3)"), "(OAc)(PPh3)Pd");
    EXPECT_EQ(reversedLabel("(CH2)2"), "(CH2)2");
}

TEST(ChargeText, SignAndMagnitude)
{
    EXPECT_EQ(chargeText(1), "+");
    // The minus is U+2212, not the ASCII hyphen, so comparing with "-" would fail. A magnitude of
    // 1 is left out, larger ones stand before the sign, and zero gives an empty text.
    EXPECT_EQ(chargeText(-1), QString(QChar(0x2212)));
    EXPECT_EQ(chargeText(-3), "3" + QString(QChar(0x2212)));
    EXPECT_EQ(chargeText(2), "2+");
    EXPECT_EQ(chargeText(0), "");
}

TEST(ElementLabel, PiecesAroundTheSymbol)
{
    const QFontMetricsF big(pixelFont(10));
    const QFontMetricsF small(pixelFont(7));
    const double c = big.capHeight();
    const double w = big.horizontalAdvance("N");
    const double h = big.horizontalAdvance("H");
    // The count is set in the small font, so its width comes from that font; using the big metrics
    // would shift the expected start on the left, above and below.
    const double k = small.horizontalAdvance("2");
    Atom atom;
    atom.x = 50;
    atom.y = 20;
    atom.z = 7;

    struct Case {
        const char* name;
        HydrogenSide side;
        QPointF hStart;
    } cases[] = {
        {"right", HydrogenSide::right, {50 + w / 2, 20 + c / 2}},
        {"left", HydrogenSide::left, {50 - w / 2 - h - k, 20 + c / 2}},
        {"below", HydrogenSide::below, {50 - (h + k) / 2, 20 + c / 2 + 1.35 * c}},
        {"above", HydrogenSide::above, {50 - (h + k) / 2, 20 + c / 2 - 1.35 * c}},
    };
    for (const Case& cs : cases) {
        const auto pieces = elementLabelPieces(atom, "N", 2, cs.side, TextFonts(pixelFont(10), pixelFont(7)), 0);
        // The pieces come as symbol, H, count whatever the side, so the indices below hold even
        // where the H is drawn left of the symbol. The size check stops the test before a shorter
        // list is indexed.
        ASSERT_EQ(pieces.size(), 3u) << cs.name;
        EXPECT_EQ(pieces[0].text, "N");
        EXPECT_NEAR(pieces[0].baseline.x(), 50 - w / 2, 1e-9) << "symbol centred";
        // Text is placed by its baseline, so half the cap height below the atom centres a capital
        // letter on it vertically.
        EXPECT_NEAR(pieces[0].baseline.y(), 20 + c / 2, 1e-9) << "by cap height";
        EXPECT_EQ(pieces[1].text, "H");
        EXPECT_NEAR(pieces[1].baseline.x(), cs.hStart.x(), 1e-9) << cs.name;
        EXPECT_NEAR(pieces[1].baseline.y(), cs.hStart.y(), 1e-9) << cs.name;
        EXPECT_EQ(pieces[2].text, "2");
        EXPECT_TRUE(pieces[2].small);
        EXPECT_NEAR(pieces[2].baseline.x(), cs.hStart.x() + h, 1e-9) << cs.name;
        // The count hangs 0.35 cap heights below the baseline of its H, as a subscript, and so
        // moves along with the H on every side.
        EXPECT_NEAR(pieces[2].baseline.y(), cs.hStart.y() + 0.35 * c, 1e-9) << cs.name;
    }
}

TEST(ElementLabel, ChargeIsNoPartOfTheLabel)
{
    // The charge is placed apart, where there is room: the pieces are those of the neutral atom.
    const TextFonts fonts(pixelFont(10), pixelFont(7));
    Atom atom;
    atom.z = 7;
    const auto neutral = elementLabelPieces(atom, "N", 3, HydrogenSide::right, fonts, 0);
    atom.charge = 1;
    const auto charged = elementLabelPieces(atom, "N", 3, HydrogenSide::right, fonts, 0);
    // Equal counts rule out an extra piece for the charge, and they must be established before the
    // loop indexes both lists with one counter.
    ASSERT_EQ(charged.size(), neutral.size());
    for (std::size_t i = 0; i < charged.size(); ++i)
        EXPECT_EQ(charged[i].text, neutral[i].text);
}
