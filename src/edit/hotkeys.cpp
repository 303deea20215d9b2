// Dispatch of the hotkeys: the key tables, the keys typed at an atom and at a bond, and the
// loop over a string of keys.
#include "edit/hotkeys.h"

#include "edit/hotkey_geometry.h"
#include "edit/labels.h"
#include "edit/ring_geometry.h"
#include "model/graph.h"

#include <QHash>
#include <algorithm>
#include <limits>
#include <utility>

namespace dravone {

namespace {

// The answer for a key with no meaning at the hotspot; typeHotkeys stops on it.
constexpr Hotspot nowhere{-1, -1};

// The label each label key types.
std::optional<QString> hotkeyLabel(const QString& key)
{
    // Keys are case-sensitive: c types C, while C types Cl. Some labels have two keys, such as n
    // and w for N.
    static const QHash<QString, QString> table{
        {"c", "C"},   {"n", "N"},    {"w", "N"},   {"o", "O"},   {"q", "O"},    {"s", "S"},
        {"p", "P"},   {"f", "F"},    {"l", "Cl"},  {"C", "Cl"},  {"b", "Br"},   {"h", "H"},
        {"d", "H"},   {"B", "B"},    {"S", "Si"},  {"L", "Li"},  {"m", "Me"},   {"e", "Et"},
        {"A", "Ac"},  {"P", "Ph"},   {"F", "CF3"}, {"i", "I"},   {"N", "NO2"},  {"O", "OMe"},
        {"E", "CO2Me"}, {"Z", "N3"}, {"M", "MgBr"}, {"Q", "Fmoc"}, {"H", "Cbz"}, {"Y", "Boc"},
        {"y", "Boc"}, {"x", "X"},    {"r", "R"},
    };
    const auto found = table.constFind(key);
    if (found == table.constEnd())
        return std::nullopt;
    return *found;
}

struct BondRing {
    int size;
    bool alternate;
};

// Here a digit is the ring size, unlike at an atom, where 7 draws a five-membered ring and 4 a
// wedge.
std::optional<BondRing> bondRing(const QString& key)
{
    static const QHash<QString, BondRing> table{
        {"a", {6, true}},  {"z", {5, true}},  {"v", {3, false}}, {"4", {4, false}},
        {"5", {5, false}}, {"6", {6, false}}, {"7", {7, false}}, {"8", {8, false}},
    };
    const auto found = table.constFind(key);
    if (found == table.constEnd())
        return std::nullopt;
    return *found;
}

// Upper and lower case share a style; bondKey looks at the case again to choose the bond order.
std::optional<BondStereo> bondStyle(const QString& key)
{
    static const QHash<QString, BondStereo> table{
        {"d", BondStereo::Dashed}, {"b", BondStereo::Bold}, {"y", BondStereo::Wavy},
        {"D", BondStereo::Dashed}, {"B", BondStereo::Bold},
    };
    const auto found = table.constFind(key);
    if (found == table.constEnd())
        return std::nullopt;
    return *found;
}

// Goes one above the largest number in use, without filling gaps: maps 1 and 5 give 6, and a
// document with none gives 1.
int nextMapNumber(const Document& doc)
{
    int largest = 0;
    for (const Atom& atom : doc.atoms)
        largest = std::max(largest, atom.map);
    // A file may already hold the largest int: repeat it rather than overflow to a negative.
    return largest < std::numeric_limits<int>::max() ? largest + 1 : largest;
}

// Keys that change the atom itself or hang something on it; the hotspot stays.
bool atomMarkKey(Document& doc, int atom, const QString& key)
{
    if (key == ".") {
        const QPointF point =
            atomPosition(doc, atom) + hotkeyBondLength * chainDirection(doc, atom, 1);
        const int tip = findOrAddAtom(doc, point, 0);
        addBond(doc, atom, tip, 1, BondStereo::Wavy);
        return true;
    }
    if (key == "j" || key == "J") {
        haptoRing(doc, atom, key == "j" ? 5 : 6);
        return true;
    }
    // Taken only after the branches that add atoms have returned, because growing doc.atoms can
    // move its elements and leave this reference dangling.
    Atom& target = doc.atoms[atom];
    // A charge at either end of the 32-bit range stays put, yet the key still counts as handled.
    // Lone pairs cycle 0, 1, 2, 3 and back to 0; radicals and map numbers toggle, so any value
    // other than 0 is cleared.
    if (key == "+")
        target.charge += target.charge < std::numeric_limits<std::int32_t>::max() ? 1 : 0;
    else if (key == "-")
        target.charge -= target.charge > std::numeric_limits<std::int32_t>::min() ? 1 : 0;
    else if (key == ":")
        target.lonePairs = (target.lonePairs + 1) % 4;
    else if (key == "*")
        target.radicals = target.radicals == 0 ? 1 : 0;
    else if (key == "'")
        target.map = target.map != 0 ? 0 : nextMapNumber(doc);
    else
        return false;
    return true;
}

// Tries marks, then groups, then labels. The three sets of keys do not overlap now; a key added to
// two of them would go to the earlier one.
Hotspot atomKey(Document& doc, int atom, const QString& key)
{
    if (atomMarkKey(doc, atom, key))
        return {atom, -1};
    const int next = atomHotkey(doc, atom, key);
    if (next != -2)
        return {next, -1};
    if (const std::optional<QString> label = hotkeyLabel(key)) {
        applyLabel(doc, atom, *label, true);
        return {atom, -1};
    }
    return nowhere;
}

// Moves the bond to the end of the bond vector, keeping the others in order.
int bringToFront(Document& doc, int index)
{
    // Copied first, since the erase below destroys the element.
    const Bond moved = doc.bonds[index];
    doc.bonds.erase(doc.bonds.begin() + index);
    doc.bonds.push_back(moved);
    // Bonds that stood after the old place have moved down by one, so the caller must take this
    // index as the hotspot.
    return static_cast<int>(doc.bonds.size()) - 1;
}

// A bond a person retypes shows what it is: a double bond's configuration is read from the
// drawing again, and a dative bond becomes the bond typed.
void setStyle(Bond& bond, BondStereo stereo, int order)
{
    bond.stereo = stereo;
    bond.order = order;
    bond.position = BondPosition::Auto;
    bond.config = DoubleBondConfig::Drawn;
    bond.dative = false;
    bond.query.reset();
}

// What a bond of another order cannot keep: a configuration off a double bond, dative off a
// single one, and the query of a bond given an order of its own.
void dropWhatTheOrderCannotHold(Document& doc)
{
    // Sweeps all bonds, not just the one under the hotspot, because a key can change the order of
    // others, as haptoRing does. The key branches can therefore set an order without clearing each
    // dependent field themselves.
    for (Bond& bond : doc.bonds) {
        if (bond.query && bond.order != kQueryBondOrder)
            bond.query.reset();
        if (bond.order != 2)
            bond.config = DoubleBondConfig::Drawn;
        if (bond.order != 1)
            bond.dative = false;
    }
}

Hotspot bondKey(Document& doc, int index, const QString& key)
{
    const Hotspot same{-1, index};
    // The branches that add or reorder bonds return without touching this reference again, since
    // it may no longer be valid after them.
    Bond& bond = doc.bonds[index];
    // Must come before the general digit branch, which would also catch 2 and reset the position
    // to Auto. Pressing 2 on a plain double bond thus sets an explicit side, while a styled double
    // bond first becomes a plain one.
    if (key == "2" && bond.order == 2 && bond.stereo == BondStereo::None) {
        bond.position = doubleBondSide(doc, index) == 1 ? BondPosition::Left : BondPosition::Right;
        return same;
    }
    if (key == "1" || key == "2" || key == "3") {
        setStyle(bond, BondStereo::None, key.front().digitValue());
        // Runs after the new order is set, since that order helps decide whether an end is linear.
        // It moves atoms only, so the bond index stays good.
        straightenLinearEnds(doc, index);
        return same;
    }
    if (key == "w" || key == "h" || key == "H" || key == "W") {
        const BondStereo stereo = key == "w" ? BondStereo::Wedge : BondStereo::Hash;
        // Repeating the style turns the bond round: `a` is the narrow end, so the swap moves that
        // end to the other atom. Only lower-case w means a wedge; h, H and W all mean a hash.
        if (bond.stereo == stereo)
            std::swap(bond.a, bond.b);
        bond.stereo = stereo;
        bond.order = 1;
        bond.query.reset();
        return same;
    }
    if (const std::optional<BondRing> ring = bondRing(key)) {
        ringOnBond(doc, index, ring->size, ring->alternate);
        return same;
    }
    if (key == "9" || key == "0") {
        chairOnBond(doc, index, key == "9" ? 0 : 1);
        return same;
    }
    if (const std::optional<BondStereo> style = bondStyle(key)) {
        bond.stereo = *style;
        bond.order = key == "D" || key == "B" ? 2 : 1;
        bond.query.reset();
        return same;
    }
    if (key == "f")
        return {-1, bringToFront(doc, index)};
    if (key == "i")
        setStyle(bond, BondStereo::Interaction, 1);
    else if (key == "p")
        setStyle(bond, BondStereo::Partial, 1);
    else if (key == "P")
        setStyle(bond, BondStereo::Partial, 2);
    else if (key == "l" || key == "c" || key == "r") {
        // A bond of another order becomes a plain double bond first, while one already double
        // keeps its style and changes only its line position. A dative flag left over from a
        // single bond is cleared later by dropWhatTheOrderCannotHold.
        if (bond.order != 2) {
            bond.order = 2;
            bond.stereo = BondStereo::None;
            bond.query.reset();
        }
        bond.position = key == "l"   ? BondPosition::Left
                        : key == "c" ? BondPosition::Centre
                                     : BondPosition::Right;
    } else
        return nowhere;
    return same;
}

} // namespace

// An atom index takes precedence if both are set, and the index must be valid for `doc`. The sweep
// over the bonds runs only when the key was handled.
Hotspot applyHotkey(Document& doc, Hotspot hotspot, const QString& key)
{
    Hotspot result = nowhere;
    if (hotspot.atom >= 0)
        result = atomKey(doc, hotspot.atom, key);
    else if (hotspot.bond >= 0)
        result = bondKey(doc, hotspot.bond, key);
    if (result != nowhere)
        dropWhatTheOrderCannotHold(doc);
    return result;
}

std::vector<int> haptoRing(Document& doc, int atom, int n)
{
    const QPointF centre = haptoCentre(doc, atom);
    const std::vector<int> ring = haptoRingAtoms(doc, atom, n);
    // Two double bonds, 0-1 and 2-3, use up four of the five atoms, and the one left over carries
    // the negative charge, as in a cyclopentadienyl anion.
    if (n == 5) {
        for (auto [p, q] : {std::pair{ring[0], ring[1]}, std::pair{ring[2], ring[3]}}) {
            const int bond = bondBetween(doc, p, q);
            if (bond >= 0)
                doc.bonds[bond].order = 2;
        }
        doc.atoms[ring[4]].charge = -1;
    }
    // Uses addAtom rather than findOrAddAtom, so the centre is a new atom even where another lies
    // close by. The starting atom is bonded to this centre, which is not in the returned ring
    // list.
    const int middle = addAtom(doc, centre.x(), centre.y(), 0);
    addBond(doc, atom, middle, 1);
    return ring;
}

// Each key acts on the hotspot the previous one left, so "11" at an atom grows a chain of two
// carbons. On an unknown key the run stops and returns that key with an empty hotspot; edits by
// earlier keys stay in the document. An empty string returns the start unchanged.
HotkeyRun typeHotkeys(Document& doc, Hotspot start, const QString& keys)
{
    Hotspot hotspot = start;
    for (QChar unit : keys) {
        const QString key(unit);
        hotspot = applyHotkey(doc, hotspot, key);
        if (hotspot.atom < 0 && hotspot.bond < 0)
            return {hotspot, key};
    }
    return {hotspot, std::nullopt};
}

} // namespace dravone
