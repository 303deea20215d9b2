// Clean layout: whole molecules (connected components of the bond graph) get a fresh RDKit 2D
// layout, each kept where it was on the page; everything else in the drawing stays as it was.
#pragma once

#include "model/document.h"

#include <vector>

namespace dravone {

// A new document in which the molecules holding any of the listed atoms (every molecule when
// the list is empty) are laid out afresh. Indices that name no atom are ignored. Atoms keep
// their indices and every field but their position; a laid-out molecule's bonds are those of
// the layout, keeping drawn bold, dashed and partial styles and double-bond positions, and its
// interaction and partial single bonds come back as drawn. Those bonds follow the bonds of the
// molecules left alone. RDKit's exceptions pass through.
Document cleanLayout(const Document& doc, const std::vector<int>& atoms);

// The same atoms in the same order, laid out by RDKit (labels not expanded, so an
// abbreviation is one atom), with the layout's bonds and wedges, centred on the input's
// centroid.
Document layoutMolecule(const Document& molecule);

} // namespace dravone
