// MOL block to drawing on arbitrary text.
#include "fuzz_support.h"

#include "chem/molecule_to_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    dravone::fuzz::checkDocument(dravone::documentFromMolBlock(text));
    return 0;
}
