/*
 * Answers questions about a document's bonds and edits its atom and bond lists so that stored atom
 * indices keep pointing at the right atoms. incidentBonds, bondBetween and neighbours first ask
 * scopedIncidence, which walks the calling thread's chain of live scopes, and scan doc.bonds when
 * it returns null; both routes give ascending bond order. Scopes link themselves into that chain
 * when built, so they must end in the reverse order. removeAtoms renumbers through one old-to-new
 * map, while append shifts the incoming indices by the atom count.
 */
#include "model/graph.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dravone {

namespace {

// Head of the thread's chain of live scopes, linked through outer_; null when there is none.
thread_local const IncidenceScope* innermostScope = nullptr;

} // namespace

IncidenceScope::IncidenceScope(const Document& doc)
    : doc_(&doc), outer_(innermostScope)
{
    // Inside a scope of the same document, which cannot have changed since, this one keeps no
    // lists of its own: lookups pass over it to that scope's.
    bool enclosed = false;
    // Documents are compared by address, so an equal copy gets lists of its own.
    for (const IncidenceScope* scope = outer_; scope && !enclosed; scope = scope->outer_)
        enclosed = scope->doc_ == &doc;
    if (!enclosed) {
        bonds_.resize(doc.atoms.size());
        for (std::size_t i = 0; i < doc.bonds.size(); ++i) {
            const Bond& bond = doc.bonds[i];
            bonds_[bond.a].push_back(static_cast<int>(i));
            // A bond from an atom to itself is listed once, as the scan in incidentBonds would
            // find it.
            if (bond.b != bond.a)
                bonds_[bond.b].push_back(static_cast<int>(i));
        }
    }
    // Linked in last: if building the lists throws, the chain is still as it was.
    innermostScope = this;
}

IncidenceScope::~IncidenceScope()
{
    // Right only if this scope is the innermost one, hence the need for strict nesting.
    innermostScope = outer_;
}

// The atom's bond list of the innermost scope built for this document, or null.
const std::vector<int>* scopedIncidence(const Document& doc, int atom)
{
    // The size test also passes over a nested scope that kept no lists, whose bonds_ is empty, and
    // goes on to the outer scope that has them.
    for (const IncidenceScope* scope = innermostScope; scope; scope = scope->outer_)
        if (scope->doc_ == &doc && static_cast<std::size_t>(atom) < scope->bonds_.size())
            return &scope->bonds_[atom];
    return nullptr;
}

std::vector<int> incidentBonds(const Document& doc, int atom)
{
    if (const std::vector<int>* scoped = scopedIncidence(doc, atom))
        return *scoped;
    std::vector<int> result;
    for (std::size_t i = 0; i < doc.bonds.size(); ++i)
        if (doc.bonds[i].a == atom || doc.bonds[i].b == atom)
            result.push_back(static_cast<int>(i));
    return result;
}

int addAtom(Document& doc, double x, double y, std::int32_t z)
{
    Atom atom;
    atom.x = x;
    atom.y = y;
    atom.z = z;
    doc.atoms.push_back(atom);
    return static_cast<int>(doc.atoms.size()) - 1;
}

void addBond(Document& doc, int a, int b, int order, BondStereo stereo)
{
    // The first bond between two atoms stands: a later call with another order or stereo changes
    // nothing.
    if (a == b || bondBetween(doc, a, b) >= 0)
        return;
    Bond bond;
    bond.a = a;
    bond.b = b;
    bond.order = order;
    bond.stereo = stereo;
    doc.bonds.push_back(bond);
}

int bondBetween(const Document& doc, int first, int second)
{
    // A bond joining the two is in both atoms' lists, so the list of `first` is enough, and its
    // order gives the same lowest index as the scan below.
    if (const std::vector<int>* scoped = scopedIncidence(doc, first)) {
        for (int i : *scoped) {
            const Bond& bond = doc.bonds[i];
            if ((bond.a == first && bond.b == second) || (bond.a == second && bond.b == first))
                return i;
        }
        return -1;
    }
    for (std::size_t i = 0; i < doc.bonds.size(); ++i) {
        const Bond& bond = doc.bonds[i];
        if ((bond.a == first && bond.b == second) || (bond.a == second && bond.b == first))
            return static_cast<int>(i);
    }
    return -1;
}

std::vector<std::vector<int>> adjacencyLists(const Document& doc)
{
    // Each list is sized once from the atom's count of bonds rather than grown bond by bond.
    std::vector<int> degree(doc.atoms.size(), 0);
    for (const Bond& bond : doc.bonds) {
        ++degree[bond.a];
        ++degree[bond.b];
    }
    std::vector<std::vector<int>> result(doc.atoms.size());
    for (std::size_t atom = 0; atom < result.size(); ++atom)
        result[atom].reserve(degree[atom]);
    for (const Bond& bond : doc.bonds) {
        result[bond.a].push_back(bond.b);
        result[bond.b].push_back(bond.a);
    }
    return result;
}

std::vector<int> neighbours(const Document& doc, int atom)
{
    std::vector<int> result;
    if (const std::vector<int>* scoped = scopedIncidence(doc, atom)) {
        result.reserve(scoped->size());
        for (int i : *scoped)
            result.push_back(doc.bonds[i].a == atom ? doc.bonds[i].b : doc.bonds[i].a);
        return result;
    }
    for (const Bond& bond : doc.bonds) {
        if (bond.a == atom)
            result.push_back(bond.b);
        else if (bond.b == atom)
            result.push_back(bond.a);
    }
    return result;
}

