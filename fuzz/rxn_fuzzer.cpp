// RXN reactions on arbitrary text.
#include "fuzz_support.h"

#include "formats/rxn.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Invalid UTF-8 becomes replacement characters here, so the reader still gets well-formed text
    // to parse.
    const QString text = QString::fromUtf8(dravone::fuzz::bytesOf(data, size));
    dravone::fuzz::checkDocument(dravone::documentFromRxn(text));
    return 0;
}
