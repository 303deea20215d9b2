/*
 * Translates between RDKit bond queries and the drawing's BondQuery kinds, in both directions.
 * Reading goes from the specific to the general: the query's description is matched first, then an
 * "or" is taken apart into its set of orders, and only then does the bond's own type decide.
 * Writing builds a fresh bond with the matching RDKit query.
 */
#include "chem/bond_queries.h"

#include <GraphMol/QueryBond.h>
#include <GraphMol/QueryOps.h>

#include <set>

namespace dravone {

namespace {

// The bond orders an "or" of bond-order equalities allows, or nothing when any child is
// something else.
std::optional<std::set<int>> ordersOfOr(const RDKit::QueryBond::QUERYBOND_QUERY& query)
{
    // A set makes the order of the children irrelevant and merges duplicates, so "double or
    // single" equals "single or double".
    std::set<int> orders;
    for (auto child = query.beginChildren(); child != query.endChildren(); ++child) {
        const auto* equality = dynamic_cast<const RDKit::BOND_EQUALS_QUERY*>(child->get());
        if (!equality || equality->getDescription() != "BondOrder" || equality->getNegation())
            return std::nullopt;
        orders.insert(equality->getVal());
    }
    return orders;
}

// Needs exactly two matching orders; one order alone, or all three together, gives nothing.
std::optional<BondQuery> queryOfOrders(const std::set<int>& orders)
{
    const int single = RDKit::Bond::SINGLE, twice = RDKit::Bond::DOUBLE, aromatic = RDKit::Bond::AROMATIC;
    if (orders == std::set{single, twice})
        return BondQuery::SingleOrDouble;
    if (orders == std::set{single, aromatic})
        return BondQuery::SingleOrAromatic;
    if (orders == std::set{twice, aromatic})
        return BondQuery::DoubleOrAromatic;
    return std::nullopt;
}

} // namespace

std::optional<BondQuery> bondQueryOf(const RDKit::Bond& bond)
{
    if (!bond.hasQuery())
        return std::nullopt;
    const auto* query = bond.getQuery();
    if (!query)
        return std::nullopt;
    const std::string& description = query->getDescription();
    // A negated query keeps its description but means the opposite, so its name must not be
    // matched.
    if (!query->getNegation()) {
        if (description == "SingleOrDoubleBond")
            return BondQuery::SingleOrDouble;
        if (description == "SingleOrAromaticBond")
            return BondQuery::SingleOrAromatic;
        if (description == "DoubleOrAromaticBond")
            return BondQuery::DoubleOrAromatic;
        if (description == "BondNull")
            return BondQuery::Any;
        if (description == "BondOr")
            if (const std::optional<std::set<int>> orders = ordersOfOr(*query))
                if (const std::optional<BondQuery> kind = queryOfOrders(*orders))
                    return kind;
    }
    // Also reached by an "or" that matched no pair: single, double or aromatic on an unspecified
    // bond becomes Any.
    if (bond.getBondType() == RDKit::Bond::UNSPECIFIED)
        return BondQuery::Any;
    return std::nullopt;
}

RDKit::Bond* newQueryBond(BondQuery query)
{
    // The caller owns the returned bond; setQuery hands the new query to the bond, replacing the
    // one its constructor made.
    auto* bond = new RDKit::QueryBond(RDKit::Bond::SINGLE);
    switch (query) {
    case BondQuery::SingleOrDouble: bond->setQuery(RDKit::makeSingleOrDoubleBondQuery()); break;
    case BondQuery::SingleOrAromatic: bond->setQuery(RDKit::makeSingleOrAromaticBondQuery()); break;
    case BondQuery::DoubleOrAromatic: bond->setQuery(RDKit::makeDoubleOrAromaticBondQuery()); break;
    case BondQuery::Any: bond->setQuery(RDKit::makeBondNullQuery()); break;
    }
    return bond;
}

} // namespace dravone
