#include "formats/records.h"

#include "chem/document_from_inchi.h"
#include "chem/molecule_to_document.h"
#include "formats/line_reader.h"
#include "formats/mol_reading.h"
#include "model/parallel.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace dravone {

std::optional<RecordFormat> recordFormatForSuffix(const QString& suffix)
{
    if (suffix == QLatin1String("sdf"))
        return RecordFormat::Sd;
    if (suffix == QLatin1String("smi"))
        return RecordFormat::Smiles;
    if (suffix == QLatin1String("inchi"))
        return RecordFormat::Inchi;
    return std::nullopt;
}

namespace {

bool isRecordEnd(QByteArrayView line)
{
    if (!line.startsWith("$$$$"))
        return false;
    for (qsizetype i = 4; i < line.size(); ++i)
        if (line[i] != ' ' && line[i] != '\t')
            return false;
    return true;
}

// Whether the line holds nothing but the white space QByteArray::trimmed() removes.
bool isBlank(QByteArrayView line)
{
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// The name of an SD data item header such as "> 25 <MELTING.POINT> (MD-0894)".
QString fieldName(QByteArrayView header)
{
    const qsizetype open = header.indexOf('<');
    const qsizetype close = open < 0 ? -1 : header.indexOf('>', open + 1);
    if (open < 0 || close < 0)
        return QString::fromUtf8(header.sliced(1).trimmed());
    return QString::fromUtf8(header.sliced(open + 1, close - open - 1));
}

// Gathers the lines of one SD record: the MOL block, then its data items.
class SdRecordBuilder {
    // Room set aside for a MOL block at its first line: most blocks fit, and grow in place.
    static constexpr qsizetype kBlockBytes = 16 << 10;

public:
    void add(QByteArrayView line)
    {
        bytes_ += line.size() + 1;
        if (bytes_ > kMaxRecordBytes) {
            tooLong_ = true;
            block_.clear();
            rest_.clear();
            fields_.clear();
            return;
        }
        if (tooLong_)
            return;
        if (!blank_ || !isBlank(line))
            blank_ = false;
        if (blockEnded_) {
            rest_.append(line);
            rest_ += '\n';
        }
        if (!blockEnded_) {
            if (lines_ == 0) {
                name_ = QString::fromUtf8(line);
                block_.reserve(kBlockBytes);
            }
            block_.append(line);
            block_ += '\n';
            // "M  END" ends the block; the data items follow.
            blockEnded_ = lines_ >= 4 && line.startsWith("M  END");
        } else if (line.startsWith('>')) {
            fields_.emplace_back(fieldName(line), QString());
            valueLines_ = 0;
        } else if (!fields_.empty() && !isBlank(line)) {
            QString& value = fields_.back().second;
            if (valueLines_++ > 0)
                value += QLatin1Char('\n');
            value += QString::fromUtf8(line);
        }
        ++lines_;
    }

    bool empty() const { return lines_ == 0 || blank_; }

    StructureRecord take(std::size_t index, std::size_t line)
    {
        StructureRecord record;
        record.index = index;
        record.line = line;
        record.tooLong = tooLong_;
        if (!tooLong_) {
            record.text = QString::fromUtf8(block_);
            record.source = block_ + rest_;
            record.source.chop(1); // the last line's end
            record.name = std::move(name_);
            record.fields = std::move(fields_);
        }
        return record;
    }

private:
    QByteArray block_;
    QByteArray rest_; // the lines after the MOL block, as they stood
    QString name_;
    std::vector<std::pair<QString, QString>> fields_;
    std::size_t lines_ = 0;
    int valueLines_ = 0;
    qsizetype bytes_ = 0;
    bool blockEnded_ = false;
    bool blank_ = true;
    bool tooLong_ = false;
};

} // namespace

StructureRecordReader::StructureRecordReader(const QString& path, RecordFormat format)
    : device_(std::make_unique<QFile>(path)), format_(format)
{
    // Only a regular file (or a link to one): a FIFO would block the open, a device such as
    // /dev/zero never ends.
    if (QFileInfo(path).isFile() && device_->open(QIODevice::ReadOnly))
        lines_ = std::make_unique<LineReader>(*device_);
}

StructureRecordReader::StructureRecordReader(std::unique_ptr<QIODevice> device, RecordFormat format)
    : device_(std::move(device)), format_(format)
{
    if (device_ && device_->isReadable())
        lines_ = std::make_unique<LineReader>(*device_);
}

StructureRecordReader::~StructureRecordReader() = default;

std::optional<StructureRecord> StructureRecordReader::next()
{
    if (!lines_)
        return std::nullopt;
    return format_ == RecordFormat::Sd ? nextSd() : nextListLine();
}

std::optional<StructureRecord> StructureRecordReader::nextSd()
{
    for (;;) {
        SdRecordBuilder builder;
        std::size_t first = 0;
        bool ended = false;
        while (std::optional<QByteArrayView> line = lines_->nextView()) {
            if (isRecordEnd(*line)) {
                ended = true;
                break;
            }
            if (first == 0)
                first = lines_->lineNumber();
            builder.add(*line);
        }
        if (!builder.empty())
            return builder.take(index_++, first);
        if (!ended)
            return std::nullopt;
    }
}

std::optional<StructureRecord> StructureRecordReader::nextListLine()
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    while (std::optional<QByteArray> line = lines_->next()) {
        const QString text = QString::fromUtf8(*line).trimmed();
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        StructureRecord record;
        record.index = index_++;
        record.line = lines_->lineNumber();
        if (text.size() > kMaxRecordBytes) {
            record.tooLong = true;
            return record;
        }
        record.source = text.toUtf8();
        record.text = text.section(whitespace, 0, 0);
        record.name = text.section(whitespace, 1).trimmed();
        return record;
    }
    return std::nullopt;
}

