// Drawing of atom labels: element symbols with their hydrogens and charge, free text labels
// (mirrored when attached on their right), corner charges of unlabelled atoms and the valence
// warning circle. Glyphs are filled with the painter's current pen colour, never stroked.
#pragma once

#include "model/document.h"
#include "render/label_geometry.h"

#include <QPainterPath>

class QPainter;

namespace dravone {

struct DrawingStyle;

// The outline of an element label (symbol, hydrogens on `side`, charge) centred on the atom.
QPainterPath elementLabelPath(const Atom& atom, int hCount, HydrogenSide side, const DrawingStyle& style);

// The outline of a text label: the first character centred on the atom, or, reversed, the
// mirror spelling ending half its last character's advance right of the atom.
QPainterPath textLabelPath(const Atom& atom, bool reversed, const DrawingStyle& style);

// Draws the label of an atom that shows one: its text label (reversed when the hydrogens would
// go left), else its element label with `hCount` hydrogens.
void drawAtomLabel(QPainter& painter, const Document& doc, int atom, int hCount, HydrogenSide side,
                   const DrawingStyle& style);

// The text-label case of drawAtomLabel.
void drawTextLabel(QPainter& painter, const Atom& atom, bool reversed, const DrawingStyle& style);

// The charge of an atom that shows no label, in the small font up and right of it.
void drawCornerCharge(QPainter& painter, const Atom& atom, const DrawingStyle& style);

// The circle around an unlabelled atom whose valence RDKit rejects, in the current pen.
void drawValenceWarning(QPainter& painter, const Atom& atom);

} // namespace dravone
