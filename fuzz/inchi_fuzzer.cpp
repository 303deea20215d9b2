// InChI to drawing on arbitrary text: the InChI library's own parser sees whatever passes our
// checks, so this target reaches it far more often than the record-file target does.
#include "fuzz_support.h"

#include "chem/document_from_inchi.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096) // the library keeps at most 1,023 atoms; longer text adds nothing new
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    dravone::fuzz::checkDocument(dravone::documentFromInchi(text));
    return 0;
}
