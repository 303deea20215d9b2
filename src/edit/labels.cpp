#include "edit/labels.h"

#include "edit/abbreviations.h"
#include "edit/fragment.h"
#include "model/graph.h"

#include <QRegularExpression>

namespace dravone {

namespace {

// The element symbol a text names: the symbol before attached hydrogens ("N" of "NH2"), else
// the whole text.
QString elementSymbolOf(const QString& text)
{
    static const QRegularExpression withHydrogens(QStringLiteral("^([A-Z][a-z]?)H\\d*$"));
    const QRegularExpressionMatch match = withHydrogens.match(text);
    return match.hasMatch() ? match.captured(1) : text;
}

} // namespace

bool applyLabel(Document& doc, int atom, const QString& text, bool lenient)
{
    if (const std::optional<Atom> attachment = abbreviationAtom(text)) {
        Atom& target = doc.atoms[atom];
        target.z = attachment->z;
        target.charge = attachment->charge;
        target.label = text;
        return true;
    }
    if (const int z = elementNumber(elementSymbolOf(text)); z >= 1) {
        doc.atoms[atom].z = z;
        doc.atoms[atom].label.clear();
        return true;
    }
    if (attachFragment(doc, atom, text.toStdString()))
        return true;
    const QString freeLabel = text.trimmed();
    if (lenient && !freeLabel.isEmpty()) {
        Atom& target = doc.atoms[atom];
        target.z = 0;
        target.charge = 0;
        target.label = freeLabel;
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
