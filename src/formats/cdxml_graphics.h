// The drawing side of a ChemDraw page, read from its element tree: arrows of every kind (curved
// ones and curves with heads included), lines, rectangles, ovals and orbitals with their
// dashed, filled and shadowed styles, and the symbol graphics (plus, minus, radicals, lone
// pairs...) that no atom draws. Coordinates are scaled to the drawing's 14.4-point bond.
#pragma once

#include "formats/cdxml_page.h"
#include "model/document.h"

#include <QByteArray>
#include <optional>

namespace dravone {

// The deepest element nesting a CDXML file may have. ChemDraw nests a few levels (page, group,
// fragment, node, nested fragment, text, style run); RDKit's CDXML parser recurses once per
// level and runs out of stack somewhere past ten thousand.
constexpr int kMaxCdxmlDepth = 256;

// Whether cdxmlRefusal (cdxml_limits.h) finds nothing: measured on the raw bytes, so that an
// XML error cannot end the measurement early.
bool cdxmlWithinLimits(const QByteArray& bytes, int maxDepth, long maxFragmentNodes);

// An `arrow` element; `graphicType` is the ArrowType of the graphic it supersedes (empty for
// none), which may call it retrosynthetic or hollow.
std::optional<Arrow> cdxArrow(const CdxPage& page, int arrow, QStringView graphicType);

// A `graphic` element that is not superseded by an arrow: a line (with its heads), rectangle,
// oval, orbital or a brace (a curly bracket graphic; the caller leaves out those that close a
// bracketed group). Nothing for other brackets, symbols and undefined graphics.
std::optional<Arrow> cdxShape(const CdxPage& page, int graphic);

// A `curve` element, as an arrow or line bowed through the curve's middle.
std::optional<Arrow> cdxCurve(const CdxPage& page, int curve);

// A symbol `graphic` as a text note centred on the symbol, or nothing for a symbol type
// without a glyph.
std::optional<TextNote> cdxSymbol(const CdxPage& page, int graphic);

} // namespace dravone
