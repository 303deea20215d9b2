#include "render/glyph_outlines.h"

#include <QFontMetricsF>

#include <cmath>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace dravone {

namespace {

// Only short texts are kept (labels, counts, charges, numbers); a longer text is a note or a
// caption, drawn once. The number of outlines (and of widths) kept is bounded so that a process
// drawing endless distinct labels does not grow without end: past the bound, they are made afresh.
constexpr qsizetype kMaxCachedText = 24;
constexpr std::size_t kMaxCachedEntries = 20000;

// Fonts are told apart as QFont compares them: every property that changes the glyphs.
struct FontTextKey {
    QFont font;
    QString text;
    bool operator==(const FontTextKey&) const = default;
};

struct FontTextKeyHash {
    std::size_t operator()(const FontTextKey& key) const { return qHashMulti(0, key.font, key.text); }
};

// What the font engine makes of a short text in a font, made once and then shared.
template <typename Value>
class FontTextCache {
public:
    template <typename Make>
    Value get(const QFont& font, const QString& text, Make make)
    {
        FontTextKey key{font, text};
        {
            const std::shared_lock lock(mutex_);
            const auto found = values_.find(key);
            if (found != values_.end())
                return found->second;
        }
        Value value = make();
        const std::unique_lock lock(mutex_);
        if (values_.size() < kMaxCachedEntries)
            values_.emplace(std::move(key), value);
        return value;
    }

private:
    std::shared_mutex mutex_;
    std::unordered_map<FontTextKey, Value, FontTextKeyHash> values_;
};

QPainterPath outlineAtOrigin(const QFont& font, const QString& text)
{
    static FontTextCache<QPainterPath> cache;
    return cache.get(font, text, [&] {
        QPainterPath outline;
        outline.addText(QPointF(0.0, 0.0), font, text);
        return outline;
    });
}

// The font engine places text at its origin cut to whole 1/64 of a unit toward zero (its
// fixed-point positions); an outline moved there is the one it would make.
QPointF fontUnitPoint(QPointF p)
{
    return {std::trunc(p.x() * 64.0) / 64.0, std::trunc(p.y() * 64.0) / 64.0};
}

} // namespace

QPainterPath glyphOutline(QPointF origin, const QFont& font, const QString& text)
{
    if (text.size() > kMaxCachedText) {
        QPainterPath path;
        path.addText(origin, font, text);
        return path;
    }
    return outlineAtOrigin(font, text).translated(fontUnitPoint(origin));
}

void addGlyphOutline(QPainterPath& path, QPointF origin, const QFont& font, const QString& text)
{
    if (path.isEmpty())
        path = glyphOutline(origin, font, text);
    else
        path.addPath(glyphOutline(origin, font, text));
}

double textAdvance(const QFont& font, const QString& text)
{
    const auto measure = [&] { return QFontMetricsF(font).horizontalAdvance(text); };
    if (text.size() > kMaxCachedText)
        return measure();
    static FontTextCache<double> cache;
    return cache.get(font, text, measure);
}

} // namespace dravone
