#include "formats/records.h"

#include "chem/document_from_inchi.h"
#include "chem/molecule_to_document.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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

std::vector<QString> splitStructureRecords(QString text, RecordFormat format)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    text.remove(QLatin1Char('\r'));
    const bool sd = format == RecordFormat::Sd;
    const QStringList pieces =
        sd ? text.split(QStringLiteral("$$$$")) : text.split(QLatin1Char('\n'));

    std::vector<QString> records;
    for (QString piece : pieces) {
        if (!sd)
            piece = piece.trimmed();
        if (piece.trimmed().isEmpty())
            continue;
        if (sd) {
            // A MOL block's first line is a free title, which may well start with "#": only
            // list files have comment lines.
            if (piece.startsWith(QLatin1Char('\n')))
                piece.remove(0, 1);
            records.push_back(std::move(piece));
        } else if (!piece.startsWith(QLatin1Char('#'))) {
            records.push_back(piece.section(whitespace, 0, 0));
        }
    }
    return records;
}

namespace {

std::optional<Document> parseRecord(const QString& record, RecordFormat format)
{
    switch (format) {
    case RecordFormat::Sd:
        return documentFromMolBlock(record.toStdString());
    case RecordFormat::Smiles:
        return documentFromSmiles(record.toStdString());
    case RecordFormat::Inchi:
        return documentFromInchi(record.toStdString());
    }
    return std::nullopt;
}

} // namespace

std::vector<std::optional<Document>> structureRecordsOf(const QByteArray& bytes, RecordFormat format)
{
    const std::vector<QString> pieces = splitStructureRecords(QString::fromUtf8(bytes), format);
    std::vector<std::optional<Document>> records;
    records.reserve(pieces.size());
    for (const QString& piece : pieces)
        records.push_back(parseRecord(piece, format));
    return records;
}

std::vector<std::optional<Document>> readStructureRecords(const QString& path)
{
    // Any suffix but "sdf" and "inchi" reads as a list of SMILES.
    const RecordFormat format =
        recordFormatForSuffix(QFileInfo(path).suffix().toLower()).value_or(RecordFormat::Smiles);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return structureRecordsOf(file.readAll(), format);
}

} // namespace dravone
