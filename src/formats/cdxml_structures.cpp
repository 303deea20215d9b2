#include "formats/cdxml_structures.h"

#include "chem/cdxml_molecules.h"
#include "formats/cdxml_text.h"
#include "model/label_room.h"
#include "model/text_faces.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

namespace dravone {

namespace {

constexpr int kMaxElement = 118;

bool is(QStringView value, const char* word)
{
    return value == QLatin1String(word);
}

// What a fragment leaves for the label node that holds it: the atoms bonded to its external
// connection points, where the label's outside bonds attach, and the style of the first such
// bond (ChemDraw keeps a wedge to a label on the bond inside the label's group).
struct FragmentRead {
    std::vector<int> attachments;
    std::vector<std::int64_t> points; // the connection point of each attachment
    QString attachmentDisplay;
    bool displayBeginsOutside = false; // the styled bond begins at the connection point
};

// A label whose group attaches at several atoms, waiting for the fragment's bonds: its group
// and, for each outside bond id (the node's BondOrdering), the group atom it attaches to.
struct PendingGroup {
    int atom = 0;
    Document group;
    std::vector<std::pair<std::int64_t, int>> bondTargets;
    std::vector<int> attachments; // in the group's bond order, for bonds the ordering misses
};

// The style a label passes to the outside bond that reaches it.
struct InnerStyle {
    QString display;
    bool beginsOutside = false;
};

std::int32_t radicalsOf(QStringView radical)
{
    if (is(radical, "Doublet"))
        return 1;
    if (is(radical, "Singlet") || is(radical, "Triplet"))
        return 2;
    return 0;
}

class FragmentReader {
public:
    FragmentReader(const CdxPage& page, const std::unordered_set<std::int64_t>& symbolFonts, Document& doc,
                   CdxNodeAtoms& nodes)
        : page_(page), symbolFonts_(symbolFonts), doc_(doc), nodes_(nodes)
    {
    }

    FragmentRead read(int fragment)
    {
        firstBond_ = doc_.bonds.size();
        const CdxElement& element = page_.element(fragment);
        for (int child : element.children) {
            if (page_.element(child).name == QLatin1String("n"))
                node(child);
        }
        for (int child : element.children) {
            if (page_.element(child).name == QLatin1String("b"))
                bond(child);
        }
        kekulizeAromaticBonds(doc_, aromatic_);
        fixDelocalisedHydrogens();
        circleDelocalisedRings();
        dropUnfitHydrogens();
        for (PendingGroup& pending : pendingGroups_)
            numberAttachments(pending);
        return std::move(result_);
    }

private:
    void node(int n)
    {
        const QStringView type = page_.value(n, "NodeType");
        const std::optional<std::int64_t> id = page_.integer(n, "id");
        if (is(type, "ExternalConnectionPoint")) {
            if (id)
                connectionPoints_.push_back(*id);
            return;
        }
        Atom atom;
        const QPointF p = page_.point(n, "p").value_or(QPointF());
        atom.x = p.x();
        atom.y = p.y();
        atom.color = page_.colour(n, "color");
        atom.charge = std::int32_t(std::clamp<std::int64_t>(page_.integer(n, "Charge").value_or(0), -99, 99));
        if (type.isEmpty() || is(type, "Element")) {
            element(n, atom);
        } else if (is(type, "MultiAttachment") || is(type, "VariableAttachment")) {
            atom.z = 0; // the centre of a bond to several atoms: a point, drawn without a label
        } else {
            labelNode(n, atom);
        }
        if (id)
            nodes_[*id] = int(doc_.atoms.size());
        doc_.atoms.push_back(std::move(atom));
    }

    void element(int n, Atom& atom)
    {
        atom.z = std::int32_t(std::clamp<std::int64_t>(page_.integer(n, "Element").value_or(6), 0, kMaxElement));
        atom.isotope = std::int32_t(std::clamp<std::int64_t>(page_.integer(n, "Isotope").value_or(0), 0, kMaxIsotope));
        if (const auto hydrogens = page_.integer(n, "NumHydrogens"))
            atom.hydrogens = std::int32_t(std::clamp<std::int64_t>(*hydrogens, 0, kMaxFixedHydrogens));
        atom.radicals = radicalsOf(page_.value(n, "Radical"));
        // A symbol the page sets bold or italic ("B" and "C" naming rings) is drawn so.
        for (int child : page_.element(n).children)
            if (page_.element(child).name == QLatin1String("t"))
                atom.labelFaces = cdxLabelFaces(page_, child, labelFaceRoom(atom));
    }

