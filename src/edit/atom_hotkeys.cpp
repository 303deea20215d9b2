// The group-building atom keys: chains, carbonyls, rings, wedged branches, alkenes, alkynes,
// sulfonyl and tert-butyl groups.
#include "edit/hotkeys.h"

#include "edit/hotkey_geometry.h"
#include "edit/ring_geometry.h"
#include "model/graph.h"

#include <QHash>
#include <cmath>
#include <numbers>
#include <optional>

namespace dravone {

namespace {

constexpr double L = hotkeyBondLength;
constexpr int carbon = 6;
constexpr int oxygen = 8;
constexpr int sulfur = 16;

// Adds (or finds) an atom of the element at `from` + `reach` * direction and bonds it from the
// atom `from`, which is the narrow end of a wedge or hash.
int branch(Document& doc, int from, QPointF direction, int element = carbon, int order = 1,
           BondStereo stereo = BondStereo::None, double reach = L)
{
    // The direction must be a unit vector: the tip then lies 14.4 away, well outside the 4.32
    // merge radius, and cannot merge with `from` itself. If the tip meets another atom, that atom
    // is bonded unchanged and `element` is ignored.
    const int added = findOrAddAtom(doc, atomPosition(doc, from) + reach * direction, element);
    addBond(doc, from, added, order, stereo);
    return added;
}

// A positive quarter turn that keeps the length: (1, 0) gives (0, 1), which points down the page
// because y grows downward.
QPointF leftNormal(QPointF v)
{
    return {-v.y(), v.x()};
}

bool grown(AtomSite site)
{
    return site == AtomSite::branchedSite || site == AtomSite::unsaturatedRingSite;
}

// The next hotspot is the ring atom farthest from the start, so typing goes on from across the
// ring.
int ringKey(Document& doc, int atom, int n, bool alternate)
{
    const std::vector<int> ring = ringAtAtom(doc, atom, n, alternate);
    return farthestAtom(doc, ring, atom);
}

// Apart from 6, the key is not the ring size: 7 gives a five-membered ring.
std::optional<int> atomRingSize(const QString& key)
{
    static const QHash<QString, int> table{{"6", 6}, {"7", 5}, {"u", 4}, {"v", 3}};
    const auto found = table.constFind(key);
    if (found == table.constEnd())
        return std::nullopt;
    return *found;
}

// Carbonyl: on a chain atom an exocyclic C=O; elsewhere a new C(=O)-C unit.
int carbonylKey(Document& doc, int atom, AtomSite site)
{
    if (site == AtomSite::chainSite) {
        branch(doc, atom, freeDirection(doc, atom), oxygen, 2);
        return atom;
    }
    if (grown(site))
        atom = growCarbon(doc, atom);
    // Both directions are read before either branch is added, since the new oxygen would count as
    // a neighbour and change them. The carbon is returned, so the chain goes on from it.
    const BranchDirections d = branchDirections(doc, atom);
    branch(doc, atom, d.d1, oxygen, 2);
    return branch(doc, atom, d.d0);
}

// A chain or branched atom gets one stereo branch and keeps the hotspot. Elsewhere the stereo
// branch takes the mirrored direction d1, while a plain carbon continues the chain along d0 and
// becomes the hotspot.
int wedgeKey(Document& doc, int atom, AtomSite site, BondStereo stereo)
{
    if (site == AtomSite::chainSite || site == AtomSite::branchedSite) {
        branch(doc, atom, freeDirection(doc, atom), carbon, 1, stereo);
        return atom;
    }
    if (site == AtomSite::unsaturatedRingSite)
        atom = growCarbon(doc, atom);
    const BranchDirections d = branchDirections(doc, atom);
    branch(doc, atom, d.d1, carbon, 1, stereo);
    return branch(doc, atom, d.d0);
}

int alkeneKey(Document& doc, int atom, AtomSite site)
{
    if (grown(site))
        atom = growCarbon(doc, atom);
    // The site is read afresh because `atom` may now be the grown carbon, or an existing atom that
    // growCarbon merged with. Passing order 2 lets a double bond that follows another run straight
    // on.
    const QPointF direction = atomSite(doc, atom) == AtomSite::terminalSite
                                  ? chainDirection(doc, atom, 2)
                                  : freeDirection(doc, atom);
    return branch(doc, atom, direction, carbon, 2);
}

int gemDimethylKey(Document& doc, int atom, AtomSite site)
{
    if (site == AtomSite::chainSite) {
        // The free direction is read once, before the first methyl fills part of that space.
        // Turning it 60 degrees each way leaves 120 degrees between the two methyls.
        const QPointF free = freeDirection(doc, atom);
        const double sixty = std::numbers::pi / 3.0;
        branch(doc, atom, turned(free, sixty));
        branch(doc, atom, turned(free, -sixty));
        return atom;
    }
    if (grown(site))
        atom = growCarbon(doc, atom);
    const BranchDirections d = branchDirections(doc, atom);
    branch(doc, atom, d.d0);
    branch(doc, atom, d.d1);
    return atom;
}

// One direction serves both bonds, which keeps the triple bond linear: from (0, 0) along (1, 0)
// the carbons land at 14.4 and 28.8.
int alkyneKey(Document& doc, int atom)
{
    const QPointF direction = chainDirection(doc, atom, 1);
    const int first = branch(doc, atom, direction);
    return branch(doc, first, direction, carbon, 3);
}

int sulfonylKey(Document& doc, int atom)
{
    const QPointF direction = chainDirection(doc, atom, 1);
    const int s = branch(doc, atom, direction, sulfur);
    branch(doc, s, leftNormal(direction), oxygen, 2);
    branch(doc, s, -leftNormal(direction), oxygen, 2);
    return s;
}

// Three methyls and the starting atom form a cross around the new centre. The hotspot stays on the
// starting atom.
int tertButylKey(Document& doc, int atom)
{
    const QPointF direction = chainDirection(doc, atom, 1);
    const int centre = branch(doc, atom, direction);
    branch(doc, centre, direction);
    branch(doc, centre, leftNormal(direction));
    branch(doc, centre, -leftNormal(direction));
    return atom;
}

} // namespace

// Returns the next hotspot atom, or -2 for a key that is not handled here, which tells atomKey to
// try the labels. The site describes the atom before any edit.
int atomHotkey(Document& doc, int atom, const QString& key)
{
    const AtomSite site = atomSite(doc, atom);
    if (key == "1")
        return branch(doc, atom, chainDirection(doc, atom, 1));
    if (key == "0") {
        if (site == AtomSite::terminalSite)
            return branch(doc, atom, branchDirections(doc, atom).d1);
        return branch(doc, atom, freeDirection(doc, atom), carbon, 1, BondStereo::None,
                      hotkeyLongReach);
    }
    if (key == "2")
        return carbonylKey(doc, atom, site);
    if (key == "3" || key == "a") {
        // Unlike the other ring keys, this one also grows a linking carbon from a chain atom
        // instead of building the ring there.
        if (site != AtomSite::terminalSite)
            atom = growCarbon(doc, atom);
        return ringKey(doc, atom, 6, true);
    }
    if (key == "4" || key == "5")
        return wedgeKey(doc, atom, site, key == "4" ? BondStereo::Wedge : BondStereo::Hash);
    if (const std::optional<int> n = atomRingSize(key)) {
        if (grown(site))
            atom = growCarbon(doc, atom);
        return ringKey(doc, atom, *n, false);
    }
    if (key == "8")
        return alkeneKey(doc, atom, site);
    if (key == "9")
        return gemDimethylKey(doc, atom, site);
    if (key == "z")
        return alkyneKey(doc, atom);
    if (key == "k")
        return sulfonylKey(doc, atom);
    if (key == "K")
        return tertButylKey(doc, atom);
    return -2;
}

} // namespace dravone
