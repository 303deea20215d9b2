#include "model/components.h"

#include <numeric>
#include <utility>

namespace dravone {

std::vector<int> componentNumbers(const Document& doc)
{
    // Atoms joined by bonds are merged into sets whose root is their lowest atom index, so that a
    // structure's root comes before its other atoms and is numbered first. This needs no
    // neighbour lists (one allocation per atom), which cost more than the rest.
    std::vector<int> root(doc.atoms.size());
    std::iota(root.begin(), root.end(), 0);
    const auto find = [&root](int atom) {
        while (root[atom] != atom) {
            root[atom] = root[root[atom]];
            atom = root[atom];
        }
        return atom;
    };
    for (const Bond& bond : doc.bonds) {
        int a = find(bond.a), b = find(bond.b);
        if (a == b)
            continue;
        if (b < a)
            std::swap(a, b);
        root[b] = a;
    }
    std::vector<int> number(doc.atoms.size(), -1);
    int next = 0;
    for (std::size_t atom = 0; atom < doc.atoms.size(); ++atom) {
        const int first = find(static_cast<int>(atom));
        number[atom] = first == static_cast<int>(atom) ? next++ : number[std::size_t(first)];
    }
    return number;
}

} // namespace dravone
