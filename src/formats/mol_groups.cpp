#include "formats/mol_groups.h"

#include "chem/identifiers.h"
#include "model/graph.h"

#include <algorithm>
#include <set>

namespace dravone {

namespace {

constexpr double kDataNoteGap = 12.0; // from the lowest atom of a data group to its note

// Each superatom is checked by writing the SMILES of the whole drawing: beyond this many, the
// checks of one block would take seconds, and the further superatoms stay drawn.
constexpr std::size_t kMaxSuperatomChecks = 64;

std::vector<std::int32_t> validAtoms(const Document& doc, const std::vector<int>& atoms)
{
    std::vector<std::int32_t> result;
    for (int atom : atoms)
        if (atom >= 0 && atom < int(doc.atoms.size()))
            result.push_back(atom);
    return result;
}

void addBracket(Document& doc, const std::vector<int>& atoms, const QString& label, bool parentheses)
{
    std::vector<std::int32_t> inside = validAtoms(doc, atoms);
    if (!inside.empty())
        doc.brackets.push_back(Bracket{std::move(inside), !parentheses, label});
}

void addDataNote(Document& doc, const SubstanceGroupRecord& group)
{
    if (group.label.isEmpty())
        return;
    std::vector<std::int32_t> atoms = validAtoms(doc, group.atoms);
    if (atoms.empty())
        for (std::size_t i = 0; i < doc.atoms.size(); ++i)
            atoms.push_back(std::int32_t(i));
    if (atoms.empty())
        return;
    double left = doc.atoms[atoms.front()].x;
    double bottom = doc.atoms[atoms.front()].y;
    for (int atom : atoms) {
        left = std::min(left, doc.atoms[atom].x);
        bottom = std::max(bottom, doc.atoms[atom].y);
    }
    doc.texts.push_back(TextNote{left, bottom + kDataNoteGap, group.label, 1.0, QColor()});
}

// Folds the superatom into one label atom: the group atom bonded to the rest keeps its place
// and takes the label; the other group atoms go, and are returned. Nothing changes (and nothing
// is returned) when the group is bonded to the rest through more than one of its atoms, or the
// drawing with the label expanded does not have the SMILES of the drawing as read.
std::vector<int> collapse(Document& doc, const std::vector<int>& groupAtoms, const QString& label,
                          const std::string& smiles)
{
    const std::vector<std::int32_t> atoms = validAtoms(doc, groupAtoms);
    if (atoms.empty() || label.isEmpty())
        return {};
    const std::set<int> inside(atoms.begin(), atoms.end());
    std::set<int> attached;
    for (const Bond& bond : doc.bonds) {
        const bool a = inside.count(bond.a) != 0;
        const bool b = inside.count(bond.b) != 0;
        if (a != b)
            attached.insert(a ? bond.a : bond.b);
    }
    if (attached.size() > 1)
        return {};
    const int kept = attached.empty() ? atoms.front() : *attached.begin();
    Document folded = doc;
    folded.atoms[kept].label = label;
    std::vector<int> removed;
    for (int atom : inside)
        if (atom != kept)
            removed.push_back(atom);
    removeAtoms(folded, removed);
    if (smilesOf(folded) != smiles)
        return {};
    doc = std::move(folded);
    return removed;
}

} // namespace

void applySubstanceGroups(Document& doc, const std::vector<SubstanceGroupRecord>& groups)
{
    bool superatoms = false;
    for (const SubstanceGroupRecord& group : groups) {
        if (group.type == QLatin1String("SRU"))
            addBracket(doc, group.atoms, group.label.isEmpty() ? QStringLiteral("n") : group.label,
                       group.parentheses);
        else if (group.type == QLatin1String("MUL"))
            addBracket(doc, group.parentAtoms.empty() ? group.atoms : group.parentAtoms, group.label,
                       group.parentheses);
        else if (group.type == QLatin1String("GEN"))
            addBracket(doc, group.atoms, QString(), group.parentheses);
        else if (group.type == QLatin1String("DAT"))
            addDataNote(doc, group);
        superatoms = superatoms || group.type == QLatin1String("SUP");
    }
    if (!superatoms)
        return;
    // A drawing the chemistry cannot read gives no SMILES to compare: its superatoms stay drawn.
    const std::string smiles = smilesOf(doc);
    if (smiles.empty())
        return;
    std::size_t checked = 0;
    // Where each atom read now is as superatoms fold (-1 once it has gone).
    std::vector<int> now(doc.atoms.size());
    for (std::size_t i = 0; i < now.size(); ++i)
        now[i] = int(i);
    for (const SubstanceGroupRecord& group : groups) {
        if (group.type != QLatin1String("SUP"))
            continue;
        if (++checked > kMaxSuperatomChecks)
            break;
        std::vector<int> atoms;
        for (int atom : group.atoms)
            if (atom >= 0 && atom < int(now.size()) && now[atom] >= 0)
                atoms.push_back(now[atom]);
        const std::vector<int> removed = collapse(doc, atoms, group.label, smiles); // ascending
        for (int& place : now) {
            if (place < 0)
                continue;
            const auto below = std::lower_bound(removed.begin(), removed.end(), place);
            place = below != removed.end() && *below == place ? -1 : place - int(below - removed.begin());
        }
    }
}

} // namespace dravone
