#include "formats/cdxml.h"

#include "chem/cdxml_molecules.h"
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

bool hasNodeId(const std::vector<std::uint32_t>& nodeIds, int atom, std::int32_t id)
{
    return std::size_t(atom) < nodeIds.size() && std::int64_t(nodeIds[atom]) == std::int64_t(id);
}

// The atoms that stand for a label node: those carrying its id, or lying on its point or on
// the point of one of its member nodes.
std::vector<int> candidatesOf(const Document& doc, const std::vector<std::uint32_t>& nodeIds,
                              const LabelNode& label)
{
    std::vector<int> candidates;
    for (int i = 0; i < int(doc.atoms.size()); ++i) {
        const Atom& atom = doc.atoms[i];
        const bool member = std::any_of(label.memberPoints.begin(), label.memberPoints.end(),
                                        [&](QPointF p) { return near(atom, p.x(), p.y()); });
        if (hasNodeId(nodeIds, i, label.id) || near(atom, label.x, label.y) || member)
            candidates.push_back(i);
    }
    return candidates;
}

// The candidate that is the node itself: it carries the node's id or, for a node without
// members, lies on its point.
std::optional<int> directMatch(const Document& doc, const std::vector<std::uint32_t>& nodeIds,
                               const LabelNode& label, const std::vector<int>& candidates)
{
    for (int i : candidates) {
        if (hasNodeId(nodeIds, i, label.id) ||
            (label.memberPoints.empty() && near(doc.atoms[i], label.x, label.y)))
            return i;
    }
    return std::nullopt;
}

// The first candidate bonded to an atom outside the candidates: where the group attaches.
std::optional<int> attachmentAtom(const Document& doc, const std::vector<int>& candidates)
{
    for (int i : candidates) {
        for (int n : neighbours(doc, i)) {
            if (std::find(candidates.begin(), candidates.end(), n) == candidates.end())
                return i;
        }
    }
    return std::nullopt;
}

void collapseBondedLabel(Document& doc, const std::vector<std::uint32_t>& nodeIds,
                         const LabelNode& label, const std::vector<int>& candidates,
                         std::vector<int>& removed)
{
    if (const auto direct = directMatch(doc, nodeIds, label, candidates)) {
        Atom& atom = doc.atoms[*direct];
        atom.x = label.x;
        atom.y = label.y;
        if (!label.text.isEmpty())
            atom.label = label.text;
        return;
    }
    const auto attachment = attachmentAtom(doc, candidates);
    if (!attachment)
        return;
    Atom& atom = doc.atoms[*attachment];
    const std::optional<Atom> abbreviation = abbreviationAtom(label.text);
    atom.z = abbreviation ? abbreviation->z : 0;
    atom.charge = abbreviation ? abbreviation->charge : 0;
    atom.label = label.text;
    atom.x = label.x;
    atom.y = label.y;
    for (int i : candidates) {
        if (i != *attachment)
            removed.push_back(i);
    }
}

} // namespace

void collapseLabelNodes(Document& doc, const std::vector<std::uint32_t>& nodeIds,
                        const std::vector<LabelNode>& labels, const NodeBondCounts& bondCounts)
{
    std::vector<int> removed;
    for (const LabelNode& label : labels) {
        const std::vector<int> candidates = candidatesOf(doc, nodeIds, label);
        const auto count = bondCounts.find(label.id);
        const bool bonded = count != bondCounts.end() && count->second > 0;
        if (!bonded) {
            if (!label.text.isEmpty())
                doc.texts.push_back(
                    TextNote{label.textX, label.textY, label.text, label.scale, QColor()});
            removed.insert(removed.end(), candidates.begin(), candidates.end());
        } else if (!candidates.empty()) {
            collapseBondedLabel(doc, nodeIds, label, candidates, removed);
        }
    }
    removeAtoms(doc, removed);
}

std::optional<Document> documentFromCdxml(const QByteArray& bytes)
{
    const bool xml = bytes.trimmed().startsWith('<');
    if (xml && !cdxmlNestingWithin(bytes, kMaxCdxmlDepth))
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