    // A node drawn as a label (nickname, formula fragment, generic group...): one atom carrying
    // the label's text and, when the node holds the group's structure with at most one
    // attachment point, that structure.
    void labelNode(int n, Atom& atom)
    {
        atom.z = 0;
        std::optional<int> nested;
        for (int child : page_.element(n).children) {
            const CdxElement& element = page_.element(child);
            if (element.name == QLatin1String("t") && atom.label.isEmpty()) {
                atom.label = cdxLabelText(page_, child, symbolFonts_).trimmed().replace(QLatin1Char('\r'), QLatin1Char('\n'));
                atom.labelSize = labelSize(child);
                atom.labelFaces = cdxLabelFaces(page_, child, atom.label.size());
            }
            else if (element.name == QLatin1String("fragment") && !nested)
                nested = child;
        }
        if (atom.label.isEmpty())
            atom.label = page_.value(n, "GenericNickname").toString();
        if (!nested)
            return;
        Document group;
        CdxNodeAtoms groupNodes;
        const FragmentRead read = FragmentReader(page_, symbolFonts_, group, groupNodes).read(*nested);
        // Several connection points on one atom (a metal bonded into a ring) all attach to the
        // label; points on different atoms cannot be told apart once the label is one atom.
        const bool oneAttachmentAtom =
            std::all_of(read.attachments.begin(), read.attachments.end(),
                        [&](int attached) { return attached == read.attachments.front(); });
        if (group.atoms.empty())
            return;
        if (!oneAttachmentAtom) {
            pendingGroups_.push_back(severalAttachments(n, *nested, std::move(group), read));
            return;
        }
        const int root = read.attachments.empty() ? 0 : read.attachments.front();
        atom.group = groupSmiles(group, root).value_or(QString());
        if (atom.group.isEmpty())
            return;
        // The label atom becomes the group's first atom: it keeps what the file fixes on it.
        const Atom& first = group.atoms[std::size_t(root)];
        atom.hydrogens = first.hydrogens;
        if (first.hydrogens)
            fixedLabels_.emplace_back(int(doc_.atoms.size()), int(read.attachments.size()));
        atom.radicals = first.radicals;
        atom.isotope = first.isotope;
        if (!read.attachmentDisplay.isEmpty() && read.attachments.size() == 1)
            labelStyles_[int(doc_.atoms.size())] = {read.attachmentDisplay, read.displayBeginsOutside};
    }

    // A group attached at several atoms: each outside bond the node orders (BondOrdering) goes
    // to the atom of the connection point in the same place of the group's ConnectionOrder.
    PendingGroup severalAttachments(int n, int nested, Document group, const FragmentRead& read) const
    {
        PendingGroup pending;
        pending.atom = int(doc_.atoms.size());
        pending.group = std::move(group);
        pending.attachments = read.attachments;
        const std::vector<double> bonds = page_.numbers(n, "BondOrdering");
        const std::vector<double> points = page_.numbers(nested, "ConnectionOrder");
        for (std::size_t k = 0; k < bonds.size() && k < points.size(); ++k) {
            const auto point = std::find(read.points.begin(), read.points.end(), std::int64_t(points[k]));
            if (point != read.points.end())
                pending.bondTargets.emplace_back(std::int64_t(bonds[k]),
                                                 read.attachments[std::size_t(point - read.points.begin())]);
        }
        return pending;
    }

    // Writes the group of a label attached at several atoms, with a numbered dummy atom on the
    // group atom that each of the label's bonds (in the drawing's order) attaches to.
    void numberAttachments(PendingGroup& pending)
    {
        Document& group = pending.group;
        const std::size_t groupAtoms = group.atoms.size();
        std::size_t unordered = 0; // bonds the ordering misses take the attachments in turn
        std::size_t bonds = 0;
        for (std::size_t i = firstBond_; i < doc_.bonds.size(); ++i) {
            const Bond& bond = doc_.bonds[i];
            if (bond.a != pending.atom && bond.b != pending.atom)
                continue;
            ++bonds;
            const auto ordered = std::find_if(pending.bondTargets.begin(), pending.bondTargets.end(),
                                              [&](const auto& target) { return target.first == bondIds_[i - firstBond_]; });
            std::optional<int> target;
            if (ordered != pending.bondTargets.end())
                target = ordered->second;
            else if (unordered < pending.attachments.size())
                target = pending.attachments[unordered++];
            if (!target)
                break;
            Atom dummy;
            dummy.z = 0;
            dummy.map = int(group.atoms.size() - groupAtoms) + 1;
            group.atoms.push_back(dummy);
            Bond toDummy;
            toDummy.a = *target;
            toDummy.b = int(group.atoms.size()) - 1;
            group.bonds.push_back(toDummy);
        }
        // Drawn with other bonds than its group's points, the label stays a plain point.
        if (bonds == pending.attachments.size() && group.atoms.size() == groupAtoms + bonds)
            doc_.atoms[std::size_t(pending.atom)].group = groupSmiles(group, int(groupAtoms)).value_or(QString());
    }

