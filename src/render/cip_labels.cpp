#include "render/cip_labels.h"

#include "chem/document_to_molecule.h"
#include "edit/hotkey_geometry.h"
#include "model/graph.h"

#include <CIPLabeler/CIPLabeler.h>
#include <GraphMol/RWMol.h>
#include <cmath>
#include <string>

namespace dravone {

namespace {

// The "_CIPCode" property of an RDKit atom or bond, when it carries one.
template <typename Item> bool cipCode(const Item& item, QString& code)
{
    std::string value;
    if (!item.getPropIfPresent(RDKit::common_properties::_CIPCode, value))
        return false;
    code = QString::fromStdString(value);
    return true;
}

} // namespace

std::vector<CipLabel> cipLabels(const Document& doc)
{
    std::vector<CipLabel> labels;
    if (doc.atoms.empty())
        return labels;
    const std::unique_ptr<RDKit::RWMol> mol = documentToMolecule(doc, true);
    if (!sanitizeAndAssignStereo(*mol, true))
        return labels;
    try {
        RDKit::CIPLabeler::assignCIPLabels(*mol);
    } catch (...) {
        return labels; // the labeller gave up (iteration limit or an internal error)
    }
    const unsigned drawnAtoms = static_cast<unsigned>(doc.atoms.size());
    QString code;
    for (const RDKit::Atom* atom : mol->atoms())
        if (atom->getIdx() < drawnAtoms && cipCode(*atom, code))
            labels.push_back({static_cast<std::int32_t>(atom->getIdx()), -1, code});
    for (const RDKit::Bond* bond : mol->bonds()) {
        const unsigned a = bond->getBeginAtomIdx();
        const unsigned b = bond->getEndAtomIdx();
        if (a < drawnAtoms && b < drawnAtoms && cipCode(*bond, code))
            labels.push_back({-1, bondBetween(doc, static_cast<int>(a), static_cast<int>(b)), code});
    }
    return labels;
}

QPointF stereoLabelAnchor(const Document& doc, const CipLabel& label)
{
    if (label.atom >= 0) {
        const Atom& atom = doc.atoms[label.atom];
        return QPointF(atom.x, atom.y) + kAtomStereoLabelDistance * freeDirection(doc, label.atom);
    }
    const Bond& bond = doc.bonds[label.bond];
    const QPointF p(doc.atoms[bond.a].x, doc.atoms[bond.a].y);
    const QPointF q(doc.atoms[bond.b].x, doc.atoms[bond.b].y);
    const double length = std::hypot(q.x() - p.x(), q.y() - p.y());
    const QPointF d = length > 1e-9 ? (q - p) / length : QPointF(1.0, 0.0);
    const QPointF n(-d.y(), d.x());
    const double s = doubleBondSide(doc, label.bond) > 0 ? 1.0 : -1.0;
    return (p + q) / 2.0 - s * kBondStereoLabelDistance * n;
}

} // namespace dravone
