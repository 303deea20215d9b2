// Aromatic ring circles: which rings get a circle (the document default, toggled ring by ring
// by the overrides), the bonds along them (drawn as single lines) and the circles themselves.
#pragma once

#include "chem/perception.h"
#include "model/document.h"

#include <QPointF>
#include <set>
#include <vector>

class QPainter;

namespace dravone {

inline constexpr double kAromaticCircleFactor = 0.62; // of the inradius of a regular ring

// The aromatic rings of the facts (atom indices in RDKit's order) that get a circle: all of them
// when circles are on, less those overridden; only the overridden ones when circles are off.
std::vector<std::vector<int>> circledRings(const Document& doc, const ChemicalFacts& facts);

// Indices of the bonds between consecutive atoms of the circled rings.
std::set<int> circledRingBonds(const Document& doc, const std::vector<std::vector<int>>& rings);

// Centre (mean atom position) and radius (0.62 of the inradius of a regular ring of 14.4 sides)
// of a ring's circle.
struct RingCircle {
    QPointF centre;
    double radius = 0.0;
};
RingCircle ringCircle(const Document& doc, const std::vector<int>& ring);

// One circle per ring, with the painter's pen and no brush.
void drawAromaticCircles(QPainter& painter, const Document& doc, const std::vector<std::vector<int>>& rings);

} // namespace dravone
