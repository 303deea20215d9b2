// The chemistry a ChemDraw page reader needs beyond its own graph: the structure behind a label
// drawn as one atom, and Kekulé orders for bonds the page draws as aromatic.
#pragma once

#include "model/document.h"

#include <QString>
#include <optional>
#include <vector>

namespace dravone {

// The SMILES of a group read as a drawing of its own, starting at atom `root` (the group's
// attachment atom) so that the label atom can stand for it. Stereo drawn in the group is kept.
// Absent when the group is empty or RDKit cannot write it.
std::optional<QString> groupSmiles(const Document& group, int root);

// Gives each listed bond (drawn with order 1.5) a Kekulé order of 1 or 2 from RDKit's
// kekulisation of the listed bonds as aromatic. Bonds of a system that does not kekulise stay
// single.
void kekulizeAromaticBonds(Document& doc, const std::vector<int>& aromaticBonds);

} // namespace dravone
