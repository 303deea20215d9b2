// Implicit hydrogen counts and the valence check of every atom, asked of RDKit.
#pragma once

#include "model/document.h"

#include <cstdint>
#include <vector>

namespace dravone {

struct AtomValence {
    std::int32_t implicitHCount = 0; // 0 when unknown
    bool valenceError = false;       // RDKit rejects the atom's valence
};

// One record per atom of the document, from its molecule with labels expanded (unsanitised):
// an atom whose strict valence check throws gets the error and no hydrogens.
std::vector<AtomValence> atomValences(const Document& doc);

} // namespace dravone
