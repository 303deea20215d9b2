// SMILES (and reaction SMILES) to drawing on arbitrary text.
#include "fuzz_support.h"

#include "chem/molecule_to_document.h"
#include "formats/reaction_smiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096) // layout cost grows with the molecule; long inputs add nothing new
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    dravone::fuzz::checkDocument(dravone::isReactionSmiles(text) ? dravone::documentFromReactionSmiles(text)
                                                                 : dravone::documentFromSmiles(text));
    return 0;
}
