// Drawings from InChI strings, as InChI-list files hold them.
#pragma once

#include "model/document.h"

#include <optional>
#include <string>

namespace dravone {

// A laid-out drawing of the structure a standard InChI describes, with wedges on its
// stereocentres and its double bonds drawn in their geometry; nothing when the InChI library
// or RDKit refuses the InChI.
std::optional<Document> documentFromInchi(const std::string& inchi);

} // namespace dravone
