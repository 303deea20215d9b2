#pragma once

namespace RDKit {
class RWMol;
}

namespace dravone {

// A layout for a coordination centre that neither RDKit nor CoordGen lays out clear: the atom
// of most bonds, when it has at least five, stands at the origin with its bonded atoms (the
// donors) spread round it one bond length away, a chelate's two a little wider apart than the
// rest. Each ligand (what stays joined to a donor when the centre is taken away) lies outward
// from its place:
// - a ligand bonded once, as RDKit lays it out with the centre bonded to it, turned so that
//   the bond to the centre points at its place;
// - a chelate bonded twice, at two neighbouring places, its ring's atoms on a circle a bond
//   length apart and closed by the centre, the rest of it grown outward atom by atom; only a
//   chelate whose atoms form no ring of their own and hold no double bond of stated
//   configuration (which a grown drawing could turn) is drawn so.
// The other pieces of the molecule keep RDKit's layout. False, and the molecule as it was,
// when there is no such centre or a ligand is bonded three times or more, or is a chelate
// this cannot draw. The layout is not checked here: it is one more candidate for the caller.
bool layOutAroundCentre(RDKit::RWMol& mol);

// Whether the molecule has an atom that layOutAroundCentre would lay out around.
bool hasCoordinationCentre(const RDKit::RWMol& mol);

} // namespace dravone
