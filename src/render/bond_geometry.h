// Geometry of drawn bonds: the pulled-back bond frame, wedge, hash and wavy shapes, the lines of
// multiple bonds, and the gaps where a later bond crosses an earlier one. Pure functions of
// points and numbers (document units); the bond painter draws what they return.
#pragma once

#include "model/document.h"

#include <QLineF>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <optional>
#include <vector>

namespace dravone {

// Fixed distances of bond drawing, the same in every style.
inline constexpr double kCrossingGap = 2.592;      // each side of a crossing point
inline constexpr double kDoubleBondInset = 2.16;   // inner line of an off-centre double bond
inline constexpr double kWavyAmplitude = 2.6;      // control points sit 2 x 1.3 off the axis
inline constexpr double kWavyPeriod = 3.0;         // target length of one half-wave

// The bond's end points after pull-back from labels, its unit direction and its normal.
struct BondFrame {
    QPointF p;   // start, at atom a
    QPointF q;   // end, at atom b
    QPointF d;   // unit direction from a to b, (1, 0) for coincident atoms
    QPointF n;   // normal (-d.y, d.x)
};

// The two crossed lines of a double bond whose configuration is open, centred on the bond,
// `spacing` apart at each end.
std::vector<QLineF> crossedLines(const BondFrame& frame, double spacing);

// The filled head of a dative bond's arrow, its tip at the acceptor end q of the frame; as wide
// as a wedge's wide end and twice as long, or shorter, at the same proportions, when that would
// take more than half of the visible line.
QPolygonF dativeHead(const BondFrame& frame, double wedgeWidth);

// Frame of the bond from a to b: ends move `clearance` along the bond away from each atom
// that shows a label.
BondFrame bondFrame(QPointF a, QPointF b, bool labelAtA, bool labelAtB, double clearance);

// One list per bond of the points where later bonds cross it (bonds sharing an atom never
// cross). Only the lower-index bond of a pair is broken.
std::vector<std::vector<QPointF>> findBondCrossings(const Document& doc);

// The visible pieces of the line from a to b, broken by a gap of kCrossingGap on each side of
// every crossing point.
std::vector<QLineF> lineWithGaps(QPointF a, QPointF b, const std::vector<QPointF>& crossings);

// Solid wedge: narrow at p, `width` wide at q.
QPolygonF wedgePolygon(const BondFrame& frame, double width);

// Hashed wedge: k + 1 cross lines from p to q, widening to `width`; the first has zero length.
std::vector<QLineF> hashLines(const BondFrame& frame, double width, double spacing);

// Wavy bond: a chain of quadratic half-waves from p to q.
QPainterPath wavyPath(const BondFrame& frame);

// The lines of a bond: its main line, the second line of a double bond, and a line of a query
// bond to be drawn in fine dashes (a dash of one, drawn with flat ends).
enum class LineRole { mainLine, secondLine, queryDashes };

// One line of a plain, bold, dashed, partial or query bond. Lines without a role (the three
// lines of a triple bond) are drawn as they are: no bold width, dashes or crossing gaps.
struct BondLine {
    QLineF line;
    std::optional<LineRole> role;
};

// The lines of a bond of the given order. `side` is the double bond side (+1 the side of n,
// -1 the other, 0 centred); `spacing` the distance between lines; a bond end whose atom shows no
// label insets the inner line of an off-centre double bond.
std::vector<BondLine> bondLines(const BondFrame& frame, int order, int side, double spacing,
                                bool labelAtA, bool labelAtB);

// The lines of a query bond, laid out as a double bond's (same arguments as bondLines) with its
// second line showing what the query allows: single or double, the half of it toward q solid;
// single or aromatic, that half in fine dashes; double or aromatic, the half toward p solid and
// the half toward q in fine dashes. An any bond is one line in fine dashes. The lines to dash
// have the role queryDashes (see dashSegments).
std::vector<BondLine> queryBondLines(const BondFrame& frame, BondQuery query, int side, double spacing,
                                     bool labelAtA, bool labelAtB);

// The dashes of a line drawn in fine dashes: pieces `dash` long with gaps about as long between
// them, the first at the line's start and the last at its end; the whole line when it is too
// short for two dashes. Drawn as lines of their own, they look the same in every output.
std::vector<QLineF> dashSegments(const QLineF& line, double dash);

} // namespace dravone
