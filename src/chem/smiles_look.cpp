#include "chem/smiles_look.h"

#include "chem/kekule_guard.h"
#include "chem/structure_limits.h"

namespace dravone {

SmilesLook lookAtSmiles(std::string_view smiles)
{
    SmilesLook look;
    bool inBracket = false;
    bool bracketDummy = false; // the current bracket atom was counted as a possible dummy
    for (const char c : smiles) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (c == '[') {
            ++look.atoms;
            inBracket = true;
            bracketDummy = false;
        } else if (c == ']') {
            inBracket = false;
        } else if (c == '|') {
            look.extensions = true;
        } else if (inBracket) {
            if ((c == '*' || c == '#') && !bracketDummy) {
                ++look.possibleDummies;
                bracketDummy = true;
            }
        } else if (letter) {
            ++look.atoms;
        } else if (c == '*') {
            ++look.atoms;
            ++look.possibleDummies;
        }
    }
    return look;
}

bool certainlyWithinLimits(const SmilesLook& look)
{
    // The perception work of n atoms is at most n x (n - 1)^2, reached by a chain; a piece
    // laid out has at most n atoms, and the sum of the cubes of pieces is at most n^3.
    const std::int64_t n = look.atoms;
    return !look.extensions && n <= kMaxStructureAtoms && n <= kMaxLaidOutAtoms &&
           n * (n - 1) * (n - 1) <= kMaxPerceptionWork &&
           look.possibleDummies <= std::int64_t(kMaxAromaticRingDummies);
}

} // namespace dravone