    // The size of a label's first style run against the page's own label size, as the drawing's
    // label size scaled alike: a page's labels in its usual size are drawn in the drawing
    // style's (left unset), a smaller or larger one smaller or larger in proportion. The page's
    // bond length does not enter: the structures are drawn in the drawing style's proportions.
    std::optional<double> labelSize(int t) const
    {
        const double usual = page_.has(0, "LabelSize") ? page_.number(0, "LabelSize") : kDefaultLabelFontSize;
        for (int run : page_.element(t).children) {
            const double size = page_.number(run, "size") / usual * kDefaultLabelFontSize;
            if (page_.element(run).name != QLatin1String("s") || !(size > 0.0) || !std::isfinite(size))
                continue;
            if (std::abs(size - kDefaultLabelFontSize) < 0.02 * kDefaultLabelFontSize)
                return std::nullopt;
            return size;
        }
        return std::nullopt;
    }

    std::optional<int> atomOf(std::optional<std::int64_t> id) const
    {
        if (!id)
            return std::nullopt;
        const auto found = nodes_.find(*id);
        if (found == nodes_.end())
            return std::nullopt;
        return found->second;
    }

    bool isConnectionPoint(std::optional<std::int64_t> id) const
    {
        return id && std::find(connectionPoints_.begin(), connectionPoints_.end(), *id) !=
                         connectionPoints_.end();
    }

    void bond(int b)
    {
        const std::optional<std::int64_t> beginId = page_.integer(b, "B");
        const std::optional<std::int64_t> endId = page_.integer(b, "E");
        const std::optional<int> begin = atomOf(beginId);
        const std::optional<int> end = atomOf(endId);
        if (begin && !end && isConnectionPoint(endId))
            attachment(*begin, *endId, b, false);
        if (end && !begin && isConnectionPoint(beginId))
            attachment(*end, *beginId, b, true);
        if (!begin || !end || *begin == *end)
            return;
        Bond bond;
        bond.a = *begin;
        bond.b = *end;
        bond.color = page_.colour(b, "color");
        const QStringView drawnOrder = page_.value(b, "Order");
        order(drawnOrder, bond);
        // An aromatic bond's dashed line is its half bond, not a style.
        if (bond.order == 1 && bond.stereo == BondStereo::None && !is(drawnOrder, "1.5")) {
            if (page_.has(b, "Display"))
                display(page_.value(b, "Display"), bond);
            else
                labelStyle(bond);
        }
        if (bond.order == 2 || bond.query) {
            const QStringView position = page_.value(b, "DoublePosition");
            if (is(position, "Center"))
                bond.position = BondPosition::Centre;
            else if (is(position, "Right"))
                bond.position = BondPosition::Right;
            else if (is(position, "Left"))
                bond.position = BondPosition::Left;
        }
        doc_.bonds.push_back(bond);
        bondIds_.push_back(page_.integer(b, "id").value_or(-1));
    }

    // The drawn bond orders summed on each atom of this fragment, aromatic bonds as 1.5 and
    // dative ones as none.
    std::unordered_map<int, double> drawnValences() const
    {
        std::unordered_map<int, double> valences;
        for (std::size_t i = firstBond_; i < doc_.bonds.size(); ++i) {
            const Bond& bond = doc_.bonds[i];
            const double order = bond.dative ? 0.0 : double(bond.order);
            valences[bond.a] += order;
            valences[bond.b] += order;
        }
        for (int index : aromatic_) {
            valences[doc_.bonds[std::size_t(index)].a] += 0.5;
            valences[doc_.bonds[std::size_t(index)].b] += 0.5;
        }
        return valences;
    }

