// Binary CDX pages on arbitrary bytes after the magic, so that every input reaches the tagged
// object reader.
#include "fuzz_support.h"

#include "formats/cdxml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray("VjCD0100\x04\x03\x02\x01", 12) + QByteArray(16, '\0') +
                             dravone::fuzz::bytesOf(data, size);
    dravone::fuzz::checkDocument(dravone::documentFromCdxml(bytes));
    return 0;
}
