// Pictures of a document: SVG text and PNG images carrying the document, and files in SVG, PNG
// or PDF chosen by suffix. All are painted by the scene painter, so they look alike.
#pragma once

#include "model/document.h"
#include "render/scene.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace dravone {

// The SVG document (UTF-8) sized to the output frame in points, with the document embedded.
QByteArray renderSvg(const Document& doc, const ExportOptions& options);

// An image of the output frame at options.dpi, recording that resolution, with the document in
// its text entry. At least 1 by 1 pixel; a null image when the dpi is not a positive finite
// number or the image cannot be allocated.
QImage renderImage(const Document& doc, const ExportOptions& options);

// The image encoded as PNG, or empty bytes when it cannot be encoded.
QByteArray encodePng(const QImage& image);

// Writes an SVG, PNG or PDF file chosen by the path's suffix (any letter case). False for an
// empty drawing, another suffix, or a file that cannot be written. The file is written beside
// its destination and replaces it only when complete, so a failed export leaves an existing
// file as it was.
bool exportFile(const Document& doc, const QString& path, const ExportOptions& options);

} // namespace dravone
