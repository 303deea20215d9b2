#include "render/scene_layout.h"

#include "chem/molecule_to_document.h"
#include "model/graph.h"
#include "render/atom_labels.h"
#include "render/scene.h"
#include "render/style.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

using namespace dravone;

namespace {

constexpr double pi = std::numbers::pi;

SceneLayout layoutOf(const Document& doc)
{
    return layoutScene(doc, sceneData(doc, PaintContext{}));
}

// A labelled atom at the origin with carbons around it at the given angles (degrees, y down).
Document star(std::int32_t z, const std::vector<double>& degrees, const QString& style = {})
{
    Document doc;
    doc.style = style;
    addAtom(doc, 0, 0, z);
    for (double d : degrees) {
        const int n = addAtom(doc, 14.4 * std::cos(d * pi / 180), 14.4 * std::sin(d * pi / 180), 6);
        addBond(doc, 0, n, 1);
    }
    return doc;
}

double boxDistance(const QRectF& a, const QRectF& b)
{
    const double dx = std::max({a.left() - b.right(), 0.0, b.left() - a.right()});
    const double dy = std::max({a.top() - b.bottom(), 0.0, b.top() - a.bottom()});
    return std::hypot(dx, dy);
}

// The least distance from any of the layout's bond strokes (minus their half width) or label
// glyph boxes to the box.
double clearance(const SceneLayout& layout, const DrawingStyle& style, const QRectF& box)
{
    double least = 1e9;
    for (std::size_t i = 0; i < layout.bonds.size(); ++i)
        for (const InkStroke& s : bondInk(layout.bonds[i], layout.bondShapes[i], style))
            least = std::min(least, segmentRectDistance(s.line, box) - s.halfWidth);
    for (std::size_t a = 0; a < layout.outlines.size(); ++a)
        for (const QRectF& glyph : layout.outlines[a].contourBoxes())
            least = std::min(least, boxDistance(glyph, box));
    return least;
}

} // namespace

TEST(SceneLayout, BondsMeetLabelsWithTheSameGapInEveryStyleAndDirection)
{
    for (const DrawingStyle& style : drawingStyleTable()) {
        SCOPED_TRACE(style.name.toStdString());
        // An ammonium-like N with bonds every 45 degrees, and a wedge into it.
        Document doc = star(7, {0, 45, 90, 135, 180, 225, 270, 315}, style.name);
        doc.bonds[1].stereo = BondStereo::Wedge;
        std::swap(doc.bonds[1].a, doc.bonds[1].b); // wide end at the nitrogen
        const SceneLayout layout = layoutOf(doc);
        const LabelOutline& n = layout.outlines[0];
        ASSERT_FALSE(n.empty());
        for (std::size_t i = 0; i < doc.bonds.size(); ++i) {
            const BondShapes& shapes = layout.bondShapes[i];
            const QPointF end = doc.bonds[i].a == 0 ? shapes.frame.p : shapes.frame.q;
            const double gap = distanceToOutline(n, end);
            if (doc.bonds[i].stereo == BondStereo::Wedge) {
                // The whole wide end keeps the gap; its nearest point sits on it.
                const QPolygonF& wedge = *shapes.filled;
                double nearest = 1e9;
                for (int k = 0; k <= 40; ++k)
                    nearest = std::min(nearest, distanceToOutline(n, wedge[1] + (wedge[2] - wedge[1]) * (k / 40.0)));
                EXPECT_NEAR(nearest, labelGap(style), 0.05) << "wedge";
                continue;
            }
            EXPECT_NEAR(gap, labelGap(style), 0.05) << "bond " << i;
        }
        // The printed gap is the same in every style.
        EXPECT_NEAR(labelGap(style) * renderScale(style), kLabelGapPoints, 1e-9);
    }
}

