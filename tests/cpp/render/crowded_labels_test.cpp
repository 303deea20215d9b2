// Labels in corners a file's own coordinates make tight: mass numbers beside other labels, two
// labels with hydrogens sharing the room between them, texts sliding along their line, and
// labels kept off dark filled shapes.
#include "render/scene_layout.h"

#include "model/graph.h"
#include "render/atom_labels.h"
#include "render/scene.h"
#include "render/style.h"

#include <gtest/gtest.h>

#include <optional>

using namespace dravone;

namespace {

SceneLayout layoutOf(const Document& doc)
{
    return layoutScene(doc, sceneData(doc, PaintContext{}));
}

bool overlaps(const LabelOutline& a, const LabelOutline& b)
{
    for (const QRectF& glyph : a.contourBoxes())
        for (const QRectF& other : b.contourBoxes())
            if (glyph.intersects(other))
                return true;
    return false;
}

// Whether a bond line other than the atom's own is drawn through the atom's glyphs.
bool drawnThrough(const Document& doc, const SceneLayout& layout, const DrawingStyle& style, int atom)
{
    for (std::size_t i = 0; i < layout.bonds.size(); ++i) {
        if (doc.bonds[i].a == atom || doc.bonds[i].b == atom)
            continue;
        for (const InkStroke& stroke : bondInk(layout.bonds[i], layout.bondShapes[i], style))
            for (const QRectF& glyph : layout.outlines[atom].contourBoxes())
                if (segmentRectDistance(stroke.line, glyph) < stroke.halfWidth)
                    return true;
    }
    return false;
}

Document inStyle(const DrawingStyle& style)
{
    Document doc;
    doc.style = style.name;
    return doc;
}

int labelledAtom(Document& doc, double x, double y, std::int32_t z, std::int32_t isotope, double bondDx, double bondDy)
{
    const int atom = addAtom(doc, x, y, z);
    doc.atoms[atom].isotope = isotope;
    addBond(doc, atom, addAtom(doc, x + bondDx, y + bondDy, 6), 1);
    return atom;
}

} // namespace

TEST(CrowdedLabels, MassNumbersKeepOffNeighbouringLabels)
{
    // A thiol-like sulfur with its bond up and a lead-208 a little over a bond length to its
    // right: the hydrogens see the "208" written before the Pb and do not go right into it. An
    // 15N with a hydroxyl-like oxygen above on its left: the raised mass number would touch the
    // O (in the styles with the larger fonts), and sits at the ordinary superscript height instead;
    // far apart it stays raised.
    int lowered = 0;
    for (const DrawingStyle& style : drawingStyleTable()) {
        SCOPED_TRACE(style.name.toStdString());
        Document lead = inStyle(style);
        const int sulfur = labelledAtom(lead, 0, 0, 16, 36, 0, -14.4);
        const int pb = labelledAtom(lead, 24.9, 0, 82, 208, 0, -14.4);
        const SceneLayout beside = layoutOf(lead);
        EXPECT_FALSE(overlaps(beside.outlines[sulfur], beside.outlines[pb]));

        for (const double apart : {1.0, 3.0}) {
            Document doc = inStyle(style);
            const int nitrogen = labelledAtom(doc, 0, 0, 7, 15, 12.8, -4.9);
            addBond(doc, nitrogen, addAtom(doc, -2.2, 13.5, 6), 1);
            const int oxygen = labelledAtom(doc, -3.6 * apart, -9.35 * apart, 8, 0, -4.9, -12.8);
            const SceneLayout layout = layoutOf(doc);
            const HydrogenSide side = layout.hydrogenSides[nitrogen];
            const QPainterPath raised = elementLabelPath(doc.atoms[nitrogen], 1, side, style);
            const QPainterPath lower = elementLabelPath(doc.atoms[nitrogen], 1, side, style, kMassNumberLowRaise);
            const bool crowded = overlaps(labelOutline(raised), layout.outlines[oxygen]);
            lowered += crowded ? 1 : 0;
            EXPECT_FALSE(crowded && apart > 1.0);
            EXPECT_EQ(layout.labels[nitrogen], crowded ? lower : raised);
            EXPECT_FALSE(overlaps(layout.outlines[nitrogen], layout.outlines[oxygen]));
        }
    }
    EXPECT_GE(lowered, 2); // the raised number touches the O in the styles with the larger fonts
}

