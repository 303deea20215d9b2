// The chemistry of a CDXML file, read by RDKit: its molecules as one drawing in the file's own
// page coordinates (scaled to the drawing's bond length), with the CDXML node id of each atom.
#pragma once

#include "model/document.h"

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <vector>

namespace dravone {

struct CdxmlChemistry {
    Document document;                 // every molecule, appended in file order
    std::vector<std::uint32_t> nodeIds; // per atom: its CDXML node id, 0 when it has none
};

// Reads the molecules of CDXML bytes. `fileScale` converts the file's points into drawing
// points (14.4 over the file's bond length). Absent when the input is not XML (this RDKit
// build reads no binary CDX), RDKit's reader throws, or a molecule's ring stars could stall
// kekulisation (mayStallKekulisation; the file is read once without sanitising to see).
std::optional<CdxmlChemistry> chemistryFromCdxml(const QByteArray& bytes, double fileScale);

} // namespace dravone
