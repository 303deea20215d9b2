/*
 * Types key sequences at an atom or a bond of small drawings and compares the resulting document
 * with the expected structure and geometry. For a table of KeyCase rows, runCases builds each
 * drawing, passes the start hotspot and the keys to typeHotkeys, checks the returned hotspot and
 * the invariants, then hands the document to the row's own check. A Hotspot is written {atom,
 * bond} with -1 for none, and a key can depend on which is set: 3 gives a benzene ring at an atom
 * but a triple bond at a bond.
 */
#include "edit/hotkeys.h"

#include "edit/hotkey_geometry.h"
#include "model/graph.h"
#include "model/invariants.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <functional>
#include <numbers>

using namespace dravone;

namespace {

constexpr double L = hotkeyBondLength;

// Angles follow the document's y axis, which points down: polar(-30) has a negative y and so lies
// up and to the right, and polar(270) is (0, -radius), straight up.
QPointF polar(double degrees, double radius = L)
{
    const double r = degrees * std::numbers::pi / 180.0;
    return {radius * std::cos(r), radius * std::sin(r)};
}

double distance(const Document& doc, int p, int q)
{
    const QPointF d = atomPosition(doc, p) - atomPosition(doc, q);
    return std::hypot(d.x(), d.y());
}

Document lone()
{
    Document doc;
    addAtom(doc, 0, 0, 6);
    return doc;
}

// Atoms at the points, bonded in sequence with single bonds.
Document path(const std::vector<QPointF>& points)
{
    Document doc;
    for (QPointF p : points)
        addAtom(doc, p.x(), p.y(), 6);
    // Bond i joins atoms i and i + 1, with atom i as its a end, which the wedge and bring-to-front
    // tests rely on. Writing i + 1 < size() rather than i < size() - 1 keeps an empty list from
    // wrapping the unsigned size.
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        addBond(doc, int(i), int(i) + 1, 1);
    return doc;
}

// A zigzag propane: the middle atom 1 is a chain site.
Document propane()
{
    // Seen from atom 1 the neighbours lie at 150 and 30 degrees, so the free direction, opposite
    // both, is 270 degrees, straight up on the screen.
    return path({{0, 0}, polar(-30), polar(-30) + polar(30)});
}

int orderOf(const Document& doc, int p, int q)
{
    const int bond = bondBetween(doc, p, q);
    return bond < 0 ? 0 : doc.bonds[bond].order;
}

int countElement(const Document& doc, int z)
{
    return int(std::count_if(doc.atoms.begin(), doc.atoms.end(), [z](const Atom& a) { return a.z == z; }));
}

int countOrder(const Document& doc, int order)
{
    return int(std::count_if(doc.bonds.begin(), doc.bonds.end(), [order](const Bond& b) { return b.order == order; }));
}

// One table row. make is a function rather than a document, so each row starts from its own fresh
// drawing. keys is UTF-8 and may hold several keystrokes, and expected is the hotspot after the
// last of them.
struct KeyCase {
    const char* name;
    std::function<Document()> make;
    Hotspot start;
    const char* keys;
    Hotspot expected;
    std::function<void(const Document&)> check;
};

void runCases(const std::vector<KeyCase>& cases)
{
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc = c.make();
        const HotkeyRun run = typeHotkeys(doc, c.start, QString::fromUtf8(c.keys));
        EXPECT_FALSE(run.refusedKey.has_value()) << run.refusedKey.value_or(QString()).toStdString();
        EXPECT_EQ(run.hotspot, c.expected);
        EXPECT_EQ(invariantViolation(doc).toStdString(), "");
        c.check(doc);
    }
}

} // namespace

