// CDXML documents on arbitrary bytes.
#include "fuzz_support.h"

#include "formats/cdxml.h"

// Passes the raw bytes to the CDXML reader and checks any document it returns.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    dravone::fuzz::checkDocument(dravone::documentFromCdxml(dravone::fuzz::bytesOf(data, size)));
    return 0;
}
