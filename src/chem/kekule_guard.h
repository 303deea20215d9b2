// A look at a molecule before RDKit kekulises it. When an aromatic ring system has no Kekulé
// structure, RDKit 2022.09 tries again with every subset of the system's atoms of atomic
// number 0 (stars, R groups, query atoms) excused from a double bond: twice the time for every
// such atom, so that a SMILES of 142 characters with thirty stars in a ring keeps the reader
// busy for hours. Molecules that could start such a search are refused here instead.
#pragma once

#include <string>

namespace RDKit {
class ROMol;
}

namespace dravone {

// The most ring atoms of atomic number 0 one fragment holding aromatic atoms or bonds may
// have: at most 2^10 retries. Real structures (Markush rings, query atoms) stay far below.
inline constexpr unsigned int kMaxAromaticRingDummies = 10;

// True when a fragment of the molecule (read without sanitising) has an aromatic atom or bond
// and more than kMaxAromaticRingDummies ring atoms of atomic number 0.
bool mayStallKekulisation(const RDKit::ROMol& unsanitised);

// The reason given when mayStallKekulisation refuses a molecule.
std::string kekulisationRefusal();

} // namespace dravone
