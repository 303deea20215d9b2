#include "formats/cdxml.h"

#include "chem/molecule_to_document.h"
#include "formats/cdx_tree.h"
#include "formats/cdxml_graphics.h"
#include "formats/cdxml_structures.h"
#include "formats/cdxml_text.h"
#include "model/graph.h"

#include <unordered_map>
#include <unordered_set>

namespace dravone {

namespace {

// The elements of a page the readers take, found in one walk over the tree.
struct PageParts {
    std::vector<int> fragments; // outermost fragments: one structure or more each
    std::vector<int> captions;  // texts that belong to no structure
    std::vector<int> arrows;
    std::vector<int> graphics;
    std::vector<int> curves;
    std::vector<int> bracketedGroups;
    std::vector<int> steps;
    std::unordered_map<std::int64_t, int> nodes;         // node id to element
    std::unordered_map<std::int64_t, int> bracketShapes; // bracket graphic id to element
    std::unordered_map<std::int64_t, int> superseded;    // arrow id to the graphic it replaces
};

PageParts partsOf(const CdxPage& page)
{
    PageParts parts;
    if (page.tree.elements.empty())
        return parts;
    struct Open {
        int element;
        bool inFragment;
    };
    std::vector<Open> stack{{0, false}};
    while (!stack.empty()) {
        const Open open = stack.back();
        stack.pop_back();
        const CdxElement& element = page.element(open.element);
        const QString& name = element.name;
        const std::optional<std::int64_t> id = page.integer(open.element, "id");
        bool descend = true;
        if (name == QLatin1String("n")) {
            if (id)
                parts.nodes.emplace(*id, open.element);
            descend = false; // a node's label and nested group belong to its structure
        } else if (name == QLatin1String("fragment") && !open.inFragment) {
            parts.fragments.push_back(open.element);
        } else if (name == QLatin1String("t")) {
            if (!open.inFragment)
                parts.captions.push_back(open.element);
            descend = false;
        } else if (name == QLatin1String("graphic")) {
            parts.graphics.push_back(open.element);
            if (id && page.value(open.element, "GraphicType") == QLatin1String("Bracket"))
                parts.bracketShapes.emplace(*id, open.element);
            if (const auto by = page.integer(open.element, "SupersededBy"))
                parts.superseded.emplace(*by, open.element);
            descend = false; // a bracket's label text is drawn by the bracket
        } else if (name == QLatin1String("arrow")) {
            parts.arrows.push_back(open.element);
        } else if (name == QLatin1String("curve")) {
            parts.curves.push_back(open.element);
        } else if (name == QLatin1String("step")) {
            parts.steps.push_back(open.element);
        } else if (name == QLatin1String("bracketedgroup")) {
            parts.bracketedGroups.push_back(open.element);
        }
        if (!descend)
            continue;
        const bool inFragment = open.inFragment || name == QLatin1String("fragment");
        for (auto child = element.children.rbegin(); child != element.children.rend(); ++child)
            stack.push_back({*child, inFragment});
    }
    // The walk pops in document order; keep that order for every list.
    return parts;
}

// The number of nodes in the element's subtree. Elements are stored in document order, so a
// subtree is the run of elements from its root to its last descendant.
long nodesWithin(const CdxTree& tree, int root)
{
    int last = root;
    while (!tree.elements[std::size_t(last)].children.empty())
        last = tree.elements[std::size_t(last)].children.back();
    long count = 0;
    for (int i = root; i <= last; ++i)
        count += tree.elements[std::size_t(i)].name == QLatin1String("n") ? 1 : 0;
    return count;
}

// Whether a symbol shows a property its node already draws (a charge the atom holds): the
// atom draws it, so the symbol is not drawn twice.
bool drawnByItsAtom(const CdxPage& page, int graphic, const PageParts& parts)
{
    for (int child : page.element(graphic).children) {
        if (page.element(child).name != QLatin1String("represent"))
            continue;
        const auto node = parts.nodes.find(page.integer(child, "object").value_or(-1));
        if (node == parts.nodes.end())
            continue;
        const QString attribute = page.value(child, "attribute").toString();
        const QStringView value = page.element(node->second).value(QLatin1String(attribute.toLatin1()));
        if (!value.isEmpty() && value != QLatin1String("0") && value != QLatin1String("None"))
            return true;
    }
    return false;
}

// The ids of the bracket graphics that close the page's bracketed groups.
std::unordered_set<std::int64_t> attachedBrackets(const CdxPage& page, const PageParts& parts)
{
    std::unordered_set<std::int64_t> ids;
    for (int group : parts.bracketedGroups)
        for (int child : page.element(group).children)
            if (page.element(child).name == QLatin1String("bracketattachment"))
                if (const auto id = page.integer(child, "GraphicID"))
                    ids.insert(*id);
    return ids;
}

void readGraphics(const CdxPage& page, const PageParts& parts, const std::unordered_set<std::int64_t>& symbolFonts,
                  Document& doc)
{
    for (int arrow : parts.arrows) {
        const auto id = page.integer(arrow, "id");
        const auto graphic = id ? parts.superseded.find(*id) : parts.superseded.end();
        const QStringView type = graphic != parts.superseded.end()
                                     ? page.value(graphic->second, "ArrowType")
                                     : QStringView();
        if (const auto read = cdxArrow(page, arrow, type))
            doc.arrows.push_back(*read);
    }
    const std::unordered_set<std::int64_t> attached = attachedBrackets(page, parts);
    for (int graphic : parts.graphics) {
        if (page.has(graphic, "SupersededBy") || attached.count(page.integer(graphic, "id").value_or(-1)))
            continue;
        if (page.value(graphic, "GraphicType") == QLatin1String("Symbol")) {
            if (!drawnByItsAtom(page, graphic, parts))
                if (const auto note = cdxSymbol(page, graphic))
                    doc.texts.push_back(*note);
        } else if (const auto shape = cdxShape(page, graphic)) {
            doc.arrows.push_back(*shape);
        }
    }
    for (int curve : parts.curves) {
        if (const auto read = cdxCurve(page, curve))
            doc.arrows.push_back(*read);
    }
    for (int caption : parts.captions) {
        if (const auto note = cdxCaption(page, caption, symbolFonts))
            doc.texts.push_back(*note);
    }
}

// The atom maps of the page's reaction steps: each pair of reactant and product node is given
// the next map number.
void readAtomMaps(const CdxPage& page, const PageParts& parts, const CdxNodeAtoms& atoms,
                  Document& doc)
{
    std::int32_t next = 1;
    for (int step : parts.steps) {
        const std::vector<double> pairs = page.numbers(step, "ReactionStepAtomMap");
        for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
            const auto reactant = atoms.find(std::int64_t(pairs[i]));
            const auto product = atoms.find(std::int64_t(pairs[i + 1]));
            if (reactant == atoms.end() || product == atoms.end())
                continue;
            doc.atoms[std::size_t(reactant->second)].map = next;
            doc.atoms[std::size_t(product->second)].map = next;
            ++next;
        }
    }
}

// Atoms left without a label or a bond that stand for no element: attachment centres whose
// bonds were not drawn.
void removeStrays(Document& doc)
{
    std::vector<int> degree(doc.atoms.size(), 0);
    for (const Bond& bond : doc.bonds) {
        ++degree[std::size_t(bond.a)];
        ++degree[std::size_t(bond.b)];
    }
    std::vector<int> strays;
    for (int i = 0; i < int(doc.atoms.size()); ++i) {
        const Atom& atom = doc.atoms[std::size_t(i)];
        if (atom.z == 0 && atom.label.isEmpty() && degree[std::size_t(i)] == 0)
            strays.push_back(i);
    }
    removeAtoms(doc, strays);
}

} // namespace