QPointF freeDirection(const Document& doc, int atom)
{
    const std::vector<int> around = neighbours(doc, atom);
    if (around.empty())
        return {0.0, -1.0};
    const Atom& centre = doc.atoms[atom];
    std::vector<double> angles;
    angles.reserve(around.size());
    for (int n : around)
        angles.push_back(std::atan2(doc.atoms[n].y - centre.y, doc.atoms[n].x - centre.x));
    // Once sorted, each angle and the next one bound a gap with no bond in it.
    std::sort(angles.begin(), angles.end());

    double bestWidth = -1.0;
    double bestMiddle = 0.0;
    for (std::size_t i = 0; i < angles.size(); ++i) {
        const double start = angles[i];
        // The last gap wraps round to the first angle plus a full turn. Bonds at 0 and 120 degrees
        // leave gaps of 120 and 240; the second runs from 120 to 360, so the result points to 240.
        // A single bond gives a gap of a full turn, whose middle is straight opposite.
        const double end = i + 1 < angles.size() ? angles[i + 1] : angles[0] + 2.0 * std::numbers::pi;
        const double width = end - start;
        // The margin keeps rounding from choosing between equal gaps: the one with the smallest
        // starting angle wins.
        if (width > bestWidth + 1e-6) {
            bestWidth = width;
            bestMiddle = (start + end) / 2.0;
        }
    }
    return {std::cos(bestMiddle), std::sin(bestMiddle)};
}

namespace {

// Rewrites indices through the map; false when any of them was removed.
bool remapAll(std::vector<std::int32_t>& indices, const std::vector<int>& map)
{
    // Works in place, so a list that fails may already be partly rewritten and must be dropped by
    // the caller.
    for (std::int32_t& index : indices) {
        if (map[index] < 0)
            return false;
        index = map[index];
    }
    return true;
}

} // namespace

void removeAtoms(Document& doc, const std::vector<int>& atoms)
{
    // Holds -1 for a removed atom and, after the loop below, the new index for a kept one.
    // Removing atom 1 of four gives 0, -1, 1, 2.
    std::vector<int> map(doc.atoms.size(), 0);
    for (int index : atoms)
        map[index] = -1;
    std::vector<Atom> kept;
    kept.reserve(doc.atoms.size());
    for (std::size_t i = 0; i < doc.atoms.size(); ++i) {
        if (map[i] < 0)
            continue;
        map[i] = static_cast<int>(kept.size());
        kept.push_back(std::move(doc.atoms[i]));
    }
    doc.atoms = std::move(kept);

    // Bonds at removed atoms go first; otherwise the renumbering would store -1 as a bond end.
    std::erase_if(doc.bonds, [&](const Bond& bond) { return map[bond.a] < 0 || map[bond.b] < 0; });
    for (Bond& bond : doc.bonds) {
        bond.a = map[bond.a];
        bond.b = map[bond.b];
    }

    std::erase_if(doc.fills, [&](Fill& fill) { return !remapAll(fill.atoms, map); });

    for (Bracket& bracket : doc.brackets) {
        // With the removed atoms taken out first, remapAll cannot fail and its result needs no
        // test. Under the map 0, -1, 1, 2 a bracket over 0, 1, 3 becomes 0, 2.
        std::erase_if(bracket.atoms, [&](std::int32_t index) { return map[index] < 0; });
        remapAll(bracket.atoms, map);
    }
    std::erase_if(doc.brackets, [](const Bracket& bracket) { return bracket.atoms.empty(); });

    std::erase_if(doc.aromaticCircleOverrides,
                  [&](std::vector<std::int32_t>& ring) { return !remapAll(ring, map); });
}

void append(Document& doc, Document other, double dx, double dy)
{
    // Taken before any atom is added, as it is the offset for every incoming index: with 5 atoms
    // here, incoming atom 2 becomes 7.
    const auto n = static_cast<std::int32_t>(doc.atoms.size());
    auto shifted = [n](std::vector<std::int32_t> indices) {
        for (std::int32_t& index : indices)
            index += n;
        return indices;
    };
    // No exact reserve here: callers append many documents in a row (SD files, grids), and an
    // exact reserve per call would reallocate every time, making the whole loop quadratic.
    for (Atom& atom : other.atoms) {
        atom.x += dx;
        atom.y += dy;
        doc.atoms.push_back(std::move(atom));
    }
    for (Bond& bond : other.bonds) {
        bond.a += n;
        bond.b += n;
        doc.bonds.push_back(bond);
    }
    for (Arrow& arrow : other.arrows) {
        // Both ends move by the same amount, so the arrow keeps its length and direction, and its
        // bend needs no change.
        arrow.x1 += dx;
        arrow.y1 += dy;
        arrow.x2 += dx;
        arrow.y2 += dy;
        doc.arrows.push_back(arrow);
    }
    for (TextNote& text : other.texts) {
        text.x += dx;
        text.y += dy;
        doc.texts.push_back(std::move(text));
    }
    for (const Fill& fill : other.fills)
        doc.fills.push_back({shifted(fill.atoms), fill.color});
    for (Bracket& bracket : other.brackets) {
        bracket.atoms = shifted(bracket.atoms);
        doc.brackets.push_back(std::move(bracket));
    }
    for (const auto& ring : other.aromaticCircleOverrides)
        doc.aromaticCircleOverrides.push_back(shifted(ring));
}

} // namespace dravone
