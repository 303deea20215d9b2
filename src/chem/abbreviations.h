// The fixed table of group abbreviations ("OMe", "Boc", ...) and the element lookups that label
// resolution builds on.
#pragma once

#include "model/document.h"

#include <QString>
#include <optional>
#include <vector>

namespace dravone {

struct Abbreviation {
    QString label;  // matched exactly and case-sensitively
    QString smiles; // its first atom is the attachment atom, which carries the label
};

// Label to SMILES. Built on first use and never changed.
class AbbreviationTable {
public:
    // Every row, in table order.
    static const std::vector<Abbreviation>& rows();

    // The SMILES of an exact key, or nothing. The label is not trimmed.
    static std::optional<QString> smiles(const QString& label);
};

// The attachment atom of an abbreviation: a copy of the first atom of its SMILES laid out as a
// document. Nothing when the label is not a key or its SMILES does not convert.
std::optional<Atom> abbreviationAtom(const QString& label);

// The atomic number RDKit gives a symbol (case-sensitive), or 0 when RDKit refuses it.
int elementNumber(const QString& symbol);

} // namespace dravone
