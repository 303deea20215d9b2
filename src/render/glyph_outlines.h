// Glyph outlines and advance widths of short texts, asked of the font once per process: every
// label of a drawing ("O", "NH2", "+") is the same outline at another place and the same width,
// and asking the font engine again (shaping the text, extracting the glyphs) costs more than
// drawing it.
#pragma once

#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QString>

namespace dravone {

// The outline of `text` in `font` with its baseline starting at `origin`, as
// QPainterPath::addText gives it. Safe to call from several threads at once.
QPainterPath glyphOutline(QPointF origin, const QFont& font, const QString& text);

// Adds that outline to `path`.
void addGlyphOutline(QPainterPath& path, QPointF origin, const QFont& font, const QString& text);

// The advance width of `text` in `font`, as QFontMetricsF(font).horizontalAdvance(text) gives
// it. Safe to call from several threads at once.
double textAdvance(const QFont& font, const QString& text);

// The cap height of `font`, as QFontMetricsF(font).capHeight() gives it. Safe to call from
// several threads at once.
double capHeight(const QFont& font);

} // namespace dravone
