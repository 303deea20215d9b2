#include "io/open_save.h"

#include "formats/arrangement.h"
#include "formats/cdxml.h"
#include "formats/mol_reading.h"
#include "formats/mol_writing.h"
#include "formats/records.h"
#include "formats/rxn.h"
#include "io/embedded.h"
#include "io/native_json.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace dravone {

namespace {

std::optional<Document> readContent(const QByteArray& bytes, const QString& suffix)
{
    if (suffix == QLatin1String("drav"))
        return readDocumentJson(bytes);
    if (suffix == QLatin1String("rxn"))
        return documentFromRxn(QString::fromUtf8(bytes));
    if (suffix == QLatin1String("png") || suffix == QLatin1String("svg"))
        return readEmbeddedDocument(bytes);
    if (suffix == QLatin1String("cdxml") || suffix == QLatin1String("cdx"))
        return documentFromCdxml(bytes);
    return readMolFile(QString::fromUtf8(bytes)).document;
}

// What `save` writes for the suffix: native JSON, an SD file of one record per structure, a
// reaction file when the drawing holds a reaction, else a MOL file.
QByteArray savedContent(const Document& doc, const QString& suffix)
{
    if (suffix == QLatin1String("drav"))
        return writeDocumentJson(doc);
    if (suffix == QLatin1String("sdf") && !doc.atoms.empty())
        return sdFileOf(doc);
    if (suffix == QLatin1String("rxn"))
        if (std::optional<QByteArray> reaction = rxnFileOf(doc))
            return *reaction;
    return QByteArray::fromStdString(molFileOf(doc));
}

} // namespace

std::optional<Document> openDocument(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (recordFormatForSuffix(suffix))
        return arrangeInGrid(readStructureRecords(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return readContent(file.readAll(), suffix);
}

bool saveDocument(const Document& doc, const QString& path)
{
    const QByteArray content = savedContent(doc, QFileInfo(path).suffix().toLower());
    // Unbuffered, so that the write reports what really reached the file: through Qt's
    // buffer a short write (disk full, file size limit) only shows at commit, and not always.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace dravone
