/*
 * Copies a laid-out drawing's frame, glyph boxes, bond strokes and mark boxes into plain lists,
 * without painting anything.
 */
#include "render/drawn_geometry.h"

#include "render/scene.h"
#include "render/scene_data.h"
#include "render/scene_layout.h"
#include "render/style.h"

namespace dravone {

namespace {

QString kindName(MarkKind kind)
{
    switch (kind) {
    case MarkKind::charge: return QStringLiteral("charge");
    case MarkKind::radical: return QStringLiteral("radical");
    case MarkKind::lonePair: return QStringLiteral("lone pair");
    case MarkKind::partialCharge: return QStringLiteral("partial charge");
    case MarkKind::number: return QStringLiteral("number");
    case MarkKind::stereo: return QStringLiteral("stereo");
    }
    // With no default case above, compilers can warn when an enumerator is added without a name.
    return {};
}

} // namespace

DrawnGeometry drawnGeometry(const Document& doc)
{
    DrawnGeometry geometry;
    const LaidOutDrawing drawing = layOutDrawing(doc);
    geometry.frame = outputFrame(doc, drawing, ExportOptions{}).rect;
    const SceneLayout& layout = drawing.layout;
    const DrawingStyle& style = findDrawingStyle(doc.style);
    // Atoms without an outline are skipped, so a label must be matched by its stored atom index,
    // not by its position in the list.
    for (std::size_t i = 0; i < layout.outlines.size(); ++i)
        if (!layout.outlines[i].empty())
            geometry.labels.push_back({static_cast<int>(i), layout.outlines[i].contourBoxes()});
    // The two lists run in parallel: entry i of both must describe the same bond.
    for (std::size_t i = 0; i < layout.bonds.size(); ++i)
        geometry.bonds.push_back({static_cast<int>(i), bondInk(layout.bonds[i], layout.bondShapes[i], style)});
    for (const PlacedMark& mark : layout.marks)
        geometry.marks.push_back({mark.atom, kindName(mark.kind), mark.box});
    return geometry;
}

} // namespace dravone
