// The chemical facts a picture needs, perceived once from one RDKit molecule built from the
// drawing (labels expanded): every atom's implicit hydrogen count and valence check, the rings
// RDKit finds aromatic and the CIP stereo descriptors. Painting takes these facts and builds no
// molecule of its own.
#pragma once

#include "model/document.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace dravone {

struct AtomValence {
    std::int32_t implicitHCount = 0; // 0 when unknown
    bool valenceError = false;       // RDKit rejects the atom's valence
};

// One descriptor: for an atom (bond -1) or for a bond (atom -1), as RDKit spells it.
struct CipLabel {
    std::int32_t atom = -1;
    std::int32_t bond = -1;
    QString label;

    bool operator==(const CipLabel&) const = default;
};

// Which of the costlier facts to work out; valences are always worked out.
struct PerceptionNeeds {
    bool aromaticRings = false;
    bool cipLabels = false;
};

struct ChemicalFacts {
    // One record per drawn atom, from the molecule before sanitisation: an atom whose strict
    // valence check throws gets the error and no hydrogens.
    std::vector<AtomValence> valences;
    // Rings (atom indices in RDKit's order) of drawn atoms that are all aromatic; none when not
    // asked for or when RDKit cannot sanitise the molecule.
    std::vector<std::vector<int>> aromaticRings;
    // Rings (in RDKit's order, from the same molecule) that the document lists in its circle
    // overrides, aromatic or not: an input may draw a ring delocalised where RDKit finds no
    // aromaticity (a cyclopentadienyl ring bonded to a metal).
    std::vector<std::vector<int>> listedRings;
    // The descriptors of the drawn atoms in index order, then those of the drawn bonds in the
    // molecule's bond order (a bond whose atoms have no drawn bond between them has bond -1).
    // Empty when not asked for, when the document has no atoms, when RDKit cannot sanitise the
    // molecule or when the labeller fails.
    std::vector<CipLabel> cipLabels;
};

// The facts of the drawing, from one molecule: its valences are read before sanitisation, then
// the same molecule is sanitised (stereo assigned from the wedges) once for rings and labels.
ChemicalFacts perceive(const Document& doc, PerceptionNeeds needs);

} // namespace dravone