std::optional<Document> documentFromCdxml(const QByteArray& bytes)
{
    const bool binary = isBinaryCdx(bytes);
    if (!binary && !cdxmlWithinLimits(bytes, kMaxCdxmlDepth, kMaxStructureAtoms))
        return std::nullopt;
    const CdxTree tree = binary ? cdxTreeFromBinary(bytes) : cdxTreeFromXml(bytes);
    if (tree.elements.empty())
        return std::nullopt;
    const CdxPage page(tree, cdxFileScale(tree));
    const PageParts parts = partsOf(page);
    Document doc;
    CdxNodeAtoms atoms;
    const auto symbolFonts = cdxSymbolFonts(page);
    for (int fragment : parts.fragments) {
        if (nodesWithin(tree, fragment) > long(kMaxStructureAtoms))
            return std::nullopt;
        readCdxFragment(page, fragment, symbolFonts, doc, atoms);
    }
    for (int group : parts.bracketedGroups)
        readCdxBracketedGroup(page, group, atoms, parts.bracketShapes, doc);
    readAtomMaps(page, parts, atoms, doc);
    readGraphics(page, parts, symbolFonts, doc);
    removeStrays(doc);
    if (doc.atoms.empty() && doc.arrows.empty() && doc.texts.empty())
        return std::nullopt;
    return doc;
}

} // namespace dravone