    // Bonds drawn aromatic that do not kekulise (a cyclopentadienyl ring bonded to a metal) stay
    // single; their uncharged atoms keep the hydrogens the drawn orders leave, as ChemDraw counts
    // them (one on each ring carbon), rather than filling the single bonds' valence.
    void fixDelocalisedHydrogens()
    {
        const bool kekulised = std::any_of(aromatic_.begin(), aromatic_.end(), [&](int bond) {
            return doc_.bonds[std::size_t(bond)].order == 2;
        });
        if (aromatic_.empty() || kekulised)
            return;
        static const std::pair<int, int> valences[] = {{5, 3}, {6, 4}, {7, 3}, {15, 3}};
        const std::unordered_map<int, double> drawn = drawnValences();
        for (int index : aromatic_) {
            for (const int end : {doc_.bonds[std::size_t(index)].a, doc_.bonds[std::size_t(index)].b}) {
                Atom& atom = doc_.atoms[std::size_t(end)];
                const auto valence = std::find_if(std::begin(valences), std::end(valences),
                                                  [&](const auto& entry) { return entry.first == atom.z; });
                if (atom.hydrogens || atom.charge != 0 || !atom.label.isEmpty() || valence == std::end(valences))
                    continue;
                const int sum = int(std::lround(drawn.at(end)));
                atom.hydrogens = std::clamp(valence->second - sum, 0, kMaxFixedHydrogens);
            }
        }
    }

    // A ring of aromatic bonds that did not kekulise shows its delocalisation as a circle, as
    // the page shows it with its dashed inner lines: every ring that a component of those bonds
    // forms alone (each atom on two of them).
    void circleDelocalisedRings()
    {
        const bool kekulised = std::any_of(aromatic_.begin(), aromatic_.end(), [&](int bond) {
            return doc_.bonds[std::size_t(bond)].order == 2;
        });
        if (aromatic_.empty() || kekulised)
            return;
        std::unordered_map<int, std::vector<int>> links;
        for (int index : aromatic_) {
            const Bond& bond = doc_.bonds[std::size_t(index)];
            links[bond.a].push_back(bond.b);
            links[bond.b].push_back(bond.a);
        }
        std::unordered_map<int, bool> seen;
        for (int index : aromatic_) { // in the page's order, so the rings are listed alike each time
            const int start = doc_.bonds[std::size_t(index)].a;
            if (seen[start])
                continue;
            std::vector<int> ring;
            bool simple = true;
            std::vector<int> stack{start};
            seen[start] = true;
            while (!stack.empty()) {
                const int atom = stack.back();
                stack.pop_back();
                ring.push_back(atom);
                simple = simple && links[atom].size() == 2;
                for (int next : links[atom])
                    if (!seen[next]) {
                        seen[next] = true;
                        stack.push_back(next);
                    }
            }
            if (simple && ring.size() >= 3) {
                std::sort(ring.begin(), ring.end());
                doc_.aromaticCircleOverrides.emplace_back(ring.begin(), ring.end());
            }
        }
    }

    // A label's group fixes its hydrogens for the bonds its connection points stand for; drawn
    // with another number of bonds, the count no longer fits and the valence decides.
    void dropUnfitHydrogens()
    {
        if (fixedLabels_.empty())
            return;
        std::unordered_map<int, int> degree;
        for (std::size_t i = firstBond_; i < doc_.bonds.size(); ++i) {
            ++degree[doc_.bonds[i].a];
            ++degree[doc_.bonds[i].b];
        }
        for (const auto& [atom, attachments] : fixedLabels_) {
            if (degree[atom] != attachments)
                doc_.atoms[std::size_t(atom)].hydrogens.reset();
        }
    }

    void attachment(int atom, std::int64_t point, int b, bool beginsOutside)
    {
        result_.points.push_back(point);
        if (result_.attachments.empty() && page_.has(b, "Display")) {
            result_.attachmentDisplay = page_.value(b, "Display").toString();
            result_.displayBeginsOutside = beginsOutside;
        }
        result_.attachments.push_back(atom);
    }

    // A plain bond to a label takes the style its group gives the bond from its connection
    // point: the group's end of that bond is the label atom, the other end is outside.
    void labelStyle(Bond& bond) const
    {
        for (const int end : {bond.a, bond.b}) {
            const auto style = labelStyles_.find(end);
            if (style == labelStyles_.end())
                continue;
            const int outside = end == bond.a ? bond.b : bond.a;
            bond.a = style->second.beginsOutside ? outside : end;
            bond.b = style->second.beginsOutside ? end : outside;
            display(style->second.display, bond);
            return;
        }
    }

    void order(QStringView order, Bond& bond)
    {
        if (const std::optional<BondQuery> query = severalOrders(order)) {
            bond.query = query;
            bond.order = kQueryBondOrder;
            return;
        }
        if (is(order, "2") || is(order, "2.5")) {
            bond.order = 2;
        } else if (is(order, "3") || is(order, "4") || is(order, "3.5")) {
            bond.order = 3;
        } else if (is(order, "1.5")) {
            aromatic_.push_back(int(doc_.bonds.size()));
        } else if (is(order, "dative")) {
            bond.dative = true;
        } else if (is(order, "0.5")) {
            bond.stereo = BondStereo::Partial;
        } else if (is(order, "hydrogen") || is(order, "ionic") || is(order, "threecenter")) {
            bond.stereo = BondStereo::Interaction;
        }
    }

