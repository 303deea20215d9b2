#include "formats/records.h"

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

} // namespace dravone
