#include "render/bond_shapes.h"

#include "model/double_bond_side.h"
#include "render/style.h"

#include <algorithm>

namespace dravone {

namespace {

constexpr int kWideEndLines = 4; // each side of the axis

// clearFraction for the lines of one bond, each line asked about once: the line along a
// bond's axis (a single bond, the main line of a double bond beside its axis, the middle of a
// triple) is measured for the cut of its ends and again as a drawn line.
class ClearFractions {
public:
    explicit ClearFractions(double gap) : gap_(gap) {}

    // 0 where there is no label.
    double operator()(const LabelOutline* outline, QPointF from, QPointF to)
    {
        if (!outline)
            return 0.0;
        // Exact coordinates: QPointF's == forgives small differences.
        for (const Asked& asked : asked_)
            if (asked.outline == outline && asked.from.x() == from.x() && asked.from.y() == from.y() &&
                asked.to.x() == to.x() && asked.to.y() == to.y())
                return asked.fraction;
        const double fraction = clearFraction(*outline, from, to, gap_);
        asked_.push_back({outline, from, to, fraction});
        return fraction;
    }

private:
    struct Asked {
        const LabelOutline* outline;
        QPointF from;
        QPointF to;
        double fraction;
    };
    double gap_;
    std::vector<Asked> asked_;
};

// The fraction of the bond from the end at `outline` (from `end` toward `other`) cut off so that
// the line and both its sides, `halfWidth` off the axis, keep the gap from the label.
double endCut(ClearFractions& clear, const LabelOutline* outline, QPointF end, QPointF other, QPointF normal,
              double halfWidth)
{
    if (!outline)
        return 0.0;
    double cut = clear(outline, end, other);
    // Lines across the wide end, close enough that no glyph corner slips between them.
    for (int k = 1; halfWidth > 0.0 && k <= kWideEndLines; ++k) {
        const QPointF side = (halfWidth * k / kWideEndLines) * normal;
        cut = std::max({cut, clear(outline, end + side, other + side), clear(outline, end - side, other - side)});
    }
    return cut;
}

// Each line of a bond with its ends cut back against the labels, as clipToLabels cuts it.
void clipLines(std::vector<BondLine>& lines, const BondEnds& ends, ClearFractions& clear)
{
    for (BondLine& line : lines) {
        const QPointF p = line.line.p1();
        const QPointF q = line.line.p2();
        line.line = lineBetween(line.line, clear(ends.labelA, p, q), 1.0 - clear(ends.labelB, q, p));
    }
}

} // namespace

double endHalfWidth(const Bond& bond, bool atB, const DrawingStyle& style)
{
    switch (bond.stereo) {
    case BondStereo::Wedge:
    case BondStereo::Hash: return atB ? style.wedgeWidth / 2.0 : 0.0;
    case BondStereo::Wavy: return kWavyAmplitude / 2.0;
    default: return bond.dative && atB ? style.wedgeWidth / 2.0 : 0.0;
    }
}

BondShapes bondShapes(const Document& doc, int index, const Bond& bond, const DrawingStyle& style,
                      const BondEnds& ends)
{
    const Atom& a = doc.atoms[bond.a];
    const Atom& b = doc.atoms[bond.b];
    BondFrame raw = bondFrame({a.x, a.y}, {b.x, b.y}, false, false, 0.0);
    raw.p += ends.pullA * raw.d;
    raw.q -= ends.pullB * raw.d;

    BondShapes shapes;
    shapes.frame = raw;
    ClearFractions clear(ends.gap);
    const double cutA = endCut(clear, ends.labelA, raw.p, raw.q, raw.n, endHalfWidth(bond, false, style));
    const double cutB = endCut(clear, ends.labelB, raw.q, raw.p, raw.n, endHalfWidth(bond, true, style));
    const QPointF span = raw.q - raw.p;
    const double keptA = std::min(cutA, 1.0 - cutB);
    shapes.frame.p = raw.p + std::max(0.0, keptA) * span;
    shapes.frame.q = raw.q - std::max(0.0, std::min(cutB, 1.0 - cutA)) * span;
    const BondFrame& frame = shapes.frame;
    const double spacing = style.doubleBondSpacing * kBondLength;

    // A query bond shows what it allows before any style it is drawn in.
    if (bond.query) {
        const int side = bond.query == BondQuery::Any ? 0 : doubleBondSide(doc, index);
        std::vector<BondLine> lines = queryBondLines(raw, *bond.query, side, spacing,
                                                     ends.labelA != nullptr, ends.labelB != nullptr);
        clipLines(lines, ends, clear);
        for (const BondLine& line : lines) {
            if (line.role != LineRole::queryDashes) {
                shapes.lines.push_back(line);
                continue;
            }
            for (const QLineF& dash : dashSegments(line.line, style.lineWidth))
                shapes.lines.push_back({dash, LineRole::queryDashes});
        }
        return shapes;
    }

    switch (bond.stereo) {
    case BondStereo::Wedge:
        shapes.filled = wedgePolygon(frame, style.wedgeWidth);
        return shapes;
    case BondStereo::Hash:
        shapes.hashes = hashLines(frame, style.wedgeWidth, style.hashSpacing);
        return shapes;
    case BondStereo::Interaction:
        shapes.lines = {{QLineF(frame.p, frame.q), std::nullopt}};
        shapes.dotted = true;
        return shapes;
    case BondStereo::Wavy:
        shapes.wavy = wavyPath(frame);
        return shapes;
    default: break;
    }
    if (bond.order == 2 && bond.config == DoubleBondConfig::Open && doc.crossOpenDoubleBonds) {
        for (const QLineF& line : crossedLines(raw, spacing))
            shapes.lines.push_back({line, LineRole::mainLine});
        clipLines(shapes.lines, ends, clear);
        return shapes;
    }
    if (bond.dative && bond.order == 1) {
        // An arrow from donor to acceptor; the line stops where the head begins.
        const QPolygonF head = dativeHead(frame, style.wedgeWidth);
        shapes.lines = {{QLineF(frame.p, (head[1] + head[2]) / 2.0), LineRole::mainLine}};
        shapes.filled = head;
        return shapes;
    }
    const int side = bond.order == 1 || bond.order == 3 ? 0 : doubleBondSide(doc, index);
    shapes.lines = bondLines(raw, bond.order, side, spacing, ends.labelA != nullptr, ends.labelB != nullptr);
    clipLines(shapes.lines, ends, clear);
    return shapes;
}

} // namespace dravone