TEST(SceneLayout, EveryLineOfABondBetweenTwoLabelsKeepsTheGapFromEach)
{
    // Two different labels at the ends of a single, a double and a triple bond: each line stops
    // the gap short of the label at each of its ends, and the nearest end meets the gap.
    const struct {
        std::int32_t a;
        std::int32_t b;
        int order;
    } cases[] = {{8, 17, 1}, {16, 8, 2}, {7, 15, 3}};
    for (const DrawingStyle& style : drawingStyleTable()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(style.name.toStdString() + " " + std::to_string(c.a) + "-" + std::to_string(c.b));
            Document doc;
            doc.style = style.name;
            addAtom(doc, 0, 0, c.a);
            addAtom(doc, 14.4 * std::cos(0.5), 14.4 * std::sin(0.5), c.b);
            addBond(doc, 0, 1, c.order);
            const SceneLayout layout = layoutOf(doc);
            ASSERT_FALSE(layout.outlines[0].empty());
            ASSERT_FALSE(layout.outlines[1].empty());
            const std::vector<BondLine>& lines = layout.bondShapes[0].lines;
            ASSERT_EQ(lines.size(), std::size_t(c.order));
            double nearestA = 1e9;
            double nearestB = 1e9;
            for (const BondLine& line : lines) {
                const double fromA = distanceToOutline(layout.outlines[0], line.line.p1());
                const double fromB = distanceToOutline(layout.outlines[1], line.line.p2());
                EXPECT_GE(fromA, labelGap(style) - 0.05);
                EXPECT_GE(fromB, labelGap(style) - 0.05);
                nearestA = std::min(nearestA, fromA);
                nearestB = std::min(nearestB, fromB);
            }
            EXPECT_NEAR(nearestA, labelGap(style), 0.05);
            EXPECT_NEAR(nearestB, labelGap(style), 0.05);
        }
    }
}

TEST(SceneLayout, ChargesKeepClearOfBondsAndLabels)
{
    // Nitro and N-oxide nitrogens, a carbanion and a lone ammonium, in every style: each charge
    // keeps the label gap from all ink, and sits up and right when that corner is free.
    const struct {
        const char* name;
        std::int32_t z;
        std::vector<double> bonds;
        bool upperRight; // the corner is free
    } cases[] = {
        {"nitro N+ (bond up right)", 7, {180, -30, 30}, false},
        {"N-oxide O- on the bond axis", 8, {90}, true},
        {"carbanion", 6, {150, 30, -90}, false},
        {"lone ammonium", 7, {}, true},
        {"crowded ammonium", 7, {0, 90, 180, -90}, false},
    };
    for (const DrawingStyle& style : drawingStyleTable()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + style.name.toStdString());
            Document doc = star(c.z, c.bonds, style.name);
            doc.atoms[0].charge = c.z == 8 ? -1 : (c.z == 6 ? -1 : 1);
            const SceneLayout layout = layoutOf(doc);
            ASSERT_EQ(layout.marks.size(), 1u);
            const QRectF charge = layout.marks[0].box;
            EXPECT_GE(clearance(layout, style, charge), labelGap(style) - 1e-6);
            if (c.upperRight) {
                EXPECT_GT(charge.center().x(), 0);
                EXPECT_LT(charge.center().y(), 0);
            }
        }
    }
}

TEST(SceneLayout, MarksNumbersAndStereoLabelsNeverShareTheirPlace)
{
    // A carbon with a radical, a lone pair, a partial charge, a map number and its index shown:
    // every placed item keeps the gap from all ink and from each other.
    Document doc = star(6, {150, 30});
    doc.atoms[0].radicals = 1;
    doc.atoms[0].lonePairs = 1;
    doc.atoms[0].partial = 1;
    doc.atoms[0].map = 3;
    doc.showAtomNumbers = true;
    const DrawingStyle& style = findDrawingStyle({});
    const SceneLayout layout = layoutOf(doc);
    ASSERT_EQ(layout.marks.size(), 6u) << "four around the carbon, and the numbers of its neighbours";
    for (std::size_t i = 0; i < layout.marks.size(); ++i) {
        EXPECT_GE(clearance(layout, style, layout.marks[i].box), labelGap(style) - 1e-6) << i;
        for (std::size_t j = i + 1; j < layout.marks.size(); ++j)
            EXPECT_FALSE(layout.marks[i].box.intersects(layout.marks[j].box)) << i << " " << j;
    }
}

TEST(SceneLayout, AlleneCentreShowsAsAShortGap)
{
    // C=C=C in line: both double bonds stop short of the centre; a bent C=C=C (not cumulated in
    // the drawing) and a C=C-C do not.
    const struct {
        const char* name;
        double angle; // degrees at the centre
        int secondOrder;
        bool gap;
    } cases[] = {
        {"allene", 180, 2, true},
        {"bent", 120, 2, false},
        {"conjugated", 180, 1, false},
    };
    for (const auto& c : cases) {
        Document doc = star(6, {0, c.angle});
        doc.bonds[1].order = 2;
        doc.bonds[0].order = c.secondOrder;
        doc.bonds[1].order = 2;
        const SceneLayout layout = layoutOf(doc);
        const double start = std::hypot(layout.bondShapes[1].frame.p.x(), layout.bondShapes[1].frame.p.y());
        EXPECT_NEAR(start, c.gap ? kAlleneGap : 0.0, 1e-9) << c.name;
    }
}