TEST(CrowdedLabels, AMassNumberCrowdedAtTheSuperscriptHeightStandsLevelWithItsSymbolOrSmaller)
{
    // An 15N with a deuterium a bond length up on its left, bonded elsewhere: where the H comes
    // down over the places of the raised and the superscript mass number, the number stands with
    // its top level with the N's, clear of the H; where the H reaches over even that line, its
    // digits are set smaller and tried at each height again, still before the N.
    int level = 0;
    int smaller = 0;
    for (const DrawingStyle& style : drawingStyleTable()) {
        SCOPED_TRACE(style.name.toStdString());
        Document doc = inStyle(style);
        const int nitrogen = labelledAtom(doc, 110.37, 163.73, 7, 15, 12.4, -7.2);
        doc.atoms[nitrogen].charge = 2;
        const int deuterium = labelledAtom(doc, 97.93, 156.55, 1, 2, -12.45, 7.18);
        const SceneLayout layout = layoutOf(doc);
        const HydrogenSide side = layout.hydrogenSides[nitrogen];
        const auto hCount = sceneData(doc, PaintContext{}).facts.valences[nitrogen].implicitHCount;
        const auto at = [&](double raise, double scale) {
            return elementLabelPath(doc.atoms[nitrogen], hCount, side, style, raise, scale);
        };
        const auto clear = [&](double raise, double scale) {
            return !overlaps(labelOutline(at(raise, scale)), layout.outlines[deuterium]);
        };
        // The first place that clears the H: full size highest first, then smaller; raised
        // where none does.
        std::optional<std::pair<double, double>> first;
        for (const double scale : {1.0, kMassNumberSmallScale})
            for (const double raise : {kMassNumberRaise, kMassNumberLowRaise, kMassNumberLevelRaise})
                if (!first && clear(raise, scale))
                    first = {raise, scale};
        const std::pair<double, double> expected = first.value_or(std::pair{kMassNumberRaise, 1.0});
        level += expected == std::pair{kMassNumberLevelRaise, 1.0} ? 1 : 0;
        smaller += expected.second < 1.0 ? 1 : 0;
        EXPECT_EQ(layout.labels[nitrogen], at(expected.first, expected.second));
        EXPECT_FALSE(overlaps(layout.outlines[nitrogen], layout.outlines[deuterium]));
    }
    EXPECT_GE(level, 1);   // in the style with the smaller symbols, the level number clears
    EXPECT_GE(smaller, 1); // in the style with the larger ones, only smaller digits clear
}

TEST(CrowdedLabels, TwoLabelsWithHydrogensShareTheRoomBetweenThem)
{
    // An ammonium nitrogen with its bond up on the right, a bond passing on its left and a
    // sulfur a bond length and a half below on the right, whose hydrogens would take the left
    // (its right is taken by a lead's mass number): the sulfur takes another clear side where
    // the nitrogen has none left, so that neither is drawn through a bond, its own bond or the
    // other label.
    for (const DrawingStyle& style : drawingStyleTable()) {
        SCOPED_TRACE(style.name.toStdString());
        Document doc = inStyle(style);
        const int nitrogen = labelledAtom(doc, 110.37, 163.73, 7, 15, 12.4, -7.2);
        doc.atoms[nitrogen].charge = 1;
        const int sulfur = labelledAtom(doc, 135.26, 178.1, 16, 36, 0, -14.4);
        const int pb = labelledAtom(doc, 160.15, 178.1, 82, 208, 0, -14.4);
        addBond(doc, addAtom(doc, 85.48, 163.73, 6), addAtom(doc, 97.93, 156.55, 6), 1);
        const SceneLayout layout = layoutOf(doc);
        for (const int atom : {nitrogen, sulfur}) {
            EXPECT_FALSE(drawnThrough(doc, layout, style, atom)) << atom;
            EXPECT_FALSE(overlaps(layout.outlines[atom], layout.outlines[pb])) << atom;
        }
        EXPECT_FALSE(overlaps(layout.outlines[nitrogen], layout.outlines[sulfur]));
        // Neither through its own bond up on the right.
        EXPECT_NE(layout.hydrogenSides[nitrogen], HydrogenSide::right);
        EXPECT_NE(layout.hydrogenSides[nitrogen], HydrogenSide::above);
    }
}