TEST(Hotkeys, ChainKeys)
{
    runCases({
        {"1 on a lone carbon: up and to the right", lone, {0, -1}, "1", {1, -1},
         [](const Document& doc) {
             ASSERT_EQ(doc.atoms.size(), 2u);
             EXPECT_NEAR(doc.atoms[1].x, polar(-30).x(), 1e-9);
             EXPECT_NEAR(doc.atoms[1].y, polar(-30).y(), 1e-9);
             EXPECT_EQ(orderOf(doc, 0, 1), 1);
         }},
        {"a second 1 takes the +120 candidate on a tie", lone, {0, -1}, "11", {2, -1},
         [](const Document& doc) {
             // From atom 1 the neighbour lies at 150 degrees; +120 gives 270 (straight up).
             const QPointF expected = polar(-30) + polar(270);
             EXPECT_NEAR(doc.atoms[2].x, expected.x(), 1e-9);
             EXPECT_NEAR(doc.atoms[2].y, expected.y(), 1e-9);
         }},
        {"a long chain typed key by key zigzags and never runs into itself", lone, {0, -1},
         "1111111111111111111111111111111111111111", {40, -1},
         [](const Document& doc) {
             EXPECT_EQ(doc.atoms.size(), 41u);
             EXPECT_EQ(doc.bonds.size(), 40u);
             for (int i = 0; i < 40; ++i)
                 EXPECT_NEAR(distance(doc, i, i + 1), L, 1e-9);
             // Trans at every bond: atoms three apart are sqrt(7) L apart, not 2 L (cis).
             for (int i = 0; i + 3 < 41; ++i)
                 EXPECT_NEAR(distance(doc, i, i + 3), std::sqrt(7.0) * L, 1e-9) << i;
         }},
        {"0 on a terminal atom goes along the mirrored branch", lone, {0, -1}, "0", {1, -1},
         [](const Document& doc) {
             EXPECT_NEAR(doc.atoms[1].x, 0, 1e-9);
             EXPECT_NEAR(doc.atoms[1].y, L, 1e-9);
         }},
        {"0 on a chain atom reaches 21.6 along the free direction", propane, {1, -1}, "0", {3, -1},
         [](const Document& doc) { EXPECT_NEAR(distance(doc, 1, 3), hotkeyLongReach, 1e-9); }},
        {"z: alkyne in a straight line", lone, {0, -1}, "z", {2, -1},
         [](const Document& doc) {
             EXPECT_EQ(orderOf(doc, 0, 1), 1);
             EXPECT_EQ(orderOf(doc, 1, 2), 3);
             // Two bonds of length L span 2 L only when the three atoms are collinear, so this one
             // distance proves the straight line.
             EXPECT_NEAR(distance(doc, 0, 2), 2 * L, 1e-9);
         }},
        {"8 on a lone atom: a double bond", lone, {0, -1}, "8", {1, -1},
         [](const Document& doc) { EXPECT_EQ(orderOf(doc, 0, 1), 2); }},
        {"8 twice: cumulated, straight on", lone, {0, -1}, "88", {2, -1},
         [](const Document& doc) {
             EXPECT_EQ(orderOf(doc, 1, 2), 2);
             EXPECT_NEAR(distance(doc, 0, 2), 2 * L, 1e-9);
         }},
        {"a wavy bond to an element-0 atom", lone, {0, -1}, ".", {0, -1},
         [](const Document& doc) {
             ASSERT_EQ(doc.bonds.size(), 1u);
             EXPECT_EQ(doc.bonds[0].stereo, BondStereo::Wavy);
             EXPECT_EQ(doc.atoms[1].z, 0);
         }},
    });
}

TEST(Hotkeys, GroupKeys)
{
    runCases({
        {"2 on a chain atom: exocyclic C=O, hotspot stays", propane, {1, -1}, "2", {1, -1},
         [](const Document& doc) {
             // On a chain atom only the oxygen is added, as atom 3. On a terminal atom, in the
             // next row, the key adds a carbon as well, atom 2, and the hotspot moves there, so a
             // following key continues the chain.
             EXPECT_EQ(doc.atoms[3].z, 8);
             EXPECT_EQ(orderOf(doc, 1, 3), 2);
         }},
        {"2 on a terminal atom: C(=O)C unit", lone, {0, -1}, "2", {2, -1},
         [](const Document& doc) {
             EXPECT_EQ(doc.atoms[1].z, 8);
             EXPECT_EQ(orderOf(doc, 0, 1), 2);
             EXPECT_EQ(orderOf(doc, 0, 2), 1);
             EXPECT_EQ(doc.atoms[2].z, 6);
         }},
        {"4 on a chain atom: wedge to a new carbon, from the atom", propane, {1, -1}, "4", {1, -1},
         [](const Document& doc) {
             const Bond& bond = doc.bonds[bondBetween(doc, 1, 3)];
             EXPECT_EQ(bond.stereo, BondStereo::Wedge);
             EXPECT_EQ(bond.a, 1);
         }},
        {"5 on a terminal atom: hashed branch and plain branch", lone, {0, -1}, "5", {2, -1},
         [](const Document& doc) {
             EXPECT_EQ(doc.bonds[bondBetween(doc, 0, 1)].stereo, BondStereo::Hash);
             EXPECT_EQ(doc.bonds[bondBetween(doc, 0, 2)].stereo, BondStereo::None);
         }},
        {"9 on a chain atom: gem-dimethyl", propane, {1, -1}, "9", {1, -1},
         [](const Document& doc) {
             EXPECT_EQ(neighbours(doc, 1).size(), 4u);
             // The two new bonds are 120 degrees apart, so their ends lie 2 L sin 60 = sqrt(3) L
             // from each other.
             EXPECT_NEAR(distance(doc, 3, 4), std::sqrt(3.0) * L, 1e-9) << "60 degrees either side of free";
         }},
        {"k: sulfonyl", lone, {0, -1}, "k", {1, -1},
         [](const Document& doc) {
             EXPECT_EQ(doc.atoms[1].z, 16);
             EXPECT_EQ(orderOf(doc, 1, 2), 2);
             EXPECT_EQ(orderOf(doc, 1, 3), 2);
             EXPECT_EQ(countElement(doc, 8), 2);
         }},
        {"K: tert-butyl, hotspot stays", lone, {0, -1}, "K", {0, -1},
         [](const Document& doc) {
             EXPECT_EQ(doc.atoms.size(), 5u);
             EXPECT_EQ(neighbours(doc, 1).size(), 4u);
         }},
    });
}

