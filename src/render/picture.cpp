/*
 * Sizes a picture and paints it: pictureGeometry works out the extent and the units per point, and
 * paintPicture fits the drawing into a target with those units. Both take the frame from
 * outputFrame and the legend's height from legendBand, so the room added for the legend agrees
 * with the band later cut off the bottom. Painting goes from background to highlights to scene,
 * all but the background in document coordinates, and then to the legend in target coordinates.
 */
#include "render/picture.h"

#include "render/style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace dravone {

namespace {

constexpr double kLegendFontPoints = 10.0;
constexpr double kLegendBandFactor = 1.6;    // band height per legend font size
constexpr double kMaxLegendShare = 0.25;     // of a target's height, for small tiles
constexpr double kMaxMagnification = 3.0;    // a small structure in a large picture
constexpr double kAtomHighlightRadius = 0.3; // bond lengths
constexpr double kBondHighlightWidth = 0.4;  // bond lengths

double legendBand(const ExportOptions& options, double unitsPerPoint)
{
    return options.legend.isEmpty() ? 0.0 : kLegendFontPoints * kLegendBandFactor * unitsPerPoint;
}

bool sizedInPixels(const ExportOptions& options)
{
    return options.width.has_value() || options.height.has_value();
}

// Expects a painter already transformed to document units, so highlights grow and shrink with the
// drawing. Entries whose atom or bond index is out of range are skipped. Bonds go first, so that
// the atom discs cover the ends of their bands.
void paintHighlights(QPainter& painter, const Document& doc, const ExportOptions& options)
{
    const int atomCount = static_cast<int>(doc.atoms.size());
    const int bondCount = static_cast<int>(doc.bonds.size());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& [index, colour] : options.highlightBonds) {
        if (index < 0 || index >= bondCount)
            continue;
        const Bond& bond = doc.bonds[index];
        if (bond.a < 0 || bond.b < 0 || bond.a >= atomCount || bond.b >= atomCount)
            continue;
        painter.setPen(QPen(colour, kBondHighlightWidth * kBondLength, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(doc.atoms[bond.a].x, doc.atoms[bond.a].y),
                         QPointF(doc.atoms[bond.b].x, doc.atoms[bond.b].y));
    }
    // Without a pen the discs keep exactly the given radius; the wide pen left from the bonds
    // would otherwise outline them.
    painter.setPen(Qt::NoPen);
    const double radius = kAtomHighlightRadius * kBondLength;
    for (const auto& [index, colour] : options.highlightAtoms) {
        if (index < 0 || index >= atomCount)
            continue;
        painter.setBrush(colour);
        painter.drawEllipse(QPointF(doc.atoms[index].x, doc.atoms[index].y), radius, radius);
    }
    painter.restore();
}

void paintLegend(QPainter& painter, const Document& doc, const QString& legend, const QRectF& band)
{
    QFont font(findDrawingStyle(doc.style).fontFamily);
    // The size follows from the band, so a band capped for a small target gets smaller text: 10
    // units high gives 10 / 1.6 = 6.25, cut to 6. At least 1, because QFont accepts only pixel
    // sizes above zero.
    font.setPixelSize(std::max(1, static_cast<int>(band.height() / kLegendBandFactor)));
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(font);
    const QString shown = metrics.elidedText(legend, Qt::ElideRight, band.width());
    if (painter.paintEngine()->type() != QPaintEngine::Raster) {
        // SVG and PDF keep the legend as text a reader can select and search.
        painter.drawText(band, Qt::AlignCenter, shown);
        painter.restore();
        return;
    }
    // In a raster image it is filled as an outline, as every label is: text drawn through the
    // raster engine's glyph cache comes out differently depending on what was drawn before.
    QPainterPath path;
    path.addText(0.0, 0.0, font, shown);
    // Centres the span from ascent to descent on the band. With an ascent of 9 and a descent of 3
    // the baseline lies 3 below the centre, and the text reaches 6 to either side.
    const double baseline = band.center().y() + (metrics.ascent() - metrics.descent()) / 2.0;
    path.translate(band.center().x() - metrics.horizontalAdvance(shown) / 2.0, baseline);
    painter.fillPath(path, Qt::black);
    painter.restore();
}

} // namespace

// Without a requested width or height the result is the natural size, legend included. With one of
// them the other follows from the natural proportions; with both, the two are taken as they are
// and the drawing is fitted inside later.
PictureGeometry pictureGeometry(const Document& doc, const LaidOutDrawing& drawing, const ExportOptions& options,
                                double naturalUnitsPerPoint)
{
    const double units = sizedInPixels(options) ? kPixelsPerPoint : naturalUnitsPerPoint;
    const OutputFrame frame = outputFrame(doc, drawing, options);
    const QSizeF natural =
        frame.rect.size() * frame.scale * units + QSizeF(0.0, legendBand(options, units));
    if (!sizedInPixels(options))
        return {natural, units};
    // Height over width, with 1 standing in for an extent without area, which also keeps the
    // divisions below away from zero. A natural size of 200 by 100 gives 0.5, so a requested width
    // of 400 gives a height of 200.
    const double aspect = natural.width() > 0.0 && natural.height() > 0.0
                              ? natural.height() / natural.width()
                              : 1.0;
    // Reading the other dimension here is sound because sizedInPixels has established that at
    // least one is set.
    const double width = options.width ? *options.width : std::round(*options.height / aspect);
    const double height = options.height ? *options.height : std::round(*options.width * aspect);
    return {QSizeF(std::max(width, 1.0), std::max(height, 1.0)), units};
}

void paintPicture(QPainter& painter, const Document& doc, const LaidOutDrawing& drawing,
                  const ExportOptions& options, const QRectF& target, double unitsPerPoint)
{
    painter.save();
    if (options.background.alpha() != 0)
        painter.fillRect(target, options.background);
    // The cap leaves at least three quarters of the height to the drawing: a target 40 high gives
    // the legend at most 10, even where its full band would be 16.
    const double band =
        std::min(legendBand(options, unitsPerPoint), kMaxLegendShare * target.height());
    const QRectF area = target.adjusted(0, 0, 0, -band);
    const OutputFrame frame = outputFrame(doc, drawing, options);
    const double natural = frame.scale * unitsPerPoint;
    double scale = natural;
    // The smaller of the two fits keeps the proportions and shows the whole frame. A picture sized
    // in pixels may enlarge the drawing up to three times its natural scale; otherwise it is
    // shrunk where needed but not enlarged. A frame without width or height keeps the natural
    // scale, as there is nothing to divide by.
    if (frame.rect.width() > 0.0 && frame.rect.height() > 0.0)
        scale = std::min({area.width() / frame.rect.width(), area.height() / frame.rect.height(),
                          sizedInPixels(options) ? kMaxMagnification * natural : natural});
    // Together these three steps put the frame's centre on the area's centre. The last one is in
    // document units, so it has to follow the scaling.
    painter.translate(area.center());
    painter.scale(scale, scale);
    painter.translate(-frame.rect.center());
    paintHighlights(painter, doc, options);
    paintScene(painter, doc, drawing);
    // Ends the document transform before the legend, whose band is given in the target's
    // coordinates.
    painter.restore();
    if (band > 0.0) {
        painter.save();
        paintLegend(painter, doc, options.legend, QRectF(target.left(), area.bottom(), target.width(), band));
        painter.restore();
    }
}

} // namespace dravone
