#include "render/export.h"

#include "io/embedded.h"
#include "io/file_access.h"
#include "model/read_result.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <cmath>
#include <limits>

namespace dravone {

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kMetresPerInch = 0.0254;
constexpr char kCreator[] = "Dravone";

bool isEmptyDrawing(const Document& doc)
{
    return doc.atoms.empty() && doc.arrows.empty() && doc.texts.empty();
}

// Printed size of the output, in points.
QSizeF printedSize(const OutputFrame& frame)
{
    return frame.rect.size() * frame.scale;
}

// The PDF bytes of the document; empty when it cannot be painted.
QByteArray renderPdf(const Document& doc, const ExportOptions& options)
{
    const QSizeF size = printedSize(outputFrame(doc, options));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(static_cast<int>(kPointsPerInch));
    writer.setPageSize(QPageSize(size, QPageSize::Point, QString(), QPageSize::FuzzyMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    writer.setCreator(QString::fromLatin1(kCreator));
    QPainter painter;
    if (!painter.begin(&writer))
        return {};
    paintDocument(painter, doc, options, 1.0);
    if (!painter.end())
        return {};
    return bytes;
}

// The size in pixels of the image at options.dpi, before it is made at least 1 by 1.
QSizeF exactPixels(const Document& doc, const ExportOptions& options)
{
    return printedSize(outputFrame(doc, options)) * (options.dpi / kPointsPerInch);
}

qint64 drawnCharacters(const Document& doc)
{
    qint64 count = 0;
    for (const TextNote& note : doc.texts)
        count += note.text.size();
    for (const Atom& atom : doc.atoms)
        count += atom.label.size();
    return count;
}

} // namespace

QByteArray renderSvg(const Document& doc, const ExportOptions& options)
{
    const QSizeF size = printedSize(outputFrame(doc, options));
    QBuffer buffer;
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size.toSize());
    generator.setViewBox(QRectF(QPointF(0, 0), size));
    generator.setResolution(static_cast<int>(kPointsPerInch));
    generator.setTitle(QString::fromLatin1(kCreator));
    QPainter painter(&generator);
    paintDocument(painter, doc, options, 1.0);
    painter.end();
    return embedDocumentInSvg(buffer.data(), doc);
}

QImage renderImage(const Document& doc, const ExportOptions& options)
{
    if (!std::isfinite(options.dpi) || options.dpi <= 0.0)
        return {};
    if (pictureRefusal(doc, options, true))
        return {};
    const double factor = options.dpi / kPointsPerInch;
    const QSizeF exact = exactPixels(doc, options);
    const QSize pixels = exact.toSize().expandedTo(QSize(1, 1));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    const int dotsPerMetre = static_cast<int>(options.dpi / kMetresPerInch);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintDocument(painter, doc, options, factor);
    painter.end();
    embedDocumentInImage(image, doc);
    return image;
}

QByteArray encodePng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

qint64 maxImagePixels()
{
    constexpr qint64 kBytesPerPixel = 4;
    const qint64 megabytes = QImageReader::allocationLimit();
    if (megabytes <= 0)
        return std::numeric_limits<int>::max() / kBytesPerPixel;
    return (megabytes << 20) / kBytesPerPixel;
}

std::optional<QString> pictureRefusal(const Document& doc, const ExportOptions& options, bool image)
{
    if (const qint64 characters = drawnCharacters(doc); characters > kMaxPictureCharacters)
        return QStringLiteral("picture text too long: %1 characters in notes and labels, at most %2")
            .arg(QString::fromStdString(groupedNumber(characters)),
                 QString::fromStdString(groupedNumber(kMaxPictureCharacters)));
    if (!image || !std::isfinite(options.dpi) || options.dpi <= 0.0)
        return std::nullopt;
    const QSizeF exact = exactPixels(doc, options);
    const double pixels = std::max(exact.width(), 1.0) * std::max(exact.height(), 1.0);
    const qint64 budget = maxImagePixels();
    if (pixels > double(budget))
        return QStringLiteral("picture too large: %1 x %2 pixels at %3 dpi, at most %4 pixels")
            .arg(QString::fromStdString(groupedNumber(std::llround(std::min(exact.width(), 1e15)))),
                 QString::fromStdString(groupedNumber(std::llround(std::min(exact.height(), 1e15)))))
            .arg(options.dpi)
            .arg(QString::fromStdString(groupedNumber(budget)));
    return std::nullopt;
}

std::optional<QString> writePictureFile(const Document& doc, const QString& path, const ExportOptions& options)
{
    if (isEmptyDrawing(doc))
        return QStringLiteral("the drawing is empty");
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool png = suffix == QLatin1String("png");
    if (!png && suffix != QLatin1String("svg") && suffix != QLatin1String("pdf"))
        return QStringLiteral("the suffix names no picture format (.svg, .png or .pdf)");
    if (std::optional<QString> refusal = pictureRefusal(doc, options, png))
        return refusal;
    QByteArray content;
    if (png) {
        const QImage image = renderImage(doc, options);
        content = image.isNull() ? QByteArray() : encodePng(image);
    } else if (suffix == QLatin1String("svg")) {
        content = renderSvg(doc, options);
    } else {
        content = renderPdf(doc, options);
    }
    if (content.isEmpty())
        return QStringLiteral("the picture could not be drawn");
    return writeWholeFile(path, content);
}

bool exportFile(const Document& doc, const QString& path, const ExportOptions& options)
{
    return !writePictureFile(doc, path, options);
}

} // namespace dravone
