/*
 * Turns documents into SVG, PNG or PDF bytes, images and files. A single picture is laid out,
 * measured by pictureGeometry and wrapped by pictureOf in a painting callback, which svgOf,
 * imageOf or pdfOf then runs on its own surface, so one painting routine serves all formats.
 * Rendering reports failure as empty bytes or a null image, while the refusal functions and
 * writePictureFile return a reason, with nullopt meaning that nothing went wrong.
 */
#include "render/export.h"

#include "io/embedded.h"
#include "io/file_access.h"
#include "model/graph.h"
#include "model/read_result.h"
#include "render/blank_image.h"
#include "render/drawn_scene.h"
#include "render/picture.h"
#include "render/png_writer.h"
#include "render/scene_layout.h"
#include "render/svg_writer.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace dravone {

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kMetresPerInch = 0.0254;
constexpr double kMaxPixels = 1 << 28; // per side; far beyond what can be allocated
constexpr char kCreator[] = "Dravone";

// Bonds and brackets refer to atoms, so they need no check of their own.
bool isEmptyDrawing(const Document& doc)
{
    return doc.atoms.empty() && doc.arrows.empty() && doc.texts.empty();
}

// An SVG document of `size` device units at `unitsPerPoint` (points, or CSS pixels), its width
// and height in whole pixels when `sizedInPixels`.
QByteArray svgOf(const QSizeF& size, double unitsPerPoint, bool sizedInPixels, const Painting& paint)
{
    // The scene's dpi follows the scale, so that fonts sized in points grow with the rest: 1 unit
    // per point is 72 dpi, 2 units are 144.
    return writeSvg(recordScene(size, kPointsPerInch * unitsPerPoint, paint), sizedInPixels);
}

// An image of at least 1 by 1 pixel recording `dpi`; null when it cannot be allocated.
QImage imageOf(const QSizeF& exact, double dpi, const Painting& paint)
{
    // Compared while the sides are still doubles; what passes fits an int in the conversion below.
    if (exact.width() > kMaxPixels || exact.height() > kMaxPixels)
        return {}; // no image of that size can exist
    // Rounds to whole pixels and then raises each side to at least 1: 0.3 by 40.6 becomes 1 by 41.
    QImage image = blankImage(exact.toSize().expandedTo(QSize(1, 1)));
    if (image.isNull())
        return image;
    // Truncated to a whole number: 300 dpi gives 11811. It must be set before the painter opens,
    // because point-sized fonts are resolved against the image's density.
    const int dotsPerMetre = static_cast<int>(dpi / kMetresPerInch);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    QPainter painter(&image);
    paint(painter);
    painter.end();
    return image;
}

// A one-page PDF of `size` device units at `unitsPerPoint`; empty when it cannot be painted.
QByteArray pdfOf(const QSizeF& size, double unitsPerPoint, const Painting& paint)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // Makes one painter unit equal one unit of `size`. Resolution, page size and margins have to
    // be in place before painting begins.
    writer.setResolution(static_cast<int>(std::lround(kPointsPerInch * unitsPerPoint)));
    // The page is given in points, so 600 units at 2 units per point make a page 300 points wide.
    // FuzzyMatch lets a size very near a standard page be taken as that page.
    writer.setPageSize(QPageSize(size / unitsPerPoint, QPageSize::Point, QString(), QPageSize::FuzzyMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    writer.setCreator(QString::fromLatin1(kCreator));
    QPainter painter;
    if (!painter.begin(&writer))
        return {};
    paint(painter);
    // The document is completed when painting ends, so a failure here means the bytes gathered so
    // far are not a whole PDF.
    if (!painter.end())
        return {};
    buffer.close();
    return bytes;
}

// Only the geometry is copied into the callback. The document, layout and options are held by
// reference and must outlive it, so run it before they go out of scope. The surface must have the
// size of this same geometry.
Painting pictureOf(const Document& doc, const LaidOutDrawing& drawing, const ExportOptions& options,
                   const PictureGeometry& geometry)
{
    return [&doc, &drawing, &options, geometry](QPainter& painter) {
        paintPicture(painter, doc, drawing, options, QRectF(QPointF(0, 0), geometry.size), geometry.unitsPerPoint);
    };
}

// Sums in 64 bits, since many long notes together could exceed an int.
qint64 drawnCharacters(const Document& doc)
{
    qint64 count = 0;
    for (const TextNote& note : doc.texts)
        count += note.text.size();
    for (const Atom& atom : doc.atoms)
        count += atom.label.size();
    return count;
}

// Why the picture's notes and labels are too long to draw, or nothing.
std::optional<QString> textRefusal(const Document& doc)
{
    if (const qint64 characters = drawnCharacters(doc); characters > kMaxPictureCharacters)
        return QStringLiteral("picture text too long: %1 characters in notes and labels, at most %2")
            .arg(QString::fromStdString(groupedNumber(characters)),
                 QString::fromStdString(groupedNumber(kMaxPictureCharacters)));
    return std::nullopt;
}

// Why an image of `exact` pixels at `dpi` is over the pixel budget, or nothing.
std::optional<QString> pixelRefusal(const QSizeF& exact, double dpi)
{
    // Multiplied as doubles, so huge sides cannot overflow, and with each side at least 1, as in
    // imageOf.
    const double pixels = std::max(exact.width(), 1.0) * std::max(exact.height(), 1.0);
    const qint64 budget = maxImagePixels();
    if (pixels <= double(budget))
        return std::nullopt;
    // The cap of 1e15 keeps llround within range even for an infinite side.
    return QStringLiteral("picture too large: %1 x %2 pixels at %3 dpi, at most %4 pixels")
        .arg(QString::fromStdString(groupedNumber(std::llround(std::min(exact.width(), 1e15)))),
             QString::fromStdString(groupedNumber(std::llround(std::min(exact.height(), 1e15)))))
        .arg(dpi)
        .arg(QString::fromStdString(groupedNumber(budget)));
}

QByteArray svgPicture(const Document& doc, const LaidOutDrawing& drawing, const ExportOptions& options)
{
    const PictureGeometry geometry = pictureGeometry(doc, drawing, options, 1.0);
    const bool sizedInPixels = options.width || options.height;
    const QByteArray svg =
        svgOf(geometry.size, geometry.unitsPerPoint, sizedInPixels, pictureOf(doc, drawing, options, geometry));
    return options.embed ? embedDocumentInSvg(svg, doc) : svg;
}

// Unlike the SVG and image routes, this one embeds no copy of the document.
QByteArray pdfPicture(const Document& doc, const LaidOutDrawing& drawing, const ExportOptions& options)
{
    const PictureGeometry geometry = pictureGeometry(doc, drawing, options, 1.0);
    return pdfOf(geometry.size, geometry.unitsPerPoint, pictureOf(doc, drawing, options, geometry));
}

} // namespace

