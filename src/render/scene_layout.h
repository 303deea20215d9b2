// Where every piece of a structure's ink goes, worked out once before anything is painted:
// labels and their glyph outlines, bonds cut back against those outlines, then charges,
// radicals, lone pairs, partial charges, atom and map numbers and stereo labels, each put
// where it keeps a clear gap from all ink placed before it. The painter, the picture's bounds
// and the drawn-geometry report all read this one layout.
#pragma once

#include "model/document.h"
#include "render/bond_shapes.h"
#include "render/free_space.h"
#include "render/label_outline.h"
#include "render/scene_data.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>
#include <vector>

namespace dravone {

// The clear gap, in printed points, between a label's glyphs and any other ink; the same
// printed gap in every drawing style.
inline constexpr double kLabelGapPoints = 1.4;
// How far the bonds of an allene's (or ketene's, or CO2's) centre carbon stop short of it, in
// document units: the short gap that shows the centre atom.
inline constexpr double kAlleneGap = 1.6;

enum class MarkKind { charge, radical, lonePair, partialCharge, number, stereo };

// One placed annotation: a text outline, or the dots of a radical or lone pair.
struct PlacedMark {
    MarkKind kind = MarkKind::charge;
    int atom = -1; // -1 for a stereo label of a bond
    QPainterPath text;
    std::vector<QPointF> dots;
    QRectF box; // the ink it covers
};

struct SceneLayout {
    std::vector<QPainterPath> labels;      // per atom; empty when it shows none
    std::vector<LabelOutline> outlines;    // per atom
    std::vector<HydrogenSide> hydrogenSides; // per atom, as laid out
    std::vector<std::vector<int>> circledRings;
    std::vector<Bond> bonds;               // as drawn (bonds along a circled ring become single)
    std::vector<BondShapes> bondShapes;    // per bond
    std::vector<PlacedMark> marks;         // in placement order
    double dotRadius = 0.0;
};

// The label gap of a style in document units.
double labelGap(const DrawingStyle& style);

// Whether the atom is the centre of a cumulated C=C=C (or C=C=O, O=C=O) drawn without a label:
// a carbon with just two bonds, both double, nearly in line.
std::vector<bool> cumulatedCentres(const Document& doc, const std::vector<bool>& labelShown);

SceneLayout layoutScene(const Document& doc, const SceneData& scene);

// The stroked lines of a bond's shapes (wedges and arrow heads by their edges).
std::vector<InkStroke> bondInk(const Bond& bond, const BondShapes& shapes, const DrawingStyle& style);

// Calls `visit` with each of those strokes in turn, in the same order, without listing them.
void visitBondInk(const Bond& bond, const BondShapes& shapes, const DrawingStyle& style,
                  const std::function<void(const InkStroke&)>& visit);

// Everything the layout puts on the page, for the picture's bounds.
QRectF layoutBounds(const SceneLayout& layout, const DrawingStyle& style);

// A drawing worked out once for one picture (layOutDrawing, scene.h): what the scene works
// from, with its chemistry perceived, where every label, bond and mark goes, and the room it
// all takes (contentBounds). The frame, the pixel budget and the painting read this one value.
struct LaidOutDrawing {
    SceneData scene;
    SceneLayout layout;
    QRectF bounds;
};

} // namespace dravone