TEST(CrowdedLabels, TextSlidesAlongItsLineToAClearPlace)
{
    // A methoxy between an upright bond on its left and a fluorine on its right: drawn as given
    // its text meets the left bond, and sliding by less than half a letter clears both, its
    // attaching letter still over its atom. A group between a resin bead on its left and a
    // residue on its right, neither leaving room for it however it grows from its atom: it
    // slides along its line over its atom to fit between them.
    for (const DrawingStyle& style : drawingStyleTable()) {
        SCOPED_TRACE(style.name.toStdString());
        Document doc = inStyle(style);
        const int oxygen = labelledAtom(doc, 0, 0, 8, 0, 3.2, -12.2);
        doc.atoms[oxygen].label = QStringLiteral("OMe");
        const QRectF given = labelOutline(textLabelPath(doc.atoms[oxygen], true, style)).box;
        const double left = given.left() + 0.2 * style.lineWidth;
        addBond(doc, addAtom(doc, left, -10, 6), addAtom(doc, left, 10, 6), 1);
        // A bond across below, off the text on its line, that a text hung below would meet.
        const double below = 0.55 * style.fontSize;
        addBond(doc, addAtom(doc, -30, below, 6), addAtom(doc, 30, below, 6), 1);
        const int fluorine = labelledAtom(doc, 0, 0, 9, 0, 14.4, 0);
        doc.atoms[fluorine].x = 0.0;
        const QRectF symbol = labelOutline(elementLabelPath(doc.atoms[fluorine], 0, HydrogenSide::right, style)).box;
        doc.atoms[fluorine].x = given.right() + 0.2 * style.fontSize - symbol.left();
        doc.atoms[fluorine + 1].x = doc.atoms[fluorine].x + 14.4;
        const SceneLayout layout = layoutOf(doc);
        EXPECT_FALSE(drawnThrough(doc, layout, style, oxygen));
        EXPECT_FALSE(overlaps(layout.outlines[oxygen], layout.outlines[fluorine]));
        EXPECT_LE(std::abs(layout.outlines[oxygen].box.left() - given.left()), 0.3 * style.fontSize + 1e-6);

        Document resin = inStyle(style);
        const int bead = addAtom(resin, -14.4, 0, 6);
        const int group = addAtom(resin, 0, 0, 0);
        resin.atoms[group].label = QStringLiteral("bAla-Cys");
        addBond(resin, bead, group, 1);
        const int lysine = addAtom(resin, 35.7, 0, 0);
        resin.atoms[lysine].label = QStringLiteral("Lys");
        addBond(resin, group, lysine, 1);
        Arrow ellipse;
        ellipse.kind = ArrowKind::Ellipse;
        ellipse.filled = true;
        ellipse.x1 = -25.9;
        ellipse.y1 = -5.74;
        ellipse.x2 = -14.1;
        ellipse.y2 = 5.74;
        resin.arrows.push_back(ellipse);
        const SceneLayout onResin = layoutOf(resin);
        const QRectF text = onResin.outlines[group].box;
        EXPECT_LT(text.left(), 0.0);
        EXPECT_GT(text.right(), 0.0);
        for (const QRectF& glyph : onResin.outlines[group].contourBoxes())
            EXPECT_FALSE(glyph.intersects(QRectF(QPointF(ellipse.x1, ellipse.y1), QPointF(ellipse.x2, ellipse.y2))));
        EXPECT_FALSE(overlaps(onResin.outlines[group], onResin.outlines[lysine]));
    }
}

