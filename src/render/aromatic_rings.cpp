/*
 * Picks the rings that get a circle, then works from that one list of atom-index rings: one
 * function collects the bonds along them, another sizes and paints a circle in each.
 */
#include "render/aromatic_rings.h"

#include "model/graph.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace dravone {

std::vector<std::vector<int>> circledRings(const Document& doc, const ChemicalFacts& facts)
{
    std::vector<std::vector<int>> rings;
    // With circles on, every aromatic ring but those overridden; with circles off, only the rings
    // the document lists, aromatic or not: its input drew them delocalised.
    if (doc.aromaticCircles) {
        // Whole vectors are compared, so a listed ring matches only with the same atoms in the
        // same order.
        for (const std::vector<int>& ring : facts.aromaticRings)
            if (std::find(facts.listedRings.begin(), facts.listedRings.end(), ring) == facts.listedRings.end())
                rings.push_back(ring);
    } else {
        rings = facts.listedRings;
    }
    return rings;
}

std::set<int> circledRingBonds(const Document& doc, const std::vector<std::vector<int>>& rings)
{
    // A bond shared by two fused rings is kept once.
    std::set<int> bonds;
    for (const std::vector<int>& ring : rings) {
        // The modulo adds the closing bond: in a six-membered ring, i = 5 pairs ring[5] with
        // ring[0].
        for (std::size_t i = 0; i < ring.size(); ++i)
            bonds.insert(bondBetween(doc, ring[i], ring[(i + 1) % ring.size()]));
    }
    return bonds;
}

RingCircle ringCircle(const Document& doc, const std::vector<int>& ring)
{
    QPointF sum;
    for (int atom : ring)
        sum += QPointF(doc.atoms[atom].x, doc.atoms[atom].y);
    // The ring must not be empty, as n is a divisor below.
    const double n = static_cast<double>(ring.size());
    // Depends on the atom count alone, not on the drawn shape: six atoms give about 0.866 of
    // kBondLength.
    const double inradius = kBondLength / (2.0 * std::tan(std::numbers::pi / n));
    return {sum / n, inradius * kAromaticCircleFactor};
}

void drawAromaticCircles(QPainter& painter, const Document& doc, const std::vector<std::vector<int>>& rings)
{
    // Not restored afterwards.
    painter.setBrush(Qt::NoBrush);
    for (const std::vector<int>& ring : rings) {
        const RingCircle circle = ringCircle(doc, ring);
        painter.drawEllipse(circle.centre, circle.radius, circle.radius);
    }
}

} // namespace dravone
