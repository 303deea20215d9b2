// Text layout with automatic subscripts, shared by atom labels, text notes and the output bounds:
// digits that follow a letter or a closing bracket are set smaller and lower ("CO2Me", "(CH2)3").
#pragma once

#include "model/document.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace dravone {

struct DrawingStyle;

// Face bits of a text piece.
inline constexpr int kFaceBold = 1;
inline constexpr int kFaceItalic = 2;

// One run of text, placed by the start of its baseline.
struct TextPiece {
    QString text;
    QPointF baseline;
    bool small = false; // set in the small font (subscripts, counts, charges)
    int line = 0;       // index of the text line it sits on
    int face = 0;       // kFaceBold and kFaceItalic bits
};

// The fonts a text is set in: the main and the subscript font, each plain, bold, italic and bold
// italic. The faced fonts and their metrics are made when first asked for.
class TextFonts {
public:
    TextFonts(const QFont& big, const QFont& small);
    const QFont& font(bool small, int face) const;
    const QFontMetricsF& metrics(bool small, int face) const;
    // The advance width of `text` in one of the fonts, as its metrics give it.
    double advance(bool small, int face, const QString& text) const;
    // The cap height of one of the fonts, as its metrics give it.
    double capHeight(bool small, int face) const;

private:
    mutable std::array<std::optional<QFont>, 8> fonts_;
    mutable std::array<std::optional<QFontMetricsF>, 8> metrics_;
};

// The face bits of each character of a text of `size` characters, from its bold and italic runs.
std::vector<int> characterFaces(const std::vector<TextFace>& faces, qsizetype size);

// The runs of `text` with its first baseline starting at (x, y); `big` and `small` are the
// metrics of the main and the subscript font. Subscripts sit 0.35 cap height of the main font
// lower; each line feed starts a new line one line spacing down; a tab advances to the next
// multiple of eight spaces. Without `lowerDigits` the text is set as it is (typeset text holds
// its own subscripts).
std::vector<TextPiece> textPieces(double x, double y, const QString& text, const QFontMetricsF& big,
                                  const QFontMetricsF& small, bool lowerDigits = true);

// As above, with each run also ending where the face changes and set in its face's font.
std::vector<TextPiece> textPieces(double x, double y, const QString& text, const TextFonts& fonts,
                                  const std::vector<TextFace>& faces, bool lowerDigits = true);

// The pieces as glyph outlines in the two fonts.
QPainterPath piecesPath(const std::vector<TextPiece>& pieces, const QFont& big, const QFont& small);
QPainterPath piecesPath(const std::vector<TextPiece>& pieces, const TextFonts& fonts);

// The text laid out in the style's label font times `scale` (subscripts 0.7 of that).
// Where a note's lines sit within its widest line, as layoutText takes it.
double alignmentOf(const TextNote& note);

// `alignment` places each line within the widest: 0 on the left, 0.5 centred, 1 on the right.
QPainterPath layoutText(double x, double y, const QString& text, double scale, const DrawingStyle& style,
                        bool lowerDigits = true, double alignment = 0.0,
                        const std::vector<TextFace>& faces = {});

// A text note as layoutText sets it: its scale, subscripts, alignment and bold or italic runs.
QPainterPath textNotePath(const TextNote& note, const DrawingStyle& style);

} // namespace dravone
