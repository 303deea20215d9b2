/*
 * Decides on which side of a double bond its second line is drawn, from the document alone and
 * with nothing kept between calls. A stated position settles it first, then a terminal or linear
 * end centres the line. Otherwise each remaining neighbour votes by the sign of its offset from
 * the line through both atoms.
 */
#include "model/double_bond_side.h"

#include "model/graph.h"

#include <cmath>

namespace dravone {

namespace {

// Offset of p along the normal (-u.y, u.x) of the direction u, measured from the origin o.
double normalOffset(QPointF p, QPointF o, QPointF u)
{
    // With y down, a positive result lies to the right of u: for u = (1, 0) and o at the origin, p
    // = (0, 5) gives 5.
    return (p.y() - o.y()) * u.x() - (p.x() - o.x()) * u.y();
}

} // namespace

QPointF unitDirection(QPointF v)
{
    const double size = std::hypot(v.x(), v.y());
    if (size <= 1e-9)
        return {1.0, 0.0};
    return v / size;
}

QPointF atomPosition(const Document& doc, int atom)
{
    return {doc.atoms[atom].x, doc.atoms[atom].y};
}

bool isLinearCentre(const Document& doc, int atom)
{
    int doubles = 0;
    for (int index : incidentBonds(doc, atom)) {
        const Bond& bond = doc.bonds[index];
        if (bond.order == 3)
            return true;
        if (bond.order == 2)
            ++doubles;
    }
    return doubles >= 2;
}

int doubleBondSide(const Document& doc, int bondIndex)
{
    const Bond& bond = doc.bonds[bondIndex];
    switch (bond.position) {
    case BondPosition::Centre:
        return 0;
    case BondPosition::Right:
        return 1;
    case BondPosition::Left:
        return -1;
    case BondPosition::Auto:
        break;
    }
    const std::vector<int> aside = neighbours(doc, bond.a);
    const std::vector<int> bside = neighbours(doc, bond.b);
    if (aside.size() == 1 || bside.size() == 1 || isLinearCentre(doc, bond.a) ||
        isLinearCentre(doc, bond.b))
        return 0;

    const QPointF a = atomPosition(doc, bond.a);
    const QPointF u = unitDirection(atomPosition(doc, bond.b) - a);
    int tally = 0;
    for (const std::vector<int>* side : {&aside, &bside}) {
        for (int k : *side) {
            if (k == bond.a || k == bond.b)
                continue;
            // A neighbour exactly on the line votes -1. One vote each way leaves 0, which the
            // return below turns into +1.
            tally += normalOffset(atomPosition(doc, k), a, u) > 0 ? 1 : -1;
        }
    }
    return tally >= 0 ? 1 : -1;
}

} // namespace dravone
