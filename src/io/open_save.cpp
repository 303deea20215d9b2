#include "io/open_save.h"

#include "chem/structure_limits.h"
#include "formats/arrangement.h"
#include "formats/cdxml.h"
#include "formats/cdxml_graphics.h"
#include "formats/cdxml_limits.h"
#include "formats/mol_reading.h"
#include "formats/mol_writing.h"
#include "formats/records.h"
#include "formats/rxn.h"
#include "io/embedded.h"
#include "io/file_access.h"
#include "io/native_json.h"

#include <QFileInfo>

namespace dravone {

namespace {

ReadResult<Document> orReason(std::optional<Document> doc, const char* reason)
{
    if (doc)
        return {std::move(doc), {}};
    return ReadResult<Document>::refused(reason);
}

ReadResult<Document> readContent(const QByteArray& bytes, const QString& suffix)
{
    if (suffix == QLatin1String("drav"))
        return orReason(readDocumentJson(bytes), "not a native document");
    // `save` writes a drawing without a reaction as a MOL file whatever the suffix, so a .rxn
    // file that does not start as a reaction file is read as the MOL file it is.
    if (suffix == QLatin1String("rxn") && bytes.trimmed().startsWith("$RXN"))
        return orReason(documentFromRxn(QString::fromUtf8(bytes)), "not a reaction file this reader can use");
    if (suffix == QLatin1String("png") || suffix == QLatin1String("svg"))
        return orReason(readEmbeddedDocument(bytes), "the picture carries no document");
    if (suffix == QLatin1String("cdxml") || suffix == QLatin1String("cdx")) {
        if (std::optional<std::string> refusal = cdxmlRefusal(bytes, kMaxCdxmlDepth, kMaxStructureAtoms))
            return ReadResult<Document>::refused(*refusal);
        return orReason(documentFromCdxml(bytes), "no structure this reader can use");
    }
    MolReading reading = readMolFile(QString::fromUtf8(bytes));
    if (!reading.document)
        return ReadResult<Document>::refused(reading.error.toStdString());
    return {std::move(reading.document), {}};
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

ReadResult<Document> readDocumentFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (recordFormatForSuffix(suffix)) {
        // Records are streamed one at a time, so the file has no size limit of its own.
        if (const std::optional<QString> refusal = notRegularFile(path))
            return ReadResult<Document>::refused(refusal->toStdString());
        return orReason(arrangeInGrid(readStructureRecords(path)), "no record could be read");
    }
    FileRead file = readWholeFile(path);
    if (!file.bytes)
        return ReadResult<Document>::refused(file.reason.toStdString());
    return readContent(*file.bytes, suffix);
}

std::optional<Document> openDocument(const QString& path)
{
    return readDocumentFile(path).value;
}

std::optional<QString> writeDocumentFile(const Document& doc, const QString& path)
{
    return writeWholeFile(path, savedContent(doc, QFileInfo(path).suffix().toLower()));
}

bool saveDocument(const Document& doc, const QString& path)
{
    return !writeDocumentFile(doc, path);
}

} // namespace dravone
