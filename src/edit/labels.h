// Resolving a typed atom label: an abbreviation, an element symbol (with or without attached
// hydrogens), a SMILES fragment or, when lenient, a free label.
#pragma once

#include "model/document.h"

#include <QString>
#include <optional>
#include <string>

namespace dravone {

// Changes atom `atom` to what `text` stands for and reports whether the text was accepted:
// - a key of the abbreviation table: the atom takes the element and charge of the group's
//   attachment atom and keeps the text as its label;
// - an element symbol, optionally after a mass number and followed by H and a count (NH2, OH,
//   13C, 15NH2), or D or T: the element with that mass number (none without one), label
//   cleared, charge kept;
// - a SMILES fragment: expanded into atoms and bonds at once (attachFragment);
// - otherwise, when `lenient` and the trimmed text is not empty: a free label on element 0.
// A refused text changes nothing.
bool applyLabel(Document& doc, int atom, const QString& text, bool lenient);

// Appends a carbon at (x, y), applies `text` (UTF-8) to it strictly and returns its index, which
// is that of the labelled atom even when a fragment appended more atoms after it. Nothing, with
// the document as it was, when the label is refused (see labelRefusal).
std::optional<int> addLabelledAtom(Document& doc, const std::string& text, double x, double y);

// The message for a label that addLabelledAtom refused, ending in the text as passed.
std::string labelRefusal(const std::string& text);

} // namespace dravone
