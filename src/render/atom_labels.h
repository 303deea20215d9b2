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
// `massRaise` sets the mass number's height (see kMassNumberRaise); `massScale` the size of its
// digits, kept ending where they end at full size (see kMassNumberSmallScale).
QPainterPath elementLabelPath(const Atom& atom, int hCount, HydrogenSide side, const DrawingStyle& style,
                              double massRaise = kMassNumberRaise, double massScale = 1.0);

// Which part of a text label sits on its atom, and so which way the text grows from it: its
// first character (growing right); the mirror spelling's attaching letter (attachingLetter,
// growing left); its last letter, spelling kept (growing left, as a group between two bonds may
// where its right runs into other ink); or its middle.
enum class TextAnchor { first, mirrored, last, middle };

// The outline of a text label placed on its atom by `anchor`.
QPainterPath textLabelPath(const Atom& atom, TextAnchor anchor, const DrawingStyle& style);

// The outline of a text label: its first character centred on the atom, or, reversed, the
// mirror spelling with its attaching letter (attachingLetter) centred on the atom.
inline QPainterPath textLabelPath(const Atom& atom, bool reversed, const DrawingStyle& style)
{
    return textLabelPath(atom, reversed ? TextAnchor::mirrored : TextAnchor::first, style);
}

// The text label broken over two lines centred on its atom, one above the other as far apart as
// hydrogens written above and below a symbol: broken before the capital (the start of an
// element or group) nearest its middle. Empty for a label with no capital past its first
// character, or whose characters have their own faces.
QPainterPath brokenTextLabelPath(const Atom& atom, const DrawingStyle& style);

// The label of an atom that shows one: its text label (reversed when the hydrogens would go
// left), else its element label with `hCount` hydrogens.
QPainterPath atomLabelPath(const Atom& atom, int hCount, HydrogenSide side, const DrawingStyle& style);

// The text of a charge in the small font, centred on the origin.
QPainterPath chargePath(int charge, const DrawingStyle& style);

// The circle around an unlabelled atom whose valence RDKit rejects, in the current pen.
void drawValenceWarning(QPainter& painter, const Atom& atom);

} // namespace dravone