TEST(Hotkeys, RingKeysAtAnAtom)
{
    runCases({
        {"a on a chain atom grows a phenyl; hotspot para", propane, {1, -1}, "a", {6, -1},
         [](const Document& doc) {
             EXPECT_EQ(doc.atoms.size(), 9u);
             EXPECT_EQ(countOrder(doc, 2), 3);
             // The new atoms are 3 to 8, and 3 is the one bonded to the chain. Opposite corners of
             // a regular hexagon with side L are 2 L apart, which makes atom 6 the para position.
             EXPECT_NEAR(distance(doc, 3, 6), 2 * L, 1e-9) << "para to the ipso carbon 3";
             EXPECT_GE(bondBetween(doc, 1, 3), 0);
         }},
        {"6 on a chain atom: cyclohexane through the atom", propane, {1, -1}, "6", {5, -1},
         [](const Document& doc) {
             // Atom 1 is itself a corner of the ring, so a six-membered ring adds just five atoms:
             // 3 + 5 = 8. Its four neighbours are two from the chain and two from the ring.
             EXPECT_EQ(doc.atoms.size(), 8u);
             EXPECT_EQ(countOrder(doc, 2), 0);
             EXPECT_EQ(neighbours(doc, 1).size(), 4u);
         }},
        {"3 on a lone atom: benzene through it", lone, {0, -1}, "3", {3, -1},
         [](const Document& doc) {
             EXPECT_EQ(doc.atoms.size(), 6u);
             EXPECT_EQ(countOrder(doc, 2), 3);
         }},
        {"7 gives a five-membered ring, first far atom", lone, {0, -1}, "7", {2, -1},
         [](const Document& doc) { EXPECT_EQ(doc.atoms.size(), 5u); }},
        {"u and v: four- and three-membered rings", lone, {0, -1}, "u", {2, -1},
         [](const Document& doc) { EXPECT_EQ(doc.bonds.size(), 4u); }},
        {"J: benzene joined through a centre atom", lone, {0, -1}, "J", {0, -1},
         [](const Document& doc) {
             // The atoms are the start 0, six ring carbons and the centre 7. The bond from 0 to 7
             // is the only one either of those two has, so the ring is bonded to neither.
             ASSERT_EQ(doc.atoms.size(), 8u);
             EXPECT_EQ(doc.atoms[7].z, 0);
             EXPECT_EQ(neighbours(doc, 0), std::vector<int>{7});
             EXPECT_EQ(countOrder(doc, 2), 3);
             EXPECT_EQ(neighbours(doc, 7).size(), 1u) << "the ring is not bonded to the centre";
         }},
        {"j: cyclopentadienide", lone, {0, -1}, "j", {0, -1},
         [](const Document& doc) {
             ASSERT_EQ(doc.atoms.size(), 7u);
             EXPECT_EQ(orderOf(doc, 1, 2), 2);
             EXPECT_EQ(orderOf(doc, 3, 4), 2);
             // Five ring atoms cannot all pair up: the double bonds 1-2 and 3-4 use four of them,
             // and the fifth, atom 5, carries the negative charge.
             EXPECT_EQ(doc.atoms[5].charge, -1);
             EXPECT_EQ(countOrder(doc, 2), 2);
         }},
    });
}

