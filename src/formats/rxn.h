// RXN reaction files, V2000 and V3000: the reactant, agent and product MOL blocks of a
// reaction, laid out as reactants + ... -> products with the agents over the arrow.
#pragma once

#include "model/document.h"

#include <QString>
#include <optional>
#include <vector>

namespace dravone {

// The molecule blocks of a reaction file, by role, each list in file order.
struct RxnBlocks {
    std::vector<QString> reactants;
    std::vector<QString> agents;
    std::vector<QString> products;
};

// Splits the text of an RXN file into its molecule blocks. V2000 ("$RXN"): the counts line
// names the reactants, products and (optionally) agents, whose "$MOL" blocks follow in that
// order; V3000 ("$RXN V3000"): the connection tables inside "BEGIN REACTANT", "BEGIN AGENT"
// and "BEGIN PRODUCT". Absent when the text is not an RXN file, names no reactant or product,
// or holds fewer V2000 blocks than its counts line names.
std::optional<RxnBlocks> splitRxn(QString text);

// The reaction drawn on one line; absent when any of its molecule blocks cannot be read.
std::optional<Document> documentFromRxn(const QString& text);

} // namespace dravone
