/*
 * Starts Qt once per process and judges the documents the targets obtain. A document's invariants
 * are tested first, then it is written, read back and written again; the first failure prints its
 * detail to stderr and aborts.
 */
#include "fuzz_support.h"

#include "chem/quiet.h"
#include "io/native_json.h"
#include "model/invariants.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

namespace dravone::fuzz {

namespace {

void discard(QtMsgType, const QMessageLogContext&, const QString&) {}

[[noreturn]] void fail(const char* what, const QByteArray& detail)
{
    std::fprintf(stderr, "fuzz check failed: %s\n%s\n", what, detail.left(4000).constData());
    std::abort();
}

} // namespace

void startQt()
{
    // QGuiApplication keeps references to argc and argv, so they must outlive this function.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    // Must be set before the application is constructed, because Qt chooses its platform plugin
    // then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(discard);
    new QGuiApplication(argc, argv); // lives for the whole run
    silenceRdkitLogs();
}

void checkDocument(const Document& doc)
{
    const QString problem = invariantViolation(doc);
    if (!problem.isEmpty())
        fail("invariant broken", problem.toUtf8());
    const QByteArray written = writeDocumentJson(doc);
    const std::optional<Document> reread = readDocumentJson(written);
    if (!reread)
        fail("written document refused by the reader", written);
    if (writeDocumentJson(*reread) != written)
        fail("write, read, write changed the text", written);
}

void checkDocument(const std::optional<Document>& doc)
{
    // An empty result passes: refusing malformed input is a valid outcome.
    if (doc)
        checkDocument(*doc);
}

QByteArray bytesOf(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

} // namespace dravone::fuzz

// Every target starts the same way: the GUI application first, then the inputs.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    dravone::fuzz::startQt();
    return 0;
}
