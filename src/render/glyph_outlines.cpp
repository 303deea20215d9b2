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

struct TextHash {
    std::size_t operator()(const QString& text) const { return qHash(text); }
};

// What the font engine makes of a short text in a font, made once and then shared. Each thread
// first looks in what it has found before, by font and then by text: the fonts a drawing asks
// with are copies of the few its thread keeps (styleFont), told apart by QFont::isCopyOf, which
// compares one pointer, where the shared table hashes and compares every property of the font
// and takes a lock. `Kind` tells apart caches of values of one type (each has its own front).
template <typename Value, typename Kind>
class FontTextCache {
public:
    template <typename Make>
    Value get(const QFont& font, const QString& text, Make make)
    {
        std::unordered_map<QString, Value, TextHash>& known = threadFront(font);
        if (const auto found = known.find(text); found != known.end())
            return found->second;
        const Value value = shared(font, text, make);
        if (known.size() < kMaxCachedEntries)
            known.emplace(text, value);
        return value;
    }

private:
    // The values one thread has found for one font.
    struct FontFront {
        QFont font;
        std::unordered_map<QString, Value, TextHash> values;
    };
    static constexpr std::size_t kFrontFonts = 8; // the styles' label fonts and a few more

    // This thread's values for the font, made empty when the font is new to it; the oldest
    // font gives way when the thread has met more than kFrontFonts.
    std::unordered_map<QString, Value, TextHash>& threadFront(const QFont& font)
    {
        thread_local std::vector<FontFront> fronts;
        thread_local std::size_t next = 0; // the font to give way next
        for (FontFront& front : fronts)
            if (front.font.isCopyOf(font))
                return front.values;
        if (fronts.size() < kFrontFonts) {
            fronts.push_back({font, {}});
            return fronts.back().values;
        }
        FontFront& replaced = fronts[next];
        next = (next + 1) % kFrontFonts;
        replaced = {font, {}};
        return replaced.values;
    }

    template <typename Make>
    Value shared(const QFont& font, const QString& text, Make make)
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

    std::shared_mutex mutex_;
    std::unordered_map<FontTextKey, Value, FontTextKeyHash> values_;
};

QPainterPath outlineAtOrigin(const QFont& font, const QString& text)
{
    static FontTextCache<QPainterPath, struct Outlines> cache;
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
    static FontTextCache<double, struct Advances> cache;
    return cache.get(font, text, measure);
}

double capHeight(const QFont& font)
{
    static FontTextCache<double, struct CapHeights> cache;
    return cache.get(font, QString(), [&] { return QFontMetricsF(font).capHeight(); });
}

} // namespace dravone
