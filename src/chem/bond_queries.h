// Query bonds between drawings and RDKit: the orders a bond allows where its input leaves the
// order open, as RDKit's MOL reader and SMARTS parser describe them and as its MOL writer
// writes them (bond types 5 to 8).
#pragma once

#include "model/document.h"

#include <optional>

namespace RDKit {
class Bond;
} // namespace RDKit

namespace dravone {

// The query of an RDKit bond that leaves its order open: RDKit's single-or-double,
// single-or-aromatic and double-or-aromatic queries (as its MOL reader makes them, or as an
// "or" of two bond orders), and its any-bond query. A bond without a query, or whose query
// fixes one order, gives nothing; any other query on a bond of unspecified type (a ring or
// several-order query a drawing has no kind for) allows any bond.
std::optional<BondQuery> bondQueryOf(const RDKit::Bond& bond);

// A new RDKit query bond (not yet in a molecule), single as the drawing counts it, carrying the query
// RDKit's MOL writer writes as bond type 5, 6, 7 or 8.
RDKit::Bond* newQueryBond(BondQuery query);

} // namespace dravone
