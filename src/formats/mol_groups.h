// MOL S-groups drawn: a repeat unit (SRU) becomes a bracket with its label ("n" when it has
// none), a multiple group (MUL) a bracket around its repeated unit with the multiplier, a
// generic group (GEN) a bracket, a data group (DAT) a text note under its atoms, and a superatom
// (SUP) one label atom for its atoms where the label expands back to the same structure.
#pragma once

#include "chem/substance_groups.h"
#include "model/document.h"

#include <vector>

namespace dravone {

// Applies the groups (atom indices of the document as read) in the order above. A SUP group
// stays expanded when its label would not give back its atoms, when it is bonded to the rest
// through more than one of its atoms, when the drawing fails sanitisation, or past the first
// 64 SUP groups of a block. Groups of other types are left out.
void applySubstanceGroups(Document& doc, const std::vector<SubstanceGroupRecord>& groups);

} // namespace dravone
