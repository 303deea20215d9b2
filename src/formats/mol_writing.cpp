#include "formats/mol_writing.h"

#include "chem/document_to_molecule.h"
#include "chem/identifiers.h"
#include "formats/arrangement.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <numeric>

namespace dravone {

namespace {

constexpr std::size_t kAtomsPerSalLine = 15; // the most atoms one "M  SAL" line lists
constexpr std::size_t kGroupsPerStyLine = 8; // the most groups one "M  STY" line lists

struct GroupLines {
    QString type;
    std::vector<int> atoms; // 0-based
    QString label;
    bool parentheses = false; // drawn with round brackets rather than square ones
};

// The atoms each label on an element became: the labelled atom and the atoms its group
// appended (the drawn atoms come first, then every appended one, reached from the label's
// atom). A label on an atom that stays "*" is a free label: RDKit writes it as the atom's alias
// in a V2000 block, but V3000 has no alias, so with `freeLabels` each is also given there as a
// group of its one atom, which reads back as the label.
std::vector<GroupLines> superatoms(const Document& doc, std::vector<GroupLines>* freeLabels = nullptr)
{
    std::vector<GroupLines> groups;
    bool labelled = false;
    for (const Atom& atom : doc.atoms)
        labelled = labelled || !atom.label.isEmpty();
    if (!labelled)
        return groups;
    const Document expanded = expandLabels(doc);
    const int drawn = int(doc.atoms.size());
    std::vector<std::vector<int>> appendedNeighbours(expanded.atoms.size());
    for (const Bond& bond : expanded.bonds) {
        if (bond.b >= drawn)
            appendedNeighbours[bond.a].push_back(bond.b);
        if (bond.a >= drawn)
            appendedNeighbours[bond.b].push_back(bond.a);
    }
    std::vector<bool> seen(expanded.atoms.size(), false);
    for (int i = 0; i < drawn; ++i) {
        if (doc.atoms[i].label.isEmpty())
            continue;
        if (expanded.atoms[i].z == 0) { // a free label, which the chemistry writes as an alias
            if (freeLabels)
                freeLabels->push_back({QStringLiteral("SUP"), {i}, doc.atoms[i].label});
            continue;
        }
        GroupLines group{QStringLiteral("SUP"), {i}, doc.atoms[i].label};
        for (std::size_t k = 0; k < group.atoms.size(); ++k)
            for (int next : appendedNeighbours[group.atoms[k]])
                if (!seen[next]) {
                    seen[next] = true;
                    group.atoms.push_back(next);
                }
        std::sort(group.atoms.begin(), group.atoms.end());
        groups.push_back(std::move(group));
    }
    return groups;
}

QString sgroupLines(const std::vector<GroupLines>& groups)
{
    QString text;
    for (std::size_t first = 0; first < groups.size(); first += kGroupsPerStyLine) {
        const std::size_t count = std::min(kGroupsPerStyLine, groups.size() - first);
        text += QStringLiteral("M  STY%1").arg(count, 3);
        for (std::size_t k = first; k < first + count; ++k)
            text += QStringLiteral(" %1 %2").arg(k + 1, 3).arg(groups[k].type, 3);
        text += QLatin1Char('\n');
    }
    for (std::size_t k = 0; k < groups.size(); ++k) {
        const std::vector<int>& atoms = groups[k].atoms;
        for (std::size_t first = 0; first < atoms.size(); first += kAtomsPerSalLine) {
            const std::size_t count = std::min(kAtomsPerSalLine, atoms.size() - first);
            text += QStringLiteral("M  SAL %1%2").arg(k + 1, 3).arg(count, 3);
            for (std::size_t a = first; a < first + count; ++a)
                text += QStringLiteral(" %1").arg(atoms[a] + 1, 3);
            text += QLatin1Char('\n');
        }
        if (!groups[k].label.isEmpty())
            text += QStringLiteral("M  SMT %1 %2\n").arg(k + 1, 3).arg(groups[k].label);
        if (groups[k].parentheses)
            text += QStringLiteral("M  SBT  1 %1   1\n").arg(k + 1, 3);
    }
    return text;
}

// One V3000 line of `content`, continued over as many lines as an 80-column file needs: each
// line but the last ends in "-", and breaks fall before a space, as RDKit writes them.
QString v3000Lines(const QString& content)
{
    constexpr qsizetype kWidth = 80 - 7 - 1; // "M  V30 " before, "-" after
    QString text;
    qsizetype start = 0;
    while (content.size() - start > kWidth + 1) {
        qsizetype cut = content.lastIndexOf(QLatin1Char(' '), start + kWidth);
        if (cut <= start)
            cut = start + kWidth; // one token longer than a line: cut inside it
        text += QStringLiteral("M  V30 ") + content.mid(start, cut - start) + QStringLiteral("-\n");
        start = cut;
    }
    return text + QStringLiteral("M  V30 ") + content.mid(start) + QLatin1Char('\n');
}

// A V3000 value: as it is, or quoted (with its quotes doubled) when it holds a space, a quote
// or nothing.
QString v3000Value(const QString& value)
{
    if (!value.isEmpty() && !value.contains(QLatin1Char(' ')) && !value.contains(QLatin1Char('"')))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString v3000SgroupBlock(const std::vector<GroupLines>& groups)
{
    QString text = QStringLiteral("M  V30 BEGIN SGROUP\n");
    for (std::size_t k = 0; k < groups.size(); ++k) {
        QString line = QStringLiteral("%1 %2 0 ATOMS=(%3").arg(k + 1).arg(groups[k].type).arg(groups[k].atoms.size());
        for (int atom : groups[k].atoms)
            line += QLatin1Char(' ') + QString::number(atom + 1);
        line += QLatin1Char(')');
        if (!groups[k].label.isEmpty())
            line += QStringLiteral(" LABEL=") + v3000Value(groups[k].label);
        if (groups[k].parentheses)
            line += QStringLiteral(" BRKTYP=PAREN");
        text += v3000Lines(line);
    }
    return text + QStringLiteral("M  V30 END SGROUP\n");
}

// The V3000 block with the groups after its bonds and their number in its counts line; the
// block as it is when it has groups of its own or is not laid out as RDKit writes it.
std::string withV3000Groups(const std::string& block, const std::vector<GroupLines>& groups)
{
    const std::size_t end = block.find("M  V30 END CTAB\n");
    const std::size_t counts = block.find("M  V30 COUNTS ");
    if (end == std::string::npos || counts == std::string::npos || block.find("M  V30 BEGIN SGROUP") != std::string::npos)
        return block;
    const std::size_t countsEnd = block.find('\n', counts);
    QStringList fields = QString::fromStdString(block.substr(counts, countsEnd - counts)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (fields.size() < 6) // "M", "V30", "COUNTS", atoms, bonds, groups...
        return block;
    fields[5] = QString::number(groups.size());
    const std::string countsLine = "M  V30 " + fields.mid(2).join(QLatin1Char(' ')).toStdString();
    return block.substr(0, counts) + countsLine + block.substr(countsEnd, end - countsEnd) +
           v3000SgroupBlock(groups).toStdString() + block.substr(end);
}

} // namespace

std::string molFileOf(const Document& doc, bool kekulize)
{
    const std::string block = molBlockOf(doc, false, kekulize);
    std::vector<GroupLines> freeLabels;
    std::vector<GroupLines> groups = superatoms(doc, &freeLabels);
    for (const Bracket& bracket : doc.brackets)
        groups.push_back({bracket.label.isEmpty() ? QStringLiteral("GEN") : QStringLiteral("SRU"),
                          {bracket.atoms.begin(), bracket.atoms.end()}, bracket.label,
                          !bracket.square && !bracket.curly});
    if (block.find("V3000") != std::string::npos) {
        groups.insert(groups.end(), freeLabels.begin(), freeLabels.end());
        return groups.empty() ? block : withV3000Groups(block, groups);
    }
    if (groups.empty())
        return block;
    const std::size_t end = block.rfind("M  END");
    if (groups.size() > 999 || end == std::string::npos || block.find("V2000") == std::string::npos)
        return block;
    return block.substr(0, end) + sgroupLines(groups).toStdString() + block.substr(end);
}

std::vector<Document> structuresOf(const Document& doc)
{
    const int count = int(doc.atoms.size());
    std::vector<int> parent(count);
    std::iota(parent.begin(), parent.end(), 0);
    const auto root = [&parent](int atom) {
        while (parent[atom] != atom)
            atom = parent[atom] = parent[parent[atom]];
        return atom;
    };
    for (const Bond& bond : doc.bonds)
        if (bond.a >= 0 && bond.a < count && bond.b >= 0 && bond.b < count)
            parent[root(bond.a)] = root(bond.b);
    // The structures a bracket encloses together (a salt, a complex's ions) stay one record, so
    // that the bracket is written with them.
    for (const Bracket& bracket : doc.brackets)
        for (std::int32_t atom : bracket.atoms)
            if (atom >= 0 && atom < count && bracket.atoms.front() >= 0 && bracket.atoms.front() < count)
                parent[root(atom)] = root(bracket.atoms.front());

    std::vector<int> structure(count, -1); // each atom's structure
    std::vector<int> place(count, -1);     // each atom's index in its structure
    std::vector<Document> result;
    std::vector<int> structureOfRoot(count, -1);
    for (int i = 0; i < count; ++i) {
        int& s = structureOfRoot[root(i)];
        if (s < 0) {
            s = int(result.size());
            result.emplace_back();
            result.back().settings() = doc.settings();
        }
        structure[i] = s;
        place[i] = int(result[s].atoms.size());
        result[s].atoms.push_back(doc.atoms[i]);
    }
    for (Bond bond : doc.bonds) {
        if (bond.a < 0 || bond.a >= count || bond.b < 0 || bond.b >= count)
            continue;
        Document& target = result[structure[bond.a]];
        bond.a = place[bond.a];
        bond.b = place[bond.b];
        target.bonds.push_back(bond);
    }
    for (Bracket bracket : doc.brackets) {
        if (bracket.atoms.empty())
            continue;
        const int s = structure[bracket.atoms.front()];
        bool together = true;
        for (std::int32_t& atom : bracket.atoms) {
            together = together && structure[atom] == s;
            atom = place[atom];
        }
        if (together)
            result[s].brackets.push_back(std::move(bracket));
    }
    return result;
}

QByteArray sdFileOf(const Document& doc)
{
    QByteArray text;
    for (const Document& structure : structuresOf(doc))
        text += QByteArray::fromStdString(molFileOf(structure)) + "$$$$\n";
    return text;
}

std::optional<QByteArray> rxnFileOf(const Document& doc)
{
    const auto arrow = std::find_if(doc.arrows.begin(), doc.arrows.end(),
                                    [](const Arrow& a) { return a.kind == ArrowKind::Reaction; });
    if (arrow == doc.arrows.end())
        return std::nullopt;
    const QPointF tail(arrow->x1, arrow->y1);
    const QPointF along(arrow->x2 - arrow->x1, arrow->y2 - arrow->y1);
    const double length2 = QPointF::dotProduct(along, along);
    if (length2 <= 0.0)
        return std::nullopt;
    std::vector<Document> reactants, agents, products;
    for (Document& structure : structuresOf(doc)) {
        const double t = QPointF::dotProduct(atomBounds(structure).center() - tail, along) / length2;
        (t < 0.0 ? reactants : t > 1.0 ? products : agents).push_back(std::move(structure));
    }
    if (reactants.empty() && products.empty())
        return std::nullopt;
    QByteArray text = "$RXN\n\n  Dravone\n\n";
    text += QStringLiteral("%1%2%3\n").arg(reactants.size(), 3).arg(products.size(), 3).arg(agents.size(), 3).toUtf8();
    for (const auto* role : {&reactants, &products, &agents})
        for (const Document& structure : *role)
            text += "$MOL\n" + QByteArray::fromStdString(molFileOf(structure));
    return text;
}

} // namespace dravone