QByteArray renderSvg(const Document& doc, const ExportOptions& options)
{
    const IncidenceScope incidence(doc); // the atoms' bond lists, built once for layout and painting
    return svgPicture(doc, layOutDrawing(doc), options);
}

QImage renderImage(const Document& doc, const ExportOptions& options)
{
    // Rejects what can be judged without a layout; the overload below checks the pixel budget.
    // isfinite is needed because a NaN would pass the comparison with zero.
    if (!std::isfinite(options.dpi) || options.dpi <= 0.0 || textRefusal(doc))
        return {};
    const IncidenceScope incidence(doc); // the atoms' bond lists, built once for layout and painting
    return renderImage(doc, layOutDrawing(doc), options);
}

// Works on a layout the caller already has, and leaves the text limit to that caller.
QImage renderImage(const Document& doc, const LaidOutDrawing& drawing, const ExportOptions& options)
{
    if (!std::isfinite(options.dpi) || options.dpi <= 0.0)
        return {};
    // At 300 dpi the scale asked for is about 4.17 pixels per point.
    const PictureGeometry geometry = pictureGeometry(doc, drawing, options, options.dpi / kPointsPerInch);
    if (pixelRefusal(geometry.size, options.dpi))
        return {};
    QImage image = imageOf(geometry.size, options.dpi, pictureOf(doc, drawing, options, geometry));
    if (!image.isNull() && options.embed)
        embedDocumentInImage(image, doc);
    return image;
}

QByteArray renderPdf(const Document& doc, const ExportOptions& options)
{
    const IncidenceScope incidence(doc); // the atoms' bond lists, built once for layout and painting
    return pdfPicture(doc, layOutDrawing(doc), options);
}

