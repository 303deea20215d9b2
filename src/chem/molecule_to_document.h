// From RDKit molecules to drawings: a molecule with a 2D conformer becomes a Document scaled to
// the drawing's bond length, and SMILES strings and MOL blocks are parsed (and laid out where
// they carry no coordinates) on the way.
#pragma once

#include "chem/kekule_form.h"
#include "chem/structure_limits.h"
#include "chem/substance_groups.h"
#include "model/document.h"
#include "model/read_result.h"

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

// The longest SMILES read, in bytes: far beyond the largest structure (kMaxStructureAtoms)
// written out, and checked before the parser sets aside room for it.
inline constexpr std::size_t kMaxSmilesLength = 1'000'000;

// One atom per molecule atom and one bond per molecule bond, in molecule order. The molecule
// is kekulised in place (when it can be) and must have a conformer. A scale of 0 scales the
// mean bond to kBondLength points; otherwise it is the points per molecule unit. Dative bonds
// stay dative; bonds that hold no electron pair become interaction bonds. `laidOut` says the
// conformer comes from an automatic layout, so a double bond the molecule leaves unspecified
// is stored as open (see storedConfiguration). `stated`, the bond types the input stated (see
// readMolBlockMolecule), keeps the input's Kekulé form where it gives every aromatic bond one.
Document moleculeToDocument(RDKit::RWMol& mol, double scale = 0.0, bool laidOut = false,
                            const BondTypes* stated = nullptr);

// Lays the molecule out in 2D (canonical orientation, replacing any conformer), gives
// ring-fusion stereocentres an explicit hydrogen to carry their wedge, wedges the
// stereocentres and converts it at the automatic scale, with every atom marked laid out and
// crowded free ends turned clear (withEndsClear) and separate structures set side by side
// (withFragmentsApart). `stated`, the bond types before sanitising, keeps the Kekulé form they
// give (see moleculeToDocument).
Document layOutMolecule(RDKit::RWMol& mol, const BondTypes* stated = nullptr);

// Whether every bond of the molecule has an order a drawing holds (no quadruple or higher).
bool holdsOnlyDrawableBonds(const RDKit::ROMol& mol);

// A laid-out drawing of the SMILES (UTF-8), with wedges on its stereocentres; refused (with
// the reason) when it is longer than kMaxSmilesLength or holds a NUL, RDKit refuses it, it
// exceeds the structure limits (structureRefusal, layoutRefusal), or its ring stars could stall
// kekulisation (mayStallKekulisation).
ReadResult<Document> readSmiles(const std::string& smiles);
std::optional<Document> documentFromSmiles(const std::string& smiles);

// The drawing of one MOL block at its own coordinates, with the block's wedges; read without
// sanitisation when the sanitised reading fails. Refused (with the reason) when its counts or
// bonds are refused before reading (refusalBeforeReading, at most kMaxStructureAtoms atoms),
// RDKit refuses it, it has no atoms, it exceeds the structure limits (structureRefusal), it
// holds a bond a drawing cannot (holdsOnlyDrawableBonds), or its ring query atoms could stall
// kekulisation (mayStallKekulisation).
//
// A block whose atoms all lie on one point, or that has 3D coordinates, is laid out in 2D (with
// wedges from the stereo the coordinates gave), its hydrogens that hang from one other atom set
// around that atom after the layout of the rest; its atoms are marked as laid out. When `groups`
// is given it receives the block's S-groups. A block too small to reach the limits checked on
// an unsanitised reading (lookAtMolBlock) is read once, sanitised.
ReadResult<Document> readMolBlock(const std::string& block,
                                  std::vector<SubstanceGroupRecord>* groups = nullptr);
std::optional<Document> documentFromMolBlock(const std::string& block);

} // namespace dravone
