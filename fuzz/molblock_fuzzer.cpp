// MOL block to drawing on arbitrary text: the chemistry reading alone, then the file reading
// with labels, R-group definitions and S-groups, and the MOL text written back from it.
#include "fuzz_support.h"

#include "chem/molecule_to_document.h"
#include "formats/mol_reading.h"
#include "formats/mol_writing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    dravone::fuzz::checkDocument(dravone::documentFromMolBlock(text));
    const dravone::MolReading reading = dravone::readMolFile(QString::fromUtf8(dravone::fuzz::bytesOf(data, size)));
    dravone::fuzz::checkDocument(reading.document);
    if (reading.document)
        dravone::molFileOf(*reading.document);
    return 0;
}
