#include "chem/plain_hydrogens.h"

#include "chem/projections.h"
#include "model/graph.h"

#include <optional>
#include <vector>

namespace dravone {

namespace {

// The one valence of each element whose hydrogens may come off: every hydrogen such an atom
// holds, drawn or not, comes from it.
std::optional<int> onlyValence(int z)
{
    switch (z) {
    case 6: return 4;
    case 7: return 3;
    case 8: return 2;
    default: return std::nullopt;
    }
}

bool isPlainHydrogen(const Atom& atom)
{
    return atom.z == 1 && atom.isotope == 0 && atom.charge == 0 && atom.radicals == 0 && atom.map == 0 &&
           atom.label.isEmpty() && !atom.hydrogens;
}

bool isPlainSingle(const Bond& bond)
{
    return bond.order == 1 && bond.stereo == BondStereo::None && !bond.dative;
}

// Whether the atom's drawn hydrogens may come off: see withPlainHydrogensTakenOff.
bool takesItsHydrogensOff(const Document& doc, const Atom& atom, const std::vector<int>& bonds)
{
    const std::optional<int> allowed = onlyValence(atom.z);
    if (!allowed || atom.charge != 0 || atom.radicals != 0 || atom.hydrogens || !atom.label.isEmpty())
        return false;
    int valence = 0;
    bool doubleBond = false;
    for (int b : bonds) {
        const Bond& bond = doc.bonds[std::size_t(b)];
        if (bond.stereo != BondStereo::None || bond.dative || bond.order < 1 || bond.order > 3)
            return false;
        if (bond.order == 2 && bond.config != DoubleBondConfig::Drawn)
            return false;
        doubleBond = doubleBond || bond.order == 2;
        valence += bond.order;
    }
    return valence <= *allowed && !(doubleBond && bonds.size() <= 2);
}

} // namespace

std::optional<Document> withPlainHydrogensTakenOff(const Document& doc)
{
    std::vector<std::vector<int>> bondsAt(doc.atoms.size());
    for (std::size_t b = 0; b < doc.bonds.size(); ++b) {
        bondsAt[std::size_t(doc.bonds[b].a)].push_back(int(b));
        bondsAt[std::size_t(doc.bonds[b].b)].push_back(int(b));
    }
    std::vector<int> hydrogens;
    for (std::size_t i = 0; i < doc.atoms.size(); ++i) {
        if (!isPlainHydrogen(doc.atoms[i]) || bondsAt[i].size() != 1)
            continue;
        const Bond& bond = doc.bonds[std::size_t(bondsAt[i].front())];
        const auto holder = std::size_t(bond.a == int(i) ? bond.b : bond.a);
        if (isPlainSingle(bond) && holder != i && takesItsHydrogensOff(doc, doc.atoms[holder], bondsAt[holder]))
            hydrogens.push_back(int(i));
    }
    if (hydrogens.empty() || normalizeProjections(doc))
        return std::nullopt;
    Document taken = doc;
    removeAtoms(taken, hydrogens);
    return taken;
}

} // namespace dravone
