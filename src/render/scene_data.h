// What one render works from, computed once at the start of the scene and shared by its steps.
#pragma once

#include "chem/perception.h"
#include "model/document.h"
#include "render/label_geometry.h"
#include "render/scene.h"

#include <QPen>
#include <QPointF>
#include <vector>

namespace dravone {

struct DrawingStyle;

struct SceneData {
    const DrawingStyle& style;
    double lineWidth;
    PaintContext context;
    std::vector<int> degrees;                // bonds per atom
    std::vector<bool> labelShown;            // per atom
    ChemicalFacts facts;                     // valences per atom, aromatic rings, stereo labels
    std::vector<HydrogenSide> hydrogenSides; // per atom; meaningful where a label is shown
    QPointF centroid;                        // mean atom position

    // An item's colour when valid, else the ink colour.
    QColor colourOr(const QColor& color) const { return color.isValid() ? color : context.ink; }

    // A solid pen of the colour at the style's line width.
    QPen pen(const QColor& color, Qt::PenCapStyle cap, Qt::PenJoinStyle join) const
    {
        return QPen(QBrush(color), lineWidth, Qt::SolidLine, cap, join);
    }
};

// What a render of the document works from, its chemistry perceived once: valences always,
// aromatic rings when circles may be drawn, CIP labels when stereo labels are shown.
SceneData sceneData(const Document& doc, const PaintContext& context);

} // namespace dravone
