// Drawing of bonds: plain, bold, dashed and partial lines of every order, solid and hashed
// wedges, wavy bonds and interaction lines, broken where later bonds cross them.
#pragma once

#include "model/document.h"
#include "render/bond_geometry.h"

#include <QPointF>
#include <vector>

class QPainter;

namespace dravone {

struct DrawingStyle;

// Draws `bond` (the document's bond `index`, or a modified copy of it) with the painter's pen.
// Ends are pulled back from atoms that show a label; a double bond's second line goes on the
// side doubleBondSide chooses. The brush is left at Qt::NoBrush; after an interaction line the
// pen is its dotted copy.
void drawBond(QPainter& painter, const Document& doc, int index, const Bond& bond, const DrawingStyle& style,
              const std::vector<bool>& labelShown, const std::vector<QPointF>& crossings);

// Strokes one line of the bond from a to b with gaps at the crossings: bold for the main line of
// a bold bond, dashed for a dashed or partial single bond and for their second line. The pen is
// restored afterwards.
void strokeBondLine(QPainter& painter, const Bond& bond, const DrawingStyle& style,
                    const std::vector<QPointF>& crossings, QPointF a, QPointF b, LineRole role);

} // namespace dravone
