/*
 * Turns a document into paint in two stages. layOutDrawing perceives the chemistry, places labels,
 * bond shapes and marks, and measures the bounds, all without a painter; paintScene then draws
 * from that value. The perception and layout vectors are indexed by the document's atom and bond
 * positions, so the document must not change between the stages. outputFrame picks the page or the
 * grown bounds from the same laid-out value.
 */
#include "render/scene.h"

#include "model/graph.h"
#include "render/aromatic_rings.h"
#include "render/atom_labels.h"
#include "render/bonds.h"
#include "render/mark_geometry.h"
#include "render/scene_layout.h"
#include "render/scene_data.h"
#include "render/scene_items.h"
#include "render/style.h"
#include "render/text_layout.h"

#include <QPainter>
#include <algorithm>
#include <limits>

namespace dravone {

namespace {

constexpr double kTextNoteRoom = 2.0; // around a text note's outline

// Starts inside out, at plus and minus infinity, so the first rectangle added sets all four sides.
// A rectangle of zero size still counts as a point, where QRectF::united would ignore it. Read
// rect() only after an add.
class BoundsGrower {
public:
    void add(const QRectF& r)
    {
        minX = std::min(minX, r.left());
        minY = std::min(minY, r.top());
        maxX = std::max(maxX, r.right());
        maxY = std::max(maxY, r.bottom());
    }
    QRectF rect() const { return QRectF(QPointF(minX, minY), QPointF(maxX, maxY)); }

private:
    static constexpr double inf = std::numeric_limits<double>::infinity();
    double minX = inf, minY = inf, maxX = -inf, maxY = -inf;
};

} // namespace

SceneData sceneData(const Document& doc, const PaintContext& context)
{
    // SceneData keeps this as a reference, so the style must outlive the scene.
    const DrawingStyle& style = findDrawingStyle(doc.style);
    const PerceptionNeeds needs{doc.aromaticCircles || !doc.aromaticCircleOverrides.empty(), doc.showStereo};
    // Positional initialisation: the values must follow the order of SceneData's members. The
    // empty braces stand for hydrogenSides, filled in below.
    SceneData scene{style, style.lineWidth, context, atomDegrees(doc), shownLabels(doc), perceive(doc, needs), {}, atomCentroid(doc)};
    const std::size_t count = doc.atoms.size();
    scene.hydrogenSides.assign(count, HydrogenSide::right);
    for (std::size_t i = 0; i < count; ++i)
        if (scene.labelShown[i])
            scene.hydrogenSides[i] = hydrogenSide(doc, static_cast<int>(i));
    return scene;
}

namespace {

void paintBonds(QPainter& painter, const Document& doc, const SceneData& scene, const SceneLayout& layout)
{
    const auto crossings = findBondCrossings(doc);
    // One pen for the bonds of one colour (nearly every bond), not one made per bond.
    QColor penColour;
    QPen pen;
    for (std::size_t i = 0; i < layout.bonds.size(); ++i) {
        // The layout's copy of the bond, not the document's: a double bond in a circled ring has
        // order 1 here, as its shapes do. The order of bonds is unchanged, so crossings[i] still
        // matches.
        const Bond& bond = layout.bonds[i];
        const QColor colour = scene.colourOr(bond.color);
        // The first bond must make the pen whatever its colour. For red, red, black, pens are made
        // at the first and third bonds.
        if (i == 0 || colour != penColour) {
            penColour = colour;
            pen = scene.pen(colour, Qt::RoundCap, Qt::RoundJoin);
        }
        painter.setPen(pen);
        drawBond(painter, bond, layout.bondShapes[i], scene.style, crossings[i]);
    }
}

void paintAtoms(QPainter& painter, const Document& doc, const SceneData& scene, const SceneLayout& layout)
{
    // One brush for the labels of one colour, not one made per label.
    QBrush brush;
    for (std::size_t i = 0; i < doc.atoms.size(); ++i) {
        const Atom& atom = doc.atoms[i];
        const bool warning = scene.facts.valences[i].valenceError;
        const QColor colour = warning ? scene.context.warningColor : scene.colourOr(atom.color);
        if (scene.labelShown[i]) {
            // A default brush has no style yet reports black, so comparing colours alone would
            // leave a first black label unpainted.
            if (brush.style() != Qt::SolidPattern || brush.color() != colour)
                brush = QBrush(colour);
            painter.fillPath(layout.labels[i], brush);
        } else if (warning) {
            // Without a label there are no glyphs to tint, so the rejected valence gets a mark of
            // its own.
            painter.setPen(scene.pen(colour, Qt::SquareCap, Qt::BevelJoin));
            drawValenceWarning(painter, atom);
        }
    }
}

// The room the drawing takes, from its layout (see contentBounds).
QRectF drawnBounds(const Document& doc, const SceneData& scene, const SceneLayout& layout)
{
    // Returns before an untouched grower could give infinite sides. Brackets or fills alone also
    // end here.
    if (doc.atoms.empty() && doc.arrows.empty() && doc.texts.empty())
        return {};
    const DrawingStyle& style = scene.style;
    BoundsGrower bounds;
    for (std::size_t i = 0; i < doc.atoms.size(); ++i) {
        const bool tall = scene.degrees[i] >= 2 && scene.labelShown[i];
        bounds.add(labelRoom(doc.atoms[i], tall, style.fontSize));
    }
    if (const auto items = freeItemBounds(doc, style))
        bounds.add(*items);
    // Whatever is drawn reaches at least as far as it is drawn.
    const QRectF ink = layoutBounds(layout, style);
    // A null rectangle would pull the bounds to the origin.
    if (!ink.isNull())
        bounds.add(ink);
    // Neither freeItemBounds nor the layout covers text notes, so they are measured here from the
    // path that paintTextNotes fills.
    for (const TextNote& note : doc.texts) {
        const QRectF outline = textNotePath(note, style).boundingRect();
        bounds.add(outline.adjusted(-kTextNoteRoom, -kTextNoteRoom, kTextNoteRoom, kTextNoteRoom));
    }
    return bounds.rect();
}

} // namespace

LaidOutDrawing layOutDrawing(const Document& doc)
{
    const IncidenceScope incidence(doc);
    // Filled in steps: the layout reads the scene, and the bounds read both.
    LaidOutDrawing drawing{sceneData(doc, PaintContext{}), {}, {}};
    drawing.layout = layoutScene(doc, drawing.scene);
    drawing.bounds = drawnBounds(doc, drawing.scene, drawing.layout);
    return drawing;
}

QRectF contentBounds(const Document& doc)
{
    return layOutDrawing(doc).bounds;
}

OutputFrame outputFrame(const Document& doc, const LaidOutDrawing& drawing, const ExportOptions& options)
{
    const DrawingStyle& style = findDrawingStyle(doc.style);
    const double printScale = renderScale(style);
    OutputFrame frame{{}, printScale * options.scale};
    // Divided by printScale alone, so options.scale enlarges the printed page and not the area
    // shown. At printScale 2 a page 600 points wide covers 300 units; with options.scale 1.5 it
    // comes out 900 points wide.
    if (const PageFormat* page = findPageFormat(doc.pageName))
        frame.rect = QRectF(doc.pageOrigin, QSizeF(page->width / printScale, page->height / printScale));
    if (frame.rect.isEmpty()) {
        // Divided by the full scale, so the margin prints at its stated size: 12 points at a scale
        // of 3 is 4 units.
        const double m = options.margin / frame.scale;
        const QRectF& bounds = drawing.bounds;
        frame.rect = bounds.isNull() ? QRectF(-m, -m, 2 * m, 2 * m) : bounds.adjusted(-m, -m, m, m);
    }
    return frame;
}

OutputFrame outputFrame(const Document& doc, const ExportOptions& options)
{
    return outputFrame(doc, layOutDrawing(doc), options);
}

void paintScene(QPainter& painter, const Document& doc, const LaidOutDrawing& drawing)
{
    const IncidenceScope incidence(doc);
    const SceneData& scene = drawing.scene;
    const SceneLayout& layout = drawing.layout;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    paintArrows(painter, doc, scene, true);
    paintFills(painter, doc, scene);
    painter.setBrush(Qt::NoBrush);
    paintBonds(painter, doc, scene, layout);

    // Replaces the last bond's pen, whose colour and round caps would otherwise carry over to the
    // circles.
    painter.setPen(scene.pen(scene.context.ink, Qt::SquareCap, Qt::BevelJoin));
    drawAromaticCircles(painter, doc, layout.circledRings);

    paintAtoms(painter, doc, scene, layout);
    // Marks are painted in three passes: charges go under the arrows and text notes, the other
    // kinds over them.
    paintMarks(painter, doc, scene, layout, {MarkKind::charge});
    paintArrows(painter, doc, scene, false);
    paintTextNotes(painter, doc, scene);
    paintMarks(painter, doc, scene, layout, {MarkKind::radical, MarkKind::lonePair, MarkKind::partialCharge});
    paintBrackets(painter, doc, scene);
    paintMarks(painter, doc, scene, layout, {MarkKind::number, MarkKind::stereo});
    painter.restore();
}

} // namespace dravone
