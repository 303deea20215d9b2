// Drawing of bonds: plain, bold, dashed and partial lines of every order, solid and hashed
// wedges, wavy bonds and interaction lines (as bondShapes gives them), broken where later bonds
// cross them.
#pragma once

#include "model/document.h"
#include "render/bond_geometry.h"
#include "render/bond_shapes.h"

#include <QPointF>
#include <vector>

class QPainter;

namespace dravone {

struct DrawingStyle;

// Draws the shapes of `bond` (the document's bond, or a modified copy of it) with the painter's
// pen: lines broken at the crossings, hash lines, the wavy path and the filled wedge or head. The
// brush is left at Qt::NoBrush; after an interaction line the pen is its dotted copy.
void drawBond(QPainter& painter, const Bond& bond, const BondShapes& shapes, const DrawingStyle& style,
              const std::vector<QPointF>& crossings);

// Strokes one line of the bond from a to b with gaps at the crossings: bold for the main line of
// a bold bond, dashed for a dashed or partial single bond and for their second line. The pen is
// restored afterwards.
void strokeBondLine(QPainter& painter, const Bond& bond, const DrawingStyle& style,
                    const std::vector<QPointF>& crossings, QPointF a, QPointF b, LineRole role);

} // namespace dravone
