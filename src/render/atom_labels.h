// Drawing of atom labels: element symbols with their hydrogens, free text labels (mirrored when
// attached on their right) and the valence warning circle. Glyphs are filled with the painter's current pen colour, never stroked.
#pragma once

#include "model/document.h"
#include "render/label_geometry.h"

#include <QPainterPath>

class QPainter;

namespace dravone {

struct DrawingStyle;

// The outline of an element label (symbol, hydrogens on `side`) centred on the atom.
QPainterPath elementLabelPath(const Atom& atom, int hCount, HydrogenSide side, const DrawingStyle& style);

// The outline of a text label: its first character centred on the atom, or, reversed, the
// mirror spelling with its attaching letter (attachingLetter) centred on the atom.
QPainterPath textLabelPath(const Atom& atom, bool reversed, const DrawingStyle& style);

// The label of an atom that shows one: its text label (reversed when the hydrogens would go
// left), else its element label with `hCount` hydrogens.
QPainterPath atomLabelPath(const Atom& atom, int hCount, HydrogenSide side, const DrawingStyle& style);

// The text of a charge in the small font, centred on the origin.
QPainterPath chargePath(int charge, const DrawingStyle& style);

// The circle around an unlabelled atom whose valence RDKit rejects, in the current pen.
void drawValenceWarning(QPainter& painter, const Atom& atom);

} // namespace dravone
