#include "render/export.h"

#include "io/embedded.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <cmath>

namespace dravone {

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kMetresPerInch = 0.0254;
constexpr double kMaxPixels = 1 << 28; // per side; far beyond what can be allocated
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

bool writePdf(const Document& doc, QSaveFile& file, const ExportOptions& options)
{
    const QSizeF size = printedSize(outputFrame(doc, options));
    QPdfWriter writer(&file);
    writer.setResolution(static_cast<int>(kPointsPerInch));
    writer.setPageSize(QPageSize(size, QPageSize::Point, QString(), QPageSize::FuzzyMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    writer.setCreator(QString::fromLatin1(kCreator));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    paintDocument(painter, doc, options, 1.0);
    return painter.end();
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
    const double factor = options.dpi / kPointsPerInch;
    const QSizeF exact = printedSize(outputFrame(doc, options)) * factor;
    if (exact.width() > kMaxPixels || exact.height() > kMaxPixels)
        return {}; // no image of that size can exist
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

bool exportFile(const Document& doc, const QString& path, const ExportOptions& options)
{
    if (isEmptyDrawing(doc))
        return false;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg") && suffix != QLatin1String("pdf"))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    bool written = false;
    if (suffix == QLatin1String("png")) {
        const QImage image = renderImage(doc, options);
        written = !image.isNull() && image.save(&file, "PNG");
    } else if (suffix == QLatin1String("svg")) {
        written = file.write(renderSvg(doc, options)) > 0;
    } else {
        written = writePdf(doc, file, options);
    }
    if (!written) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace dravone
