#include "formats/rxn.h"

#include "chem/molecule_to_document.h"
#include "formats/arrangement.h"

namespace dravone {

namespace {

// A three-character count field of the counts line; 0 when it is not a number.
int countField(const QString& line, int start)
{
    return line.mid(start, 3).trimmed().toInt(); // toInt gives 0 for text that is no number
}

} // namespace

std::optional<RxnBlocks> splitRxn(QString text)
{
    text.remove(QLatin1Char('\r'));
    if (!text.startsWith(QLatin1String("$RXN")))
        return std::nullopt;
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QString counts = lines.size() > 4 ? lines[4] : QString();
    const int reactants = countField(counts, 0);
    const int products = countField(counts, 3);
    const int total = reactants + products;

    QStringList pieces = text.split(QStringLiteral("$MOL\n"));
    pieces.removeFirst(); // the header
    if (reactants < 0 || products < 0 || total <= 0 || pieces.size() < total)
        return std::nullopt;
    RxnBlocks result;
    result.reactants = reactants;
    result.blocks.assign(pieces.begin(), pieces.begin() + total);
    return result;
}

std::optional<Document> documentFromRxn(const QString& text)
{
    const std::optional<RxnBlocks> split = splitRxn(text);
    if (!split)
        return std::nullopt;
    ReactionComponents components;
    for (std::size_t i = 0; i < split->blocks.size(); ++i) {
        std::optional<Document> molecule = documentFromMolBlock(split->blocks[i].toStdString());
        if (!molecule)
            return std::nullopt;
        auto& side = int(i) < split->reactants ? components.reactants : components.products;
        side.push_back(std::move(*molecule));
    }
    return layoutReaction(components);
}

} // namespace dravone
