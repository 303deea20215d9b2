/*
 * Works out where new atoms and bonds go from the positions and bonds in the document, which it
 * reads again on each call, keeping no state between calls. Directions are meant as unit vectors
 * that callers scale by a bond length. chainDirection is the base: branchDirections mirrors its
 * answer, and it hands over to freeDirection once an atom has two neighbours. Adding an atom
 * changes these answers, so a caller placing several substituents reads its directions first.
 * Growing can return an atom that was already there, so the returned index is the one to go on
 * with.
 */
#include "edit/hotkey_geometry.h"

#include "model/graph.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace dravone {

namespace {

double length(QPointF v)
{
    return std::hypot(v.x(), v.y());
}

double degreesToRadians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

QPointF turned(QPointF v, double radians)
{
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    return {v.x() * c - v.y() * s, v.x() * s + v.y() * c};
}

AtomSite atomSite(const Document& doc, int atom)
{
    const std::size_t degree = neighbours(doc, atom).size();
    if (degree <= 1)
        return AtomSite::terminalSite;
    if (degree >= 3)
        return AtomSite::branchedSite;
    bool unsaturated = false;
    for (const Bond& bond : doc.bonds) {
        if ((bond.a == atom || bond.b == atom) && bond.order >= 2)
            unsaturated = true;
    }
    // The ring search walks the graph, so it is left until last and runs only for atoms with two
    // neighbours and a multiple bond.
    if (unsaturated && isRingAtom(doc, atom))
        return AtomSite::unsaturatedRingSite;
    return AtomSite::chainSite;
}

bool isRingAtom(const Document& doc, int atom)
{
    const std::vector<std::vector<int>> around = adjacencyLists(doc);
    std::vector<char> bondedToAtom(doc.atoms.size(), 0);
    for (int n : around[atom])
        bondedToAtom[n] = 1;
    // Is any atom bonded to `atom` (other than the start) reachable from the start without
    // passing through `atom`? An explicit stack keeps this safe on chains of any length.
    for (int start : around[atom]) {
        // Each start gets a fresh walk. Marking `atom` as visited stops the walk from returning
        // through it, and marking the start stops it from counting as its own partner. In a
        // triangle 0-1-2 asked about 0, the walk from 1 meets 2, which is bonded to 0, so 0 is on
        // a ring. In the open chain 1-0-2 neither walk meets anything.
        std::vector<char> visited(doc.atoms.size(), 0);
        visited[atom] = 1;
        visited[start] = 1;
        std::vector<int> stack{start};
        while (!stack.empty()) {
            const int current = stack.back();
            stack.pop_back();
            for (int next : around[current]) {
                if (visited[next])
                    continue;
                if (bondedToAtom[next])
                    return true;
                visited[next] = 1;
                stack.push_back(next);
            }
        }
    }
    return false;
}

int findOrAddAtom(Document& doc, QPointF point, int element)
{
    int found = -1;
    // Starting at the radius with a strict comparison makes the limit exclusive: an atom 4.0 away
    // is reused, one exactly 4.32 away is not. A reused atom keeps its own element. This merging
    // is what lets a typed chain close onto atoms already drawn.
    double best = hotkeyMergeRadius;
    for (std::size_t i = 0; i < doc.atoms.size(); ++i) {
        const double distance = length(atomPosition(doc, static_cast<int>(i)) - point);
        if (distance < best) {
            best = distance;
            found = static_cast<int>(i);
        }
    }
    if (found >= 0)
        return found;
    return addAtom(doc, point.x(), point.y(), element);
}

int growCarbon(Document& doc, int atom)
{
    const QPointF direction = freeDirection(doc, atom);
    const int carbon =
        findOrAddAtom(doc, atomPosition(doc, atom) + hotkeyBondLength * direction, 6);
    addBond(doc, atom, carbon, 1);
    return carbon;
}

QPointF chainDirection(const Document& doc, int atom, int newOrder)
{
    const std::vector<int> around = neighbours(doc, atom);
    // With no neighbour to measure from, the bond goes 30 degrees above the horizontal, to the
    // right, since negative angles point up the page.
    if (around.empty())
        return {std::cos(degreesToRadians(-30.0)), std::sin(degreesToRadians(-30.0))};
    if (around.size() >= 2)
        return freeDirection(doc, atom);

    const QPointF here = atomPosition(doc, atom);
    const int neighbour = around.front();
    const QPointF u = unitDirection(atomPosition(doc, neighbour) - here);
    const int existingOrder = doc.bonds[bondBetween(doc, atom, neighbour)].order;
    // A triple bond already here, or two double bonds in a row, makes the atom linear, so the new
    // bond points directly away from the neighbour.
    if (existingOrder == 3 || (existingOrder == 2 && newOrder == 2))
        return -u;

    const double theta = std::atan2(u.y(), u.x()) * 180.0 / std::numbers::pi;
    // Smallest distance from the candidate's new atom to the other atoms of the document. The
    // neighbour is left out: it lies sqrt(3) L from both candidates, so counting it would make
    // every comparison in an open chain a tie settled by rounding noise, and a chain typed key
    // by key would curl round and run into itself instead of zigzagging.
    auto clearance = [&](QPointF direction) {
        const QPointF tip = here + hotkeyBondLength * direction;
        double nearest = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < doc.atoms.size(); ++i) {
            const int other = static_cast<int>(i);
            if (other != atom && other != neighbour)
                nearest = std::min(nearest, length(atomPosition(doc, other) - tip));
        }
        return nearest;
    };
    const double plus = degreesToRadians(theta + 120.0);
    const double minus = degreesToRadians(theta - 120.0);
    const QPointF first{std::cos(plus), std::sin(plus)};
    const QPointF second{std::cos(minus), std::sin(minus)};
    // On a tie, which includes a document with no other atoms, the +120 candidate wins. For a
    // fourth chain atom the tip that curls back lies 28.8 from the first atom and the zigzag tip
    // about 38.1, so the zigzag is taken.
    return clearance(second) > clearance(first) ? second : first;
}

