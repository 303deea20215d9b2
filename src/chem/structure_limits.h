// Limits on the size of one structure, set by the work that actually grows fast rather than by a
// flat atom count, so that real molecules of thousands of atoms (proteins with hydrogens,
// peptides, oligonucleotides, dendrimers) open while inputs that would keep RDKit busy for
// minutes are refused with the limit and the number found.
//
// - RDKit's stereo perception and canonical ranking, which its readers and writers run, take
//   time growing with atoms x (longest path)^2: a 1,000-carbon chain (10^9) about a second, a
//   4,000-carbon chain a minute, a 4,200-atom peptide (1.7 x 10^9) eight seconds, while a
//   10,000-atom dendrimer, whose paths are short, takes a fraction of a second.
// - RDKit's 2D layout, run for structures without coordinates (SMILES), takes time growing with
//   about the cube of the atoms other than hydrogen of each piece laid out (a 1,000-atom tree
//   about twenty seconds); pieces are laid out one by one.
#pragma once

#include "model/document.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace RDKit {
class ROMol;
}

namespace dravone {

// The most atoms (hydrogens included) one structure may have.
inline constexpr std::int64_t kMaxStructureAtoms = 10000;
// The most atoms x (longest path in bonds)^2, the measure of the perception work.
inline constexpr std::int64_t kMaxPerceptionWork = 2'000'000'000;
// The most atoms other than hydrogen one piece laid out in 2D may have; the sum of the cubes of
// the pieces' sizes may not exceed its cube either.
inline constexpr std::int64_t kMaxLaidOutAtoms = 1500;

// Atoms x (longest path)^2 for a graph of `atoms` atoms and the given bonds (pairs of atom
// indices). The longest path of each connected piece is estimated by two breadth-first sweeps
// (exact for trees, at least half the true value otherwise); the longest of all pieces counts.
// Linear in atoms and bonds.
std::int64_t perceptionWork(std::size_t atoms, const std::vector<std::pair<int, int>>& bonds);

// The reason the graph exceeds kMaxPerceptionWork, or nothing.
std::optional<std::string> perceptionRefusal(std::size_t atoms,
                                             const std::vector<std::pair<int, int>>& bonds);

// The reason a drawing is too costly for the chemistry run on it as one molecule (identifiers,
// formula, masses), or nothing: kMaxPerceptionWork only, since a drawing may hold many
// structures side by side (an SD file's records).
std::optional<std::string> perceptionRefusal(const Document& doc);

// The reason the structure read exceeds kMaxStructureAtoms or kMaxPerceptionWork, or nothing.
std::optional<std::string> structureRefusal(const RDKit::ROMol& mol);

// The reason a molecule (read without sanitising) is too large to lay out in 2D, or nothing.
// Linear in atoms and bonds.
std::optional<std::string> layoutRefusal(const RDKit::ROMol& mol);

} // namespace dravone
