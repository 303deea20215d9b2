// Painting of the marks around atoms (radical dots, lone pairs, partial-charge marks), of atom
// and map numbers and of CIP stereo labels, and the room they take. Every text is centred on its
// anchor point and filled with the pen colour.
#pragma once

#include "model/document.h"
#include "render/label_geometry.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <optional>
#include <vector>

class QPainter;

namespace dravone {

struct DrawingStyle;

// What the painter knows about an atom's own label when placing marks around it.
struct AtomLabelState {
    bool shown = false;
    int implicitHCount = 0;
    HydrogenSide hydrogenSide = HydrogenSide::right;
};

// `count` directions for the atom's marks, avoiding its bonds, its written hydrogens and the
// upper-right corner of its charge.
std::vector<QPointF> markDirections(const Document& doc, int atom, int count, const AtomLabelState& label);

// The atom's radicals, lone pairs and partial-charge mark, in its colour or `ink`.
void drawAtomAnnotations(QPainter& painter, const Document& doc, int atom, const DrawingStyle& style,
                         const AtomLabelState& label, const QColor& ink);

// The atom's index and map number (when shown), along its annotation direction.
void drawAtomNumbers(QPainter& painter, const Document& doc, int atom, const DrawingStyle& style,
                     bool labelShown, QPointF centroid, const QColor& ink);

// "(R)", "(E)" and the like in italics, in `ink`, when the document shows stereo labels.
void drawStereoLabels(QPainter& painter, const Document& doc, const DrawingStyle& style, const QColor& ink);

// The rectangle covered by every atom's marks, numbers and stereo labels as drawn, or nothing
// when the drawing has none, so that the output frame never cuts them off.
std::optional<QRectF> annotationBounds(const Document& doc, const DrawingStyle& style);

} // namespace dravone
