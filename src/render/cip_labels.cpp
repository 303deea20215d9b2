/*
 * Places a stereo label's centre a fixed distance from its atom, or from its bond's midpoint along
 * the normal.
 */
#include "render/cip_labels.h"

#include "model/double_bond_side.h"
#include "model/graph.h"

#include <cmath>

namespace dravone {

QPointF stereoLabelAnchor(const Document& doc, const CipLabel& label)
{
    // A negative atom index means the label belongs to a bond.
    if (label.atom >= 0) {
        const Atom& atom = doc.atoms[label.atom];
        return QPointF(atom.x, atom.y) + kAtomStereoLabelDistance * freeDirection(doc, label.atom);
    }
    const Bond& bond = doc.bonds[label.bond];
    const QPointF p(doc.atoms[bond.a].x, doc.atoms[bond.a].y);
    const QPointF q(doc.atoms[bond.b].x, doc.atoms[bond.b].y);
    const double length = std::hypot(q.x() - p.x(), q.y() - p.y());
    // Coinciding ends have no direction; the x axis stands in and avoids a division by zero.
    const QPointF d = length > 1e-9 ? (q - p) / length : QPointF(1.0, 0.0);
    const QPointF n(-d.y(), d.x());
    const double s = doubleBondSide(doc, label.bond) > 0 ? 1.0 : -1.0;
    // For a bond along +x and a positive side, the label lies at y = -6.48 from the middle.
    return (p + q) / 2.0 - s * kBondStereoLabelDistance * n;
}

} // namespace dravone
