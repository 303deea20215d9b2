#include "render/label_geometry.h"

#include "model/graph.h"

#include <QFont>
#include <gtest/gtest.h>

using namespace dravone;

namespace {

// C-C-O with the oxygen at `oxygenX` relative to its carbon.
Document ethanol(double oxygenX)
{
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
    Document doc;
    addAtom(doc, 0, 0, z);
    for (QPointF offset : offsets) {
        const int n = addAtom(doc, offset.x(), offset.y(), 6);
        addBond(doc, 0, n, 1);
    }
    return doc;
}

QFont pixelFont(int pixels)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    return font;
}

} // namespace

TEST(LabelShown, FollowsElementLabelAndCarbonSetting)
{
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
        EXPECT_EQ(labelShown(doc, 0, {c.degree}), c.shown) << c.name;
    }
}

TEST(AtomDegrees, CountEachBondAtBothEnds)
{
    const Document doc = ethanol(12);
    EXPECT_EQ(atomDegrees(doc), (std::vector<int>{1, 2, 1}));
}

TEST(HydrogenSide, AwayFromTheBonds)
{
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
    EXPECT_EQ(hydrogenSide(ethanol(12.5), 2), HydrogenSide::right);
    EXPECT_EQ(hydrogenSide(ethanol(-12.5), 2), HydrogenSide::left);
}

TEST(ReversedLabel, TableAndPassThrough)
{
    EXPECT_EQ(reversedLabel("CO2Me"), "MeO2C");
    EXPECT_EQ(reversedLabel("Bpin"), "pinB");
    EXPECT_EQ(reversedLabel("CN"), "NC");
    EXPECT_EQ(reversedLabel("Boc"), "Boc");
    EXPECT_EQ(reversedLabel("ome"), "ome");
}

TEST(ChargeText, SignAndMagnitude)
{
    EXPECT_EQ(chargeText(1), "+");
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
        const auto pieces = elementLabelPieces(atom, "N", 2, cs.side, big, small);
        ASSERT_EQ(pieces.size(), 3u) << cs.name;
        EXPECT_EQ(pieces[0].text, "N");
        EXPECT_NEAR(pieces[0].baseline.x(), 50 - w / 2, 1e-9) << "symbol centred";
        EXPECT_NEAR(pieces[0].baseline.y(), 20 + c / 2, 1e-9) << "by cap height";
        EXPECT_EQ(pieces[1].text, "H");
        EXPECT_NEAR(pieces[1].baseline.x(), cs.hStart.x(), 1e-9) << cs.name;
        EXPECT_NEAR(pieces[1].baseline.y(), cs.hStart.y(), 1e-9) << cs.name;
        EXPECT_EQ(pieces[2].text, "2");
        EXPECT_TRUE(pieces[2].small);
        EXPECT_NEAR(pieces[2].baseline.x(), cs.hStart.x() + h, 1e-9) << cs.name;
        EXPECT_NEAR(pieces[2].baseline.y(), cs.hStart.y() + 0.35 * c, 1e-9) << cs.name;
    }
}

TEST(ElementLabel, ChargeFollowsHydrogensOnTheRightElseTheSymbol)
{
    const QFontMetricsF big(pixelFont(10));
    const QFontMetricsF small(pixelFont(7));
    const double c = big.capHeight();
    const double w = big.horizontalAdvance("N");
    const double h = big.horizontalAdvance("H");
    const double k = small.horizontalAdvance("3");
    Atom atom;
    atom.z = 7;
    atom.charge = 1;

    const auto right = elementLabelPieces(atom, "N", 3, HydrogenSide::right, big, small);
    ASSERT_EQ(right.size(), 4u);
    EXPECT_EQ(right[3].text, "+");
    EXPECT_NEAR(right[3].baseline.x(), w / 2 + h + k, 1e-9);
    EXPECT_NEAR(right[3].baseline.y(), c / 2 - 0.7 * c, 1e-9);

    const auto left = elementLabelPieces(atom, "N", 3, HydrogenSide::left, big, small);
    EXPECT_NEAR(left.back().baseline.x(), w / 2, 1e-9);

    // One hydrogen has no count; an oxygen with no bonds and charge -2 reads O, 2, minus.
    EXPECT_EQ(elementLabelPieces(atom, "N", 1, HydrogenSide::right, big, small).size(), 3u);
    atom.charge = -2;
    const auto oxide = elementLabelPieces(atom, "O", 0, HydrogenSide::right, big, small);
    ASSERT_EQ(oxide.size(), 2u);
    EXPECT_EQ(oxide[1].text, "2" + QString(QChar(0x2212)));
}
