#include "edit/clean_layout.h"

#include "chem/document_to_molecule.h"
#include "chem/molecule_to_document.h"
#include "model/components.h"
#include "model/graph.h"

#include <GraphMol/RWMol.h>

#include <algorithm>
#include <memory>

namespace dravone {

namespace {

// Bonds RDKit never sees, which come back exactly as drawn.
bool restoredAsDrawn(const Bond& bond)
{
    return (bond.stereo == BondStereo::Interaction && bond.order != 0) ||
           (bond.stereo == BondStereo::Partial && bond.order == 1);
}

// Styles a drawing gives a bond that RDKit lays out as a plain one.
bool drawnStyle(BondStereo stereo)
{
    return stereo == BondStereo::Bold || stereo == BondStereo::Dashed ||
           stereo == BondStereo::Partial;
}

QPointF centroid(const Document& doc)
{
    QPointF sum;
    for (const Atom& atom : doc.atoms)
        sum += QPointF(atom.x, atom.y);
    return doc.atoms.empty() ? sum : sum / static_cast<double>(doc.atoms.size());
}

// Lays out the atoms `members` (ascending) of `doc` and writes the positions and bonds into
// `result`.
void layOutComponent(const Document& doc, const std::vector<int>& members, Document& result)
{
    std::vector<char> keep(doc.atoms.size(), 0);
    for (int atom : members)
        keep[atom] = 1;
    std::vector<int> removed;
    for (std::size_t i = 0; i < doc.atoms.size(); ++i) {
        if (!keep[i])
            removed.push_back(static_cast<int>(i));
    }
    Document molecule = doc;
    removeAtoms(molecule, removed);
    const Document laid = layoutMolecule(molecule);

    // The layout may add atoms after the component's own (hydrogens that carry a ring-fusion
    // wedge): they are appended to the drawing.
    std::vector<int> index(members);
    for (std::size_t i = 0; i < laid.atoms.size(); ++i) {
        if (i >= members.size()) {
            index.push_back(static_cast<int>(result.atoms.size()));
            result.atoms.push_back(laid.atoms[i]);
            continue;
        }
        Atom& atom = result.atoms[members[i]];
        atom.x = laid.atoms[i].x;
        atom.y = laid.atoms[i].y;
        atom.laidOut = true;
    }
    for (Bond bond : laid.bonds) {
        bond.a = index[bond.a];
        bond.b = index[bond.b];
        const auto drawnAtoms = static_cast<int>(doc.atoms.size());
        const int drawnIndex =
            bond.a < drawnAtoms && bond.b < drawnAtoms ? bondBetween(doc, bond.a, bond.b) : -1;
        if (drawnIndex >= 0) {
            const Bond& drawn = doc.bonds[drawnIndex];
            if (restoredAsDrawn(drawn))
                continue;
            if (drawnStyle(drawn.stereo) && bond.stereo == BondStereo::None)
                bond.stereo = drawn.stereo;
            if (bond.order == 2 && drawn.order == 2)
                bond.position = drawn.position;
        }
        result.bonds.push_back(bond);
    }
    for (const Bond& bond : doc.bonds) {
        if (keep[bond.a] && restoredAsDrawn(bond))
            result.bonds.push_back(bond);
    }
}

} // namespace

Document cleanLayout(const Document& doc, const std::vector<int>& atoms)
{
    const std::vector<int> number = componentNumbers(doc);
    const int count = number.empty() ? 0 : *std::max_element(number.begin(), number.end()) + 1;
    std::vector<char> selected(count, atoms.empty() ? 1 : 0);
    for (int atom : atoms) {
        if (atom >= 0 && atom < static_cast<int>(doc.atoms.size()))
            selected[number[atom]] = 1;
    }

    Document result = doc;
    result.bonds.clear();
    for (const Bond& bond : doc.bonds) {
        if (!selected[number[bond.a]])
            result.bonds.push_back(bond);
    }
    std::vector<std::vector<int>> members(count);
    for (std::size_t i = 0; i < doc.atoms.size(); ++i)
        members[number[i]].push_back(static_cast<int>(i));
    for (int c = 0; c < count; ++c) {
        if (selected[c])
            layOutComponent(doc, members[c], result);
    }
    return result;
}

Document layoutMolecule(const Document& molecule)
{
    std::unique_ptr<RDKit::RWMol> mol = documentToMolecule(molecule, false);
    const BondTypes drawn = bondTypesOf(*mol); // the double bonds stay where they are drawn
    sanitizeAndAssignStereo(*mol, true); // a molecule that fails is laid out all the same
    Document laid = layOutMolecule(*mol, &drawn);

    const QPointF shift = centroid(molecule) - centroid(laid);
    for (Atom& atom : laid.atoms) {
        atom.x += shift.x();
        atom.y += shift.y();
    }
    return laid;
}

} // namespace dravone
