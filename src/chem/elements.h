// Element symbols from RDKit's periodic table.
#pragma once

#include <QString>

namespace dravone {

// The symbol of atomic number z ("*" for 0), or an empty string when the table has no such
// element.
QString elementSymbol(int z);

// The displayed symbol of an atom: its label when it has one, else its element symbol.
QString displaySymbol(int z, const QString& label);

} // namespace dravone
