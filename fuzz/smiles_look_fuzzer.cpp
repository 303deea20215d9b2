// The bounds a look at SMILES text gives against what RDKit reads from the same text without
// sanitising: a SMILES the look clears must have no more atoms, and no more atoms of atomic
// number 0, than the look counted, or the reader would skip the limits for it.
#include "fuzz_support.h"

#include "chem/smiles_look.h"

#include <GraphMol/RWMol.h>
#include <GraphMol/SmilesParse/SmilesParse.h>

#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find('\0') != std::string::npos)
        return 0;
    const dravone::SmilesLook look = dravone::lookAtSmiles(text);
    if (!dravone::certainlyWithinLimits(look))
        return 0;
    RDKit::SmilesParserParams raw;
    raw.sanitize = false;
    raw.removeHs = false;
    std::unique_ptr<RDKit::RWMol> mol;
    try {
        mol.reset(RDKit::SmilesToMol(text, raw));
    } catch (...) {
        return 0;
    }
    if (!mol)
        return 0;
    std::int64_t dummies = 0;
    for (const RDKit::Atom* atom : mol->atoms())
        dummies += atom->getAtomicNum() == 0;
    if (std::int64_t(mol->getNumAtoms()) > look.atoms || dummies > look.possibleDummies)
        std::abort();
    return 0;
}
