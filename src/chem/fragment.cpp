#include "chem/fragment.h"

#include "chem/molecule_to_document.h"
#include "chem/abbreviations.h"
#include "model/graph.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace dravone {

namespace {

// The group a text stands for: the abbreviation's SMILES for a table key, else the text itself
// read as SMILES, laid out at the drawing's bond length.
std::optional<Document> fragmentOf(const std::string& text)
{
    const std::optional<QString> abbreviation = AbbreviationTable::smiles(QString::fromStdString(text));
    return documentFromSmiles(abbreviation ? abbreviation->toStdString() : text);
}

// Mean position of the fragment's atoms after the first.
QPointF centroidOfRest(const Document& fragment)
{
    QPointF sum(0.0, 0.0);
    for (size_t k = 1; k < fragment.atoms.size(); ++k)
        sum += QPointF(fragment.atoms[k].x, fragment.atoms[k].y);
    return sum / static_cast<double>(fragment.atoms.size() - 1);
}

// The angle that turns the fragment, about its first atom, so that the direction from that atom
// to the rest of the group points where the group should grow from `atom`.
double growthRotation(const Document& doc, int atom, const Document& fragment)
{
    const QPointF grow = neighbours(doc, atom).empty() ? QPointF(1.0, 0.0) : freeDirection(doc, atom);
    const QPointF toRest = centroidOfRest(fragment) - QPointF(fragment.atoms[0].x, fragment.atoms[0].y);
    return std::atan2(grow.y(), grow.x()) - std::atan2(toRest.y(), toRest.x());
}

bool isNumberedDummy(const Atom& atom) { return atom.z == 0 && atom.map > 0; }

// The atom each numbered dummy ([*:k], one bond) of a group is bonded to, by number.
std::map<int, int> attachmentAtoms(const Document& group)
{
    std::map<int, int> attached;
    for (const Bond& bond : group.bonds) {
        for (const auto& [dummy, other] : {std::pair(bond.a, bond.b), std::pair(bond.b, bond.a)}) {
            const Atom& atom = group.atoms[std::size_t(dummy)];
            if (isNumberedDummy(atom) && group.atoms[std::size_t(other)].map == 0)
                attached.emplace(atom.map, other);
        }
    }
    return attached;
}

} // namespace

bool attachGroupAtPoints(Document& doc, int atom, const std::string& smiles)
{
    const std::optional<Document> group = documentFromSmiles(smiles);
    if (!group)
        return false;
    const std::map<int, int> attached = attachmentAtoms(*group);
    const auto first = attached.find(1);
    const auto bonds = std::count_if(doc.bonds.begin(), doc.bonds.end(),
                                     [&](const Bond& bond) { return bond.a == atom || bond.b == atom; });
    // The points are numbered 1 to n, one for each bond of the label.
    if (first == attached.end() || std::size_t(bonds) != attached.size() ||
        attached.rbegin()->first != int(attached.size()))
        return false;
    const int root = first->second;
    const Atom& rootAtom = group->atoms[std::size_t(root)];
    const QPointF shift = QPointF(doc.atoms[atom].x, doc.atoms[atom].y) - QPointF(rootAtom.x, rootAtom.y);
    Atom& label = doc.atoms[atom];
    label.z = rootAtom.z;
    label.charge = rootAtom.charge;
    label.isotope = rootAtom.isotope;
    label.label.clear();
    label.group.clear();
    std::vector<std::optional<int>> placed(group->atoms.size()); // group atom to document atom
    placed[std::size_t(root)] = atom;
    for (std::size_t k = 0; k < group->atoms.size(); ++k) {
        if (int(k) == root || isNumberedDummy(group->atoms[k]))
            continue;
        Atom copy = group->atoms[k];
        copy.x += shift.x();
        copy.y += shift.y();
        placed[k] = int(doc.atoms.size());
        doc.atoms.push_back(copy);
    }
    // The label's own bonds, in the drawing's order, before the group's are appended.
    int nth = 0;
    for (Bond& bond : doc.bonds) {
        if (bond.a != atom && bond.b != atom)
            continue;
        const int target = attached.at(++nth);
        (bond.a == atom ? bond.a : bond.b) = *placed[std::size_t(target)];
    }
    // Bonds to the numbered dummies are the label's own, moved above.
    for (Bond bond : group->bonds) {
        const std::optional<int> a = placed[std::size_t(bond.a)];
        const std::optional<int> b = placed[std::size_t(bond.b)];
        if (!a || !b)
            continue;
        bond.a = *a;
        bond.b = *b;
        doc.bonds.push_back(bond);
    }
    return true;
}

bool attachFragment(Document& doc, int atom, const std::string& text)
{
    const std::optional<Document> fragment = fragmentOf(text);
    if (!fragment || fragment->atoms.empty())
        return false;

    const Atom& first = fragment->atoms.front();
    doc.atoms[atom].z = first.z;
    doc.atoms[atom].charge = first.charge;
    doc.atoms[atom].label.clear();
    if (fragment->atoms.size() == 1)
        return true;

    const double theta = growthRotation(doc, atom, *fragment);
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const double tx = doc.atoms[atom].x;
    const double ty = doc.atoms[atom].y;
    const int base = static_cast<int>(doc.atoms.size()); // fragment atom k becomes base + k - 1
    for (size_t k = 1; k < fragment->atoms.size(); ++k) {
        Atom copy = fragment->atoms[k];
        const double u = copy.x - first.x;
        const double v = copy.y - first.y;
        copy.x = tx + u * c - v * s;
        copy.y = ty + v * c + u * s;
        doc.atoms.push_back(copy);
    }
    const auto mapped = [&](std::int32_t end) { return end == 0 ? atom : base + end - 1; };
    for (Bond bond : fragment->bonds) {
        bond.a = mapped(bond.a);
        bond.b = mapped(bond.b);
        doc.bonds.push_back(bond);
    }
    return true;
}

} // namespace dravone
