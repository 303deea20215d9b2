// Standard InChI through the InChI library: a molecule to its InChI, an InChI to its InChIKey,
// and an InChI back to a molecule. The three functions are the whole interface, so they can be
// replaced by RDKit's own where a build of RDKit carries InChI support.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace RDKit {
class ROMol;
class RWMol;
} // namespace RDKit

namespace dravone {

// The standard InChI of a sanitised molecule, from its atoms, bonds, charges, radicals,
// isotopes and hydrogen counts and the 2D coordinates of its default conformer with the wedge,
// hash and wavy bonds as drawn (those recorded by a MOL reader or the drawing take precedence
// over RDKit's own wedging). The InChI library perceives the stereochemistry from that
// drawing. Empty when the library refuses the structure.
std::string molToInchi(const RDKit::ROMol& mol);

// The most atoms one structure may have for the InChI library (its atom numbers are signed
// shorts below 1024, fixed when the library is built).
inline constexpr unsigned int kMaxInchiAtoms = 1023;

// The reason the library cannot take the molecule whatever its chemistry, or nothing: more
// than kMaxInchiAtoms atoms, said with the number found and the limit.
std::optional<std::string> inchiSizeRefusal(const RDKit::ROMol& mol);

// The InChIKey of an InChI; empty when the library refuses the InChI.
std::string inchiToInchiKey(const std::string& inchi);

// The structure a standard InChI describes: sanitised, with its tetrahedral centres and
// double-bond geometry, hydrogens implicit and no conformer. Nothing when the library or
// RDKit refuses it.
std::unique_ptr<RDKit::RWMol> inchiToMol(const std::string& inchi);

} // namespace dravone
