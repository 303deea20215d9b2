// Rings the hotkeys draw: regular polygons through an atom or onto a bond, cyclohexane chairs
// and the rings of hapto complexes. New atoms merge with existing ones that they land on.
#pragma once

#include "model/document.h"

#include <QPointF>
#include <vector>

namespace dravone {

// n vertices: the first, then each turned by a further 360/n degrees about the centre
// (clockwise on screen).
std::vector<QPointF> polygonPoints(QPointF centre, QPointF first, int n);

// One atom per point (found or added as carbon), each bonded to the next once round the ring;
// with `alternate`, single ring bonds whose atoms carry no multiple bond become double, starting
// with the bond from ring atom 1 to 2. Returns the ring atoms in vertex order.
std::vector<int> addRingAtoms(Document& doc, const std::vector<QPointF>& points, bool alternate);

// An n-membered ring through the atom (ring atom 0), centred along its free direction.
std::vector<int> ringAtAtom(Document& doc, int atom, int n, bool alternate);

// An n-membered ring sharing the bond, on the side away from the bond's other neighbours.
void ringOnBond(Document& doc, int bond, int n, bool alternate);

// A cyclohexane chair sharing the bond, scaled to its length; `edge` (0 or 1) picks which
// template edge lies on the bond.
void chairOnBond(Document& doc, int bond, int edge);

// The centre of the atom's hapto ring: 23.04 points along its free direction.
QPointF haptoCentre(const Document& doc, int atom);

// The ring of a hapto complex: n atoms round a centre 23.04 points along the atom's free
// direction, first vertex straight above the centre; alternating double bonds when n is 6.
std::vector<int> haptoRingAtoms(Document& doc, int atom, int n);

} // namespace dravone
