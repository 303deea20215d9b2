/*
 * Decides which atoms show text and estimates the rectangle that text needs. shownLabels counts
 * the bonds once, asks labelShown about each atom with those counts, then goes over the triple
 * bonds to add nitrile carbons. The counts given to labelShown must come from the same document,
 * as they are indexed by atom.
 */
#include "model/label_room.h"

#include <algorithm>

namespace dravone {

std::vector<int> atomDegrees(const Document& doc)
{
    std::vector<int> degrees(doc.atoms.size(), 0);
    for (const Bond& bond : doc.bonds) {
        ++degrees[bond.a];
        ++degrees[bond.b];
    }
    return degrees;
}

bool labelShown(const Document& doc, int atom, const std::vector<int>& degrees)
{
    const Atom& a = doc.atoms[atom];
    if (!a.label.isEmpty())
        return true;
    // Must come before the next test, which would show any atom that is not carbon.
    if (a.z == 0)
        return false;
    if (a.z != 6 || degrees[atom] == 0 || a.isotope > 0)
        return true;
    return doc.carbonLabels == CarbonLabels::All ||
           (doc.carbonLabels == CarbonLabels::Terminal && degrees[atom] == 1);
}

std::vector<bool> shownLabels(const Document& doc)
{
    const std::vector<int> degrees = atomDegrees(doc);
    std::vector<bool> shown(doc.atoms.size());
    for (std::size_t i = 0; i < doc.atoms.size(); ++i)
        shown[i] = labelShown(doc, static_cast<int>(i), degrees);
    const auto plainNitrogen = [&](int atom) {
        return doc.atoms[atom].z == 7 && doc.atoms[atom].label.isEmpty() && degrees[atom] == 1;
    };
    // The count includes the triple bond itself, hence 2.
    const auto plainCarbon = [&](int atom) {
        return doc.atoms[atom].z == 6 && doc.atoms[atom].label.isEmpty() && degrees[atom] <= 2;
    };
    for (const Bond& bond : doc.bonds) {
        if (bond.order != 3)
            continue;
        if (plainCarbon(bond.a) && plainNitrogen(bond.b))
            shown[bond.a] = true;
        if (plainCarbon(bond.b) && plainNitrogen(bond.a))
            shown[bond.b] = true;
    }
    return shown;
}

QRectF labelRoom(const Atom& atom, bool tallLabel, double fontSize)
{
    // The minimum holds up to two characters: at font size 10 they get 15 each side, three get 21.
    const double halfWidth = std::max(0.7 * atom.label.size(), 1.5) * fontSize;
    const double halfHeight = (tallLabel ? 2.2 : 1.0) * fontSize;
    return {atom.x - halfWidth, atom.y - halfHeight, 2 * halfWidth, 2 * halfHeight};
}

} // namespace dravone
