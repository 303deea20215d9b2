#include "formats/cdxml.h"

#include "chem/cdxml_molecules.h"
#include "chem/molecule_to_document.h"
#include "formats/node_locator.h"
#include "edit/abbreviations.h"
#include "model/graph.h"

#include <algorithm>
#include <cmath>

namespace dravone {

namespace {

constexpr double kNodeTolerance = 0.6; // points, in x and in y

bool near(const Atom& atom, double x, double y)
{
    return std::abs(atom.x - x) < kNodeTolerance && std::abs(atom.y - y) < kNodeTolerance;
}

// The atoms that stand for a label node: those carrying its id, or lying on its point or on
// the point of one of its member nodes. In ascending order.
std::vector<int> candidatesOf(const Document& doc, const NodeLocator& locator,
                              const LabelNode& label)
{
    std::vector<int> nearby;
    locator.appendNear(QPointF(label.x, label.y), nearby);
    for (QPointF p : label.memberPoints)
        locator.appendNear(p, nearby);
    std::sort(nearby.begin(), nearby.end());
    nearby.erase(std::unique(nearby.begin(), nearby.end()), nearby.end());
    std::vector<int> candidates = locator.withId(label.id);
    for (int i : nearby) {
        const Atom& atom = doc.atoms[i];
        const bool member = std::any_of(label.memberPoints.begin(), label.memberPoints.end(),
                                        [&](QPointF p) { return near(atom, p.x(), p.y()); });
        if (near(atom, label.x, label.y) || member)
            candidates.push_back(i);
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    return candidates;
}

// The candidate that is the node itself: it carries the node's id or, for a node without
// members, lies on its point.
std::optional<int> directMatch(const Document& doc, const NodeLocator& locator,
                               const LabelNode& label, const std::vector<int>& candidates)
{
    const std::vector<int>& withId = locator.withId(label.id);
    for (int i : candidates) {
        if (std::binary_search(withId.begin(), withId.end(), i) ||
            (label.memberPoints.empty() && near(doc.atoms[i], label.x, label.y)))
            return i;
    }
    return std::nullopt;
}

// The first candidate bonded to an atom outside the candidates: where the group attaches.
std::optional<int> attachmentAtom(const std::vector<std::vector<int>>& adjacency,
                                  const std::vector<int>& candidates)
{
    for (int i : candidates) {
        for (int n : adjacency[i]) {
            if (!std::binary_search(candidates.begin(), candidates.end(), n))
                return i;
        }
    }
    return std::nullopt;
}

// Puts the atom on the label's point, keeping the locator in step.
void moveToLabel(Document& doc, NodeLocator& locator, int index, const LabelNode& label)
{
    Atom& atom = doc.atoms[index];
    locator.moved(index, QPointF(atom.x, atom.y), QPointF(label.x, label.y));
    atom.x = label.x;
    atom.y = label.y;
}

void collapseBondedLabel(Document& doc, NodeLocator& locator,
                         const std::vector<std::vector<int>>& adjacency, const LabelNode& label,
                         const std::vector<int>& candidates, std::vector<int>& removed)
{
    if (const auto direct = directMatch(doc, locator, label, candidates)) {
        moveToLabel(doc, locator, *direct, label);
        if (!label.text.isEmpty())
            doc.atoms[*direct].label = label.text;
        return;
    }
    const auto attachment = attachmentAtom(adjacency, candidates);
    if (!attachment)
        return;
    moveToLabel(doc, locator, *attachment, label);
    Atom& atom = doc.atoms[*attachment];
    const std::optional<Atom> abbreviation = abbreviationAtom(label.text);
    atom.z = abbreviation ? abbreviation->z : 0;
    atom.charge = abbreviation ? abbreviation->charge : 0;
    atom.label = label.text;
    for (int i : candidates) {
        if (i != *attachment)
            removed.push_back(i);
    }
}

} // namespace

void collapseLabelNodes(Document& doc, const std::vector<std::uint32_t>& nodeIds,
                        const std::vector<LabelNode>& labels, const NodeBondCounts& bondCounts)
{
    NodeLocator locator(doc, nodeIds, kNodeTolerance);
    const std::vector<std::vector<int>> adjacency = adjacencyLists(doc); // bonds stay put
    std::vector<int> removed;
    for (const LabelNode& label : labels) {
        const std::vector<int> candidates = candidatesOf(doc, locator, label);
        const auto count = bondCounts.find(label.id);
        const bool bonded = count != bondCounts.end() && count->second > 0;
        if (!bonded) {
            if (!label.text.isEmpty())
                doc.texts.push_back(
                    TextNote{label.textX, label.textY, label.text, label.scale, QColor()});
            removed.insert(removed.end(), candidates.begin(), candidates.end());
        } else if (!candidates.empty()) {
            collapseBondedLabel(doc, locator, adjacency, label, candidates, removed);
        }
    }
    removeAtoms(doc, removed);
}

std::optional<Document> documentFromCdxml(const QByteArray& bytes)
{
    const bool xml = bytes.trimmed().startsWith('<');
    if (xml && !cdxmlWithinLimits(bytes, kMaxCdxmlDepth, kMaxStructureAtoms))
        return std::nullopt;
    const double fileScale = xml ? cdxmlFileScale(bytes) : 0.0;
    std::optional<CdxmlChemistry> chemistry = chemistryFromCdxml(bytes, fileScale);
    if (!chemistry)
        return std::nullopt;
    Document& doc = chemistry->document;

    if (xml) {
        Document graphics;
        NodeBondCounts bondCounts;
        const std::vector<LabelNode> labels = readCdxmlGraphics(bytes, graphics, bondCounts);
        collapseLabelNodes(doc, chemistry->nodeIds, labels, bondCounts);
        std::move(graphics.arrows.begin(), graphics.arrows.end(), std::back_inserter(doc.arrows));
        std::move(graphics.texts.begin(), graphics.texts.end(), std::back_inserter(doc.texts));
    }

    std::vector<int> degree(doc.atoms.size(), 0);
    for (const Bond& bond : doc.bonds) {
        ++degree[bond.a];
        ++degree[bond.b];
    }
    std::vector<int> strays; // unlabelled, unbonded element-0 atoms left over by the collapse
    for (int i = 0; i < int(doc.atoms.size()); ++i) {
        const Atom& atom = doc.atoms[i];
        if (atom.z == 0 && atom.label.isEmpty() && degree[i] == 0)
            strays.push_back(i);
    }
    removeAtoms(doc, strays);

    if (doc.atoms.empty() && doc.arrows.empty() && doc.texts.empty())
        return std::nullopt;
    return std::move(*chemistry).document;
}

} // namespace dravone
