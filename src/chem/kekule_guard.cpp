/*
 * Judges from the bare atom and bond lists whether kekulising a molecule could take too long. A
 * depth-first search marks the bonds on cycles, and a union of bonded atoms gives each atom a
 * fragment number. The two results are then joined per fragment: whether it holds anything
 * aromatic, and how many atoms of atomic number 0 are an end of a ring bond.
 */
#include "chem/kekule_guard.h"

#include <GraphMol/ROMol.h>

#include <algorithm>
#include <vector>

namespace dravone {

namespace {

// The bonds that lie on a cycle, found as the bonds that are not bridges (an iterative
// depth-first search, linear in the size of the molecule). RDKit's own ring perception would
// need the ring information that sanitising sets up.
std::vector<bool> ringBonds(const RDKit::ROMol& mol)
{
    const unsigned int atoms = mol.getNumAtoms();
    std::vector<bool> onCycle(mol.getNumBonds(), true);
    std::vector<int> order(atoms, -1);
    // The lowest visiting number reached from an atom or from those below it in the search, going
    // back by one bond that is not a tree bond.
    std::vector<int> low(atoms, 0);
    int counter = 0;
    struct Frame {
        unsigned int atom;
        int parentBond;
        std::vector<std::pair<unsigned int, unsigned int>> bonds; // bond index, other atom
        std::size_t next = 0;
    };
    for (unsigned int root = 0; root < atoms; ++root) {
        if (order[root] >= 0)
            continue;
        std::vector<Frame> stack;
        const auto enter = [&](unsigned int atom, int parentBond) {
            order[atom] = low[atom] = counter++;
            Frame frame{atom, parentBond, {}};
            for (const RDKit::Bond* bond : mol.atomBonds(mol.getAtomWithIdx(atom)))
                frame.bonds.emplace_back(bond->getIdx(), bond->getOtherAtomIdx(atom));
            stack.push_back(std::move(frame));
        };
        enter(root, -1);
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.next < top.bonds.size()) {
                // The other atom was noted on entry: RDKit finds a bond by index by walking
                // its bond list, which would make this search quadratic.
                const auto [bondIdx, other] = top.bonds[top.next++];
                // Only the bond used to arrive is skipped; following it back would make each tree
                // bond look like part of a cycle.
                if (int(bondIdx) == top.parentBond)
                    continue;
                // Entering an atom pushes a frame, which may move the stack's storage, so `top`
                // must not be used after that call.
                if (order[other] < 0)
                    enter(other, int(bondIdx));
                else
                    low[top.atom] = std::min(low[top.atom], order[other]);
                continue;
            }
            const Frame done = std::move(stack.back());
            stack.pop_back();
            if (stack.empty())
                continue;
            const unsigned int parent = stack.back().atom;
            low[parent] = std::min(low[parent], low[done.atom]);
            // Nothing below the bond reaches the parent or anything before it, so the bond is a
            // bridge. In a triangle visited 0, 1, 2, atom 2 sees atom 0 and low falls to 0 for
            // atoms 2 and 1: no bridge.
            if (low[done.atom] > order[parent])
                onCycle[unsigned(done.parentBond)] = false;
        }
    }
    return onCycle;
}

// Fragment index of every atom (connected components, by union of bonded atoms).
std::vector<unsigned int> fragments(const RDKit::ROMol& mol)
{
    std::vector<unsigned int> parent(mol.getNumAtoms());
    for (unsigned int i = 0; i < parent.size(); ++i)
        parent[i] = i;
    const auto find = [&](unsigned int a) {
        while (parent[a] != a)
            a = parent[a] = parent[parent[a]];
        return a;
    };
    for (const RDKit::Bond* bond : mol.bonds())
        parent[find(bond->getBeginAtomIdx())] = find(bond->getEndAtomIdx());
    // Points each atom straight at its root. The fragment number is thus the index of one of its
    // atoms, with gaps between numbers, which is why the arrays per fragment are as long as the
    // atom list.
    for (unsigned int i = 0; i < parent.size(); ++i)
        parent[i] = find(i);
    return parent;
}

} // namespace

// The count is taken over a fragment, not over one ring system. Six stars in each of two rings
// joined by a chain make 12 and are refused if anything in that fragment is aromatic; as two
// separate fragments they count 6 each and pass.
bool mayStallKekulisation(const RDKit::ROMol& unsanitised)
{
    const unsigned int atoms = unsanitised.getNumAtoms();
    const std::vector<bool> onCycle = ringBonds(unsanitised);
    const std::vector<unsigned int> fragment = fragments(unsanitised);
    std::vector<bool> aromatic(atoms, false);
    // A flag for each atom rather than a running count, because a ring atom is met once for each
    // of its ring bonds and must count once.
    std::vector<bool> ringDummy(atoms, false);
    for (const RDKit::Bond* bond : unsanitised.bonds()) {
        const unsigned int a = bond->getBeginAtomIdx();
        const unsigned int b = bond->getEndAtomIdx();
        if (bond->getIsAromatic() || bond->getBondType() == RDKit::Bond::AROMATIC)
            aromatic[fragment[a]] = true;
        if (onCycle[bond->getIdx()]) {
            for (const unsigned int end : {a, b}) {
                if (unsanitised.getAtomWithIdx(end)->getAtomicNum() == 0)
                    ringDummy[end] = true;
            }
        }
    }
    std::vector<unsigned int> dummies(atoms, 0);
    for (const RDKit::Atom* atom : unsanitised.atoms()) {
        if (atom->getIsAromatic())
            aromatic[fragment[atom->getIdx()]] = true;
        if (ringDummy[atom->getIdx()])
            ++dummies[fragment[atom->getIdx()]];
    }
    for (unsigned int f = 0; f < atoms; ++f) {
        if (aromatic[f] && dummies[f] > kMaxAromaticRingDummies)
            return true;
    }
    return false;
}

std::string kekulisationRefusal()
{
    return "too many ring stars or query atoms in an aromatic system: at most " +
           std::to_string(kMaxAromaticRingDummies) + " in one fragment";
}

} // namespace dravone