    // The query of a bond of several orders ("1 2" single or double, "1 1.5" single or
    // aromatic, "2 1.5" double or aromatic; any other several, any bond); nothing for one order.
    static std::optional<BondQuery> severalOrders(QStringView order)
    {
        QList<QStringView> words = order.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        std::sort(words.begin(), words.end());
        words.erase(std::unique(words.begin(), words.end()), words.end());
        if (words.size() < 2)
            return std::nullopt;
        const auto are = [&](const char* first, const char* second) {
            return words.size() == 2 && is(words[0], first) && is(words[1], second);
        };
        if (are("1", "2"))
            return BondQuery::SingleOrDouble;
        if (are("1", "1.5"))
            return BondQuery::SingleOrAromatic;
        if (are("1.5", "2"))
            return BondQuery::DoubleOrAromatic;
        return BondQuery::Any;
    }

    // The drawn style of a single bond; a wedge or hash narrows at the end its name gives.
    static void display(QStringView display, Bond& bond)
    {
        const bool atEnd = display.endsWith(QLatin1String("End"));
        if (display.contains(QLatin1String("Wavy")))
            bond.stereo = BondStereo::Wavy;
        else if (display.startsWith(QLatin1String("WedgedHash")))
            bond.stereo = BondStereo::Hash;
        else if (display.contains(QLatin1String("Wedge")))
            bond.stereo = BondStereo::Wedge;
        else if (is(display, "Bold"))
            bond.stereo = BondStereo::Bold;
        else if (is(display, "Dash") || is(display, "Hash") || is(display, "Dot") ||
                 is(display, "DashDot"))
            bond.stereo = BondStereo::Dashed;
        if (atEnd && (bond.stereo == BondStereo::Wedge || bond.stereo == BondStereo::Hash))
            std::swap(bond.a, bond.b);
    }

    const CdxPage& page_;
    const std::unordered_set<std::int64_t>& symbolFonts_;
    Document& doc_;
    CdxNodeAtoms& nodes_;
    std::vector<std::int64_t> connectionPoints_;
    std::vector<int> aromatic_;
    std::unordered_map<int, InnerStyle> labelStyles_; // label atom to its group's bond style
    std::size_t firstBond_ = 0;                       // the first bond this fragment adds
    std::vector<std::pair<int, int>> fixedLabels_;    // label atom, its group's attachment count
    std::vector<std::int64_t> bondIds_;               // the file's id of each bond added, in order
    std::vector<PendingGroup> pendingGroups_;
    FragmentRead result_;
};

} // namespace

void readCdxFragment(const CdxPage& page, int fragment, const std::unordered_set<std::int64_t>& symbolFonts,
                     Document& doc, CdxNodeAtoms& nodes)
{
    FragmentReader(page, symbolFonts, doc, nodes).read(fragment);
}

void readCdxBracketedGroup(const CdxPage& page, int group, const CdxNodeAtoms& nodes,
                           const std::unordered_map<std::int64_t, int>& bracketShapes,
                           Document& doc)
{
    Bracket bracket;
    for (double id : page.numbers(group, "BracketedObjectIDs")) {
        const auto found = nodes.find(std::int64_t(id));
        if (found != nodes.end())
            bracket.atoms.push_back(found->second);
    }
    std::sort(bracket.atoms.begin(), bracket.atoms.end());
    bracket.atoms.erase(std::unique(bracket.atoms.begin(), bracket.atoms.end()), bracket.atoms.end());
    if (bracket.atoms.empty())
        return;
    const QStringView usage = page.value(group, "BracketUsage");
    if (is(usage, "MultipleGroup")) {
        if (page.has(group, "RepeatCount"))
            bracket.label = QString::number(page.number(group, "RepeatCount"), 'g', 6);
    } else {
        bracket.label = page.value(group, "SRULabel").toString();
    }
    for (int child : page.element(group).children) {
        if (page.element(child).name != QLatin1String("bracketattachment"))
            continue;
        const auto shape = bracketShapes.find(page.integer(child, "GraphicID").value_or(-1));
        if (shape != bracketShapes.end()) {
            const QStringView type = page.value(shape->second, "BracketType");
            bracket.square = type.isEmpty() ? false : type.startsWith(QLatin1String("Square"));
            bracket.curly = type.startsWith(QLatin1String("Curly"));
            break;
        }
    }
    doc.brackets.push_back(std::move(bracket));
}

} // namespace dravone
