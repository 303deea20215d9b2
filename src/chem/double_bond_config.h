// Double-bond configurations that the drawing stores rather than shows: open ones (the input
// left them unspecified) and cis or trans ones that a 2D layout cannot draw (rings of 8 to 13
// atoms). Both directions between drawings and RDKit molecules use the same reference atoms.
#pragma once

#include "model/document.h"

#include <optional>
#include <utility>

namespace RDKit {
class Bond;
class Conformer;
class ROMol;
class RWMol;
} // namespace RDKit

namespace dravone {

// The lowest-index neighbour of each end of a double bond, other than the other end; nothing
// when an end has no other neighbour.
std::optional<std::pair<unsigned, unsigned>> referenceNeighbours(const RDKit::ROMol& mol,
                                                                 const RDKit::Bond& bond);

// Marks a molecule bond as a double bond of unknown configuration, as a MOL file's "either"
// mark does, so that no perception reads a configuration from the coordinates.
void markOpen(RDKit::Bond& bond);

// The integer bond property (a DoubleBondConfig) that carries a drawing's stored cis or trans
// configuration onto a molecule bond until perception has run.
inline constexpr const char* kStoredConfigProperty = "dravoneStoredConfig";

// Sets the stored cis or trans configurations onto the perceived molecule, replacing what the
// coordinates showed.
void applyStoredConfigurations(RDKit::RWMol& mol);

// What a drawing of this perceived molecule must store for one of its double bonds, given the
// coordinates it is drawn at: Open when the molecule marks a configurable bond unknown, or
// leaves it unspecified and the coordinates come from an automatic layout (`laidOut`; a file's
// own coordinates state the configuration); Cis or Trans when the coordinates show the
// opposite of the molecule's configuration; else Drawn.
DoubleBondConfig storedConfiguration(const RDKit::ROMol& mol, const RDKit::Conformer& conf,
                                     const RDKit::Bond& bond, bool laidOut);

} // namespace dravone
