#include "render/drawn_scene.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPathStroker>
#include <QTextItem>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <limits>

namespace dravone {

namespace {

// Room for the items of a drawing of a few dozen atoms, made once rather than grown item by item.
constexpr std::size_t kItemsRoom = 64;

// Every point a stroked and filled outline inks. Round caps and joins reach half the pen's
// width beyond the outline; square caps and mitred corners reach further, as far as the stroke
// Qt makes of them.
QRectF inkBounds(const QPainterPath& path, const QPen& pen, bool stroked)
{
    const QRectF outline = path.boundingRect();
    if (!stroked)
        return outline;
    const bool rounded = pen.joinStyle() != Qt::MiterJoin && pen.joinStyle() != Qt::SvgMiterJoin &&
                         pen.capStyle() != Qt::SquareCap;
    if (rounded || pen.isCosmetic()) {
        const double reach = std::max(pen.widthF(), pen.isCosmetic() ? 1.0 : 0.0) / 2.0;
        return outline.adjusted(-reach, -reach, reach, reach);
    }
    QPainterPathStroker stroker(pen);
    return stroker.createStroke(path).boundingRect().united(outline);
}

// A paint engine that keeps every drawing call as an item in device units. It claims every
// feature, so QPainter hands it paths, polygons and text in the painter's coordinates together
// with the transform instead of emulating anything.
class RecordingEngine : public QPaintEngine {
public:
    explicit RecordingEngine(std::vector<DrawnItem>& items) : QPaintEngine(AllFeatures), items_(items) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState& state) override
    {
        const QPaintEngine::DirtyFlags dirty = state.state();
        if (dirty & DirtyPen)
            pen_ = state.pen();
        if (dirty & DirtyBrush)
            brush_ = state.brush();
        if (dirty & DirtyTransform)
            transform_ = state.transform();
        if (dirty & DirtyHints)
            antialiased_ = state.renderHints().testFlag(QPainter::Antialiasing);
        if (dirty & (DirtyPen | DirtyTransform)) {
            // The pen as drawn, made once for every item it strokes rather than per item.
            devicePen_ = pen_;
            if (!pen_.isCosmetic())
                devicePen_.setWidthF(pen_.widthF() * scale());
        }
    }

    void drawPath(const QPainterPath& path) override { add(path, devicePen_, brush_); }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        QPainterPath path;
        if (count <= 0)
            return;
        path.moveTo(points[0]);
        for (int i = 1; i < count; ++i)
            path.lineTo(points[i]);
        if (mode == PolylineMode) {
            add(path, devicePen_, noBrush_);
            return;
        }
        path.closeSubpath();
        path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        add(path, devicePen_, brush_);
    }

    // Each line's ends are mapped to device units (the same numbers as mapping a path of it).
    void drawLines(const QLineF* lines, int count) override
    {
        if (!DrawnItem::strokes(devicePen_))
            return;
        for (int i = 0; i < count; ++i)
            items_.emplace_back(QLineF(transform_.map(lines[i].p1()), transform_.map(lines[i].p2())), devicePen_,
                                antialiased_);
    }

    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            QPainterPath path;
            path.addRect(rects[i]);
            add(path, devicePen_, brush_);
        }
    }

    void drawEllipse(const QRectF& rect) override
    {
        QPainterPath path;
        path.addEllipse(rect);
        add(path, devicePen_, brush_);
    }

    void drawTextItem(const QPointF& origin, const QTextItem& textItem) override
    {
        const QString text = textItem.text();
        if (text.isEmpty())
            return;
        QPainterPath outline;
        outline.addText(origin, textItem.font(), text);
        outline.setFillRule(Qt::WindingFill);
        QFont font = textItem.font();
        const double size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * dpi() / 72.0;
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(size * scale()))));
        add(outline, noPen_, pen_.brush());
        items_.back().text = TextRun{text, font, transform_.map(origin)};
    }

    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}

private:
    double scale() const { return std::sqrt(std::abs(transform_.determinant())); }
    double dpi() const { return paintDevice() ? paintDevice()->logicalDpiY() : 72.0; }

    // Keeps an item drawn with `pen` (already in device units) and `brush`, unless it inks
    // nothing.
    void add(const QPainterPath& path, const QPen& pen, const QBrush& brush)
    {
        if (!DrawnItem::strokes(pen) && !DrawnItem::fills(brush))
            return;
        keep(transform_.isIdentity() ? path : transform_.map(path), pen, brush);
    }

    // Keeps an item whose path is already in device units.
    void keep(QPainterPath devicePath, const QPen& pen, const QBrush& brush)
    {
        items_.emplace_back(std::move(devicePath), pen, brush, antialiased_);
    }

    std::vector<DrawnItem>& items_;
    QPen pen_;
    QPen devicePen_; // pen_ with its width in device units
    const QPen noPen_ = QPen(Qt::NoPen);
    const QBrush noBrush_ = QBrush(Qt::NoBrush);
    QBrush brush_;
    QTransform transform_;
    bool antialiased_ = false;
};

class RecordingDevice : public QPaintDevice {
public:
    RecordingDevice(const QSizeF& size, double dpi, std::vector<DrawnItem>& items)
        : size_(size), dpi_(std::max(1, static_cast<int>(std::lround(dpi)))), engine_(items)
    {
    }
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return static_cast<int>(std::lround(size_.width()));
        case PdmHeight: return static_cast<int>(std::lround(size_.height()));
        case PdmWidthMM: return static_cast<int>(std::lround(size_.width() * 25.4 / dpi_));
        case PdmHeightMM: return static_cast<int>(std::lround(size_.height() * 25.4 / dpi_));
        case PdmNumColors: return std::numeric_limits<int>::max();
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return dpi_;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSizeF size_;
    int dpi_;
    mutable RecordingEngine engine_;
};

} // namespace

QPainterPath DrawnItem::outline() const
{
    if (!line)
        return path;
    QPainterPath drawn(line->p1());
    drawn.lineTo(line->p2());
    return drawn;
}

QRectF DrawnItem::bounds() const
{
    return inkBounds(outline(), pen, stroked());
}

QRectF DrawnScene::bounds() const
{
    QRectF all;
    for (const DrawnItem& item : items) {
        const QRectF ink = item.bounds();
        all = all.isNull() ? ink : all.united(ink);
    }
    return all;
}

DrawnScene recordScene(const QSizeF& size, double dpi, const Painting& paint)
{
    DrawnScene scene{size, std::max(1.0, std::round(dpi)), {}};
    scene.items.reserve(kItemsRoom);
    RecordingDevice device(size, dpi, scene.items);
    QPainter painter;
    if (!painter.begin(&device))
        return scene;
    paint(painter);
    painter.end();
    return scene;
}

void replayScene(QPainter& painter, const DrawnScene& scene)
{
    painter.save();
    for (const DrawnItem& item : scene.items) {
        painter.setRenderHint(QPainter::Antialiasing, item.antialiased);
        painter.setPen(item.pen);
        painter.setBrush(item.brush);
        painter.drawPath(item.outline());
    }
    painter.restore();
}

} // namespace dravone
