#include "formats/mol_reading.h"

#include "chem/elements.h"
#include "chem/molecule_to_document.h"
#include "formats/arrangement.h"
#include "formats/mol_groups.h"
#include "model/graph.h"

#include <QRegularExpression>
#include <QSet>
#include <map>

namespace dravone {

namespace {

constexpr int kV2000SymbolColumn = 31; // the atom symbol field, three characters
const QString kV30 = QStringLiteral("M  V30 ");

// Atoms whose symbol is not read as an element, by index: the symbol is their label.
using SymbolLabels = std::map<int, QString>;

// Every R-group definition of a V3000 block: its number and the connection tables of its
// members.
using RGroupDefinitions = std::map<int, std::vector<QStringList>>;

// The query symbols of the MOL format ("any atom", "any heteroatom", ...): RDKit reads them as
// query atoms, which a drawing shows by their symbol.
bool isQuerySymbol(const QString& symbol)
{
    static const QSet<QString> queries{"A", "AH", "Q", "QH", "X", "XH", "M", "MH"};
    return queries.contains(symbol);
}

// The line of the text that starts at `start`, without its line end; `start` moves on to the next
// line (past the end of the text after the last line).
QStringView nextLine(const QString& text, qsizetype& start)
{
    qsizetype end = text.indexOf(QLatin1Char('\n'), start);
    if (end < 0)
        end = text.size();
    const QStringView line = QStringView(text).mid(start, end - start);
    start = end + 1;
    return line;
}

// The fourth line of the block (its counts line), empty when it has fewer.
QStringView countsLine(const QString& text)
{
    qsizetype start = 0;
    for (int index = 0; start <= text.size(); ++index) {
        const QStringView line = nextLine(text, start);
        if (index == 3)
            return line;
    }
    return {};
}

// Replaces the symbols of the V2000 atom lines that RDKit does not read by "*"; those and the
// query symbols are the labels of their atoms. The block is changed in place (a symbol field
// keeps its width), so it is not split into lines.
SymbolLabels relabelV2000(QString& text)
{
    SymbolLabels labels;
    int atoms = 0;
    for (qsizetype start = 0, index = 0; start <= text.size() && index < 4 + atoms; ++index) {
        const qsizetype lineStart = start;
        const QStringView line = nextLine(text, start);
        if (index == 3)
            atoms = line.left(3).trimmed().toInt();
        if (index < 4 || line.size() < kV2000SymbolColumn + 1)
            continue;
        const QString symbol = line.mid(kV2000SymbolColumn, 3).trimmed().toString();
        const int atom = int(index - 4);
        if (isQuerySymbol(symbol))
            labels[atom] = symbol;
        if (symbol.isEmpty() || isReadableAtomSymbol(symbol))
            continue;
        labels[atom] = symbol;
        text.replace(lineStart + kV2000SymbolColumn, 3, QStringLiteral("*  "));
    }
    return labels;
}

// The second word of the text, words parted as the "\s+" of a regular expression parts them (by
// ASCII white space); empty when it has none.
QStringView secondWord(QStringView text)
{
    const auto blank = [](QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    qsizetype start = 0;
    while (start < text.size() && !blank(text[start]))
        ++start;
    while (start < text.size() && blank(text[start]))
        ++start;
    qsizetype end = start;
    while (end < text.size() && !blank(text[end]))
        ++end;
    return text.mid(start, end - start);
}

// Replaces the types of the V3000 atom lines that RDKit does not read by "*" (those and the
// query symbols are the labels of their atoms), and takes the R-group definitions out of the
// block. The block is looked at line by line in place, and written anew only from the first line
// that changes or is taken out.
SymbolLabels relabelV3000(QString& text, RGroupDefinitions& definitions)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    SymbolLabels labels;
    QString rebuilt; // the lines kept, joined, once `rebuilding`
    bool rebuilding = false;
    bool keptBefore = false; // whether a line before the one at hand was kept
    const auto rebuildFrom = [&](qsizetype lineStart) {
        if (!rebuilding)
            rebuilt = lineStart > 0 ? text.left(lineStart - 1) : QString(); // every line so far was kept
        rebuilding = true;
    };
    const auto keep = [&](QStringView line) {
        if (rebuilding) {
            if (keptBefore)
                rebuilt += QLatin1Char('\n');
            rebuilt += line;
        }
        keptBefore = true;
    };
    bool inAtoms = false;
    bool done = false; // past the first connection table
    int atom = 0;
    std::optional<int> rgroup;
    for (qsizetype lineStart = 0; lineStart <= text.size();) {
        const qsizetype at = lineStart;
        const QStringView line = nextLine(text, lineStart);
        const QStringView content = line.startsWith(kV30) ? line.mid(kV30.size()).trimmed() : QStringView();
        if (content.startsWith(QLatin1String("BEGIN RGROUP"))) {
            rebuildFrom(at);
            rgroup = content.toString().section(space, 2, 2).toInt();
            continue;
        }
        if (rgroup) {
            rebuildFrom(at);
            if (content.startsWith(QLatin1String("END RGROUP")))
                rgroup.reset();
            else if (content.startsWith(QLatin1String("BEGIN CTAB")))
                definitions[*rgroup].push_back({line.toString()});
            else if (!definitions[*rgroup].empty() && !content.startsWith(QLatin1String("RLOGIC")))
                definitions[*rgroup].back().push_back(line.toString());
            continue;
        }
        if (content == QLatin1String("BEGIN ATOM") && !done)
            inAtoms = true;
        else if (content == QLatin1String("END ATOM")) {
            inAtoms = false;
            done = true;
        } else if (inAtoms && !content.isEmpty()) {
            const QString type = secondWord(content).toString();
            if (isQuerySymbol(type))
                labels[atom] = type;
            ++atom;
            if (!type.isEmpty() && !type.startsWith(QLatin1Char('[')) && type != QLatin1String("NOT") &&
                !isReadableAtomSymbol(type)) {
                labels[atom - 1] = type;
                QStringList words = content.toString().split(space);
                words[1] = QStringLiteral("*");
                rebuildFrom(at);
                keep(QString(kV30 + words.join(QLatin1Char(' '))));
                continue;
            }
        }
        keep(line);
    }
    if (rebuilding)
        text = rebuilt;
    return labels;
}

// The members of every R-group definition to the right of the drawing, each definition on a
// row of its own after an "Rn =" note.
void placeRGroupDefinitions(Document& doc, const RGroupDefinitions& definitions)
{
    const QRectF bounds = atomBounds(doc);
    double y = bounds.top();
    for (const auto& [number, members] : definitions) {
        double x = bounds.right() + 2 * kReactionGap;
        doc.texts.push_back(TextNote{x, y + kPlusSignY, QStringLiteral("R%1 =").arg(number), 1.0, QColor()});
        x += 3 * kReactionGap;
        double rowHeight = kBondLength;
        for (const QStringList& member : members) {
            const MolReading reading = readMolFile(v3000MolBlock(member));
            if (!reading.document)
                continue;
            const QRectF memberBounds = atomBounds(*reading.document);
            append(doc, *reading.document, x - memberBounds.left(), y - memberBounds.center().y());
            x += memberBounds.width() + 2 * kReactionGap;
            rowHeight = std::max(rowHeight, memberBounds.height());
        }
        y += rowHeight + 2 * kReactionGap;
    }
}

} // namespace

bool isReadableAtomSymbol(const QString& symbol)
{
    static const QSet<QString> readable = [] {
        QSet<QString> symbols{"*", "A", "AH", "Q", "QH", "X", "XH", "M", "MH", "L", "LP",
                              "R", "R#", "D", "T", "Pol", "Mod"};
        for (int z = 1; z < 119; ++z)
            symbols.insert(elementSymbol(z));
        return symbols;
    }();
    static const QRegularExpression rNumber(QStringLiteral("^R\\d{1,3}$"));
    return readable.contains(symbol) || rNumber.match(symbol).hasMatch();
}

QString v3000MolBlock(const QStringList& ctabLines)
{
    return QStringLiteral("\n  Dravone\n\n  0  0  0     0  0            999 V3000\n") +
           ctabLines.join(QLatin1Char('\n')) + QStringLiteral("\nM  END\n");
}

MolReading readMolFile(QString text)
{
    if (text.contains(QLatin1Char('\r')))
        text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    RGroupDefinitions definitions;
    SymbolLabels labels;
    if (countsLine(text).contains(QLatin1String("V3000")))
        labels = relabelV3000(text, definitions);
    else
        labels = relabelV2000(text);

    std::vector<SubstanceGroupRecord> groups;
    ReadResult<Document> read = readMolBlock(text.toStdString(), &groups);
    if (!read)
        return {std::nullopt, QString::fromStdString(read.reason)};
    std::optional<Document>& doc = read.value;
    // An alias the file gives the atom ("A" line) is what its program shows, and stays.
    for (const auto& [atom, label] : labels) {
        if (atom < int(doc->atoms.size()) && doc->atoms[atom].label.isEmpty()) {
            doc->atoms[atom].z = 0;
            doc->atoms[atom].label = label;
        }
    }
    applySubstanceGroups(*doc, groups);
    placeRGroupDefinitions(*doc, definitions);
    return {std::move(doc), QString()};
}

} // namespace dravone
