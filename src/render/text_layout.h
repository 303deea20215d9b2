// Text layout with automatic subscripts, shared by atom labels, text notes and the output bounds:
// digits that follow a letter or a closing bracket are set smaller and lower ("CO2Me", "(CH2)3").
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <vector>

namespace dravone {

struct DrawingStyle;
struct TextNote;

// One run of text, placed by the start of its baseline.
struct TextPiece {
    QString text;
    QPointF baseline;
    bool small = false; // set in the small font (subscripts, counts, charges)
    int line = 0;       // index of the text line it sits on
};

// The runs of `text` with its first baseline starting at (x, y); `big` and `small` are the
// metrics of the main and the subscript font. Subscripts sit 0.35 cap height of the main font
// lower; each line feed starts a new line one line spacing down; a tab advances to the next
// multiple of eight spaces. Without `lowerDigits` the text is set as it is (typeset text holds
// its own subscripts).
std::vector<TextPiece> textPieces(double x, double y, const QString& text, const QFontMetricsF& big,
                                  const QFontMetricsF& small, bool lowerDigits = true);

// The pieces as glyph outlines in the two fonts.
QPainterPath piecesPath(const std::vector<TextPiece>& pieces, const QFont& big, const QFont& small);

// The text laid out in the style's label font times `scale` (subscripts 0.7 of that).
// Where a note's lines sit within its widest line, as layoutText takes it.
double alignmentOf(const TextNote& note);

// `alignment` places each line within the widest: 0 on the left, 0.5 centred, 1 on the right.
QPainterPath layoutText(double x, double y, const QString& text, double scale, const DrawingStyle& style,
                        bool lowerDigits = true, double alignment = 0.0);

} // namespace dravone
