/*
 * Measures how costly a molecular graph would be to perceive or to lay out, and words a refusal
 * when a limit is passed. Perception cost comes from breadth-first sweeps over an adjacency list
 * built from plain index pairs, so a drawing and an RDKit molecule share one calculation. Layout
 * cost comes instead from grouping bonded atoms into pieces and counting those that are not
 * hydrogen. The refusals return nothing when the input is within the limits, and otherwise a
 * message with the number found and the limit.
 */
#include "chem/structure_limits.h"

#include "model/read_result.h"

#include <GraphMol/ROMol.h>

#include <algorithm>
#include <cmath>

namespace dravone {

namespace {

// Breadth-first distances from `start` inside its piece; returns the farthest atom and its
// distance. `seen` marks every atom reached.
std::pair<int, int> farthest(const std::vector<std::vector<int>>& adjacency, int start,
                             std::vector<int>& distance, std::vector<int>& queue)
{
    // The caller's queue is emptied and reused, while `distance` must still hold -1 throughout the
    // piece of `start`, or the sweep would stop short at atoms already marked.
    queue.clear();
    queue.push_back(start);
    distance[static_cast<std::size_t>(start)] = 0;
    std::pair<int, int> best{start, 0};
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int atom = queue[head];
        const int next = distance[static_cast<std::size_t>(atom)] + 1;
        for (int neighbour : adjacency[static_cast<std::size_t>(atom)]) {
            int& d = distance[static_cast<std::size_t>(neighbour)];
            // A distance already set means the atom was reached by a path at least as short, which
            // also ends the walk round rings.
            if (d >= 0)
                continue;
            d = next;
            queue.push_back(neighbour);
            if (next > best.second)
                best = {neighbour, next};
        }
    }
    return best;
}

std::vector<std::pair<int, int>> bondPairs(const RDKit::ROMol& mol)
{
    std::vector<std::pair<int, int>> pairs;
    pairs.reserve(mol.getNumBonds());
    for (const RDKit::Bond* bond : mol.bonds())
        pairs.emplace_back(static_cast<int>(bond->getBeginAtomIdx()), static_cast<int>(bond->getEndAtomIdx()));
    return pairs;
}

} // namespace

std::int64_t perceptionWork(std::size_t atoms, const std::vector<std::pair<int, int>>& bonds)
{
    std::vector<std::vector<int>> adjacency(atoms);
    for (const auto& [a, b] : bonds) {
        // A bond naming an atom outside the graph is skipped, as it would index past the adjacency
        // list.
        if (a < 0 || b < 0 || std::size_t(a) >= atoms || std::size_t(b) >= atoms)
            continue;
        adjacency[std::size_t(a)].push_back(b);
        adjacency[std::size_t(b)].push_back(a);
    }
    // Each sweep has its own distances: the first also marks which pieces are done, and the second
    // must find its piece still at -1.
    std::vector<int> firstSweep(atoms, -1);
    std::vector<int> secondSweep(atoms, -1);
    std::vector<int> queue;
    std::int64_t longest = 0;
    for (std::size_t start = 0; start < atoms; ++start) {
        if (firstSweep[start] >= 0)
            continue;
        // The farthest atom from any start in a tree is one end of a longest path, so sweeping
        // again from it measures that path.
        const int end = farthest(adjacency, static_cast<int>(start), firstSweep, queue).first;
        longest = std::max<std::int64_t>(longest, farthest(adjacency, end, secondSweep, queue).second);
    }
    // A chain of 1,000 atoms has a longest path of 999 bonds, giving 1,000 x 999 x 999 =
    // 998,001,000; atoms without bonds give 0.
    return static_cast<std::int64_t>(atoms) * longest * longest;
}

std::optional<std::string> perceptionRefusal(std::size_t atoms,
                                             const std::vector<std::pair<int, int>>& bonds)
{
    const std::int64_t work = perceptionWork(atoms, bonds);
    if (work > kMaxPerceptionWork)
        return "structure too long to perceive: atoms x (longest chain)^2 is " + groupedNumber(work) +
               ", at most " + groupedNumber(kMaxPerceptionWork);
    return std::nullopt;
}

std::optional<std::string> perceptionRefusal(const Document& doc)
{
    std::vector<std::pair<int, int>> pairs;
    pairs.reserve(doc.bonds.size());
    for (const Bond& bond : doc.bonds)
        pairs.emplace_back(bond.a, bond.b);
    return perceptionRefusal(doc.atoms.size(), pairs);
}

std::optional<std::string> structureRefusal(const RDKit::ROMol& mol)
{
    // Checked before the sweeps, so that an oversized molecule is refused on its atom count alone.
    if (static_cast<std::int64_t>(mol.getNumAtoms()) > kMaxStructureAtoms)
        return "structure too large: " + groupedNumber(mol.getNumAtoms()) + " atoms, at most " +
               groupedNumber(kMaxStructureAtoms);
    return perceptionRefusal(mol.getNumAtoms(), bondPairs(mol));
}

std::optional<std::string> layoutRefusal(const RDKit::ROMol& mol)
{
    // Atoms other than hydrogen of each piece, by union of bonded atoms.
    const std::size_t atoms = mol.getNumAtoms();
    std::vector<std::size_t> parent(atoms);
    for (std::size_t i = 0; i < atoms; ++i)
        parent[i] = i;
    const auto find = [&](std::size_t a) {
        // Each step points an atom at its grandparent, which keeps later searches short.
        while (parent[a] != a)
            a = parent[a] = parent[parent[a]];
        return a;
    };
    for (const RDKit::Bond* bond : mol.bonds())
        parent[find(bond->getBeginAtomIdx())] = find(bond->getEndAtomIdx());
    // Counts gather at each piece's root; the other entries stay 0 and add nothing to the maximum
    // or the sum.
    std::vector<std::int64_t> heavy(atoms, 0);
    for (const RDKit::Atom* atom : mol.atoms()) {
        if (atom->getAtomicNum() != 1)
            ++heavy[find(atom->getIdx())];
    }
    std::int64_t largest = 0;
    double work = 0.0; // the sum of the cubes, in doubles: 10,000 cubed fits easily
    for (const std::int64_t count : heavy) {
        largest = std::max(largest, count);
        work += double(count) * double(count) * double(count);
    }
    if (largest > kMaxLaidOutAtoms)
        return "structure too large to lay out: " + groupedNumber(largest) +
               " atoms other than hydrogen in one piece, at most " + groupedNumber(kMaxLaidOutAtoms);
    // Two pieces of 1,200 each pass the check above, but their cubes sum to 3.456 x 10^9 against
    // 3.375 x 10^9, so they are refused as the work of one piece of 1,512.
    const double limit = double(kMaxLaidOutAtoms) * kMaxLaidOutAtoms * kMaxLaidOutAtoms;
    if (work > limit)
        return "structure too large to lay out: its pieces take the work of one piece of " +
               groupedNumber(std::llround(std::cbrt(work))) + " atoms other than hydrogen, at most " +
               groupedNumber(kMaxLaidOutAtoms);
    return std::nullopt;
}

} // namespace dravone
