// Structure files with many records: SD files (every record), and lists of SMILES or InChI
// strings, one per line. Each record is parsed on its own; a record the chemistry toolkit
// refuses stays in the list as an absent entry and the others go on.
#pragma once

#include "model/document.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace dravone {

enum class RecordFormat { Sd, Smiles, Inchi };

// The format of a record file from its lower-cased suffix ("sdf", "smi", "inchi").
std::optional<RecordFormat> recordFormatForSuffix(const QString& suffix);

// The records of a file's decoded text, in file order, as the text each parser takes: the MOL
// block (with its data items) of every SD record, or the first token of every list line.
// Blank pieces and comment lines ("#") are left out.
std::vector<QString> splitStructureRecords(QString text, RecordFormat format);

// One entry per record of the file's bytes (UTF-8), in file order.
std::vector<std::optional<Document>> structureRecordsOf(const QByteArray& bytes, RecordFormat format);

// One entry per record of the file at `path`, in file order; empty when it cannot be opened.
std::vector<std::optional<Document>> readStructureRecords(const QString& path);

} // namespace dravone
