/*
 * Turns reaction text into a laid-out drawing and a drawing back into reaction text. Reading cuts
 * the text at its separating '>' signs, reads each dot-separated molecule into a document of its
 * own and hands the three lists to layoutReaction. Writing goes the other way: the drawing is cut
 * into connected sets of atoms, each is copied into a small document for smilesOf, and its centre
 * is projected onto the first reaction arrow to choose its side. In both directions one molecule
 * that fails makes the whole result empty, so a partial reaction is never returned.
 */
#include "formats/reaction_smiles.h"

#include "chem/identifiers.h"
#include "chem/molecule_to_document.h"
#include "chem/quiet.h"
#include "formats/arrangement.h"
#include "model/graph.h"

#include <QPointF>

#include <algorithm>
#include <array>
#include <vector>

namespace dravone {

namespace {

// Starts with one empty part, so the result is never empty and empty pieces are kept: "C..O" gives
// "C", "" and "O".
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts(1);
    for (const char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back().push_back(c);
    }
    return parts;
}

// The connected atoms of the drawing, each list in drawing order, by their first atom.
std::vector<std::vector<int>> molecules(const Document& doc)
{
    const std::vector<std::vector<int>> adjacent = adjacencyLists(doc);
    // The index of the molecule an atom belongs to, or -1 while it has not been reached; this
    // stops rings from being walked forever.
    std::vector<int> owner(doc.atoms.size(), -1);
    std::vector<std::vector<int>> found;
    for (int start = 0; start < static_cast<int>(doc.atoms.size()); ++start) {
        if (owner[start] >= 0)
            continue;
        std::vector<int> atoms{start};
        owner[start] = static_cast<int>(found.size());
        // The list doubles as the queue of the search and grows inside the loop, so it is walked
        // by index: push_back may move its storage.
        for (std::size_t next = 0; next < atoms.size(); ++next)
            for (const int neighbour : adjacent[atoms[next]])
                if (owner[neighbour] < 0) {
                    owner[neighbour] = owner[start];
                    atoms.push_back(neighbour);
                }
        // The search finds atoms in bond order; sorting restores drawing order, which subDocument
        // carries over into its copy.
        std::sort(atoms.begin(), atoms.end());
        found.push_back(std::move(atoms));
    }
    return found;
}

// A drawing of only the given atoms (sorted) and the bonds between them.
Document subDocument(const Document& doc, const std::vector<int>& atoms)
{
    Document part;
    // Maps an atom's index in the whole drawing to its index in the part, -1 for atoms left out.
    // Bond ends must be renumbered through it.
    std::vector<int> index(doc.atoms.size(), -1);
    for (const int atom : atoms) {
        index[atom] = static_cast<int>(part.atoms.size());
        part.atoms.push_back(doc.atoms[atom]);
    }
    for (const Bond& bond : doc.bonds)
        if (index[bond.a] >= 0 && index[bond.b] >= 0) {
            Bond copy = bond;
            copy.a = index[bond.a];
            copy.b = index[bond.b];
            part.bonds.push_back(copy);
        }
    return part;
}

std::string joined(const std::vector<std::string>& parts, char separator)
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i ? std::string(1, separator) : std::string()) + parts[i];
    return text;
}

// Whether the '>' at `i` separates the parts of a reaction: one after '-' is the head of a
// dative bond ("N->[Pt]").
bool separatesParts(const std::string& text, std::size_t i)
{
    // In "N->[Pt]>>C" the first '>' follows '-' and stays in the reactants text; the next two
    // separate.
    return text[i] == '>' && (i == 0 || text[i - 1] != '-');
}

// The reactants, agents and products texts (as many parts as there are separators, plus one).
std::vector<std::string> reactionParts(const std::string& text)
{
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (separatesParts(text, i))
            parts.emplace_back();
        else
            parts.back() += text[i];
    }
    return parts;
}

} // namespace

bool isReactionSmiles(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        if (separatesParts(text, i))
            return true;
    return false;
}

std::optional<Document> documentFromReactionSmiles(const std::string& text)
{
    const std::vector<std::string> sides = reactionParts(text);
    // Empty parts count too, so "C>>O" has three, the middle one empty.
    if (sides.size() != 3) {
        noteRefusal("a reaction has the form reactants>agents>products");
        return std::nullopt;
    }
    ReactionComponents components;
    std::array<std::vector<Document>*, 3> lists{&components.reactants, &components.agents, &components.products};
    std::size_t count = 0;
    for (std::size_t side = 0; side < sides.size(); ++side) {
        // split would return one empty string for an empty side, which would then be read as a
        // molecule.
        if (sides[side].empty())
            continue;
        for (const std::string& smiles : split(sides[side], '.')) {
            // The count runs over all three sides together and is checked before the molecule is
            // read, so the cost of a huge text stays bounded.
            if (++count > kMaxReactionMolecules) {
                noteRefusal("more than " + std::to_string(kMaxReactionMolecules) + " molecules");
                return std::nullopt;
            }
            std::optional<Document> molecule = documentFromSmiles(smiles);
            if (!molecule)
                return std::nullopt;
            lists[side]->push_back(std::move(*molecule));
        }
    }
    return layoutReaction(components);
}

std::string reactionSmilesOf(const Document& doc)
{
    const auto arrow = std::find_if(doc.arrows.begin(), doc.arrows.end(),
                                    [](const Arrow& a) { return a.kind == ArrowKind::Reaction; });
    if (arrow == doc.arrows.end())
        return {};
    const QPointF tail(arrow->x1, arrow->y1);
    const QPointF direction = QPointF(arrow->x2, arrow->y2) - tail;
    // This is the squared length. Dividing the dot product by it gives the position along the
    // arrow as a fraction, 0 at the tail and 1 at the head.
    const double length = QPointF::dotProduct(direction, direction);
    std::array<std::vector<std::string>, 3> sides;
    for (const std::vector<int>& atoms : molecules(doc)) {
        QPointF centre;
        for (const int atom : atoms)
            centre += QPointF(doc.atoms[atom].x, doc.atoms[atom].y);
        centre /= static_cast<double>(atoms.size());
        // With the tail at (10,0), the head at (30,0) and a centre at (40,5), this is 30*20/400 =
        // 1.5, a product. An arrow of no length gives 0 for every molecule, which makes them all
        // agents and avoids a division by zero.
        const double along = length > 0.0 ? QPointF::dotProduct(centre - tail, direction) / length : 0.0;
        const std::string smiles = smilesOf(subDocument(doc, atoms));
        if (smiles.empty())
            return {};
        sides[along < 0.0 ? 0 : along > 1.0 ? 2 : 1].push_back(smiles);
    }
    return joined(sides[0], '.') + ">" + joined(sides[1], '.') + ">" + joined(sides[2], '.');
}

} // namespace dravone
