// Structure files with many records: SD files (every record), and lists of SMILES or InChI
// strings, one per line.
//
// Records are read one at a time (StructureRecordReader): the file is never held whole, and
// each record comes with its place in the file, its name and its SD data items, so that a
// caller can stream a large file, report a record that cannot be read by its line, and go on.
// readRecord parses one record; readStructureRecords reads a whole file into documents.
#pragma once

#include "model/document.h"

#include <QIODevice>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace dravone {

class LineReader;

enum class RecordFormat { Sd, Smiles, Inchi };

// The format of a record file from its lower-cased suffix ("sdf", "smi" or "inchi").
std::optional<RecordFormat> recordFormatForSuffix(const QString& suffix);

// The largest record read: a thousand atoms in V3000 with long data items stay far below it.
// A longer record is skipped (and reported) without being held in memory.
inline constexpr qsizetype kMaxRecordBytes = 8 << 20;

// One record of a structure file as it stands in the text, before any parsing.
struct StructureRecord {
    std::size_t index = 0; // 0-based position among the file's records
    std::size_t line = 0;  // 1-based line of the file where the record starts
    // What the parser takes: an SD record's MOL block up to its "M  END" line, or the first
    // token of a list line. Empty when the record was longer than kMaxRecordBytes.
    QString text;
    // An SD record's title line (its first line, which may be empty or start with "#"); the
    // rest of a list line after the first token, trimmed.
    QString name;
    // The data items of an SD record ("> <NAME>" followed by value lines), in file order;
    // a value of several lines keeps its line feeds.
    std::vector<std::pair<QString, QString>> fields;
    // The record's lines as they stood (line ends made LF, no "$$$$" line, no final line end),
    // for writing a record that could not be read out again whole: its bytes, turned into text
    // only by a caller that wants them (most never do).
    QByteArray source;
    bool tooLong = false; // longer than kMaxRecordBytes: text and source are empty
};

// Reads the records of a file in file order. SD records end at a "$$$$" line (trailing blanks
// allowed) or at the end of the file; list records are the lines that are neither blank nor
// comments ("#"). Blank SD records are left out. Line ends may be LF, CRLF or CR.
class StructureRecordReader {
public:
    StructureRecordReader(const QString& path, RecordFormat format);
    // Reads an open device (a stream that expands a compressed file, say) from where it stands.
    StructureRecordReader(std::unique_ptr<QIODevice> device, RecordFormat format);
    ~StructureRecordReader();
    StructureRecordReader(const StructureRecordReader&) = delete;
    StructureRecordReader& operator=(const StructureRecordReader&) = delete;

    bool isOpen() const { return lines_ != nullptr; } // false when the file cannot be read
    RecordFormat format() const { return format_; }

    // The next record, or nothing at the end of the file.
    std::optional<StructureRecord> next();

private:
    std::optional<StructureRecord> nextSd();
    std::optional<StructureRecord> nextListLine();

    std::unique_ptr<QIODevice> device_;
    RecordFormat format_;
    std::unique_ptr<LineReader> lines_;
    std::size_t index_ = 0;
};

// A parsed record: the drawing, or the reason it could not be read ("line 12: ...").
struct RecordReading {
    std::optional<Document> document;
    QString error; // empty when the document is present
};

RecordReading readRecord(const StructureRecord& record, RecordFormat format);

// One entry per record of the file at `path`, in file order; empty when it cannot be opened.
// Any suffix but "sdf" and "inchi" reads as a list of SMILES.
std::vector<std::optional<Document>> readStructureRecords(const QString& path);

} // namespace dravone
