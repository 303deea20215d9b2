// Turning one atom of a drawing into a whole group read from an abbreviation or SMILES.
#pragma once

#include "model/document.h"

#include <string>

namespace dravone {

// Reads `text` (UTF-8) as an abbreviation key, else as SMILES, lays the group out, retypes atom
// `atom` as the group's first atom (element and charge, label cleared) and appends the rest of
// the group, rotated about that atom so it grows along the atom's free direction. Returns false,
// with the document unchanged, when the text gives no group.
bool attachFragment(Document& doc, int atom, const std::string& text);

// Expands a label whose group attaches at several atoms: `smiles` holds dummy atoms [*:1],
// [*:2]..., each bonded to the atom where the label's first, second... bond (in the drawing's
// bond order) attaches. Atom `atom` becomes the atom of [*:1] and keeps its place; the rest of
// the group is appended around it as SMILES lays it out, the dummies are dropped and each bond of
// the label moves to its attachment atom. Returns false, with the document unchanged, when the
// SMILES does not read, holds no [*:1], or numbers another count of points than the label has
// bonds (the group no longer fits the drawing).
bool attachGroupAtPoints(Document& doc, int atom, const std::string& smiles);

} // namespace dravone
