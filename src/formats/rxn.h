// RXN reaction files (V2000): the reactant and product MOL blocks of a reaction, laid out as
// reactants + ... -> products. Agents counted on the counts line are not read.
#pragma once

#include "model/document.h"

#include <QString>
#include <optional>
#include <vector>

namespace dravone {

// The molecule blocks a reaction file names on its counts line, in file order.
struct RxnBlocks {
    int reactants = 0;
    std::vector<QString> blocks; // reactants first, then products
};

// Splits the text of an RXN file into its molecule blocks. Absent when the text does not start
// with "$RXN", the counts line names no molecule, or fewer blocks follow than it names.
std::optional<RxnBlocks> splitRxn(QString text);

// The reaction drawn on one line; absent when any of its molecule blocks cannot be read.
std::optional<Document> documentFromRxn(const QString& text);

} // namespace dravone
