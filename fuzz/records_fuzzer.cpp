// SD files, SMILES lists and InChI lists on arbitrary bytes: the first byte picks the format
// (its value modulo 3) and whether the rest is gzip data (bit 3); the rest is the file. Plain
// files are read and arranged as a grid like any opened record file; gzip data is expanded a
// piece at a time and read record by record, as the Python package reads a ".sdf.gz".
#include "fuzz_support.h"

#include "formats/arrangement.h"
#include "formats/records.h"
#include "io/gzip_device.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Removed with its files when the run ends.
const QTemporaryDir& scratch()
{
    static const QTemporaryDir dir;
    return dir;
}

void readCompressed(const QByteArray& bytes, dravone::RecordFormat format)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    auto gzip = std::make_unique<dravone::GzipDevice>(std::move(buffer));
    if (!gzip->open(QIODevice::ReadOnly))
        return;
    dravone::StructureRecordReader reader(std::move(gzip), format);
    while (std::optional<dravone::StructureRecord> record = reader.next())
        dravone::fuzz::checkDocument(dravone::readRecord(*record, format).document);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const char* const suffixes[] = {"sdf", "smi", "inchi"};
    static const dravone::RecordFormat formats[] = {dravone::RecordFormat::Sd, dravone::RecordFormat::Smiles,
                                                    dravone::RecordFormat::Inchi};
    const QByteArray rest = dravone::fuzz::bytesOf(data + 1, size - 1);
    if (data[0] & 8) {
        readCompressed(rest, formats[data[0] % 3]);
        return 0;
    }
    const QString path = scratch().filePath(QStringLiteral("input.") + suffixes[data[0] % 3]);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(rest);
    file.close();
    dravone::fuzz::checkDocument(dravone::arrangeInGrid(dravone::readStructureRecords(path)));
    return 0;
}
