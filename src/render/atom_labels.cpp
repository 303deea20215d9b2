#include "render/atom_labels.h"

#include "chem/elements.h"
#include "render/glyph_outlines.h"
#include "render/style.h"
#include "render/text_layout.h"

#include <QPainter>

namespace dravone {

namespace {

constexpr double kSmallFontFactor = 0.7;

void fillWithPenColour(QPainter& painter, const QPainterPath& path)
{
    painter.fillPath(path, painter.pen().color());
}

} // namespace

QPainterPath elementLabelPath(const Atom& atom, int hCount, HydrogenSide side, const DrawingStyle& style)
{
    const QFont big = styleFont(style, 1.0);
    const QFont small = styleFont(style, kSmallFontFactor);
    const auto pieces = elementLabelPieces(atom, elementSymbol(atom.z), hCount, side, QFontMetricsF(big),
                                           QFontMetricsF(small));
    return piecesPath(pieces, big, small);
}

QPainterPath textLabelPath(const Atom& atom, bool reversed, const DrawingStyle& style)
{
    const QString text = reversed ? reversedLabel(atom.label) : atom.label;
    const QFont font = styleFont(style, 1.0);
    const QFontMetricsF metrics(font);
    QPainterPath path = layoutText(0.0, atom.y + metrics.capHeight() / 2.0, text, 1.0, style);
    if (text.isEmpty())
        return path;
    const double shift = reversed
        ? atom.x + metrics.horizontalAdvance(text.back()) / 2.0 - path.boundingRect().right()
        : atom.x - metrics.horizontalAdvance(text.front()) / 2.0;
    path.translate(shift, 0.0);
    return path;
}

void drawAtomLabel(QPainter& painter, const Document& doc, int atom, int hCount, HydrogenSide side,
                   const DrawingStyle& style)
{
    const Atom& a = doc.atoms[atom];
    if (!a.label.isEmpty()) {
        drawTextLabel(painter, a, side == HydrogenSide::left, style);
        return;
    }
    fillWithPenColour(painter, elementLabelPath(a, hCount, side, style));
}

void drawTextLabel(QPainter& painter, const Atom& atom, bool reversed, const DrawingStyle& style)
{
    fillWithPenColour(painter, textLabelPath(atom, reversed, style));
}

void drawCornerCharge(QPainter& painter, const Atom& atom, const DrawingStyle& style)
{
    QPainterPath path;
    addGlyphOutline(path, cornerChargeBaseline(atom), styleFont(style, kSmallFontFactor), chargeText(atom.charge));
    fillWithPenColour(painter, path);
}

void drawValenceWarning(QPainter& painter, const Atom& atom)
{
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(atom.x, atom.y), kWarningCircleRadius, kWarningCircleRadius);
}

} // namespace dravone
