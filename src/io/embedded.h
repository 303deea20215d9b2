// A document carried inside the pictures drawn from it, so that opening the picture restores
// the editable drawing: in SVG as a metadata element holding the payload in base64, placed
// right after the opening svg tag; in PNG as the image text entry "dravone" holding it in
// base64. The payload is the compact native JSON as a zlib stream; pictures written before
// held the JSON itself (in base64 in SVG, as it is in PNG), and still read.
#pragma once

#include "model/document.h"

#include <QByteArray>
#include <QImage>
#include <optional>

namespace dravone {

// The SVG with the document's carrier inserted after its opening svg tag; unchanged when the
// text has no opening svg tag.
QByteArray embedDocumentInSvg(const QByteArray& svg, const Document& doc);

// Sets the image's "dravone" text entry, which Qt's PNG writer stores when the image is saved.
void embedDocumentInImage(QImage& image, const Document& doc);

// Whether every chunk of the PNG content fits in it, up to the IEND chunk or the end of the
// content: a chunk whose length claims more bytes than follow it is damage, and libpng would
// set aside memory for the claim (half a gigabyte for a file of a few hundred bytes).
bool pngChunksFit(const QByteArray& content);

// The document embedded in PNG or SVG content (the content decides which), or nothing when
// there is none, the native reader refuses it, or a PNG's chunks do not fit. Never throws for bad input.
std::optional<Document> readEmbeddedDocument(const QByteArray& content);

} // namespace dravone
