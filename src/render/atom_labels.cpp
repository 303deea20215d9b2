#include "render/atom_labels.h"

#include "chem/elements.h"
#include "render/glyph_outlines.h"
#include "render/label_faces.h"
#include "render/style.h"
#include "render/text_layout.h"

#include <QPainter>
#include <QTransform>
#include <cstdlib>
#include <optional>

namespace dravone {

namespace {

constexpr double kSmallFontFactor = 0.7;
constexpr double kBrokenLineSpacing = 1.35; // of the cap height, as hydrogens above and below

// Where the middle of the letter at `index` of a one-line label falls, its pieces laid out from 0.
double letterCentre(const std::vector<TextPiece>& pieces, qsizetype index, const TextFonts& fonts)
{
    qsizetype seen = 0;
    for (const TextPiece& piece : pieces) {
        const QFontMetricsF& metrics = fonts.metrics(piece.small, piece.face);
        if (index < seen + piece.text.size()) {
            const QString before = piece.text.left(index - seen);
            const QString letter = piece.text.mid(index - seen, 1);
            return piece.baseline.x() + metrics.horizontalAdvance(before) + metrics.horizontalAdvance(letter) / 2.0;
        }
        seen += piece.text.size();
    }
    return 0.0;
}

// The last letter of a text, so that a label growing left from its atom ends on a letter
// rather than on a count or a bracket; the last character when it has no letter.
qsizetype lastLetter(const QString& text)
{
    for (qsizetype i = text.size() - 1; i >= 0; --i)
        if (text[i].isLetter())
            return i;
    return text.size() - 1;
}

} // namespace

QPainterPath elementLabelPath(const Atom& atom, int hCount, HydrogenSide side, const DrawingStyle& style,
                              double massRaise, double massScale)
{
    const TextFonts fonts = labelFonts(atom, style);
    const int face = elementLabelFace(atom);
    auto pieces = elementLabelPieces(atom, elementSymbol(atom.z), hCount, side, fonts, face, massRaise);
    if (massScale == 1.0 || atom.isotope <= 0)
        return piecesPath(pieces, fonts.font(false, face), fonts.font(true, face));
    // The mass number (the piece after the symbol) shrinks towards the point where it ends, on
    // its baseline; hydrogens written before it move up to it by the width it gives up.
    const TextPiece mass = pieces[1];
    pieces.erase(pieces.begin() + 1);
    const double width = fonts.advance(true, face, mass.text);
    const QPointF end(mass.baseline.x() + width, mass.baseline.y());
    if (side == HydrogenSide::left)
        for (std::size_t k = 1; k < pieces.size(); ++k)
            pieces[k].baseline.rx() += (1.0 - massScale) * width;
    QPainterPath path = piecesPath(pieces, fonts.font(false, face), fonts.font(true, face));
    QTransform shrink;
    shrink.translate(end.x(), end.y());
    shrink.scale(massScale, massScale);
    shrink.translate(-end.x(), -end.y());
    path.addPath(shrink.map(piecesPath({mass}, fonts.font(false, face), fonts.font(true, face))));
    return path;
}

QPainterPath textLabelPath(const Atom& atom, TextAnchor anchor, const DrawingStyle& style)
{
    const bool reversed = anchor == TextAnchor::mirrored;
    const QString text = reversed ? reversedLabel(atom.label) : atom.label;
    const TextFonts fonts = labelFonts(atom, style);
    const auto pieces = textPieces(0.0, atom.y + fonts.capHeight(false, 0) / 2.0, text, fonts,
                                   drawnLabelFaces(atom, text));
    QPainterPath path = piecesPath(pieces, fonts);
    if (text.isEmpty())
        return path;
    if (anchor == TextAnchor::middle) {
        path.translate(atom.x - path.boundingRect().center().x(), 0.0);
        return path;
    }
    qsizetype letter = 0;
    if (reversed)
        letter = attachingLetter(text);
    else if (anchor == TextAnchor::last)
        letter = lastLetter(text);
    path.translate(atom.x - letterCentre(pieces, letter, fonts), 0.0);
    return path;
}

QPainterPath brokenTextLabelPath(const Atom& atom, const DrawingStyle& style)
{
    const QString& text = atom.label;
    std::optional<qsizetype> cut;
    for (qsizetype i = 1; i < text.size(); ++i)
        if (text[i].isUpper() && (!cut || std::abs(2 * i - text.size()) < std::abs(2 * *cut - text.size())))
            cut = i;
    if (!cut || !atom.labelFaces.empty())
        return {};
    const double half = kBrokenLineSpacing / 2.0 * labelFonts(atom, style).capHeight(false, 0);
    Atom line = atom;
    line.label = text.left(*cut);
    QPainterPath path = textLabelPath(line, TextAnchor::middle, style).translated(0.0, -half);
    line.label = text.mid(*cut);
    path.addPath(textLabelPath(line, TextAnchor::middle, style).translated(0.0, half));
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
