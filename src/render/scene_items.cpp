// The scene's steps for the free items (fills, arrows and shapes, text notes, brackets) and the
// atom annotations (marks, numbers, stereo labels), and the room arrows and brackets take in
// the content bounds.
#include "render/scene_items.h"

#include "render/annotations.h"
#include "render/arrow_geometry.h"
#include "render/arrows.h"
#include "render/brackets.h"
#include "render/mark_geometry.h"
#include "render/style.h"
#include "render/text_layout.h"

#include <QPainter>
#include <QPolygonF>

namespace dravone {

void paintFills(QPainter& painter, const Document& doc, const SceneData&)
{
    painter.setPen(Qt::NoPen);
    for (const Fill& fill : doc.fills) {
        QPolygonF polygon;
        for (int atom : fill.atoms)
            polygon << QPointF(doc.atoms[atom].x, doc.atoms[atom].y);
        painter.setBrush(QBrush(fill.color, Qt::SolidPattern));
        painter.drawPolygon(polygon, Qt::OddEvenFill);
    }
    painter.setBrush(Qt::NoBrush);
}

void paintArrows(QPainter& painter, const Document& doc, const SceneData& scene, bool filled)
{
    for (const Arrow& arrow : doc.arrows) {
        if (arrow.filled != filled)
            continue;
        painter.setPen(scene.pen(scene.colourOr(arrow.color), Qt::FlatCap, Qt::MiterJoin));
        drawArrow(painter, arrow);
    }
}

void paintTextNotes(QPainter& painter, const Document& doc, const SceneData& scene)
{
    for (const TextNote& note : doc.texts) {
        const QPainterPath path = layoutText(note.x, note.y, note.text, note.scale, scene.style, !note.typeset,
                                              alignmentOf(note));
        painter.fillPath(path, QBrush(scene.colourOr(note.color), Qt::SolidPattern));
    }
}

void paintAtomMarks(QPainter& painter, const Document& doc, const SceneData& scene)
{
    for (std::size_t i = 0; i < doc.atoms.size(); ++i) {
        if (wantedMarkCount(doc.atoms[i]) == 0)
            continue;
        const AtomLabelState label{scene.labelShown[i], scene.valences[i].implicitHCount, scene.hydrogenSides[i]};
        drawAtomAnnotations(painter, doc, static_cast<int>(i), scene.style, label, scene.context.ink);
    }
}

void paintBrackets(QPainter& painter, const Document& doc, const SceneData& scene)
{
    for (const Bracket& bracket : doc.brackets)
        drawBracket(painter, doc, bracket, scene.style, scene.context.ink);
}

void paintAtomNumbers(QPainter& painter, const Document& doc, const SceneData& scene)
{
    for (std::size_t i = 0; i < doc.atoms.size(); ++i)
        drawAtomNumbers(painter, doc, static_cast<int>(i), scene.style, scene.labelShown[i], scene.centroid,
                        scene.context.ink);
}

void paintStereoLabels(QPainter& painter, const Document& doc, const SceneData& scene)
{
    drawStereoLabels(painter, doc, scene.style, scene.context.ink);
}

std::optional<QRectF> freeItemBounds(const Document& doc, const DrawingStyle& style)
{
    std::optional<QRectF> bounds;
    auto add = [&bounds](const QRectF& rect) { bounds = bounds ? bounds->united(rect) : rect; };
    for (const Arrow& arrow : doc.arrows)
        add(arrowBounds(arrow, style.lineWidth));
    for (const Bracket& bracket : doc.brackets)
        add(bracketBounds(doc, bracket, style));
    if (const auto annotations = annotationBounds(doc, style))
        add(*annotations);
    return bounds;
}

} // namespace dravone
