#include "render/glyph_outlines.h"

#include <cmath>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace dravone {

namespace {

// Only short texts are kept (labels, counts, charges, numbers); a longer text is a note or a
// caption, drawn once. The number of outlines kept is bounded so that a process drawing
// endless distinct labels does not grow without end: past the bound, outlines are made afresh.
constexpr qsizetype kMaxCachedText = 24;
constexpr std::size_t kMaxCachedOutlines = 20000;

struct OutlineKey {
    QString font; // QFont::key(): family, size, weight, style and the rest
    QString text;
    bool operator==(const OutlineKey&) const = default;
};

struct OutlineKeyHash {
    std::size_t operator()(const OutlineKey& key) const { return qHashMulti(0, key.font, key.text); }
};

class OutlineCache {
public:
    QPainterPath atOrigin(const QFont& font, const QString& text)
    {
        OutlineKey key{font.key(), text};
        {
            const std::shared_lock lock(mutex_);
            const auto found = outlines_.find(key);
            if (found != outlines_.end())
                return found->second;
        }
        QPainterPath outline;
        outline.addText(QPointF(0.0, 0.0), font, text);
        const std::unique_lock lock(mutex_);
        if (outlines_.size() < kMaxCachedOutlines)
            outlines_.emplace(std::move(key), outline);
        return outline;
    }

private:
    std::shared_mutex mutex_;
    std::unordered_map<OutlineKey, QPainterPath, OutlineKeyHash> outlines_;
};

OutlineCache& outlineCache()
{
    static OutlineCache cache;
    return cache;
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
    return outlineCache().atOrigin(font, text).translated(fontUnitPoint(origin));
}

void addGlyphOutline(QPainterPath& path, QPointF origin, const QFont& font, const QString& text)
{
    if (path.isEmpty())
        path = glyphOutline(origin, font, text);
    else
        path.addPath(glyphOutline(origin, font, text));
}

} // namespace dravone
