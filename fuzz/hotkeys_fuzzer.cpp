// The hotkey engine: a key string typed at a hotspot of a small starting drawing. The first
// byte picks the drawing, the next two the hotspot, the rest are the keys.
#include "fuzz_support.h"

#include "chem/molecule_to_document.h"
#include "edit/hotkeys.h"

#include <array>

namespace {

const std::vector<dravone::Document>& startingDrawings()
{
    static const std::vector<dravone::Document> drawings = [] {
        std::vector<dravone::Document> result{dravone::Document()};
        for (const char* smiles : {"C", "CCO", "c1ccccc1", "CC(=O)N", "C#CC=C", "C[C@H](N)C(=O)O", "C1CC1C2CCCCC2"})
            result.push_back(*dravone::documentFromSmiles(smiles));
        return result;
    }();
    return drawings;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3 || size > 3 + 512)
        return 0;
    const auto& drawings = startingDrawings();
    dravone::Document doc = drawings[data[0] % drawings.size()];
    dravone::Hotspot hotspot;
    const bool onBond = data[1] & 0x80;
    if (onBond && !doc.bonds.empty())
        hotspot.bond = data[2] % doc.bonds.size();
    else if (!doc.atoms.empty())
        hotspot.atom = data[2] % doc.atoms.size();
    else
        return 0;
    const QString keys = QString::fromLatin1(reinterpret_cast<const char*>(data + 3), static_cast<qsizetype>(size - 3));
    dravone::typeHotkeys(doc, hotspot, keys);
    dravone::fuzz::checkDocument(doc);
    return 0;
}