TEST(SceneLayout, ContentBoundsHoldAllInk)
{
    // A radical on an oxygen at the right edge, a map number and a charge on a terminal
    // nitrogen: the bounds hold every glyph, stroke and mark.
    for (const DrawingStyle& style : drawingStyleTable()) {
        Document doc = star(8, {180}, style.name);
        doc.atoms[0].radicals = 1;
        doc.atoms[0].map = 12;
        doc.atoms[1].z = 7;
        doc.atoms[1].charge = 1;
        const SceneLayout layout = layoutOf(doc);
        const QRectF frame = contentBounds(doc).adjusted(-1e-9, -1e-9, 1e-9, 1e-9);
        EXPECT_TRUE(frame.contains(layoutBounds(layout, style))) << style.name.toStdString();
        for (const PlacedMark& mark : layout.marks)
            EXPECT_TRUE(frame.contains(mark.box)) << style.name.toStdString();
    }
}

TEST(SceneLayout, HydrogensGoWhereTheyMeetNoOtherInk)
{
    // An OH writes its hydrogen away from its own bond, unless other bonds pass there: then on
    // another side that is clear, or, with none clear, on the side that meets the fewest.
    const struct {
        const char* name;
        double ownBond; // degrees
        std::vector<QLineF> passing;
        std::vector<HydrogenSide> allowed;
    } cases[] = {
        {"free", 180, {}, {HydrogenSide::right}},
        {"a bond passing on the right", 180, {QLineF(8, -10, 8, 10)}, {HydrogenSide::below, HydrogenSide::above}},
        {"two bonds on the right and above, one on the left", 90,
         {QLineF(6, -4, 6, 4), QLineF(9, -4, 9, 4), QLineF(-3, -9, 3, -9), QLineF(-3, -11, 3, -11),
          QLineF(-7, -4, -7, 4)},
         {HydrogenSide::left}},
        {"bonds below on both sides, other bonds above, left and below", -1,
         {QLineF(-3, -9, 3, -9), QLineF(-3, -11, 3, -11), QLineF(-7, -4, -7, 4), QLineF(-9, -4, -9, 4),
          QLineF(-3, 9, 3, 9), QLineF(-3, 11, 3, 11)},
         {HydrogenSide::right}},
    };
    for (const auto& c : cases) {
        // An own bond of -1 degrees stands for two, below on the left and on the right.
        Document doc = c.ownBond < 0 ? star(7, {30, 150}) : star(8, {c.ownBond});
        for (const QLineF& line : c.passing)
            addBond(doc, addAtom(doc, line.x1(), line.y1(), 6), addAtom(doc, line.x2(), line.y2(), 6), 1);
        const SceneLayout layout = layoutOf(doc);
        const HydrogenSide side = layout.hydrogenSides[0];
        EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), side), c.allowed.end()) << c.name;
    }
}

TEST(SceneLayout, HydrogensTakeASideNearInkOverOneDrawnThroughIt)
{
    // An OH with its bond below and no side clear: a bond runs through the hydrogen written on
    // the right, another through the one written above; on the left a bond passes within the
    // gap but clear of the glyph. The hydrogen goes left, where nothing is drawn through it.
    for (const DrawingStyle& style : drawingStyleTable()) {
        SCOPED_TRACE(style.name.toStdString());
        Document doc = star(8, {90}, style.name);
        const auto hydrogen = [&](HydrogenSide side) {
            const LabelOutline outline = labelOutline(atomLabelPath(doc.atoms[0], 1, side, style));
            QRectF far = outline.boxes.front();
            for (const QRectF& box : outline.boxes)
                if (std::hypot(box.center().x(), box.center().y()) > std::hypot(far.center().x(), far.center().y()))
                    far = box;
            return far;
        };
        const QRectF right = hydrogen(HydrogenSide::right);
        const QRectF above = hydrogen(HydrogenSide::above);
        const double beside = hydrogen(HydrogenSide::left).left() - 0.75 * style.lineWidth;
        const std::vector<QLineF> passing{QLineF(right.center().x(), -12, right.center().x(), 12),
                                          QLineF(-12, above.center().y(), 12, above.center().y()),
                                          QLineF(beside, -12, beside, 12)};
        for (const QLineF& line : passing)
            addBond(doc, addAtom(doc, line.x1(), line.y1(), 6), addAtom(doc, line.x2(), line.y2(), 6), 1);
        EXPECT_EQ(layoutOf(doc).hydrogenSides[0], HydrogenSide::left);
    }
}

