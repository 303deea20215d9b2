// What a bond is drawn with: its stroked lines, filled wedge or arrow head, hash lines or wavy
// path, with every end at a label cut back against that label's glyphs so that each bond meets
// each label with the same clear gap. The bond painter draws these shapes; the scene layout
// keeps them as the drawing's ink.
#pragma once

#include "model/document.h"
#include "render/bond_geometry.h"
#include "render/label_outline.h"

#include <QLineF>
#include <QPainterPath>
#include <QPolygonF>
#include <optional>
#include <vector>

namespace dravone {

struct DrawingStyle;

// The ends of one bond: the label at each end (nullptr without one), the clear gap kept from
// them, and how far an end without a label stops short of its atom (0 but at an allene's
// centre, which the bonds leave visible as a short gap).
struct BondEnds {
    const LabelOutline* labelA = nullptr;
    const LabelOutline* labelB = nullptr;
    double gap = 0.0;
    double pullA = 0.0;
    double pullB = 0.0;
};

struct BondShapes {
    BondFrame frame;                 // the drawn extent, after the cut-back
    std::vector<BondLine> lines;     // stroked lines (plain, bold, dashed, multiple, dotted)
    std::optional<QPolygonF> filled; // a solid wedge, or the head of a dative arrow
    std::vector<QLineF> hashes;      // the cross lines of a hashed wedge
    std::optional<QPainterPath> wavy;
    bool dotted = false;             // an interaction line: its one line is dotted
};

// The shapes of `bond` (the document's bond `index`, or a modified copy of it).
BondShapes bondShapes(const Document& doc, int index, const Bond& bond, const DrawingStyle& style,
                      const BondEnds& ends);

// How far the ink of the bond's end at `outline` may reach sideways: the half width of its
// widest part there (a wedge's wide end), so that all of it stays clear of the label.
double endHalfWidth(const Bond& bond, bool atB, const DrawingStyle& style);

} // namespace dravone
