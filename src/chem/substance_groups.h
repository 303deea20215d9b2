// The S-groups of a molecule read from a MOL block, as plain records a drawing can use:
// repeat units, superatom abbreviations, multiple groups, generic brackets and data fields.
#pragma once

#include <QString>
#include <vector>

namespace RDKit {
class ROMol;
}

namespace dravone {

struct SubstanceGroupRecord {
    QString type;                 // "SRU", "SUP", "MUL", "GEN", "DAT", or any other MOL type
    std::vector<int> atoms;       // molecule atom indices, in the group's order
    std::vector<int> parentAtoms; // MUL: the atoms of the unit that is repeated
    QString label;                // SRU/SUP label, MUL multiplier, DAT value (lines joined)
    QString fieldName;            // DAT only
    bool parentheses = false;     // its brackets are round (BRKTYP=PAREN)
};

// Every S-group of the molecule, in the molecule's order.
std::vector<SubstanceGroupRecord> substanceGroupsOf(const RDKit::ROMol& mol);

} // namespace dravone
