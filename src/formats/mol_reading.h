// Reading one MOL block as drawing programs write them: atom symbols that are not elements
// ("Asn", "NO2", "Me") become label atoms instead of refusing the block, V3000 R-group
// definitions are read beside the structure instead of refusing it, and the block's S-groups
// become brackets, abbreviation labels and text notes (mol_groups.h). The chemistry toolkit
// reads the rest (documentFromMolBlock).
#pragma once

#include "model/document.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace dravone {

struct MolReading {
    std::optional<Document> document;
    QString error; // why the block was not read; empty when the document is present
};

// One MOL block (a .mol file, an SD record or a reaction component), with any line ends.
MolReading readMolFile(QString text);

// A V3000 MOL block around connection-table lines ("M  V30 BEGIN CTAB" to "M  V30 END CTAB"),
// as RXN files and R-group definitions hold them.
QString v3000MolBlock(const QStringList& ctabLines);

// True when RDKit reads the text of an atom symbol field: an element, or one of the query and
// R-group symbols of the MOL format.
bool isReadableAtomSymbol(const QString& symbol);

} // namespace dravone