TEST(SceneLayout, TextLabelsGrowAwayFromOtherLabels)
{
    // A text label keeps the way its bond gives it (by its first letter, or mirrored when the
    // bond leaves on its right) while nothing is in the way; where another label stands there,
    // it grows another way from its atom, clear of that label.
    const struct {
        const char* name;
        const char* label;
        double bond;    // degrees
        double blocker; // x of a fluorine on the label's line, 0 for none
    } cases[] = {
        {"chain from the left, nothing in the way", "(CH2)2", 180, 0},
        {"chain from the left, a label on the right", "(CH2)2", 180, 22},
        {"attached up on its right, nothing in the way", "CO2Me", -45, 0},
        {"attached up on its right, a label on the left", "CO2Me", -45, -24},
    };
    for (const DrawingStyle& style : drawingStyleTable()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + style.name.toStdString());
            Document doc = star(6, {c.bond}, style.name);
            doc.atoms[0].label = c.label;
            const QPainterPath given = textLabelPath(doc.atoms[0], c.bond != 180, style);
            int fluorine = -1;
            if (c.blocker != 0) {
                fluorine = addAtom(doc, c.blocker, 0, 9);
                addBond(doc, fluorine, addAtom(doc, c.blocker, 14.4, 6), 1);
            }
            const SceneLayout layout = layoutOf(doc);
            EXPECT_EQ(layout.labels[0] == given, fluorine < 0);
            if (fluorine < 0)
                continue;
            for (const QRectF& glyph : layout.outlines[0].contourBoxes())
                for (const QRectF& other : layout.outlines[fluorine].contourBoxes())
                    EXPECT_GE(boxDistance(glyph, other), labelGap(style) - 1e-6);
        }
    }
}

TEST(SceneLayout, HydrogensOfNeighbouringLabelsKeepTheGapFromEachOther)
{
    // Ammines on a metal as RDKit lays out a hexammine: the NH2 66 degrees above the right
    // written to the right would put its "2" on the "H" of the one 18 degrees above; hydroxides
    // on a magnesium 50 degrees apart.
    const struct {
        const char* name;
        std::int32_t centre;
        std::vector<double> degrees;
        std::int32_t ligand;
    } cases[] = {
        {"hexammine", 27, {150, 30, -18, -114, -66, -162}, 7},
        {"hydroxides", 12, {-65, -15, 35, 180}, 8},
    };
    for (const DrawingStyle& style : drawingStyleTable()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + style.name.toStdString());
            Document doc = star(c.centre, c.degrees, style.name);
            for (std::size_t i = 1; i < doc.atoms.size(); ++i)
                doc.atoms[i].z = c.ligand;
            const SceneLayout layout = layoutOf(doc);
            for (std::size_t i = 0; i < doc.atoms.size(); ++i) {
                ASSERT_FALSE(layout.outlines[i].empty()) << i;
                for (std::size_t j = i + 1; j < doc.atoms.size(); ++j)
                    for (const QRectF& glyph : layout.outlines[i].contourBoxes())
                        for (const QRectF& other : layout.outlines[j].contourBoxes())
                            EXPECT_GE(boxDistance(glyph, other), labelGap(style) - 1e-6)
                                << "atoms " << i << " and " << j;
            }
        }
    }
}

TEST(SceneLayout, TextWithNoRoomOnItsLineStandsOnItsAtomAwayFromItsBonds)
{
    // A group between two metals as an abbreviation file draws it, both bonds leaving downwards
    // (or, flipped, upwards) to labels a short bond away: where along its line the text meets a
    // metal however it grows, it stands on its atom on the side away from its bonds, off
    // both labels and still over its atom. With the metals a long way down it stays as given.
    const struct {
        const char* name;
        double flip;  // 1: bonds leave downwards, -1: upwards
        double reach; // how far the metals lie from the group, in bond lengths
    } cases[] = {
        {"bonds down, metals close", 1, 1.0},
        {"bonds up, metals close", -1, 1.0},
        {"bonds down, metals far", 1, 3.0},
    };
    for (const DrawingStyle& style : drawingStyleTable()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + style.name.toStdString());
            Document doc;
            doc.style = style.name;
            addAtom(doc, 0, 0, 6);
            doc.atoms[0].label = QStringLiteral("'CH2CH'");
            const int tungsten = addAtom(doc, -13.8 * c.reach, 7.3 * c.flip * c.reach, 74);
            const int rhenium = addAtom(doc, 12.3 * c.reach, 4.9 * c.flip * c.reach, 75);
            addBond(doc, 0, tungsten, 1);
            addBond(doc, 0, rhenium, 1);
            const SceneLayout layout = layoutOf(doc);
            const QRectF box = layout.outlines[0].box;
            if (c.reach > 1.0) {
                EXPECT_EQ(layout.labels[0], textLabelPath(doc.atoms[0], false, style));
                continue;
            }
            // The atom stays within the text's extent or on its edge.
            EXPECT_LE(box.top(), 1e-6);
            EXPECT_GE(box.bottom(), -1e-6);
            EXPECT_LT(box.left(), 0.0);
            EXPECT_GT(box.right(), 0.0);
            for (int metal : {tungsten, rhenium})
                for (const QRectF& glyph : layout.outlines[0].contourBoxes())
                    for (const QRectF& other : layout.outlines[metal].contourBoxes())
                        EXPECT_FALSE(glyph.intersects(other)) << "atom " << metal;
        }
    }
}

