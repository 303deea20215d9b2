#include "io/open_save.h"

#include "chem/identifiers.h"
#include "chem/molecule_to_document.h"
#include "formats/arrangement.h"
#include "formats/cdxml.h"
#include "formats/cdxml_limits.h"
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
    if (suffix == QLatin1String("rxn"))
        return orReason(documentFromRxn(QString::fromUtf8(bytes)), "not a reaction file this reader can use");
    if (suffix == QLatin1String("png") || suffix == QLatin1String("svg"))
        return orReason(readEmbeddedDocument(bytes), "the picture carries no document");
    if (suffix == QLatin1String("cdxml") || suffix == QLatin1String("cdx")) {
        if (std::optional<std::string> refusal = cdxmlRefusal(bytes, kMaxCdxmlDepth, kMaxStructureAtoms))
            return ReadResult<Document>::refused(*refusal);
        return orReason(documentFromCdxml(bytes), "no structure this reader can use");
    }
    return readMolBlock(bytes.toStdString());
}

} // namespace

ReadResult<Document> readDocumentFile(const QString& path)
{
    FileRead file = readWholeFile(path);
    if (!file.bytes)
        return ReadResult<Document>::refused(file.reason.toStdString());
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (const std::optional<RecordFormat> format = recordFormatForSuffix(suffix)) {
        std::vector<std::optional<Document>> records = structureRecordsOf(*file.bytes, *format);
        return orReason(arrangeInGrid(records), "no record could be read");
    }
    return readContent(*file.bytes, suffix);
}

std::optional<Document> openDocument(const QString& path)
{
    return readDocumentFile(path).value;
}

std::optional<QString> writeDocumentFile(const Document& doc, const QString& path)
{
    const QByteArray content = path.endsWith(QLatin1String(".drav"), Qt::CaseInsensitive)
                                   ? writeDocumentJson(doc)
                                   : QByteArray::fromStdString(molBlockOf(doc, false));
    return writeWholeFile(path, content);
}

bool saveDocument(const Document& doc, const QString& path)
{
    return !writeDocumentFile(doc, path);
}

} // namespace dravone
