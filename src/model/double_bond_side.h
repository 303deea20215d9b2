// The side of a double bond's second line, which the hotkeys and the bond renderer both use,
// and the small point helpers it needs. Coordinates are document points, y down.
#pragma once

#include "model/document.h"

#include <QPointF>

namespace dravone {

// v scaled to length 1, or (1, 0) when v is 1e-9 long or shorter.
QPointF unitDirection(QPointF v);

QPointF atomPosition(const Document& doc, int atom);

// True when a bond of the atom is triple, or at least two of its bonds are double.
bool isLinearCentre(const Document& doc, int atom);

// Side of the second line of a double bond: +1 right of a->b on screen, -1 left, 0 centred.
// An explicit position decides; otherwise the side where most neighbours lie (a tie counts as
// right), and centred at a terminal end or an sp centre.
int doubleBondSide(const Document& doc, int bond);

} // namespace dravone
