/*
 * Cuts a text into runs of one height and face, places each by the start of its baseline and turns
 * the runs into a single glyph outline path. Both textPieces overloads go through setPieces and
 * differ in how a run's width is measured. layoutText builds the fonts, takes the pieces set from
 * the left, shifts them for the alignment and only then draws, because the shift needs the
 * finished widths of the lines. TextFonts fills its caches inside const calls, so one object must
 * not be used by two threads at once.
 */
#include "render/text_layout.h"


#include "model/document.h"
#include "render/glyph_outlines.h"
#include "render/style.h"

#include <QStringView>
#include <algorithm>
#include <cmath>

namespace dravone {

namespace {

// A digit is lowered after a letter, a closing parenthesis or a closing bracket.
bool lowersDigits(QChar c)
{
    return c.isLetter() || c == u')' || c == u']';
}

// Spaces and tabs only move the pen: they end a run and no piece contains them.
bool isBreak(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Whether the character at j of the line is a subscript in a run whose state is `runState`.
bool subscriptAt(QStringView line, qsizetype j, bool runState)
{
    // The first character of a line is never lowered, so "2H" keeps a full-size 2. In "C12" the C
    // lowers the 1, and the lowered run carries on to the 2.
    return line[j].isDigit() && j > 0 && (runState || lowersDigits(line[j - 1]));
}

// The runs of `text` as textPieces sets them; `faceOf` gives each character's face bits (none:
// plain) and `advance` the width of a run in the small or main font of a face.
template <typename Advance>
std::vector<TextPiece> setPieces(double x, double y, const QString& text, const QFontMetricsF& big,
                                 const std::vector<int>& faceOf, Advance advance, bool lowerDigits)
{
    // Gaps, tab stops, line spacing and the subscript drop come from `big` even beside bold or
    // small runs, so lines stay evenly spaced.
    const double space = big.horizontalAdvance(QLatin1Char(' '));
    const double tabStop = 8.0 * space;
    const double lineSpacing = big.lineSpacing();
    const double subscriptDrop = 0.35 * big.capHeight();
    // An empty `faceOf` means that nothing is bold or italic, hence the fallback to 0.
    auto faceAt = [&faceOf](qsizetype i) { return std::size_t(i) < faceOf.size() ? faceOf[std::size_t(i)] : 0; };

    std::vector<TextPiece> pieces;
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    qsizetype offset = 0; // index of the line's first character in `text`
    // Faces are indexed over the whole text, so the offset also counts the line feed that split()
    // removed: in "CO2\nMe" the second line starts at 4. It must be advanced before i changes.
    for (qsizetype i = 0; i < lines.size(); offset += lines[i].size() + 1, ++i) {
        const QStringView line = lines[i];
        const double baseline = y + i * lineSpacing;
        double d = 0.0;
        bool state = false;
        qsizetype j = 0;
        while (j < line.size()) {
            if (isBreak(line[j])) {
                // With stops every 40 units a pen at 12 goes to 40 and one at 40 goes to 80. The
                // 1e-6 makes a pen that rounding left just short of a stop count as being on it.
                d = line[j] == u' ' ? d + space : (std::floor(d / tabStop + 1e-6) + 1.0) * tabStop;
                state = false;
                ++j;
                continue;
            }
            // `state` matters where a face change splits a number: if only the 2 of "C12" is bold,
            // it starts a new run after a digit and is still lowered.
            const bool runState = lowerDigits && line[j].isDigit() && j > 0 && (state || lowersDigits(line[j - 1]));
            const int face = faceAt(offset + j);
            qsizetype end = j + 1;
            // "CO2Me" gives "CO", a small "2" and "Me". Without `lowerDigits` the run still ends
            // before the 2, but the rest is one full-size run, "2Me".
            while (end < line.size() && !isBreak(line[end]) && subscriptAt(line, end, runState) == runState &&
                   faceAt(offset + end) == face)
                ++end;
            const QString run = line.sliced(j, end - j).toString();
            const QPointF start(x + d, runState ? baseline + subscriptDrop : baseline);
            pieces.push_back({run, start, runState, int(i), face});
            d += advance(run, runState, face);
            state = runState;
            j = end;
        }
    }
    return pieces;
}

} // namespace

// Slots 0 to 3 hold the main font and 4 to 7 the small one, indexed by face bits. The plain slots
// 0 and 4 must be filled here, as font() derives the others from them.
TextFonts::TextFonts(const QFont& big, const QFont& small)
{
    fonts_[0] = big;
    fonts_[4] = small;
}

const QFont& TextFonts::font(bool small, int face) const
{
    const std::size_t index = (small ? 4 : 0) + std::size_t(face & 3);
    if (!fonts_[index]) {
        QFont font = *fonts_[small ? 4 : 0];
        if (face & kFaceBold)
            font.setWeight(QFont::Bold);
        // Set in both cases, so a bold-only face is upright even if the plain font is italic.
        font.setItalic(face & kFaceItalic);
        fonts_[index] = font;
    }
    return *fonts_[index];
}

const QFontMetricsF& TextFonts::metrics(bool small, int face) const
{
    const std::size_t index = (small ? 4 : 0) + std::size_t(face & 3);
    if (!metrics_[index])
        metrics_[index].emplace(font(small, face));
    return *metrics_[index];
}

double TextFonts::advance(bool small, int face, const QString& text) const
{
    return textAdvance(font(small, face), text);
}

double TextFonts::capHeight(bool small, int face) const
{
    // Qualified because the plain name would find this member instead of the free function.
    return dravone::capHeight(font(small, face));
}

// Empty when no run covers a character. Where runs overlap the later one replaces the face, so
// italic over bold gives italic alone.
std::vector<int> characterFaces(const std::vector<TextFace>& faces, qsizetype size)
{
    std::vector<int> faceOf;
    for (const TextFace& run : faces) {
        const qsizetype begin = std::clamp<qsizetype>(run.start, 0, size);
        // Widened before adding, then clamped: in a text of 5 characters a run at 3 of length 10
        // covers 3 and 4, and a negative length covers nothing.
        const qsizetype end = std::clamp<qsizetype>(qsizetype(run.start) + run.length, begin, size);
        if (end > begin && faceOf.empty())
            faceOf.assign(std::size_t(size), 0);
        for (qsizetype i = begin; i < end; ++i)
            faceOf[std::size_t(i)] = (run.bold ? kFaceBold : 0) | (run.italic ? kFaceItalic : 0);
    }
    return faceOf;
}

std::vector<TextPiece> textPieces(double x, double y, const QString& text, const QFontMetricsF& big,
                                  const QFontMetricsF& small, bool lowerDigits)
{
    auto advance = [&](const QString& run, bool isSmall, int) {
        return (isSmall ? small : big).horizontalAdvance(run);
    };
    return setPieces(x, y, text, big, {}, advance, lowerDigits);
}

std::vector<TextPiece> textPieces(double x, double y, const QString& text, const TextFonts& fonts,
                                  const std::vector<TextFace>& faces, bool lowerDigits)
{
    auto advance = [&](const QString& run, bool isSmall, int face) {
        return fonts.advance(isSmall, face, run);
    };
    return setPieces(x, y, text, fonts.metrics(false, 0), characterFaces(faces, text.size()), advance, lowerDigits);
}

// Ignores each piece's face, which is 0 in pieces made from two plain metrics.
QPainterPath piecesPath(const std::vector<TextPiece>& pieces, const QFont& big, const QFont& small)
{
    QPainterPath path;
    for (const TextPiece& piece : pieces)
        addGlyphOutline(path, piece.baseline, piece.small ? small : big, piece.text);
    return path;
}

QPainterPath piecesPath(const std::vector<TextPiece>& pieces, const TextFonts& fonts)
{
    QPainterPath path;
    for (const TextPiece& piece : pieces)
        addGlyphOutline(path, piece.baseline, fonts.font(piece.small, piece.face), piece.text);
    return path;
}

QPainterPath layoutText(double x, double y, const QString& text, double scale, const DrawingStyle& style,
                        bool lowerDigits, double alignment, const std::vector<TextFace>& faces)
{
    const TextFonts fonts(styleFont(style, scale), styleFont(style, 0.7 * scale));
    std::vector<TextPiece> pieces = textPieces(x, y, text, fonts, faces, lowerDigits);
    if (alignment > 0.0 && !pieces.empty()) {
        // Pieces come in line order, so the last one has the highest line index. Blank lines
        // before it keep width 0.
        std::vector<double> widths(std::size_t(pieces.back().line) + 1, 0.0);
        for (const TextPiece& piece : pieces) {
            const double advance = fonts.advance(piece.small, piece.face, piece.text);
            double& width = widths[std::size_t(piece.line)];
            width = std::max(width, piece.baseline.x() - x + advance);
        }
        const double widest = *std::max_element(widths.begin(), widths.end());
        // With widths 100 and 60 and alignment 0.5 the shorter line moves right by 20, while the
        // widest stays at x.
        for (TextPiece& piece : pieces)
            piece.baseline.rx() += alignment * (widest - widths[std::size_t(piece.line)]);
    }
    return piecesPath(pieces, fonts);
}

QPainterPath textNotePath(const TextNote& note, const DrawingStyle& style)
{
    return layoutText(note.x, note.y, note.text, note.scale, style, !note.typeset, alignmentOf(note), note.faces);
}

double alignmentOf(const TextNote& note)
{
    switch (note.align) {
    case TextAlign::Centre: return 0.5;
    case TextAlign::Right: return 1.0;
    default: return 0.0;
    }
}

} // namespace dravone
