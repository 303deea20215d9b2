/*
 * Looks symbols up in RDKit's table behind a range check; for display, a non-empty label takes
 * precedence.
 */
#include "chem/elements.h"

#include <GraphMol/PeriodicTable.h>

namespace dravone {

namespace {
constexpr unsigned kElementCount = 119; // "*" and hydrogen to oganesson
}

QString elementSymbol(int z)
{
    const RDKit::PeriodicTable* table = RDKit::PeriodicTable::getTable();
    // Valid numbers run from 0 to 118: 118 passes, while 119 and -1 return an empty string before
    // RDKit's lookup could throw.
    if (z < 0 || static_cast<unsigned>(z) >= kElementCount)
        return {};
    return QString::fromStdString(table->getElementSymbol(static_cast<unsigned>(z)));
}

QString displaySymbol(int z, const QString& label)
{
    return label.isEmpty() ? elementSymbol(z) : label;
}

} // namespace dravone
