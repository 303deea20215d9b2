#include "render/aromatic_rings.h"

#include "chem/document_to_molecule.h"
#include "model/graph.h"

#include <GraphMol/RWMol.h>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace dravone {

namespace {

bool isOverridden(const Document& doc, const std::vector<int>& ring)
{
    std::vector<int> sorted = ring;
    std::sort(sorted.begin(), sorted.end());
    return std::any_of(doc.aromaticCircleOverrides.begin(), doc.aromaticCircleOverrides.end(),
                       [&](const std::vector<std::int32_t>& entry) {
                           return std::equal(entry.begin(), entry.end(), sorted.begin(), sorted.end());
                       });
}

} // namespace

std::vector<std::vector<int>> circledRings(const Document& doc)
{
    std::vector<std::vector<int>> rings;
    if (!doc.aromaticCircles && doc.aromaticCircleOverrides.empty())
        return rings;
    const std::unique_ptr<RDKit::RWMol> mol = documentToMolecule(doc, true);
    if (!sanitizeAndAssignStereo(*mol, true))
        return rings;
    const int count = static_cast<int>(doc.atoms.size());
    for (const std::vector<int>& ring : mol->getRingInfo()->atomRings()) {
        const bool candidate = std::all_of(ring.begin(), ring.end(), [&](int atom) {
            return atom < count && mol->getAtomWithIdx(atom)->getIsAromatic();
        });
        // A ring listed while circles are off is circled even where RDKit finds no aromaticity:
        // its input drew it delocalised (a cyclopentadienyl ring bonded to a metal).
        const bool circled = isOverridden(doc, ring) ? !doc.aromaticCircles : candidate && doc.aromaticCircles;
        if (circled)
            rings.push_back(ring);
    }
    return rings;
}

std::set<int> circledRingBonds(const Document& doc, const std::vector<std::vector<int>>& rings)
{
    std::set<int> bonds;
    for (const std::vector<int>& ring : rings) {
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
    const double n = static_cast<double>(ring.size());
    const double inradius = kBondLength / (2.0 * std::tan(std::numbers::pi / n));
    return {sum / n, inradius * kAromaticCircleFactor};
}

void drawAromaticCircles(QPainter& painter, const Document& doc, const std::vector<std::vector<int>>& rings)
{
    painter.setBrush(Qt::NoBrush);
    for (const std::vector<int>& ring : rings) {
        const RingCircle circle = ringCircle(doc, ring);
        painter.drawEllipse(circle.centre, circle.radius, circle.radius);
    }
}

} // namespace dravone
