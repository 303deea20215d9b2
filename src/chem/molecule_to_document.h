// From RDKit molecules to drawings: a molecule with a 2D conformer becomes a Document scaled to
// the drawing's bond length, and SMILES strings and MOL blocks are parsed (and laid out where
// they carry no coordinates) on the way.
#pragma once

#include "chem/substance_groups.h"
#include "model/document.h"

#include <optional>
#include <string>
#include <vector>

namespace RDKit {
class ROMol;
class RWMol;
} // namespace RDKit

namespace dravone {

// Points per molecule unit when a molecule has no bond length to scale by (the inverse of the
// factor documentToMolecule uses).
inline constexpr double kPointsPerMoleculeUnit = 9.6;

// The most atoms one structure read from text may have. RDKit's stereo perception, which its
// SMILES, MOL and CDXML readers run, takes time growing with about the cube of a long chain's
// length (1,000 carbons about a second, 4,000 a minute, a 60 kB line of carbons two days);
// larger structures are refused as unreadable. The largest natural products stay far below.
inline constexpr unsigned int kMaxStructureAtoms = 1000;

// One atom per molecule atom and one bond per molecule bond, in molecule order. The molecule
// is kekulised in place (when it can be) and must have a conformer. A scale of 0 scales the
// mean bond to kBondLength points; otherwise it is the points per molecule unit. Dative bonds
// stay dative; bonds that hold no electron pair become interaction bonds. `laidOut` says the
// conformer comes from an automatic layout, so a double bond the molecule leaves unspecified
// is stored as open (see storedConfiguration).
Document moleculeToDocument(RDKit::RWMol& mol, double scale = 0.0, bool laidOut = false);

// Lays the molecule out in 2D (canonical orientation, replacing any conformer), gives
// ring-fusion stereocentres an explicit hydrogen to carry their wedge, wedges the
// stereocentres and converts it at the automatic scale, with every atom marked laid out and
// separate structures set side by side (withFragmentsApart).
Document layOutMolecule(RDKit::RWMol& mol);

// Whether every bond of the molecule has an order a drawing holds (no quadruple or higher).
bool holdsOnlyDrawableBonds(const RDKit::ROMol& mol);

// A laid-out drawing of the SMILES (UTF-8), with wedges on its stereocentres; nothing when
// RDKit refuses the SMILES, it has more than kMaxStructureAtoms atoms, or its ring stars could
// stall kekulisation (mayStallKekulisation).
std::optional<Document> documentFromSmiles(const std::string& smiles);

// The drawing of one MOL block at its own coordinates, with the block's wedges; read without
// sanitisation when the sanitised reading fails. Nothing when RDKit refuses the block, it has
// no atoms, its counts claim more than kMaxStructureAtoms atoms or more atoms and bonds than
// it has lines, or its ring query atoms could stall kekulisation (mayStallKekulisation).
//
// A block whose atoms all lie on one point, or that has 3D coordinates, is laid out in 2D (with
// wedges from the stereo the coordinates gave); its atoms are marked as laid out. When
// `details` is given it receives why a block was refused, and the block's S-groups.
struct MolBlockDetails {
    std::string refusal; // empty when the block was read
    std::vector<SubstanceGroupRecord> groups;
};
std::optional<Document> documentFromMolBlock(const std::string& block, MolBlockDetails* details = nullptr);

} // namespace dravone