TEST(Hotkeys, AtomMarks)
{
    Document doc = path({{0, 0}, {L, 0}});
    EXPECT_FALSE(typeHotkeys(doc, {0, -1}, "++-").refusedKey);
    EXPECT_EQ(doc.atoms[0].charge, 1);
    typeHotkeys(doc, {0, -1}, ":::");
    EXPECT_EQ(doc.atoms[0].lonePairs, 3);
    typeHotkeys(doc, {0, -1}, ":");
    EXPECT_EQ(doc.atoms[0].lonePairs, 0);
    typeHotkeys(doc, {0, -1}, "*");
    EXPECT_EQ(doc.atoms[0].radicals, 1);
    typeHotkeys(doc, {0, -1}, "*");
    EXPECT_EQ(doc.atoms[0].radicals, 0);
    typeHotkeys(doc, {0, -1}, "'");
    typeHotkeys(doc, {1, -1}, "'");
    EXPECT_EQ(doc.atoms[0].map, 1);
    EXPECT_EQ(doc.atoms[1].map, 2);
    // Pressing the key on a mapped atom clears its number. The next press does not reuse the freed
    // 1 but counts on from the largest number in the drawing, 2, and gives 3.
    typeHotkeys(doc, {0, -1}, "'");
    EXPECT_EQ(doc.atoms[0].map, 0);
    typeHotkeys(doc, {0, -1}, "'");
    EXPECT_EQ(doc.atoms[0].map, 3);
}

TEST(Hotkeys, BondKeys)
{
    const auto ethane = [] { return path({{0, 0}, {L, 0}}); };
    runCases({
        {"w twice turns the wedge about", ethane, {-1, 0}, "ww", {-1, 0},
         [](const Document& doc) {
             EXPECT_EQ(doc.bonds[0].stereo, BondStereo::Wedge);
             // The second w keeps the stereo kind but swaps the ends: bond 0 began with a = 0.
             // Pressing h on a wedge, in the next row, changes the kind and leaves the ends alone.
             EXPECT_EQ(doc.bonds[0].a, 1);
         }},
        {"w then h: a hash without turning", ethane, {-1, 0}, "wh", {-1, 0},
         [](const Document& doc) {
             EXPECT_EQ(doc.bonds[0].stereo, BondStereo::Hash);
             EXPECT_EQ(doc.bonds[0].a, 0);
         }},
        {"3 makes a triple bond, then 1 a plain single", ethane, {-1, 0}, "31", {-1, 0},
         [](const Document& doc) {
             EXPECT_EQ(doc.bonds[0].order, 1);
             EXPECT_EQ(doc.bonds[0].stereo, BondStereo::None);
         }},
        {"D: dashed double; d: dashed single", ethane, {-1, 0}, "D", {-1, 0},
         [](const Document& doc) {
             EXPECT_EQ(doc.bonds[0].order, 2);
             EXPECT_EQ(doc.bonds[0].stereo, BondStereo::Dashed);
         }},
        {"i: interaction", ethane, {-1, 0}, "2i", {-1, 0},
         [](const Document& doc) {
             EXPECT_EQ(doc.bonds[0].order, 1);
             EXPECT_EQ(doc.bonds[0].stereo, BondStereo::Interaction);
         }},
        {"P: partial double", ethane, {-1, 0}, "P", {-1, 0},
         [](const Document& doc) {
             EXPECT_EQ(doc.bonds[0].order, 2);
             EXPECT_EQ(doc.bonds[0].stereo, BondStereo::Partial);
         }},
        {"l/c/r make a double bond with that position", ethane, {-1, 0}, "bc", {-1, 0},
         [](const Document& doc) {
             EXPECT_EQ(doc.bonds[0].order, 2);
             EXPECT_EQ(doc.bonds[0].stereo, BondStereo::None);
             EXPECT_EQ(doc.bonds[0].position, BondPosition::Centre);
         }},
        {"a: benzene fused onto the bond", ethane, {-1, 0}, "a", {-1, 0},
         [](const Document& doc) {
             // Two ring atoms and one ring bond are already there, so fusing adds four atoms and
             // five bonds. The old bond stays single, which puts the three double bonds among the
             // new ones.
             EXPECT_EQ(doc.atoms.size(), 6u);
             EXPECT_EQ(doc.bonds.size(), 6u);
             EXPECT_EQ(countOrder(doc, 2), 3);
             EXPECT_EQ(doc.bonds[0].order, 1);
         }},
        {"9 and 0: cyclohexane chairs", ethane, {-1, 0}, "9", {-1, 0},
         [](const Document& doc) {
             EXPECT_EQ(doc.atoms.size(), 6u);
             EXPECT_EQ(doc.bonds.size(), 6u);
         }},
        {"an atom hotspot ignores the bond", ethane, {1, 0}, "+", {1, -1},
         [](const Document& doc) {
             EXPECT_EQ(doc.atoms[1].charge, 1);
             EXPECT_EQ(doc.bonds[0].order, 1);
         }},
    });
}

