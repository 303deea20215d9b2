// Opening and saving structure files: the reader is chosen by the lower-cased file suffix, and
// saving writes a native document (".drav") or a MOL file.
#pragma once

#include "model/document.h"
#include "model/read_result.h"

#include <QString>
#include <optional>

namespace dravone {

// The document in the file at `path`, or the reason it cannot be opened: the file is no
// regular file or is larger than kMaxReadBytes (file_access.h), or its reader refuses the
// content. Never throws for a bad file.
ReadResult<Document> readDocumentFile(const QString& path);

// readDocumentFile without the reason.
std::optional<Document> openDocument(const QString& path);

// Writes the document to `path` with writeWholeFile (file_access.h), by its lower-cased suffix:
// native JSON for "drav", one SD record per structure for "sdf", an RXN file for "rxn" when the
// drawing holds a reaction arrow, else a MOL block with its labels and brackets as S-groups
// (molFileOf). A failed save leaves an existing file as it was. Nothing on success, else the
// reason.
std::optional<QString> writeDocumentFile(const Document& doc, const QString& path);

// Whether writeDocumentFile succeeds.
bool saveDocument(const Document& doc, const QString& path);

} // namespace dravone