BranchDirections branchDirections(const Document& doc, int atom)
{
    const QPointF d0 = chainDirection(doc, atom, 1);
    const std::vector<int> around = neighbours(doc, atom);
    if (around.empty())
        return {d0, {std::cos(degreesToRadians(90.0)), std::sin(degreesToRadians(90.0))}};
    const QPointF u = unitDirection(atomPosition(doc, around.front()) - atomPosition(doc, atom));
    const double along = QPointF::dotProduct(u, d0);
    // Reflects d0 across the line of the bond. With u = (-1, 0) and d0 = (0.5, 0.87), `along` is
    // -0.5 and the result is (0.5, -0.87), the other 120-degree position.
    return {d0, 2.0 * along * u - d0};
}

void straightenLinearEnds(Document& doc, int bondIndex)
{
    const Bond bond = doc.bonds[bondIndex];
    for (int end : {bond.a, bond.b}) {
        const std::vector<int> around = neighbours(doc, end);
        if (around.size() != 2 || !isLinearCentre(doc, end))
            continue;
        for (std::size_t i = 0; i < 2; ++i) {
            const int moved = around[i];
            // Only a neighbour with no other bonds may move, so nothing attached further out is
            // stretched. If both qualify, the first alone moves, as the break below ends the
            // search.
            if (neighbours(doc, moved).size() != 1)
                continue;
            const QPointF centre = atomPosition(doc, end);
            const QPointF opposite = atomPosition(doc, around[1 - i]);
            const double reach = length(atomPosition(doc, moved) - centre);
            // Goes from the centre directly away from the other neighbour: with that one at
            // (-14.4, 0) and the centre at the origin, the moved atom lands at (14.4, 0).
            const QPointF target = centre + reach * unitDirection(centre - opposite);
            doc.atoms[moved].x = target.x();
            doc.atoms[moved].y = target.y();
            break;
        }
    }
}

int farthestAtom(const Document& doc, const std::vector<int>& list, int atom)
{
    int kept = atom;
    // Starting below zero means a member at distance 0, such as the atom itself, still counts.
    double best = -1.0;
    const QPointF from = atomPosition(doc, atom);
    for (int member : list) {
        const double distance = length(atomPosition(doc, member) - from);
        if (distance > best) {
            best = distance;
            kept = member;
        }
    }
    return kept;
}

} // namespace dravone
