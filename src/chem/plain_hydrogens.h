// Drawn hydrogens that a canonical SMILES writes as counts on their atoms, taken off the
// drawing before RDKit builds its molecule: a structure drawn with its hydrogens (an SD record
// with 3D coordinates) is sanitised and perceived at half its atoms, and RDKit need not remove
// them one by one afterwards (each removal clears every computed property of the molecule).
#pragma once

#include "model/document.h"

#include <optional>

namespace dravone {

// The drawing without the hydrogens whose removal leaves the SMILES exactly as RDKit's removal
// would: a hydrogen atom of the natural isotope, no charge, radical, label, map or count of its
// own, with one bond, a plain single one, to a neutral carbon, nitrogen or oxygen (elements of
// one valence) that holds no radical, count of hydrogens, label or query bond, and no more bonds
// than its valence (an over-valent atom is left to fail as drawn). The atom's hydrogens then all come from
// its valence, as they did with the hydrogen drawn, and the atoms keep their order. Nothing when
// no hydrogen qualifies, or when the drawing may state a configuration (a stereo bond, a double
// bond that may have one) or holds a projection (a Fischer cross), whose readings depend on
// every drawn atom.
std::optional<Document> withPlainHydrogensTakenOff(const Document& doc);

} // namespace dravone
