#include "chem/plain_hydrogens.h"

#include "chem/projections.h"
#include "model/graph.h"

#include <algorithm>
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
    return bond.order == 1 && bond.stereo == BondStereo::None && !bond.dative && !bond.query;
}

// Whether the atom's drawn hydrogens may come off: see withPlainHydrogensTakenOff.
bool takesItsHydrogensOff(const Document& doc, const Atom& atom, const std::vector<int>& bonds)
{
    const std::optional<int> allowed = onlyValence(atom.z);
    if (!allowed || atom.charge != 0 || atom.radicals != 0 || atom.hydrogens || !atom.label.isEmpty())
        return false;
    int valence = 0;
    for (int b : bonds) {
        const Bond& bond = doc.bonds[std::size_t(b)];
        if (bond.dative || bond.query || bond.order < 1 || bond.order > 3)
            return false;
        valence += bond.order;
    }
    return valence <= *allowed;
}

// Whether the bond joins atoms that a path of at most `steps` other bonds also joins: a double
// bond in a ring of at most seven atoms has no configuration of its own.
bool inRingOfAtMost(const Document& doc, const std::vector<std::vector<int>>& bondsAt, int bond, int steps)
{
    const int from = doc.bonds[std::size_t(bond)].a;
    const int to = doc.bonds[std::size_t(bond)].b;
    std::vector<int> frontier{from};
    std::vector<int> reached{from};
    for (int step = 0; step < steps && !frontier.empty(); ++step) {
        std::vector<int> next;
        for (int atom : frontier) {
            for (int b : bondsAt[std::size_t(atom)]) {
                if (b == bond)
                    continue;
                const Bond& other = doc.bonds[std::size_t(b)];
                const int neighbour = other.a == atom ? other.b : other.a;
                if (neighbour == to)
                    return true;
                if (std::find(reached.begin(), reached.end(), neighbour) == reached.end()) {
                    reached.push_back(neighbour);
                    next.push_back(neighbour);
                }
            }
        }
        frontier = std::move(next);
    }
    return false;
}

// Whether the drawing may state any configuration: a stereo bond (wedge, hash, wavy, bold...),
// a double bond of a stored or open configuration, or one that the places of its neighbours may
// give a configuration (both ends with another neighbour, in no ring of seven atoms or fewer).
// RDKit's perception of such a drawing ranks its atoms, and a ranking with the hydrogens as atoms
// may tell apart neighbours that one with them as counts does not (a chelate's N+ centres): only
// a drawing that can state none has its hydrogens taken off.
bool mayStateConfiguration(const Document& doc, const std::vector<std::vector<int>>& bondsAt)
{
    for (std::size_t b = 0; b < doc.bonds.size(); ++b) {
        const Bond& bond = doc.bonds[b];
        if (bond.stereo != BondStereo::None)
            return true;
        if (bond.order != 2)
            continue;
        if (bond.config != DoubleBondConfig::Drawn)
            return true;
        if (bondsAt[std::size_t(bond.a)].size() >= 2 && bondsAt[std::size_t(bond.b)].size() >= 2 &&
            !inRingOfAtMost(doc, bondsAt, int(b), 6))
            return true;
    }
    return false;
}

} // namespace

std::optional<Document> withPlainHydrogensTakenOff(const Document& doc)
{
    // Most drawings hold no hydrogen atom: they cost one look at each atom, no lists.
    if (std::none_of(doc.atoms.begin(), doc.atoms.end(), isPlainHydrogen))
        return std::nullopt;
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
    if (hydrogens.empty() || mayStateConfiguration(doc, bondsAt) || normalizeProjections(doc))
        return std::nullopt;
    Document taken = doc;
    removeAtoms(taken, hydrogens);
    return taken;
}

} // namespace dravone
