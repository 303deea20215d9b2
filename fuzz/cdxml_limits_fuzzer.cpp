// The raw-byte CDXML check against Qt's XML reader: wherever Qt reads a document without error,
// the check's depth is never less than the depth Qt sees, so no parser can find nesting the
// check missed. The check must also finish on any bytes.
#include "fuzz_support.h"

#include "formats/cdxml_graphics.h"
#include "formats/cdxml_limits.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = dravone::fuzz::bytesOf(data, size);
    // Any bytes: the check reaches the end (a hang or a crash is what the fuzzer reports).
    static_cast<void>(dravone::cdxmlRefusal(bytes, dravone::kMaxCdxmlDepth, 10000));
    // Qt expands the entities a document type declares, which may hold elements; RDKit's
    // reader does not, and the check counts only the elements written out.
    if (bytes.contains("<!DOCTYPE"))
        return 0;
    QXmlStreamReader reader(bytes);
    int depth = 0;
    int deepest = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement)
            deepest = std::max(deepest, ++depth);
        else if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    if (reader.hasError() || deepest == 0)
        return 0;
    // Refused at one level less than Qt's depth, accepted at Qt's depth.
    if (!dravone::cdxmlRefusal(bytes, deepest - 1, 1 << 30) || dravone::cdxmlRefusal(bytes, deepest, 1 << 30))
        std::abort();
    return 0;
}
