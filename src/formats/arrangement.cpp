/*
 * Places whole documents beside one another by shifting them into one output document. The grid
 * measures bare atom positions and gives each record a cell of the same size, while the reaction
 * row measures ink and carries a running x from the reactants past the arrow to the products. The
 * arrow can be placed only after the reactants have advanced x, and its length must be known
 * before the agents are centred on it.
 */
#include "formats/arrangement.h"

#include "model/graph.h"
#include "model/label_room.h"

#include <algorithm>
#include <cmath>

namespace dravone {

QRectF atomBounds(const Document& doc)
{
    if (doc.atoms.empty())
        return QRectF(0, 0, 0, 0);
    // Starting from the first atom rather than from zero keeps the origin out of the bounds of a
    // structure drawn far from it.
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
    // A lone record keeps its own coordinates; it is not centred on the origin.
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
    // Cell centres are one cell apart, so two of the widest records side by side still have
    // kGridMargin between their outermost atoms.
    cellWidth += kGridMargin;
    cellHeight += kGridMargin;
    // Five records give ceil(2.24) = 3 columns, and so rows of three and two; record 4 then goes
    // to column 1 of row 1.
    const auto columns = static_cast<std::size_t>(std::ceil(std::sqrt(double(kept.size()))));

    Document grid;
    std::size_t atoms = 0;
    std::size_t bonds = 0;
    for (const Document& doc : kept) {
        atoms += doc.atoms.size();
        bonds += doc.bonds.size();
    }
    grid.atoms.reserve(atoms); // the grid's atoms and bonds are laid down once, never moved
    grid.bonds.reserve(bonds);
    for (std::size_t k = 0; k < kept.size(); ++k) {
        const double cellX = double(k % columns) * cellWidth;
        const double cellY = double(k / columns) * cellHeight;
        const QPointF centre = bounds[k].center();
        append(grid, std::move(kept[k]), cellX - centre.x(), cellY - centre.y());
    }
    return grid;
}

QRectF inkBounds(const Document& doc)
{
    if (doc.atoms.empty() && doc.texts.empty())
        return QRectF(0, 0, 0, 0);
    const std::vector<int> degrees = atomDegrees(doc);
    QRectF bounds;
    // A null rectangle stands for nothing added yet, so the first rectangle replaces it and the
    // origin is not drawn into the bounds.
    const auto add = [&bounds](const QRectF& rect) { bounds = bounds.isNull() ? rect : bounds.united(rect); };
    for (std::size_t i = 0; i < doc.atoms.size(); ++i) {
        const Atom& atom = doc.atoms[i];
        if (labelShown(doc, int(i), degrees) || atom.charge != 0)
            add(labelRoom(atom, degrees[i] >= 2, kDefaultLabelFontSize));
        else
            add(QRectF(atom.x - 1, atom.y - 1, 2, 2)); // the bond ends
        if (atom.map > 0) { // ":12" beside the atom, on any side
            // Counts the digits plus the colon: map number 12 is three characters, which gives 0.8
            // + 1.8 = 2.6 font sizes to each side.
            const double half = kDefaultLabelFontSize * (0.8 + 0.6 * (QString::number(atom.map).size() + 1));
            const double high = 1.6 * kDefaultLabelFontSize;
            add(QRectF(atom.x - half, atom.y - high, 2 * half, 2 * high));
        }
    }
    for (const TextNote& note : doc.texts) {
        const double width = 0.6 * kDefaultLabelFontSize * note.scale * note.text.size();
        add(QRectF(note.x, note.y - kDefaultLabelFontSize * note.scale, width, 1.3 * kDefaultLabelFontSize * note.scale));
    }
    return bounds;
}

void placeRow(const std::vector<Document>& documents, Document& out, double& x)
{
    // Starts afresh on each call, so the first product gets no plus sign after the arrow.
    bool first = true;
    for (const Document& doc : documents) {
        if (!first) {
            const double plusLeft = x + kReactionGap;
            out.texts.push_back(TextNote{plusLeft, kPlusSignY, QStringLiteral("+"), 1.0, QColor()});
            x = plusLeft + kPlusSignWidth + kReactionGap;
        }
        first = false;
        const QRectF bounds = inkBounds(doc);
        append(out, doc, x - bounds.left(), -bounds.center().y());
        x += bounds.width();
    }
}

namespace {

// The agents side by side, centred on x = centre: above the arrow with the bottom of their ink
// at y = edge, or below it with the top of their ink there.
void placeAgents(const std::vector<Document>& agents, Document& out, double centre, double edge, bool above)
{
    double width = 0.0;
    for (const Document& agent : agents)
        width += inkBounds(agent).width();
    // The empty case is tested because size() - 1 is unsigned and would wrap to a huge number.
    width += kReactionGap * double(agents.empty() ? 0 : agents.size() - 1);
    double left = centre - width * 0.5;
    for (const Document& agent : agents) {
        const QRectF bounds = inkBounds(agent);
        const double dy = above ? edge - bounds.bottom() : edge - bounds.top();
        append(out, agent, left - bounds.left(), dy);
        left += bounds.width() + kReactionGap;
    }
}

double rowWidth(const std::vector<Document>& row)
{
    // Counts a gap after the last document too. With the gap layoutReaction adds, the arrow is two
    // gaps longer than the agents as drawn, 14.4 points at each end.
    double width = 0.0;
    for (const Document& doc : row)
        width += inkBounds(doc).width() + kReactionGap;
    return width;
}

} // namespace

Document layoutReaction(const ReactionComponents& components)
{
    Document doc;
    double x = 0.0;
    placeRow(components.reactants, doc, x);

    // Two agents both go above; three split into two and one, five into three and two.
    const std::size_t aboveCount = components.agents.size() <= kAgentsAboveOnly
                                       ? components.agents.size()
                                       : (components.agents.size() + 1) / 2;
    const std::vector<Document> above(components.agents.begin(), components.agents.begin() + aboveCount);
    const std::vector<Document> below(components.agents.begin() + aboveCount, components.agents.end());
    const double arrowLength =
        std::max(std::max(rowWidth(above), rowWidth(below)) + kReactionGap, kMinimumArrowLength);
    const double tailX = x + kReactionGap;
    doc.arrows.push_back(Arrow{tailX, 0.0, tailX + arrowLength, 0.0, ArrowKind::Reaction, 0.0,
                               QColor(), false});
    const double centre = tailX + arrowLength * 0.5;
    placeAgents(above, doc, centre, -kAgentClearance, true);
    placeAgents(below, doc, centre, kAgentClearance, false);

    x = tailX + arrowLength + kReactionGap;
    placeRow(components.products, doc, x);
    return doc;
}

} // namespace dravone
