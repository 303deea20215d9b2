// The native JSON reader on arbitrary bytes.
#include "fuzz_support.h"

#include "io/native_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    dravone::fuzz::checkDocument(dravone::readDocumentJson(dravone::fuzz::bytesOf(data, size)));
    return 0;
}
