// Opening and saving structure files: the reader is chosen by the lower-cased file suffix, and
// saving writes a native document (".drav") or a MOL file.
#pragma once

#include "model/document.h"

#include <QString>
#include <optional>

namespace dravone {

// The document in the file at `path`, or nothing when the file cannot be opened or its reader
// refuses the content. Never throws for a bad file.
std::optional<Document> openDocument(const QString& path);

// Writes the document to `path`, by its lower-cased suffix: native JSON for "drav", one SD
// record per structure for "sdf", an RXN file for "rxn" when the drawing holds a reaction
// arrow, else a MOL block with its labels and brackets as S-groups (molFileOf). The content goes to a temporary file beside the target, which replaces the target
// only once it is completely written, so a failed save leaves an existing file untouched.
// Returns false when the file cannot be written.
bool saveDocument(const Document& doc, const QString& path);

} // namespace dravone
