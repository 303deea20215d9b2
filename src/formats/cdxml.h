// ChemDraw pages as drawings: CDXML text and binary CDX are read into one element tree, and the
// page's own graph gives the structures (as drawn, with the file's wedges and bond styles), its
// arrows, shapes, symbols and captions give the rest.
#pragma once

#include "model/document.h"

#include <QByteArray>
#include <optional>

namespace dravone {

// The drawing of a CDXML or CDX file's bytes; absent when nothing usable was read. A damaged
// file gives what was read before the damage.
std::optional<Document> documentFromCdxml(const QByteArray& bytes);

} // namespace dravone