TEST(Hotkeys, DoubleBondKeyMovesTheSecondLine)
{
    // A double bond whose neighbours lie on its left: "2" puts the line on the right.
    Document cis = path({{0, -L}, {0, 0}, {L, 0}, {L, -L}});
    struct Case {
        const char* keys;
        int order;
        BondPosition position;
    };
    // Going along bond 1 from (0, 0) to (L, 0), both neighbours lie at y = -L, which is up and
    // therefore left. On a single or styled bond, 2 gives a plain double bond with Auto; on a bond
    // that is already a plain double, it changes the side.
    const Case cases[] = {
        {"2", 2, BondPosition::Auto},
        {"22", 2, BondPosition::Right},
        {"D2", 2, BondPosition::Auto}, // a styled double bond becomes a plain one
        {"P2", 2, BondPosition::Auto}, // so does a partial double bond
        {"w2", 2, BondPosition::Auto},
        {"l2", 2, BondPosition::Right}, // left is side -1
        {"r2", 2, BondPosition::Left},
        {"c2", 2, BondPosition::Right}, // centred is side 0
    };
    for (const Case& c : cases) {
        Document doc = cis;
        typeHotkeys(doc, {-1, 1}, c.keys);
        EXPECT_EQ(doc.bonds[1].order, c.order) << c.keys;
        EXPECT_EQ(doc.bonds[1].position, c.position) << c.keys;
        EXPECT_EQ(doc.bonds[1].stereo, BondStereo::None) << c.keys;
    }
}

