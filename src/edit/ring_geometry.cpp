/*
 * Lays out the vertices of new rings as plain points, then turns them into atoms and bonds. The
 * polygon, chair and hapto functions choose a placement from the atoms already present and hand
 * their points to addRingAtoms, the one place here that changes the document. Points that land on
 * existing atoms are merged with them, so a ring shares an atom or a bond only when its vertices
 * fall there.
 */
#include "edit/ring_geometry.h"

#include "edit/hotkey_geometry.h"
#include "model/graph.h"

#include <array>
#include <cmath>
#include <numbers>

namespace dravone {

namespace {

// A cyclohexane chair in ring order, x to the right and y down.
constexpr std::array<QPointF, 6> chairTemplate{{
    {0.0, 0.0},
    {0.95, 0.35},
    {1.95, 0.05},
    {2.55, 0.75},
    {1.6, 0.4},
    {0.6, 0.7},
}};

// Reads the bonds as they stand now, so a bond that addRingAtoms has just made double already
// counts when the next ring bond is tested.
bool hasMultipleBond(const Document& doc, int atom)
{
    for (const Bond& bond : doc.bonds) {
        if ((bond.a == atom || bond.b == atom) && bond.order >= 2)
            return true;
    }
    return false;
}

// Sum of the offsets, along the normal (-v.y, v.x) and measured from A, of the neighbours of
// the bond's two atoms other than the bond's own atoms: positive when they lie mostly on that
// side.
double neighbourSide(const Document& doc, const Bond& bond, QPointF v)
{
    const QPointF a = atomPosition(doc, bond.a);
    double sum = 0.0;
    for (int end : {bond.a, bond.b}) {
        for (int k : neighbours(doc, end)) {
            if (k == bond.a || k == bond.b)
                continue;
            const QPointF p = atomPosition(doc, k);
            // Cross product of v with the offset from A: for v = (1, 0) a neighbour 5 below the
            // bond adds 5. chairOnBond passes v unnormalised, so only the sign can be compared
            // between callers.
            sum += (p.y() - a.y()) * v.x() - (p.x() - a.x()) * v.y();
        }
    }
    return sum;
}

QPointF centroid(const std::vector<QPointF>& points)
{
    QPointF sum;
    for (QPointF p : points)
        sum += p;
    return sum / static_cast<double>(points.size());
}

} // namespace

std::vector<QPointF> polygonPoints(QPointF centre, QPointF first, int n)
{
    std::vector<QPointF> points;
    points.reserve(n);
    for (int i = 0; i < n; ++i)
        points.push_back(centre + turned(first - centre, i * 2.0 * std::numbers::pi / n));
    return points;
}

std::vector<int> addRingAtoms(Document& doc, const std::vector<QPointF>& points, bool alternate)
{
    std::vector<int> ring;
    ring.reserve(points.size());
    for (QPointF point : points)
        ring.push_back(findOrAddAtom(doc, point, 6));
    const std::size_t n = ring.size();
    for (std::size_t k = 0; k < n; ++k)
        addBond(doc, ring[k], ring[(k + 1) % n], 1);
    if (alternate) {
        // Starts at bond 1-2 and ends with 0-1. Six fresh atoms get doubles at 1-2, 3-4 and 5-0;
        // five get only 1-2 and 3-4, because 4-0 and 0-1 each touch an atom that already has one.
        for (std::size_t j = 1; j <= n; ++j) {
            const int p = ring[j % n];
            const int q = ring[(j + 1) % n];
            const int bond = bondBetween(doc, p, q);
            if (bond >= 0 && doc.bonds[bond].order == 1 && !hasMultipleBond(doc, p) &&
                !hasMultipleBond(doc, q))
                doc.bonds[bond].order = 2;
        }
    }
    return ring;
}

std::vector<int> ringAtAtom(Document& doc, int atom, int n, bool alternate)
{
    // Circumradius for sides of hotkeyBondLength; for n = 6 the sine is 0.5 and the radius equals
    // the bond length.
    const double radius = hotkeyBondLength / (2.0 * std::sin(std::numbers::pi / n));
    const QPointF here = atomPosition(doc, atom);
    const QPointF centre = here + radius * freeDirection(doc, atom);
    return addRingAtoms(doc, polygonPoints(centre, here, n), alternate);
}

void ringOnBond(Document& doc, int bondIndex, int n, bool alternate)
{
    const Bond bond = doc.bonds[bondIndex];
    const QPointF a = atomPosition(doc, bond.a);
    const QPointF b = atomPosition(doc, bond.b);
    const QPointF u = unitDirection(b - a);
    double inradius = hotkeyBondLength / (2.0 * std::tan(std::numbers::pi / n));
    // A sum of zero, as for a bond without other neighbours, keeps the ring on the positive
    // normal.
    if (neighbourSide(doc, bond, u) > 0)
        inradius = -inradius;
    const QPointF centre = (a + b) / 2.0 + inradius * QPointF(-u.y(), u.x());
    std::vector<QPointF> points = polygonPoints(centre, a, n);
    // The vertices turn one way only. With the centre on the negative side the turn from A leads
    // away from B, so the polygon is started at B instead and its second vertex falls on A.
    const QPointF miss = points[1] - b;
    if (std::hypot(miss.x(), miss.y()) > 1.0)
        points = polygonPoints(centre, b, n);
    addRingAtoms(doc, points, alternate);
}

void chairOnBond(Document& doc, int bondIndex, int edge)
{
    const Bond bond = doc.bonds[bondIndex];
    const QPointF a = atomPosition(doc, bond.a);
    const QPointF v = atomPosition(doc, bond.b) - a;
    const bool neighboursPositive = neighbourSide(doc, bond, v) > 0;
    // The next line reads edge + 1 without wrapping, so edge must stay below 5.
    const QPointF origin = chairTemplate[edge];
    const QPointF templateEdge = chairTemplate[edge + 1] - origin;
    const double scale = std::hypot(v.x(), v.y()) / std::hypot(templateEdge.x(), templateEdge.y());

    // The chair laid on the bond, as drawn (mirror +1) or mirrored across the bond (-1).
    auto chair = [&](double mirror) {
        // The angle that turns the template edge, mirrored or not, onto the bond: point 0 falls on
        // A and point 1 on B, so both merge.
        const double phi =
            std::atan2(v.y(), v.x()) - std::atan2(mirror * templateEdge.y(), templateEdge.x());
        std::vector<QPointF> points;
        for (int i = 0; i < 6; ++i) {
            const QPointF t = chairTemplate[(edge + i) % 6] - origin;
            points.push_back(a + scale * turned({t.x(), mirror * t.y()}, phi));
        }
        return points;
    };
    std::vector<QPointF> points = chair(1.0);
    const std::vector<QPointF> mirrored = chair(-1.0);
    const QPointF c = centroid(mirrored);
    // Same sign test as neighbourSide, applied to the middle of the mirrored chair. The mirrored
    // one is taken when it lies opposite the neighbours; without neighbours the chair on the
    // positive side wins.
    const bool mirroredPositive = (c.y() - a.y()) * v.x() - (c.x() - a.x()) * v.y() > 0;
    if (mirroredPositive != neighboursPositive)
        points = mirrored;
    addRingAtoms(doc, points, false);
}

QPointF haptoCentre(const Document& doc, int atom)
{
    return atomPosition(doc, atom) + haptoCentreDistance * freeDirection(doc, atom);
}

std::vector<int> haptoRingAtoms(Document& doc, int atom, int n)
{
    const QPointF centre = haptoCentre(doc, atom);
    const double radius = hotkeyBondLength / (2.0 * std::sin(std::numbers::pi / n));
    return addRingAtoms(doc, polygonPoints(centre, {centre.x(), centre.y() - radius}, n), n == 6);
}

} // namespace dravone
