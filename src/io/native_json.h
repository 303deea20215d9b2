// The native document format (".drav"): an indented JSON text holding every member of a
// Document. The writer leaves out keys at their read defaults; the reader refuses broken
// structure (wrong tag or version, indices out of range, unknown arrow kinds, non-finite
// geometry) and quietly corrects values out of range (lone pairs, radicals, bond orders...).
#pragma once

#include "model/document.h"

#include <QByteArray>
#include <optional>

namespace dravone {

enum class JsonLayout { Indented, Compact };

// The document as UTF-8 JSON text, indented for files and compact for carriers. Never fails.
QByteArray writeDocumentJson(const Document& doc, JsonLayout layout = JsonLayout::Indented);

// The document held by UTF-8 JSON text, or nothing when the text is not a native document.
// Never throws for bad input.
std::optional<Document> readDocumentJson(const QByteArray& json);

} // namespace dravone