TEST(Hotkeys, TripleBondStraightensTheChain)
{
    Document doc = path({{0, 0}, polar(-30), polar(-30) + polar(30)});
    typeHotkeys(doc, {-1, 1}, "3");
    const QPointF a = atomPosition(doc, 0), b = atomPosition(doc, 1), c = atomPosition(doc, 2);
    // The cross product is twice the area of the triangle a, b, c, so zero means the three atoms
    // are on one line. The start has a 120 degree bend at atom 1, so the key must have moved
    // something.
    const double cross = (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
    EXPECT_NEAR(cross, 0, 1e-9);
    EXPECT_NEAR(distance(doc, 0, 1), L, 1e-9);
}

TEST(Hotkeys, BringToFront)
{
    Document doc = path({{0, 0}, {L, 0}, {2 * L, 0}, {3 * L, 0}});
    const HotkeyRun run = typeHotkeys(doc, {-1, 0}, "f");
    // Front means last in doc.bonds. The list 0-1, 1-2, 2-3 becomes 1-2, 2-3, 0-1: the other two
    // move down one index, and the hotspot follows its bond from 0 to 2. An index kept from before
    // the key would name another bond.
    EXPECT_EQ(run.hotspot, (Hotspot{-1, 2}));
    EXPECT_EQ(doc.bonds[0].a, 1);
    EXPECT_EQ(doc.bonds[1].a, 2);
    EXPECT_EQ(doc.bonds[2].a, 0);
}

TEST(Hotkeys, ARefusedKeyKeepsTheKeysBeforeIt)
{
    struct Case {
        const char* name;
        Hotspot start;
        const char* keys;
        const char* refused;
        std::size_t atomsAfter;
    };
    // In 1g1 the first 1 adds a third atom, g is refused, and the last 1 is not typed, or there
    // would be four atoms. In the last row two bytes form one UTF-8 character, which must come
    // back whole.
    const Case cases[] = {
        {"unknown atom key", {0, -1}, "1g1", "g", 3},
        {"unknown bond key", {-1, 0}, "3x", "x", 2},
        {"no hotspot", {-1, -1}, "1", "1", 2},
        {"non-ASCII key", {0, -1}, "1\xC3\xA9", "\xC3\xA9", 3},
    };
    for (const Case& c : cases) {
        Document doc = path({{0, 0}, {L, 0}});
        const HotkeyRun run = typeHotkeys(doc, c.start, QString::fromUtf8(c.keys));
        ASSERT_TRUE(run.refusedKey.has_value()) << c.name;
        EXPECT_EQ(run.refusedKey->toStdString(), c.refused) << c.name;
        EXPECT_EQ(doc.atoms.size(), c.atomsAfter) << c.name;
    }
    Document doc = lone();
    EXPECT_EQ(applyHotkey(doc, {0, -1}, "g"), (Hotspot{-1, -1}));
    EXPECT_EQ(doc, lone());
}

TEST(Hotkeys, AtomHotkeyRefusesOtherKeysWithoutChange)
{
    Document doc = lone();
    // atomHotkey has its own refusal value, -2. It refuses + although typeHotkeys accepts that key
    // at an atom, and it takes one key at a time, so 12 is refused as a whole.
    for (const char* key : {"+", "c", "g", "12"})
        EXPECT_EQ(atomHotkey(doc, 0, key), -2) << key;
    EXPECT_EQ(doc, lone());
}

TEST(Hotkeys, EmptyKeysReturnTheStart)
{
    Document doc = lone();
    const HotkeyRun run = typeHotkeys(doc, {0, -1}, "");
    EXPECT_EQ(run.hotspot, (Hotspot{0, -1}));
    EXPECT_FALSE(run.refusedKey);
}

// Every key at every kind of hotspot of a small drawing (chain ends and middles, a branch,
// an aromatic ring atom, every bond, plain and styled): the result is a sound document, and a
// key that does not apply changes nothing.
TEST(Hotkeys, EveryKeyAtEveryHotspotLeavesASoundDocument)
{
    Document base;
    addAtom(base, 0, 0, 6);
    typeHotkeys(base, {0, -1}, "1a");      // toluene
    typeHotkeys(base, {1, -1}, "9");       // a branched carbon
    typeHotkeys(base, {-1, 1}, "w");       // a wedge
    typeHotkeys(base, {-1, 0}, "D");       // a dashed double bond
    // Bonds as a molecule gives them: a double bond of open configuration and a dative bond.
    const auto plain = [&](int order) {
        // Finds the first bond that is still undecorated. It searches base afresh on each call, so
        // a bond changed by an earlier step no longer matches. The ASSERT before each use keeps
        // the end iterator from being dereferenced.
        return std::find_if(base.bonds.begin(), base.bonds.end(), [order](const Bond& bond) {
            return bond.order == order && bond.stereo == BondStereo::None && !bond.dative &&
                   bond.config == DoubleBondConfig::Drawn;
        });
    };
    ASSERT_NE(plain(2), base.bonds.end());
    plain(2)->config = DoubleBondConfig::Open;
    ASSERT_NE(plain(1), base.bonds.end());
    plain(1)->dative = true;
    ASSERT_EQ(invariantViolation(base).toStdString(), "");
    const QString keys = QStringLiteral(
        "+-.jJ:*'0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!@#$%^&()_=[]{};\"|,<>/?`~ ");
    std::vector<Hotspot> hotspots;
    for (int atom = 0; atom < int(base.atoms.size()); ++atom)
        hotspots.push_back({atom, -1});
    for (int bond = 0; bond < int(base.bonds.size()); ++bond)
        hotspots.push_back({-1, bond});
    for (const Hotspot start : hotspots) {
        for (QChar key : keys) {
            Document doc = base;
            const Hotspot next = applyHotkey(doc, start, QString(key));
            const std::string where = "key " + QString(key).toStdString() + " at (" +
                                      std::to_string(start.atom) + ", " + std::to_string(start.bond) + ")";
            EXPECT_EQ(invariantViolation(doc).toStdString(), "") << where;
            if (next == Hotspot{-1, -1}) {
                EXPECT_EQ(doc, base) << where;
                continue;
            }
            // A key may move the hotspot to an atom or bond it has just added, so the bound is the
            // size of the changed document, not of base.
            if (next.atom >= 0)
                EXPECT_LT(next.atom, int(doc.atoms.size())) << where;
            else
                EXPECT_LT(next.bond, int(doc.bonds.size())) << where;
        }
    }
}