TEST(CrowdedLabels, HydrogensKeepOffTheLineToAnotherLabel)
{
    // An oxonium OH with its two bonds steeply up, whose hydrogen would go below, and a fluorine not bonded
    // to it a little further below: written there, O, H and F stand in a column and read as
    // O-H-F. The hydrogen takes a side off that line, drawn through nothing; with the fluorine
    // off to the side, it stays below.
    for (const DrawingStyle& style : drawingStyleTable()) {
        for (const double offset : {0.0, 30.0}) {
            SCOPED_TRACE(style.name.toStdString() + (offset == 0.0 ? ", in line" : ", aside"));
            Document doc = inStyle(style);
            const int oxygen = labelledAtom(doc, 0, 0, 8, 0, -7.2, -12.5);
            addBond(doc, oxygen, addAtom(doc, 7.2, -12.5, 6), 1);
            doc.atoms[oxygen].charge = 1;
            const int fluorine = labelledAtom(doc, offset, 1.8 * style.fontSize, 9, 0, 12.5, 7.2);
            const SceneLayout layout = layoutOf(doc);
            const HydrogenSide side = layout.hydrogenSides[oxygen];
            EXPECT_EQ(side == HydrogenSide::below, offset != 0.0);
            EXPECT_FALSE(drawnThrough(doc, layout, style, oxygen));
            EXPECT_FALSE(overlaps(layout.outlines[oxygen], layout.outlines[fluorine]));
            const QLineF line(0, 0, doc.atoms[fluorine].x, doc.atoms[fluorine].y);
            const QRectF symbol = labelOutline(elementLabelPath(doc.atoms[oxygen], 0, side, style)).box;
            for (const QRectF& glyph : layout.outlines[oxygen].contourBoxes())
                if (!symbol.contains(glyph))
                    EXPECT_GT(segmentRectDistance(line, glyph), 0.0);
        }
    }
}

TEST(CrowdedLabels, ATextTooLongForItsRoomBetweenTwoLabelsBreaksOverTwoLines)
{
    // W=CHCH=Re with the group as one text between the metals on one line, as a file gives it:
    // the text is longer than the room the W and Re leave it, so on one line it lies on them
    // however it grows or slides; over two lines (smaller where needed) it fits between them.
    // With the metals twice as far apart it stays on one line.
    const struct {
        const char* name;
        const char* text;
        double apart; // how far the metals stand from the group, of the file's distances
        bool broken;
    } cases[] = {
        {"file's room", "'CHCH'", 1.0, true},
        {"file's room, saturated", "'CH2CH2'", 1.0, true},
        {"twice the room", "'CHCH'", 2.0, false},
    };
    for (const DrawingStyle& style : drawingStyleTable()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(style.name.toStdString() + ", " + c.name);
            Document doc = inStyle(style);
            const int w = addAtom(doc, -59.63 - 13.51 * c.apart, -12.74, 74);
            const int group = addAtom(doc, -59.63, -12.74, 0);
            doc.atoms[group].label = QString::fromLatin1(c.text);
            const int re = addAtom(doc, -59.63 + 15.29 * c.apart, -12.74, 75);
            addBond(doc, w, group, 2);
            addBond(doc, group, re, 2);
            const SceneLayout layout = layoutOf(doc);
            for (const int metal : {w, re})
                EXPECT_FALSE(overlaps(layout.outlines[group], layout.outlines[metal])) << metal;
            const double lines = layout.outlines[group].box.height() / style.fontSize;
            EXPECT_EQ(lines > 1.2, c.broken) << lines;
        }
    }
}
