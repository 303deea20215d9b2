// SD files, SMILES lists and InChI lists on arbitrary bytes: the first byte picks the format,
// the rest is the file, read and arranged as a grid like any opened record file.
#include "fuzz_support.h"

#include "formats/arrangement.h"
#include "formats/records.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Removed with its files when the run ends.
const QTemporaryDir& scratch()
{
    static const QTemporaryDir dir;
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const char* const suffixes[] = {"sdf", "smi", "inchi"};
    const QString path = scratch().filePath(QStringLiteral("input.") + suffixes[data[0] % 3]);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(dravone::fuzz::bytesOf(data + 1, size - 1));
    file.close();
    dravone::fuzz::checkDocument(dravone::arrangeInGrid(dravone::readStructureRecords(path)));
    return 0;
}
