/*
 * Decides how an atom's label is spelled and where its parts stand. hydrogenSide picks a side from
 * the neighbours' positions, and elementLabelPieces takes such a side and returns text pieces with
 * their baseline starts, y growing downwards. reversedLabel and attachingLetter work on the
 * spelling alone: the first mirrors a label, the second finds the letter in the mirrored text that
 * holds the bond.
 */
#include "render/label_geometry.h"

#include "model/graph.h"

#include <QHash>
#include <QRegularExpression>

namespace dravone {

namespace {

// Offset beyond which a neighbour counts as above, left or right of an atom (0.3 bond).
constexpr double kSideThreshold = 4.32;

// The lookup runs one way: "OMe" gives "MeO", but "MeO" is not a key. Whole spellings are listed
// because digits must stay behind their own letter, as in "CO2Me" and "MeO2C", which reversing the
// characters would break.
const QHash<QString, QString>& reversedLabelTable()
{
    static const QHash<QString, QString> table = {
        {"OMe", "MeO"},     {"CO2Me", "MeO2C"}, {"CO2Et", "EtO2C"}, {"CO2H", "HO2C"},
        {"NO2", "O2N"},     {"CF3", "F3C"},     {"OAc", "AcO"},     {"CHO", "OHC"},
        {"SO2Me", "MeO2S"}, {"OTf", "TfO"},     {"OTs", "TsO"},     {"OTBS", "TBSO"},
        {"CN", "NC"},       {"Bpin", "pinB"},   {"OEt", "EtO"},     {"OBn", "BnO"},
        {"OPh", "PhO"},     {"SMe", "MeS"},     {"NMe2", "Me2N"},   {"NHBoc", "BocHN"},
        {"NHAc", "AcHN"},   {"OTMS", "TMSO"},   {"OiPr", "iPrO"},   {"CO2tBu", "tBuO2C"},
        {"SO2Ph", "PhO2S"}, {"OMs", "MsO"},     {"NHCbz", "CbzHN"}, {"CH2OH", "HOH2C"},
    };
    return table;
}

// Hydrides of the oxygen and halogen groups are written with the hydrogens first when they
// stand alone: HF, HCl, HBr, HI, H2O, H2S, H2Se, H2Te (and HO-, HS-).
bool writesHydrogenFirst(int z)
{
    switch (z) {
    case 8: case 9: case 16: case 17: case 34: case 35: case 52: case 53: return true;
    default: return false;
    }
}

bool hasNeighbour(const Document& doc, int atom)
{
    for (const Bond& bond : doc.bonds)
        if (bond.a == atom || bond.b == atom)
            return true;
    return false;
}

} // namespace

HydrogenSide hydrogenSide(const Document& doc, int atom)
{
    const Atom& centre = doc.atoms[atom];
    // The scan over the bonds comes last, so it runs only for an unlabelled atom of these
    // elements.
    if (centre.label.isEmpty() && writesHydrogenFirst(centre.z) && !hasNeighbour(doc, atom))
        return HydrogenSide::left;
    bool above = false;
    bool left = false;
    bool right = false;
    double sumDx = 0.0;
    for (int m : neighbours(doc, atom)) {
        const double dx = doc.atoms[m].x - centre.x;
        const double dy = doc.atoms[m].y - centre.y;
        // A neighbour at dx 3, dy -14 counts as above but not as right, so a nearly vertical bond
        // does not block a side.
        above = above || dy < -kSideThreshold;
        left = left || dx < -kSideThreshold;
        right = right || dx > kSideThreshold;
        sumDx += dx;
    }
    // With both sides taken the hydrogens go above or below: neighbours at (-12, -7) and (12, -7)
    // send them below, and without one above they go on top.
    if (left && right)
        return above ? HydrogenSide::below : HydrogenSide::above;
    // The hydrogens go opposite the neighbours' sideways pull. The margin of 0.1 sends a lone
    // vertical bond, or no neighbour at all, to the right.
    return sumDx > 0.1 ? HydrogenSide::left : HydrogenSide::right;
}

QString reversedLabel(const QString& label)
{
    const auto found = reversedLabelTable().constFind(label);
    if (found != reversedLabelTable().constEnd())
        return *found;
    // An element carrying bracketed groups, "Ti(OiPr)2" or "Si(CH3)3": the groups first, then the
    // element, "(OiPr)2Ti", "(CH3)3Si".
    static const QRegularExpression centreWithGroups(QStringLiteral("^([A-Z][a-z]?)((?:\\([^()]+\\)\\d*)+)$"));
    const QRegularExpressionMatch match = centreWithGroups.match(label);
    // The pattern must match the whole label, so "Ti(OiPr)2Cl" comes back unchanged.
    return match.hasMatch() ? match.captured(2) + match.captured(1) : label;
}

qsizetype attachingLetter(const QString& reversed)
{
    // Searching from the end finds the start of the last element symbol: index 2 in "MeO", 7 in
    // "(OiPr)2Ti". Text without a capital, or empty, gives 0.
    for (qsizetype i = reversed.size() - 1; i >= 0; --i)
        if (reversed[i].isUpper())
            return i;
    return 0;
}

QString chargeText(int charge)
{
    if (charge == 0)
        return {};
    const QString sign = charge > 0 ? QStringLiteral("+") : QStringLiteral("\u2212");
    const int magnitude = charge > 0 ? charge : -charge;
    // The number goes before the sign and a single charge has none: 2 gives "2+", 1 gives "+".
    return magnitude >= 2 ? QString::number(magnitude) + sign : sign;
}

std::vector<TextPiece> elementLabelPieces(const Atom& atom, const QString& symbol, int hCount,
                                          HydrogenSide side, const TextFonts& fonts, int face,
                                          double massRaise)
{
    const auto big = [&](const QString& text) { return fonts.advance(false, face, text); };
    const auto small = [&](const QString& text) { return fonts.advance(true, face, text); };
    const double w = big(symbol);
    const double c = fonts.capHeight(false, face);
    // Half a cap height below the atom, so that the capital letter is centred on it.
    const double baseline = atom.y + c / 2.0;
    std::vector<TextPiece> pieces{{symbol, {atom.x - w / 2.0, baseline}, false}};
    double right = atom.x + w / 2.0;
    // The mass number as a left superscript; hydrogens on the left go before it (H2¹⁵N).
    double left = atom.x - w / 2.0;
    if (atom.isotope > 0) {
        const QString mass = QString::number(atom.isotope);
        // Moving left here makes room for hydrogens on that side: with the symbol's edge at -4 and
        // a mass 6 wide, left becomes -10, and an H of 7 with a count of 4 starts at -21.
        left -= small(mass);
        pieces.push_back({mass, {left, baseline - massRaise * c}, true});
    }

    if (hCount > 0) {
        const QString count = hCount >= 2 ? QString::number(hCount) : QString();
        const double h = big(QStringLiteral("H"));
        const double k = count.isEmpty() ? 0.0 : small(count);
        QPointF start;
        switch (side) {
        case HydrogenSide::below:
        case HydrogenSide::above: {
            // Baselines 1.35 cap heights apart leave 0.35 of a cap height between the two rows of
            // capitals.
            const double shift = (side == HydrogenSide::below ? 1.35 : -1.35) * c;
            // The H and its count are centred on the atom together.
            start = {atom.x - (h + k) / 2.0, baseline + shift};
            break;
        }
        case HydrogenSide::left:
            start = {left - h - k, baseline};
            break;
        case HydrogenSide::right:
            start = {right, baseline};
            right += h + k;
            break;
        }
        pieces.push_back({QStringLiteral("H"), start, false});
        if (!count.isEmpty())
            pieces.push_back({count, {start.x() + h, start.y() + 0.35 * c}, true});
    }
    return pieces;
}

} // namespace dravone
