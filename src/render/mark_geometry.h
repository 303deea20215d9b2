// Where the marks around an atom look first: the directions of radicals, lone pairs and
// partial-charge marks (spread into the widest free gaps), the size of their dots, and the
// direction and text of atom and map numbers. Pure functions of the document and numbers (document units).
#pragma once

#include "model/document.h"

#include <QFontMetricsF>
#include <QPointF>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace dravone {

inline constexpr double kLonePairHalfGap = 1.6; // each dot off the pair's axis

// Marks wanted around the atom: its radicals, lone pairs and one for a partial charge.
int wantedMarkCount(const Atom& atom);

// `count` unit vectors spread into the gaps between the occupied angles (radians, y down): each
// goes to the middle of the widest gap (the first of equals), which is then split in two. With
// nothing occupied the first points straight up.
std::vector<QPointF> spreadDirections(std::vector<double> occupied, int count);

// Radius of the mark dots at a line width: 0.94 at 0.6.
double markDotRadius(double lineWidth);

// "δ+" for a positive partial charge, "δ−" for a negative one.
QString partialChargeText(int partial);

// The direction for the atom's numbers: the free direction for fewer than two bonds, otherwise
// the middle of the widest gap between its bonds, the one pointing further from `centroid`
// among gaps of about the same width.
QPointF annotationDirection(const Document& doc, int atom, QPointF centroid);

// The atom's index plus 1 (when numbers are shown) and ":" with its map number (when it has
// one), joined by a space; empty when neither applies.
QString atomNumberText(const Document& doc, int atom);

// The mean position of all atoms; (0, 0) for a document without atoms.
QPointF atomCentroid(const Document& doc);

} // namespace dravone
