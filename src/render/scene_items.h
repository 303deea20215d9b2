// The steps of the scene that draw the free items (fills, arrows and shapes, text notes,
// brackets) and the atom annotations (marks, numbers, stereo labels), and the room arrows and
// brackets take in the content bounds. paintScene calls each at its place in the drawing order;
// each step sets its own pens and brushes.
#pragma once

#include "model/document.h"
#include "render/scene_data.h"

#include <QRectF>
#include <optional>

class QPainter;

namespace dravone {

// Under everything: coloured polygons through atoms.
void paintFills(QPainter& painter, const Document& doc, const SceneData& scene);
// After the atom labels.
// Arrows and shapes; `filled` picks the filled shapes (painted first, behind the structures) or
// everything else.
void paintArrows(QPainter& painter, const Document& doc, const SceneData& scene, bool filled);
void paintTextNotes(QPainter& painter, const Document& doc, const SceneData& scene);
// Radicals, lone pairs and partial charges of every atom.
void paintAtomMarks(QPainter& painter, const Document& doc, const SceneData& scene);
void paintBrackets(QPainter& painter, const Document& doc, const SceneData& scene);
// Atom and map numbers.
void paintAtomNumbers(QPainter& painter, const Document& doc, const SceneData& scene);
// CIP descriptors when the document shows them.
void paintStereoLabels(QPainter& painter, const Document& doc, const SceneData& scene);

// The room the free items and annotations take (each arrow's outline grown by 4 and its ink,
// each bracket's frame with room for its label, and the marks, numbers and stereo labels as
// drawn), or nothing when there are none.
std::optional<QRectF> freeItemBounds(const Document& doc, const DrawingStyle& style);

} // namespace dravone
