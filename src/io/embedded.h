// A document carried inside the pictures drawn from it, so that opening the picture restores
// the editable drawing: in SVG as a metadata element holding the base64 native JSON, placed
// right after the opening svg tag; in PNG as the image text entry "dravone".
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

// The document embedded in PNG or SVG content (the content decides which), or nothing when
// there is none or the native reader refuses it. Never throws for bad input.
std::optional<Document> readEmbeddedDocument(const QByteArray& content);

} // namespace dravone
