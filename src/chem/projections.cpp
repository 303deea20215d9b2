#include "chem/projections.h"

#include "model/graph.h"

#include <QPointF>
#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>
#include <optional>
#include <vector>

namespace dravone {

namespace {

const double kAxisTolerance = std::sin(4.0 * std::numbers::pi / 180.0); // Fischer bonds within 4°
constexpr double kFlatness = 0.75;      // Haworth ring: height at most this times the width
constexpr double kVerticalRatio = 0.35; // Haworth substituent: 0.35·|dy| > |dx|
constexpr double kSplayDegrees = 25.0;  // two substituents on one ring atom are spread ±25°

QPointF position(const Document& doc, int atom)
{
    return {doc.atoms[atom].x, doc.atoms[atom].y};
}

QPointF unitDirection(QPointF offset)
{
    const double length = std::hypot(offset.x(), offset.y());
    if (length > 1e-9)
        return offset / length;
    return {1.0, 0.0};
}

// Turns a direction by `degrees` in the page's y-down frame.
QPointF rotated(QPointF d, double degrees)
{
    const double t = degrees * std::numbers::pi / 180.0;
    return {d.x() * std::cos(t) - d.y() * std::sin(t), d.y() * std::cos(t) + d.x() * std::sin(t)};
}

void restyle(Document& copy, const Document& original, int from, int to, BondStereo stereo)
{
    Bond& bond = copy.bonds[bondBetween(original, from, to)];
    bond.a = from;
    bond.b = to;
    bond.stereo = stereo;
}

// For every atom, the indices of its bonds in bond order: built once, so that looking at every
// atom costs the size of the drawing rather than its square.
std::vector<std::vector<int>> bondsAtEachAtom(const Document& doc)
{
    std::vector<std::vector<int>> result(doc.atoms.size());
    for (int index = 0; index < static_cast<int>(doc.bonds.size()); ++index) {
        result[doc.bonds[index].a].push_back(index);
        result[doc.bonds[index].b].push_back(index);
    }
    return result;
}

// A cross of four plain bonds (`bondsAt`, the centre's bonds), two horizontal and two vertical:
// the horizontal ones point toward the viewer.
// The copy is made when the first cross is found (Fischer crosses move no atom, so the original's
// positions are the copy's).
void normalizeFischerCentre(std::optional<Document>& copy, const Document& original, int centre,
                            const std::vector<int>& bondsAt)
{
    if (bondsAt.size() != 4)
        return;
    std::vector<int> horizontal;
    int vertical = 0;
    for (int index : bondsAt) {
        const Bond& bond = original.bonds[index];
        if (bond.stereo == BondStereo::Wedge || bond.stereo == BondStereo::Hash)
            return;
        const int v = bond.a == centre ? bond.b : bond.a;
        const QPointF u = unitDirection(position(original, v) - position(original, centre));
        if (std::abs(u.y()) < kAxisTolerance)
            horizontal.push_back(index);
        if (std::abs(u.x()) < kAxisTolerance)
            ++vertical;
    }
    if (horizontal.size() != 2 || vertical != 2)
        return;
    if (!copy)
        copy = original;
    for (int index : horizontal) {
        Bond& bond = copy->bonds[index];
        const int v = bond.a == centre ? bond.b : bond.a;
        bond.a = centre;
        bond.b = v;
        bond.stereo = BondStereo::Wedge;
    }
}

// The shortest cycle through the bond from a to b, listed from a round to b; empty when the
// bond lies in no ring.
std::vector<int> smallestRing(const Document& doc, int a, int b)
{
    std::vector<int> parent(doc.atoms.size(), -1);
    parent[b] = b;
    std::deque<int> queue{b};
    while (!queue.empty() && parent[a] == -1) {
        const int u = queue.front();
        queue.pop_front();
        for (int w : neighbours(doc, u)) {
            if (parent[w] != -1 || (u == b && w == a))
                continue;
            parent[w] = u;
            queue.push_back(w);
        }
    }
    std::vector<int> ring;
    if (parent[a] == -1)
        return ring;
    for (int x = a; x != b; x = parent[x])
        ring.push_back(x);
    ring.push_back(b);
    return ring;
}

// The centre of a flattened ring's bounding box, or nothing when the ring is not flat enough
// to be a Haworth drawing.
std::optional<QPointF> haworthCentre(const Document& doc, const std::vector<int>& ring)
{
    double left = doc.atoms[ring[0]].x, right = left;
    double top = doc.atoms[ring[0]].y, bottom = top;
    for (int atom : ring) {
        left = std::min(left, doc.atoms[atom].x);
        right = std::max(right, doc.atoms[atom].x);
        top = std::min(top, doc.atoms[atom].y);
        bottom = std::max(bottom, doc.atoms[atom].y);
    }
    if (bottom - top > kFlatness * (right - left))
        return std::nullopt;
    return QPointF((left + right) / 2, (top + bottom) / 2);
}

// Moves the substituent to a standard bond from the ring atom along `direction` and styles
// its bond from the ring atom.
void placeSubstituent(Document& copy, const Document& original, int ringAtom, int substituent,
                      QPointF direction, BondStereo stereo)
{
    const QPointF target = position(copy, ringAtom) + kBondLength * direction;
    copy.atoms[substituent].x = target.x();
    copy.atoms[substituent].y = target.y();
    restyle(copy, original, ringAtom, substituent, stereo);
}

// Turns the vertical substituents of one ring atom outward: up on a wedge, down on a hash,
// spread apart when there are both.
void normalizeHaworthAtom(Document& copy, const Document& original, const std::vector<int>& ring,
                          int ringAtom, QPointF centre)
{
    std::vector<int> up, down;
    for (int m : neighbours(original, ringAtom)) {
        if (std::find(ring.begin(), ring.end(), m) != ring.end())
            continue;
        const QPointF d = unitDirection(position(copy, m) - position(copy, ringAtom));
        if (kVerticalRatio * std::abs(d.y()) > std::abs(d.x()))
            (d.y() < 0 ? up : down).push_back(m);
    }
    const std::size_t count = up.size() + down.size();
    if (up.size() > 1 || down.size() > 1 || count == 0)
        return;
    const QPointF outward = unitDirection(position(original, ringAtom) - centre);
    const double splay = count == 2 ? kSplayDegrees : 0.0;
    if (!up.empty())
        placeSubstituent(copy, original, ringAtom, up[0], rotated(outward, splay), BondStereo::Wedge);
    if (!down.empty())
        placeSubstituent(copy, original, ringAtom, down[0], rotated(outward, -splay),
                         BondStereo::Hash);
}

void normalizeHaworthRing(Document& copy, const Document& original, const Bond& boldBond)
{
    const std::vector<int> ring = smallestRing(original, boldBond.a, boldBond.b);
    if (ring.size() != 5 && ring.size() != 6)
        return;
    const std::optional<QPointF> centre = haworthCentre(original, ring);
    if (!centre)
        return;
    for (int ringAtom : ring)
        normalizeHaworthAtom(copy, original, ring, ringAtom, *centre);
}

} // namespace

std::optional<Document> normalizeProjections(const Document& doc)
{
    std::optional<Document> copy;
    // A cross that an automatic layout happened to draw states nothing.
    const auto drawnByHand = [](const Atom& atom) { return !atom.laidOut; };
    if (std::any_of(doc.atoms.begin(), doc.atoms.end(), drawnByHand)) {
        const std::vector<std::vector<int>> bondsAt = bondsAtEachAtom(doc);
        for (int atom = 0; atom < static_cast<int>(doc.atoms.size()); ++atom) {
            if (drawnByHand(doc.atoms[atom]))
                normalizeFischerCentre(copy, doc, atom, bondsAt[atom]);
        }
    }
    for (std::size_t i = 0; i < doc.bonds.size(); ++i) {
        const Bond& bond = doc.bonds[i];
        if (bond.stereo != BondStereo::Bold)
            continue;
        if (!copy)
            copy = doc;
        // A single bold bond in no ring points its far end toward the viewer, as a wedge from its
        // first atom does (ChemDraw reads it so); a bold ring edge is a Haworth ring's front.
        if (smallestRing(doc, bond.a, bond.b).empty()) {
            if (bond.order == 1 && !bond.dative)
                copy->bonds[i].stereo = BondStereo::Wedge;
        }
        else
            normalizeHaworthRing(*copy, doc, bond);
    }
    return copy;
}

} // namespace dravone
