// The size and faces an atom's label is drawn in when its input set them (a ChemDraw label in
// 14 pt bold, an "OiPr" with its "i" in italics): the fonts and the bold or italic runs of the
// text actually drawn.
#pragma once

#include "model/document.h"
#include "render/text_layout.h"

#include <QString>
#include <vector>

namespace dravone {

struct DrawingStyle;

// The style's label font (`factor` 1) or subscript font (0.7) at the label's own size: scaled by
// labelSize over the default label size, rounded to whole pixels as the style's fonts are.
QFont labelFont(const Atom& atom, const DrawingStyle& style, double factor);

// The main and subscript fonts of the atom's label.
TextFonts labelFonts(const Atom& atom, const DrawingStyle& style);

// The runs of `drawn` set bold or italic, `drawn` being the label or its mirror spelling. A
// mirror spelling keeps a face only where the whole label has it: its letters moved.
std::vector<TextFace> drawnLabelFaces(const Atom& atom, const QString& drawn);

// The face bits of an element label, all of it in the face of the symbol's first letter.
int elementLabelFace(const Atom& atom);

} // namespace dravone