// Fills the tiles row by row. Each document is laid out inside the callback and its layout dropped
// before the next, so only one is held at a time.
QByteArray renderGrid(const std::vector<Document>& docs, const std::vector<QString>& legends,
                      const GridLayout& layout, const ExportOptions& options, PictureFormat format)
{
    const int columns = std::max(layout.columns, 1);
    // Rounds up: 7 documents in 3 columns take (7 + 2) / 3 = 3 rows. With no documents one empty
    // row remains.
    const int rows = std::max(1, static_cast<int>((docs.size() + columns - 1) / columns));
    const QSizeF tile(layout.tile);
    const QSizeF size(tile.width() * columns, tile.height() * rows);
    const Painting paint = [&](QPainter& painter) {
        // Painted once for the whole sheet, so unused tiles get it too; the tiles themselves are
        // then made transparent.
        if (options.background.alpha() != 0)
            painter.fillRect(QRectF(QPointF(0, 0), size), options.background);
        ExportOptions tileOptions = options;
        tileOptions.width = layout.tile.width();
        tileOptions.height = layout.tile.height();
        tileOptions.background = Qt::transparent;
        for (std::size_t i = 0; i < docs.size(); ++i) {
            // The legends may be fewer than the documents; the rest get an empty one.
            tileOptions.legend = i < legends.size() ? legends[i] : QString();
            // With 3 columns and tiles of 200 by 150, document 4 falls in column 1, row 1, at
            // (200, 150).
            const QPointF corner(tile.width() * (i % columns), tile.height() * (i / columns));
            paintPicture(painter, docs[i], layOutDrawing(docs[i]), tileOptions, QRectF(corner, tile), kPixelsPerPoint);
        }
    };
    switch (format) {
    case PictureFormat::Svg:
        return svgOf(size, kPixelsPerPoint, true, paint);
    case PictureFormat::Png: {
        // The pixel size comes from the tiles alone; the dpi only sets the image's density.
        const QImage image = imageOf(size, options.dpi, paint);
        return image.isNull() ? QByteArray() : encodePng(image);
    }
    case PictureFormat::Pdf:
        return pdfOf(size, kPixelsPerPoint, paint);
    }
    return {};
}

// Expects the suffix without its dot, in upper or lower case.
std::optional<PictureFormat> pictureFormatForSuffix(const QString& suffix)
{
    const QString lower = suffix.toLower();
    if (lower == QLatin1String("svg"))
        return PictureFormat::Svg;
    if (lower == QLatin1String("png"))
        return PictureFormat::Png;
    if (lower == QLatin1String("pdf"))
        return PictureFormat::Pdf;
    return std::nullopt;
}

QByteArray encodePng(const QImage& image)
{
    return writePng(image);
}

qint64 maxImagePixels()
{
    constexpr qint64 kBytesPerPixel = 4;
    const qint64 megabytes = QImageReader::allocationLimit();
    // Qt takes a limit of 0 as none, so the image is held to the bytes an int can count: 536870911
    // pixels.
    if (megabytes <= 0)
        return std::numeric_limits<int>::max() / kBytesPerPixel;
    // The limit is in megabytes: 256 allows 268435456 bytes, or 67108864 pixels.
    return (megabytes << 20) / kBytesPerPixel;
}

// For formats without pixels the text check settles the answer, and no layout is made.
std::optional<QString> pictureRefusal(const Document& doc, const ExportOptions& options, bool image)
{
    if (std::optional<QString> refusal = textRefusal(doc); refusal || !image)
        return refusal;
    return pictureRefusal(doc, layOutDrawing(doc), options, image);
}

std::optional<QString> pictureRefusal(const Document& doc, const LaidOutDrawing& drawing, const ExportOptions& options,
                                      bool image)
{
    if (std::optional<QString> refusal = textRefusal(doc))
        return refusal;
    // An unusable dpi gives no reason here; renderImage answers it with a null image, which
    // writePictureFile reports as a picture that could not be drawn.
    if (!image || !std::isfinite(options.dpi) || options.dpi <= 0.0)
        return std::nullopt;
    return pixelRefusal(pictureGeometry(doc, drawing, options, options.dpi / kPointsPerInch).size, options.dpi);
}

// Checks run from cheap to costly, and the content is complete in memory before writeWholeFile is
// called, so a refusal or failed rendering leaves the path untouched.
std::optional<QString> writePictureFile(const Document& doc, const QString& path, const ExportOptions& options)
{
    if (isEmptyDrawing(doc))
        return QStringLiteral("the drawing is empty");
    const std::optional<PictureFormat> format = pictureFormatForSuffix(QFileInfo(path).suffix());
    if (!format)
        return QStringLiteral("the name must end in .svg, .png or .pdf");
    // Text is refused before anything is laid out; the layout then serves the budget and the
    // painting alike.
    if (std::optional<QString> refusal = textRefusal(doc))
        return refusal;
    const LaidOutDrawing drawing = layOutDrawing(doc);
    if (std::optional<QString> refusal = pictureRefusal(doc, drawing, options, *format == PictureFormat::Png))
        return refusal;
    QByteArray content;
    switch (*format) {
    case PictureFormat::Png: {
        const QImage image = renderImage(doc, drawing, options);
        content = image.isNull() ? QByteArray() : encodePng(image);
        break;
    }
    case PictureFormat::Svg: content = svgPicture(doc, drawing, options); break;
    case PictureFormat::Pdf: content = pdfPicture(doc, drawing, options); break;
    }
    // Catches a null image, a failed encoding and a failed PDF alike.
    if (content.isEmpty())
        return QStringLiteral("the picture could not be drawn");
    return writeWholeFile(path, content);
}

// True when the file was written; the reason for a failure is dropped, so call writePictureFile to
// show it.
bool exportFile(const Document& doc, const QString& path, const ExportOptions& options)
{
    return !writePictureFile(doc, path, options);
}

} // namespace dravone
