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

} // namespace dravone