TEST(SceneLayout, HydrogensKeepOffTheSecondLineOfADoubleBond)
{
    // An OH with its bond on the left, and an upright bond on its right whose atoms' line passes
    // just beyond the gap from the hydrogen written on the right. Drawn double, the bond has a
    // line nearer the OH that runs through that hydrogen, which then goes to another side; a
    // single bond there leaves the hydrogen on the right.
    for (const DrawingStyle& style : drawingStyleTable()) {
        for (int order : {2, 1}) {
            SCOPED_TRACE(style.name.toStdString() + (order == 2 ? ", double" : ", single"));
            Document doc = star(8, {180}, style.name);
            const LabelOutline right = labelOutline(atomLabelPath(doc.atoms[0], 1, HydrogenSide::right, style));
            double hydrogenRight = 0.0;
            for (const QRectF& box : right.boxes)
                hydrogenRight = std::max(hydrogenRight, box.right());
            // Where the double bond's lines lie beside its atoms' line, measured on one drawn apart.
            Document apart;
            apart.style = style.name;
            addBond(apart, addAtom(apart, 0, -10, 6), addAtom(apart, 0, 10, 6), 2);
            double nearest = 0.0;
            const SceneLayout apartLayout = layoutOf(apart);
            for (const BondLine& line : apartLayout.bondShapes[0].lines)
                nearest = std::min(nearest, std::min(line.line.x1(), line.line.x2()));
            // The atoms' line beyond the reach of the hydrogen's glyph; the double bond's left
            // line inside it.
            const double x = hydrogenRight - style.lineWidth / 4.0 - nearest;
            ASSERT_GT(x - hydrogenRight, style.lineWidth);
            const int top = addAtom(doc, x, -10, 6);
            addBond(doc, top, addAtom(doc, x, 10, 6), order);
            const SceneLayout layout = layoutOf(doc);
            EXPECT_EQ(layout.hydrogenSides[0] == HydrogenSide::right, order == 1);
            const std::size_t upright = doc.bonds.size() - 1;
            for (const InkStroke& stroke : bondInk(layout.bonds[upright], layout.bondShapes[upright], style))
                for (const QRectF& glyph : layout.outlines[0].contourBoxes())
                    EXPECT_GT(segmentRectDistance(stroke.line, glyph), stroke.halfWidth);
        }
    }
}

// A charge stands nearer its own atom's label than the label of any atom within two bonds,
// where such a place is clear: beside a neighbour's label it reads as the neighbour's.
TEST(SceneLayout, AChargeStandsNearerItsOwnLabelThanANeighbours)
{
    const char* cases[] = {
        "CCC1=CC=[N+](C=C1)[Cu](Cl)(Cl)[N+]2=CC=C(CC)C=C2",
        "CCCC1=CC=[N+](C=C1)[Zn++]([N+]2=CC=C(CCC)C=C2)([N+]3=CC=C(CCC)C=C3)[N+]4=CC=C(CCC)C=C4",
    };
    for (const char* smiles : cases) {
        std::optional<Document> doc = documentFromSmiles(smiles);
        ASSERT_TRUE(doc) << smiles;
        const std::vector<std::vector<int>> around = adjacencyLists(*doc);
        for (const DrawingStyle& style : drawingStyleTable()) {
            doc->style = style.name;
            const SceneLayout layout = layoutOf(*doc);
            for (const PlacedMark& mark : layout.marks) {
                if (mark.kind != MarkKind::charge)
                    continue;
                const double own = boxDistance(mark.box, layout.outlines[mark.atom].box);
                for (int n : around[mark.atom])
                    for (int other : around[n])
                        for (int atom : {n, other})
                            if (atom != mark.atom && !layout.outlines[atom].empty())
                                EXPECT_GE(boxDistance(mark.box, layout.outlines[atom].box), own)
                                    << smiles << " " << style.name.toStdString() << ": charge of atom " << mark.atom
                                    << " nearer atom " << atom;
            }
        }
    }
}
