// Structure files written from a drawing: a MOL block whose abbreviation labels are superatom
// S-groups (SUP) and whose brackets are repeat units (SRU), so that reading it back gives the
// labels and brackets again; an SD file with one record per structure; and an RXN file of a
// drawn reaction. Free labels travel as MOL aliases ("A" lines), which the chemistry writes.
#pragma once

#include "model/document.h"

#include <QByteArray>
#include <optional>
#include <string>
#include <vector>

namespace dravone {

// The MOL block of the drawing (molBlockOf) with its S-groups. A block that is V3000 (over
// 999 atoms or bonds) is written without them.
std::string molFileOf(const Document& doc, bool kekulize = true);

// Each connected structure of the drawing as a document of its own, in the order of their
// first atoms; structures that one bracket encloses together count as one, with the bracket.
std::vector<Document> structuresOf(const Document& doc);

// One SD record per structure ("$$$$" after each); empty for a drawing without atoms.
QByteArray sdFileOf(const Document& doc);

// A V2000 RXN file when the drawing holds a reaction arrow: the structures before its tail are
// the reactants, those past its head the products, and those beside it the agents (measured
// along the arrow). Nothing without a reaction arrow or without a structure on either side.
std::optional<QByteArray> rxnFileOf(const Document& doc);

} // namespace dravone
