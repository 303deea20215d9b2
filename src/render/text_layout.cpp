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

bool isBreak(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Whether the character at j of the line is a subscript in a run whose state is `runState`.
bool subscriptAt(QStringView line, qsizetype j, bool runState)
{
    return line[j].isDigit() && j > 0 && (runState || lowersDigits(line[j - 1]));
}

} // namespace

std::vector<TextPiece> textPieces(double x, double y, const QString& text, const QFontMetricsF& big,
                                  const QFontMetricsF& small, bool lowerDigits)
{
    const double space = big.horizontalAdvance(QLatin1Char(' '));
    const double tabStop = 8.0 * space;
    const double lineSpacing = big.lineSpacing();
    const double subscriptDrop = 0.35 * big.capHeight();

    std::vector<TextPiece> pieces;
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = lines[i];
        const double baseline = y + i * lineSpacing;
        double d = 0.0;
        bool state = false;
        qsizetype j = 0;
        while (j < line.size()) {
            if (isBreak(line[j])) {
                d = line[j] == u' ' ? d + space : (std::floor(d / tabStop + 1e-6) + 1.0) * tabStop;
                state = false;
                ++j;
                continue;
            }
            const bool runState = lowerDigits && line[j].isDigit() && j > 0 && (state || lowersDigits(line[j - 1]));
            qsizetype end = j + 1;
            while (end < line.size() && !isBreak(line[end]) && subscriptAt(line, end, runState) == runState)
                ++end;
            const QString run = line.sliced(j, end - j).toString();
            if (runState) {
                pieces.push_back({run, {x + d, baseline + subscriptDrop}, true, int(i)});
                d += small.horizontalAdvance(run);
            } else {
                pieces.push_back({run, {x + d, baseline}, false, int(i)});
                d += big.horizontalAdvance(run);
            }
            state = runState;
            j = end;
        }
    }
    return pieces;
}

QPainterPath piecesPath(const std::vector<TextPiece>& pieces, const QFont& big, const QFont& small)
{
    QPainterPath path;
    for (const TextPiece& piece : pieces)
        addGlyphOutline(path, piece.baseline, piece.small ? small : big, piece.text);
    return path;
}

QPainterPath layoutText(double x, double y, const QString& text, double scale, const DrawingStyle& style,
                        bool lowerDigits, double alignment)
{
    const QFont big = styleFont(style, scale);
    const QFont small = styleFont(style, 0.7 * scale);
    const QFontMetricsF bigMetrics(big);
    const QFontMetricsF smallMetrics(small);
    std::vector<TextPiece> pieces = textPieces(x, y, text, bigMetrics, smallMetrics, lowerDigits);
    if (alignment > 0.0 && !pieces.empty()) {
        std::vector<double> widths(std::size_t(pieces.back().line) + 1, 0.0);
        for (const TextPiece& piece : pieces) {
            const double advance = (piece.small ? smallMetrics : bigMetrics).horizontalAdvance(piece.text);
            double& width = widths[std::size_t(piece.line)];
            width = std::max(width, piece.baseline.x() - x + advance);
        }
        const double widest = *std::max_element(widths.begin(), widths.end());
        for (TextPiece& piece : pieces)
            piece.baseline.rx() += alignment * (widest - widths[std::size_t(piece.line)]);
    }
    return piecesPath(pieces, big, small);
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
