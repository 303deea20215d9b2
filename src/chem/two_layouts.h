#pragma once

#include "model/document.h"

#include <functional>

namespace RDKit {
class RWMol;
}

namespace dravone {

// The automatic 2D layouts: RDKit's own (canonically oriented); CoordGen's, which lays out
// macrocycles and crowded chelates where RDKit puts atoms on top of each other; and the
// layout around a coordination centre of five or more bonds (chem/centre_layout.h).
enum class LayoutEngine { RDKit, CoordGen, Centre };

// Gives the molecule one conformer of 2D coordinates by the engine (RDKit's where the other fails).
void layOutWith(RDKit::RWMol& mol, LayoutEngine engine);

// The layout faults of a laid-out document (countLayoutFaults at its mean bond length).
std::size_t documentLayoutFaults(const Document& doc);

// `layOut(mol, LayoutEngine::RDKit)`, unless that document has layout faults (atoms on top of
// each other): then the molecule is laid out again with CoordGen, and CoordGen's document is
// returned where it has no fault at all (and no two atoms under half a bond apart). `layOut` is
// called the second time on the molecule it changed, with its bonds' directions as they came
// (so it must add any atoms only once). A layout CoordGen only makes less crowded keeps
// RDKit's: its remaining faults crowd labels elsewhere (metal complexes of pyridines and
// thiocyanates), which changes a picture without making it readable. Where neither is clear
// and the molecule has an atom of five or more bonds, the layout around that centre is tried
// last, and taken on the same terms as CoordGen's. A document without
// faults is exactly RDKit's, the check costing a few microseconds. Molecules of more than 250
// atoms other than hydrogen keep RDKit's layout (CoordGen's time grows fast with size). The
// molecule keeps the last layout made.
//
// With `hydrogensAfter` (the hydrogens on one bond are set around their atoms after the layout
// of the rest, alike for either engine), those hydrogens are left out of the faults: they judge
// the engines' layouts of the rest.
Document avoidingLayoutFaults(RDKit::RWMol& mol, bool hydrogensAfter,
                              const std::function<Document(RDKit::RWMol&, LayoutEngine)>& layOut);

} // namespace dravone
