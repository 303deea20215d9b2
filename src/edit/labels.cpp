#include "edit/labels.h"

#include "chem/abbreviations.h"
#include "chem/fragment.h"
#include "model/graph.h"

#include <QRegularExpression>

namespace dravone {

namespace {

struct ElementText {
    int z = 0;
    int isotope = 0; // 0 for no mass number
};

// The element a text names, with its mass number: a symbol, optionally after a mass number and
// before attached hydrogens ("NH2", "13C", "15NH2"), or D and T for hydrogen 2 and 3.
std::optional<ElementText> elementOf(const QString& text)
{
    if (text == QLatin1String("D"))
        return ElementText{1, 2};
    if (text == QLatin1String("T"))
        return ElementText{1, 3};
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,3})?([A-Z][a-z]?)(H\\d*)?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    const int z = elementNumber(match.hasMatch() ? match.captured(2) : text);
    if (z < 1)
        return std::nullopt;
    const int isotope = match.hasMatch() ? match.captured(1).toInt() : 0;
    return ElementText{z, isotope};
}

} // namespace

bool applyLabel(Document& doc, int atom, const QString& text, bool lenient)
{
    // Faces read from a file belong to the file's text, not to the label that replaces it.
    if (const std::optional<Atom> attachment = abbreviationAtom(text)) {
        Atom& target = doc.atoms[atom];
        target.z = attachment->z;
        target.charge = attachment->charge;
        target.isotope = 0;
        target.label = text;
        target.labelFaces.clear();
        return true;
    }
    if (const std::optional<ElementText> element = elementOf(text)) {
        doc.atoms[atom].z = element->z;
        doc.atoms[atom].isotope = element->isotope;
        doc.atoms[atom].label.clear();
        doc.atoms[atom].labelFaces.clear();
        return true;
    }
    if (attachFragment(doc, atom, text.toStdString())) {
        doc.atoms[atom].labelFaces.clear();
        return true;
    }
    const QString freeLabel = text.trimmed();
    if (lenient && !freeLabel.isEmpty()) {
        Atom& target = doc.atoms[atom];
        target.z = 0;
        target.charge = 0;
        target.isotope = 0;
        target.label = freeLabel;
        target.labelFaces.clear();
        return true;
    }
    return false;
}

std::optional<int> addLabelledAtom(Document& doc, const std::string& text, double x, double y)
{
    const int added = addAtom(doc, x, y, 6);
    if (applyLabel(doc, added, QString::fromStdString(text), false))
        return added;
    removeAtoms(doc, {added}); // a refused label changed nothing else
    return std::nullopt;
}

std::string labelRefusal(const std::string& text)
{
    return "not an element, abbreviation or SMILES: " + text;
}

} // namespace dravone