namespace {

// The start of a refused record's text, as an error message quotes it.
QString shown(const QString& text)
{
    constexpr qsizetype kShownCharacters = 80;
    return text.size() <= kShownCharacters ? text : text.left(kShownCharacters) + QStringLiteral("...");
}

} // namespace

RecordReading readRecord(const StructureRecord& record, RecordFormat format)
{
    const QString at = QStringLiteral("line %1: ").arg(record.line);
    if (record.tooLong)
        return {std::nullopt, at + QStringLiteral("the record is longer than %1 bytes").arg(kMaxRecordBytes)};
    switch (format) {
    case RecordFormat::Sd: {
        MolReading reading = readMolFile(record.text);
        if (!reading.document)
            return {std::nullopt, at + reading.error};
        return {std::move(reading.document), QString()};
    }
    case RecordFormat::Smiles:
        if (std::optional<Document> doc = documentFromSmiles(record.text.toStdString()))
            return {std::move(doc), QString()};
        return {std::nullopt, at + QStringLiteral("not a SMILES that can be read: ") + shown(record.text)};
    case RecordFormat::Inchi:
        if (std::optional<Document> doc = documentFromInchi(record.text.toStdString()))
            return {std::move(doc), QString()};
        return {std::nullopt, at + QStringLiteral("not an InChI that can be read: ") + shown(record.text)};
    }
    return {};
}

std::vector<std::optional<Document>> readStructureRecords(const QString& path)
{
    const RecordFormat format =
        recordFormatForSuffix(QFileInfo(path).suffix().toLower()).value_or(RecordFormat::Smiles);
    StructureRecordReader reader(path, format);
    // Every core takes the next record from the file and reads it, then the next: the file is
    // split (by one thread at a time) while the records before are read, no core waits for the
    // others at the end of a batch, and a thread holds the text of one record at a time. Each
    // record's drawing has a place of its own, made in file order when the record is taken.
    std::mutex taking;
    std::vector<std::unique_ptr<std::optional<Document>>> places;
    std::atomic<bool> failed{false};
    onEveryCore([&] {
        while (!failed) {
            std::optional<StructureRecord> record;
            std::optional<Document>* place = nullptr;
            {
                const std::lock_guard<std::mutex> lock(taking);
                record = reader.next();
                if (!record)
                    return;
                place = places.emplace_back(std::make_unique<std::optional<Document>>()).get();
            }
            try {
                *place = readRecord(*record, format).document;
            } catch (...) {
                failed = true;
                throw;
            }
        }
    });
    std::vector<std::optional<Document>> records;
    records.reserve(places.size());
    for (std::unique_ptr<std::optional<Document>>& place : places)
        records.push_back(std::move(*place));
    return records;
}

} // namespace dravone
