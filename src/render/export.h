// Pictures of a document: SVG text and PNG images carrying the document, and files in SVG, PNG
// or PDF chosen by suffix. All are painted by the scene painter, so they look alike.
#pragma once

#include "model/document.h"
#include "render/scene.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

namespace dravone {

enum class PictureFormat { Svg, Png, Pdf };

// The format named by a file suffix (any letter case), or nothing for another suffix.
std::optional<PictureFormat> pictureFormatForSuffix(const QString& suffix);

// The SVG document (UTF-8) sized to the output frame in points (or to the options' pixels), with
// the document embedded unless options.embed is false.
QByteArray renderSvg(const Document& doc, const ExportOptions& options);

// An image of the output frame at options.dpi, recording that resolution, with the document in
// its text entry. At least 1 by 1 pixel; a null image when the dpi is not a positive finite
// number or the image cannot be allocated.
QImage renderImage(const Document& doc, const ExportOptions& options);
// The same from the drawing laid out already (layOutDrawing), its text not refused again; a null
// image as well when the picture is over the pixel budget.
QImage renderImage(const Document& doc, const LaidOutDrawing& drawing, const ExportOptions& options);

// A one-page PDF of the picture; empty when it cannot be painted.
QByteArray renderPdf(const Document& doc, const ExportOptions& options);

struct GridLayout {
    int columns = 4;
    QSize tile{300, 300}; // pixels
};

// One picture of the documents in rows of `columns` tiles of the same size, in document order,
// each fitted into its tile above its legend (legends[i], when there is one). The options'
// background fills the whole picture; the others apply to every tile. Grids carry no document.
// Empty bytes when the picture cannot be made.
QByteArray renderGrid(const std::vector<Document>& docs, const std::vector<QString>& legends,
                      const GridLayout& layout, const ExportOptions& options, PictureFormat format);

// The image encoded as PNG, or empty bytes when it cannot be encoded.
QByteArray encodePng(const QImage& image);

// The most pixels a PNG may have: as many 32-bit pixels as Qt's image reader (and so the
// engine's own reading of pictures) accepts, QImageReader::allocationLimit() (128 MiB in Qt 6.4:
// 33,554,432 pixels, 5,792 x 5,792), or what a QImage can hold when that limit is off.
qint64 maxImagePixels();

// The most characters of text (notes and atom labels) one picture draws. Every character is
// placed on its own, so that SVG text grows by hundreds of bytes per character: a 1 MB note
// would become gigabytes.
inline constexpr qint64 kMaxPictureCharacters = 20000;

// Why no picture of the document is drawn, or nothing: more than kMaxPictureCharacters of
// text, or (for an image, `image` true) more than maxImagePixels() pixels at options.dpi.
std::optional<QString> pictureRefusal(const Document& doc, const ExportOptions& options, bool image);
// The same from the drawing laid out already: lay it out only after the text passed the check
// above (pictureRefusal with `image` false), since a refused text is not worth laying out.
std::optional<QString> pictureRefusal(const Document& doc, const LaidOutDrawing& drawing, const ExportOptions& options,
                                      bool image);

// Writes an SVG, PNG or PDF file chosen by the path's suffix (any letter case) with
// writeWholeFile (file_access.h), so a failed export leaves an existing file as it was.
// Nothing on success, else the reason: an empty drawing, another suffix, a picture refused
// by pictureRefusal, or a file that cannot be written.
std::optional<QString> writePictureFile(const Document& doc, const QString& path, const ExportOptions& options);

// Whether writePictureFile succeeds.
bool exportFile(const Document& doc, const QString& path, const ExportOptions& options);

} // namespace dravone
