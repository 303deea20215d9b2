// The document carried by an SVG or PNG picture, on arbitrary bytes.
#include "fuzz_support.h"

#include "io/embedded.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    dravone::fuzz::checkDocument(dravone::readEmbeddedDocument(dravone::fuzz::bytesOf(data, size)));
    return 0;
}
