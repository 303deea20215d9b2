#include "render/atom_labels.h"

#include "chem/elements.h"
#include "render/glyph_outlines.h"
#include "render/style.h"
#include "render/text_layout.h"

#include <QPainter>

namespace dravone {

namespace {

constexpr double kSmallFontFactor = 0.7;

// Where the middle of the letter at `index` of a one-line label falls, measured from the start
// of its layout.
double letterCentre(const QString& text, qsizetype index, const QFontMetricsF& big, const QFontMetricsF& small)
{
    qsizetype seen = 0;
    for (const TextPiece& piece : textPieces(0.0, 0.0, text, big, small)) {
        const QFontMetricsF& metrics = piece.small ? small : big;
        if (index < seen + piece.text.size()) {
            const QString before = piece.text.left(index - seen);
            const QString letter = piece.text.mid(index - seen, 1);
            return piece.baseline.x() + metrics.horizontalAdvance(before) + metrics.horizontalAdvance(letter) / 2.0;
        }
        seen += piece.text.size();
    }
    return 0.0;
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
    const QFont big = styleFont(style, 1.0);
    const QFontMetricsF metrics(big);
    QPainterPath path = layoutText(0.0, atom.y + metrics.capHeight() / 2.0, text, 1.0, style);
    if (text.isEmpty())
        return path;
    const QFontMetricsF small(styleFont(style, kSmallFontFactor));
    const qsizetype anchor = reversed ? attachingLetter(text) : 0;
    path.translate(atom.x - letterCentre(text, anchor, metrics, small), 0.0);
    return path;
}

QPainterPath atomLabelPath(const Atom& atom, int hCount, HydrogenSide side, const DrawingStyle& style)
{
    if (!atom.label.isEmpty())
        return textLabelPath(atom, side == HydrogenSide::left, style);
    return elementLabelPath(atom, hCount, side, style);
}

QPainterPath chargePath(int charge, const DrawingStyle& style)
{
    QPainterPath path;
    addGlyphOutline(path, QPointF(0.0, 0.0), styleFont(style, kSmallFontFactor), chargeText(charge));
    return path.translated(-path.boundingRect().center());
}

void drawValenceWarning(QPainter& painter, const Atom& atom)
{
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(atom.x, atom.y), kWarningCircleRadius, kWarningCircleRadius);
}

} // namespace dravone
