/*
 * Cuts the text of a reaction file into one MOL block per molecule, grouped by role, then reads
 * the blocks and lays the reaction out. splitRxn normalises the line ends and picks the splitter
 * by the first line: V2000 assigns blocks by the counts line and their order, V3000 by the BEGIN
 * and END lines around them. documentFromRxn needs every block to be readable, or it returns
 * nothing.
 */
#include "formats/rxn.h"

#include "formats/arrangement.h"
#include "formats/mol_reading.h"

namespace dravone {

namespace {

// A three-character count field of the counts line; 0 when it is not a number.
int countField(const QString& line, int start)
{
    return line.mid(start, 3).trimmed().toInt(); // toInt gives 0 for text that is no number
}

std::optional<RxnBlocks> splitV2000(const QString& text, const QStringList& lines)
{
    // A text too short to have a fifth line gives zero counts, which the check below refuses.
    const QString counts = lines.size() > 4 ? lines[4] : QString();
    const int reactants = countField(counts, 0);
    const int products = countField(counts, 3);
    const int agents = countField(counts, 6);
    QStringList pieces = text.split(QStringLiteral("$MOL\n"));
    pieces.removeFirst(); // the header
    // Missing agent blocks are tolerated, missing reactants or products are not. A counts line "
    // 2  1" asks for at least three blocks and has no agents, as its third field is empty.
    if (reactants < 0 || products < 0 || agents < 0 || reactants + products <= 0 ||
        pieces.size() < reactants + products)
        return std::nullopt;
    RxnBlocks result;
    // Blocks beyond the counted ones are ignored.
    for (int i = 0; i < pieces.size() && i < reactants + products + agents; ++i) {
        auto& role = i < reactants ? result.reactants
                     : i < reactants + products ? result.products
                                                : result.agents;
        role.push_back(pieces[i]);
    }
    return result;
}

std::optional<RxnBlocks> splitV3000(const QStringList& lines)
{
    static const QString prefix = QStringLiteral("M  V30 ");
    RxnBlocks result;
    // The list that receives the blocks of the current section; null outside the sections, where
    // lines are skipped.
    std::vector<QString>* role = nullptr;
    QStringList ctab;
    for (const QString& line : lines) {
        if (!line.startsWith(prefix))
            continue;
        const QString content = line.mid(prefix.size()).trimmed();
        if (content == QLatin1String("BEGIN REACTANT"))
            role = &result.reactants;
        else if (content == QLatin1String("BEGIN PRODUCT"))
            role = &result.products;
        else if (content == QLatin1String("BEGIN AGENT"))
            role = &result.agents;
        else if (content.startsWith(QLatin1String("END REACTANT")) ||
                 content.startsWith(QLatin1String("END PRODUCT")) ||
                 content.startsWith(QLatin1String("END AGENT")))
            role = nullptr;
        else if (role) {
            ctab.push_back(line);
            // One section may hold several tables, so each is closed here and the buffer emptied
            // for the next.
            if (content == QLatin1String("END CTAB")) {
                role->push_back(v3000MolBlock(ctab));
                ctab.clear();
            }
        }
    }
    if (result.reactants.empty() && result.products.empty())
        return std::nullopt;
    return result;
}

} // namespace

std::optional<RxnBlocks> splitRxn(QString text)
{
    // CRLF must be replaced before a lone CR, or each line end would become two and the counts
    // line would no longer be the fifth. The "$MOL\n" split relies on this as well.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (!text.startsWith(QLatin1String("$RXN")))
        return std::nullopt;
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.front().trimmed() == QLatin1String("$RXN V3000"))
        return splitV3000(lines);
    return splitV2000(text, lines);
}

namespace {

// On failure `out` keeps the documents read so far, so the caller must discard it.
bool readAll(const std::vector<QString>& blocks, std::vector<Document>& out)
{
    for (const QString& block : blocks) {
        MolReading reading = readMolFile(block);
        if (!reading.document)
            return false;
        out.push_back(std::move(*reading.document));
    }
    return true;
}

} // namespace

std::optional<Document> documentFromRxn(const QString& text)
{
    const std::optional<RxnBlocks> split = splitRxn(text);
    if (!split)
        return std::nullopt;
    ReactionComponents components;
    if (!readAll(split->reactants, components.reactants) || !readAll(split->agents, components.agents) ||
        !readAll(split->products, components.products))
        return std::nullopt;
    return layoutReaction(components);
}

} // namespace dravone
