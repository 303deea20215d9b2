#include "render/bonds.h"

#include "edit/hotkey_geometry.h"
#include "render/style.h"

#include <QPainter>

namespace dravone {

namespace {

constexpr double kDashOn = 2.5; // dashed and partial bonds, in pen widths
constexpr double kDashOff = 2.5;
constexpr double kDotOn = 0.01; // interaction lines: round dots 2.21 pen widths apart
constexpr double kDotOff = 2.2;

void drawLines(QPainter& painter, const std::vector<BondLine>& lines, const Bond& bond, const DrawingStyle& style,
               const std::vector<QPointF>& crossings)
{
    for (const BondLine& line : lines) {
        if (line.role)
            strokeBondLine(painter, bond, style, crossings, line.line.p1(), line.line.p2(), *line.role);
        else
            painter.drawLine(line.line);
    }
}

} // namespace

void drawBond(QPainter& painter, const Document& doc, int index, const Bond& bond, const DrawingStyle& style,
              const std::vector<bool>& labelShown, const std::vector<QPointF>& crossings)
{
    const Atom& a = doc.atoms[bond.a];
    const Atom& b = doc.atoms[bond.b];
    const bool labelA = labelShown[bond.a];
    const bool labelB = labelShown[bond.b];
    const BondFrame frame = bondFrame({a.x, a.y}, {b.x, b.y}, labelA, labelB, style.labelClearance);

    switch (bond.stereo) {
    case BondStereo::Wedge:
        painter.setBrush(painter.pen().color());
        painter.drawPolygon(wedgePolygon(frame, style.wedgeWidth));
        break;
    case BondStereo::Hash: {
        const auto lines = hashLines(frame, style.wedgeWidth, style.hashSpacing);
        painter.drawLines(lines.data(), static_cast<int>(lines.size()));
        break;
    }
    case BondStereo::Interaction: {
        QPen dotted = painter.pen();
        dotted.setCapStyle(Qt::RoundCap);
        dotted.setDashPattern({kDotOn, kDotOff});
        painter.setPen(dotted);
        painter.drawLine(frame.p, frame.q);
        break;
    }
    case BondStereo::Wavy:
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(wavyPath(frame));
        break;
    default: {
        if (bond.order == 2 && bond.config == DoubleBondConfig::Open && doc.crossOpenDoubleBonds) {
            for (const QLineF& line : crossedLines(frame, style.doubleBondSpacing * kBondLength))
                strokeBondLine(painter, bond, style, crossings, line.p1(), line.p2(), LineRole::mainLine);
            break;
        }
        if (bond.dative && bond.order == 1) {
            // An arrow from donor to acceptor; the line stops where the head begins.
            const QPolygonF head = dativeHead(frame, style.wedgeWidth);
            const QPointF back = (head[1] + head[2]) / 2.0;
            strokeBondLine(painter, bond, style, crossings, frame.p, back, LineRole::mainLine);
            painter.setBrush(painter.pen().color());
            painter.drawPolygon(head);
            break;
        }
        const int side = bond.order == 1 || bond.order == 3 ? 0 : doubleBondSide(doc, index);
        const double spacing = style.doubleBondSpacing * kBondLength;
        drawLines(painter, bondLines(frame, bond.order, side, spacing, labelA, labelB), bond, style, crossings);
        break;
    }
    }
    painter.setBrush(Qt::NoBrush);
}

void strokeBondLine(QPainter& painter, const Bond& bond, const DrawingStyle& style,
                    const std::vector<QPointF>& crossings, QPointF a, QPointF b, LineRole role)
{
    const QPen saved = painter.pen();
    QPen pen = saved;
    if (bond.stereo == BondStereo::Bold && role == LineRole::mainLine) {
        pen.setWidthF(style.boldWidth);
        pen.setCapStyle(Qt::FlatCap);
    }
    const bool dashedStyle = bond.stereo == BondStereo::Dashed || bond.stereo == BondStereo::Partial;
    if (dashedStyle && (role == LineRole::secondLine || bond.order == 1))
        pen.setDashPattern({kDashOn, kDashOff});
    painter.setPen(pen);
    for (const QLineF& piece : lineWithGaps(a, b, crossings))
        painter.drawLine(piece);
    painter.setPen(saved);
}

} // namespace dravone
