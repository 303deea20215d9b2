// The scene's steps for the free items (fills, arrows and shapes, text notes, brackets) and the
// placed atom annotations, and the room arrows and brackets take in the content bounds.
#include "render/scene_items.h"

#include "render/arrow_geometry.h"
#include "render/arrows.h"
#include "render/brackets.h"
#include "render/style.h"
#include "render/text_layout.h"

#include <QPainter>
#include <QPolygonF>
#include <algorithm>

namespace dravone {

void paintFills(QPainter& painter, const Document& doc, const SceneData&)
{
    // No outline, so the colour ends exactly on the lines between the atoms.
    painter.setPen(Qt::NoPen);
    for (const Fill& fill : doc.fills) {
        QPolygonF polygon;
        for (int atom : fill.atoms)
            polygon << QPointF(doc.atoms[atom].x, doc.atoms[atom].y);
        painter.setBrush(QBrush(fill.color, Qt::SolidPattern));
        // Where an outline crosses itself, areas enclosed twice stay empty: five atoms joined as a
        // star leave the middle unpainted.
        painter.drawPolygon(polygon, Qt::OddEvenFill);
    }
    painter.setBrush(Qt::NoBrush);
}

// Shared by paintArrows and freeItemBounds, so that the measured width is the painted one.
double arrowLineWidth(const Arrow& arrow, const DrawingStyle& style)
{
    return arrow.bold ? style.boldWidth : style.lineWidth;
}

// paintScene calls this twice, with true and then false, so each arrow is painted in exactly one
// pass, in document order within it.
void paintArrows(QPainter& painter, const Document& doc, const SceneData& scene, bool filled)
{
    for (const Arrow& arrow : doc.arrows) {
        if (arrow.filled != filled)
            continue;
        QPen pen = scene.pen(scene.colourOr(arrow.color), Qt::FlatCap, Qt::MiterJoin);
        if (arrow.bold)
            pen.setWidthF(arrowLineWidth(arrow, scene.style));
        painter.setPen(pen);
        drawArrow(painter, arrow);
    }
}

void paintTextNotes(QPainter& painter, const Document& doc, const SceneData& scene)
{
    for (const TextNote& note : doc.texts) {
        const QPainterPath path = textNotePath(note, scene.style);
        // Filled as outlines, so the painter's current pen and font play no part.
        painter.fillPath(path, QBrush(scene.colourOr(note.color), Qt::SolidPattern));
    }
}

void paintMarks(QPainter& painter, const Document& doc, const SceneData& scene, const SceneLayout& layout,
                std::initializer_list<MarkKind> kinds)
{
    painter.setPen(Qt::NoPen);
    for (const PlacedMark& mark : layout.marks) {
        if (std::find(kinds.begin(), kinds.end(), mark.kind) == kinds.end())
            continue;
        QColor colour = scene.context.ink;
        // A stereo label on a bond has atom -1, so this test must come before the atom is used as
        // an index.
        if (mark.atom >= 0 && mark.kind != MarkKind::stereo) {
            // A charge follows its atom's label into the warning colour, while dots and numbers on
            // the same atom keep the atom's own colour.
            const bool warning = mark.kind == MarkKind::charge && scene.facts.valences[mark.atom].valenceError;
            colour = warning ? scene.context.warningColor : scene.colourOr(doc.atoms[mark.atom].color);
        }
        const QBrush brush(colour, Qt::SolidPattern);
        if (!mark.text.isEmpty())
            painter.fillPath(mark.text, brush);
        painter.setBrush(brush);
        // Text marks carry no dots and dot marks no text, so only one of the two drawing steps has
        // an effect for a mark.
        for (QPointF dot : mark.dots)
            painter.drawEllipse(dot, layout.dotRadius, layout.dotRadius);
        painter.setBrush(Qt::NoBrush);
    }
}

void paintBrackets(QPainter& painter, const Document& doc, const SceneData& scene)
{
    for (const Bracket& bracket : doc.brackets)
        drawBracket(painter, doc, bracket, scene.style, scene.context.ink);
}

std::optional<QRectF> freeItemBounds(const Document& doc, const DrawingStyle& style)
{
    // Stays unset until the first rectangle, so that a drawing without arrows or brackets is told
    // apart from one whose items take up an empty rectangle. Fills and text notes are not counted
    // here; drawnBounds adds the notes itself.
    std::optional<QRectF> bounds;
    auto add = [&bounds](const QRectF& rect) { bounds = bounds ? bounds->united(rect) : rect; };
    for (const Arrow& arrow : doc.arrows)
        add(arrowBounds(arrow, arrowLineWidth(arrow, style)));
    for (const Bracket& bracket : doc.brackets)
        add(bracketBounds(doc, bracket, style));
    return bounds;
}

} // namespace dravone
