#include "formats/arrangement.h"

#include "model/graph.h"

#include <algorithm>
#include <cmath>

namespace dravone {

QRectF atomBounds(const Document& doc)
{
    if (doc.atoms.empty())
        return QRectF(0, 0, 0, 0);
    double left = doc.atoms.front().x;
    double right = left;
    double top = doc.atoms.front().y;
    double bottom = top;
    for (const Atom& atom : doc.atoms) {
        left = std::min(left, atom.x);
        right = std::max(right, atom.x);
        top = std::min(top, atom.y);
        bottom = std::max(bottom, atom.y);
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

std::optional<Document> arrangeInGrid(std::vector<std::optional<Document>> records)
{
    std::vector<Document> kept;
    for (std::optional<Document>& record : records) {
        if (record && (!record->atoms.empty() || !record->arrows.empty() || !record->texts.empty()))
            kept.push_back(std::move(*record));
    }
    if (kept.empty())
        return std::nullopt;
    if (kept.size() == 1)
        return std::move(kept.front());

    std::vector<QRectF> bounds;
    bounds.reserve(kept.size());
    double cellWidth = 0.0;
    double cellHeight = 0.0;
    for (const Document& doc : kept) {
        bounds.push_back(atomBounds(doc));
        cellWidth = std::max(cellWidth, bounds.back().width());
        cellHeight = std::max(cellHeight, bounds.back().height());
    }
    cellWidth += kGridMargin;
    cellHeight += kGridMargin;
    const auto columns = static_cast<std::size_t>(std::ceil(std::sqrt(double(kept.size()))));

    Document grid;
    for (std::size_t k = 0; k < kept.size(); ++k) {
        const double cellX = double(k % columns) * cellWidth;
        const double cellY = double(k / columns) * cellHeight;
        const QPointF centre = bounds[k].center();
        append(grid, kept[k], cellX - centre.x(), cellY - centre.y());
    }
    return grid;
}

void placeRow(const std::vector<Document>& documents, Document& out, double& x, double gap)
{
    bool first = true;
    for (const Document& doc : documents) {
        if (!first) {
            out.texts.push_back(TextNote{x + gap, kPlusSignY, QStringLiteral("+"), 1.0, QColor()});
            x += 3 * gap;
        }
        first = false;
        const QRectF bounds = atomBounds(doc);
        append(out, doc, x - bounds.left(), -bounds.center().y());
        x += bounds.width();
    }
}

Document layoutReaction(const ReactionComponents& components)
{
    Document doc;
    double x = 0.0;
    placeRow(components.reactants, doc, x, kReactionGap);

    double agentWidths = 0.0;
    double agentHeight = 0.0;
    for (const Document& agent : components.agents) {
        const QRectF bounds = atomBounds(agent);
        agentWidths += bounds.width() + kReactionGap;
        agentHeight = std::max(agentHeight, bounds.height());
    }
    const double arrowLength = std::max(agentWidths + kReactionGap, kMinimumArrowLength);
    const double tailX = x + kReactionGap;
    doc.arrows.push_back(Arrow{tailX, 0.0, tailX + arrowLength, 0.0, ArrowKind::Reaction, 0.0,
                               QColor(), false});

    double left = tailX + (arrowLength - agentWidths + kReactionGap) * 0.5;
    const double agentCentreY = -kReactionGap - agentHeight * 0.5;
    for (const Document& agent : components.agents) {
        const QRectF bounds = atomBounds(agent);
        append(doc, agent, left - bounds.left(), agentCentreY - bounds.center().y());
        left += bounds.width() + kReactionGap;
    }

    x += arrowLength + 2 * kReactionGap;
    placeRow(components.products, doc, x, kReactionGap);
    return doc;
}

} // namespace dravone
