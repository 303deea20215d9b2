// A picture as data: what the painting code draws, captured item by item in device units by a
// paint device of its own, so that writers (SVG text, a raster image) walk a list instead of
// asking Qt's generators to translate every call.
#pragma once

#include <QBrush>
#include <QFont>
#include <QLineF>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace dravone {

// Text kept as text where the format can (a legend that readers can select and search).
struct TextRun {
    QString text;
    QFont font;       // as the painter resolved it; its pixel size in device units
    QPointF baseline; // the start of the baseline, device units
};

// One drawn thing: an outline stroked with `pen` and filled with `brush` (either may be
// absent), a straight line stroked with `pen`, or a text run whose glyph outline is `path`.
// Everything is in device units: the pen's width is the width as drawn.
struct DrawnItem {
    // Moved without copying when a list of items grows: Qt's shared types only hand over their
    // data when moved, but do not declare it.
    DrawnItem() = default;
    DrawnItem(QPainterPath path, QPen pen, QBrush brush, bool antialiased)
        : path(std::move(path)), pen(std::move(pen)), brush(std::move(brush)), antialiased(antialiased)
    {
    }
    DrawnItem(const QLineF& line, QPen pen, bool antialiased)
        : pen(std::move(pen)), antialiased(antialiased), line(line)
    {
    }
    DrawnItem(const DrawnItem&) = default;
    DrawnItem(DrawnItem&&) noexcept = default;
    DrawnItem& operator=(const DrawnItem&) = default;
    DrawnItem& operator=(DrawnItem&&) noexcept = default;

    QPainterPath path; // empty for a straight line
    QPen pen = QPen(Qt::NoPen);
    QBrush brush = QBrush(Qt::NoBrush);
    bool antialiased = false;
    std::optional<TextRun> text;
    // A straight line, kept as its two ends: most of a drawing's items are bond lines, and a
    // path of their own would cost two allocations each.
    std::optional<QLineF> line;

    // The outline drawn: the path, or the line as a path of two points.
    QPainterPath outline() const;

    // Every point the item may ink, the pen's reach included: worked out when asked, since the
    // writers need only the outlines.
    QRectF bounds() const;
    bool stroked() const { return strokes(pen); }
    bool filled() const { return fills(brush); }
    // Whether a pen or brush inks anything.
    static bool strokes(const QPen& pen) { return pen.style() != Qt::NoPen && pen.brush().style() != Qt::NoBrush; }
    static bool fills(const QBrush& brush) { return brush.style() != Qt::NoBrush; }
};

struct DrawnScene {
    QSizeF size;    // device units
    double dpi = 72; // device units per inch, as fonts see the device
    std::vector<DrawnItem> items;

    // The union of the items' bounds; a null rectangle when nothing is drawn.
    QRectF bounds() const;
};

using Painting = std::function<void(QPainter&)>;

// Captures what `paint` draws on a device of `size` units at `dpi`.
DrawnScene recordScene(const QSizeF& size, double dpi, const Painting& paint);

// Draws the items again through `painter` (solid colours; text runs as their outlines).
void replayScene(QPainter& painter, const DrawnScene& scene);

} // namespace dravone
