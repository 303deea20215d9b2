// CDXML files as drawings: RDKit reads the molecules, a streaming pass of our own reads the
// arrows, shapes and free texts, and the groups RDKit expanded from label nodes (nicknames,
// fragments, generic groups) are folded back into one labelled atom, or a text note when the
// label stands alone.
#pragma once

#include "formats/cdxml_graphics.h"
#include "model/document.h"

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <vector>

namespace dravone {

// The drawing of a CDXML file's bytes; absent when nothing usable was read.
std::optional<Document> documentFromCdxml(const QByteArray& bytes);

// Folds the atoms RDKit made for each label node back into the drawing's form of the label.
// `nodeIds` holds the CDXML node id of every atom of `doc`, in atom order.
void collapseLabelNodes(Document& doc, const std::vector<std::uint32_t>& nodeIds,
                        const std::vector<LabelNode>& labels, const NodeBondCounts& bondCounts);

} // namespace dravone
