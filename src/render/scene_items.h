// The steps of the scene that draw the free items (fills, arrows and shapes, text notes,
// brackets) and the placed atom annotations (charges, marks, numbers, stereo labels), and the
// room arrows and brackets take in the content bounds. paintScene calls each at its place in the drawing order;
// each step sets its own pens and brushes.
#pragma once

#include "model/document.h"
#include "render/scene_data.h"
#include "render/scene_layout.h"

#include <QRectF>
#include <initializer_list>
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
// The placed marks of the given kinds, each in its atom's colour (stereo labels in the ink,
// charges of atoms whose valence RDKit rejects in the warning colour).
void paintMarks(QPainter& painter, const Document& doc, const SceneData& scene, const SceneLayout& layout,
                std::initializer_list<MarkKind> kinds);
void paintBrackets(QPainter& painter, const Document& doc, const SceneData& scene);

// The room the free items take (each arrow's outline grown by 4 and its ink, each bracket's
// frame with room for its label), or nothing when there are none.
std::optional<QRectF> freeItemBounds(const Document& doc, const DrawingStyle& style);

} // namespace dravone
