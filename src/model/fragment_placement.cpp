#include "model/fragment_placement.h"

#include "model/components.h"
#include "model/graph.h"
#include "model/label_room.h"

#include <QLineF>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <span>

namespace dravone {

namespace {

constexpr double kBareAtomRoom = 2.0; // half size of an unlabelled atom's room

// The atoms of each connected structure, structures in order of their first atom.
std::vector<std::vector<int>> fragmentsOf(const Document& doc)
{
    std::vector<std::vector<int>> fragments;
    const std::vector<int> number = componentNumbers(doc);
    for (std::size_t atom = 0; atom < number.size(); ++atom) {
        if (number[atom] == static_cast<int>(fragments.size()))
            fragments.emplace_back();
        fragments[number[atom]].push_back(static_cast<int>(atom));
    }
    return fragments;
}

QRectF roomOf(const Document& doc, const std::vector<int>& atoms, const std::vector<int>& degrees,
              const std::vector<bool>& shown)
{
    QRectF room;
    for (int i : atoms) {
        const Atom& atom = doc.atoms[i];
        const QRectF r = shown[i] || atom.charge != 0
                             ? labelRoom(atom, degrees[i] >= 2, kDefaultLabelFontSize)
                             : QRectF(atom.x - kBareAtomRoom, atom.y - kBareAtomRoom, 2 * kBareAtomRoom,
                                      2 * kBareAtomRoom);
        room = room.isNull() ? r : room.united(r);
    }
    return room;
}

constexpr int kEndTurns = 72;     // directions tried around the neighbour
constexpr int kEnclosingRays = 8; // rays that find whether a place is inside a ring
constexpr double kLabelsCrowd = 1.3; // how much nearer two labelled atoms crowd than bare ones
constexpr int kEndSweeps = 3;     // passes over the free ends, each after the turns of the last

double distance2(QPointF p, QPointF q)
{
    const QPointF d = q - p;
    return QPointF::dotProduct(d, d);
}

// The squared distance from `p` to the segment from `a` to `b`. Measured for thousands of
// members of every crowd, it is always inlined.
[[gnu::always_inline]] inline double segmentDistance2(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    const double t = length2 > 0.0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0) : 0.0;
    const QPointF off = p - (a + t * ab);
    return QPointF::dotProduct(off, off);
}

QPointF at(const Document& doc, int atom)
{
    return {doc.atoms[atom].x, doc.atoms[atom].y};
}

// `Count` unit vectors at even turns, the first pointing along x.
template <int Count>
std::array<QPointF, Count> directions()
{
    std::array<QPointF, Count> result;
    for (int k = 0; k < Count; ++k) {
        const double angle = 2.0 * std::numbers::pi * k / Count;
        result[k] = QPointF(std::cos(angle), std::sin(angle));
    }
    return result;
}

// Whether `p` lies outside the box of the points `a` and `b` grown by `margin` on every side.
inline bool outsideBox(QPointF p, QPointF a, QPointF b, double margin)
{
    return p.x() < std::min(a.x(), b.x()) - margin || p.x() > std::max(a.x(), b.x()) + margin ||
           p.y() < std::min(a.y(), b.y()) - margin || p.y() > std::max(a.y(), b.y()) + margin;
}

// Where every atom lies while the ends turn, side by side: the clearances read the places of a
// structure's atoms thousands of times, and an Atom is large. An end that turns is moved here
// and in the document alike.
using Places = std::vector<QPointF>;

// A bond of a structure with the atoms it joins, read once.
struct PieceBond {
    int bond;
    int a, b;
};

// The atoms and bonds of one structure: an end is crowded only by its own structure, so its
// clearance looks at nothing else.
struct Piece {
    std::vector<int> atoms;
    std::vector<PieceBond> bonds;
};

// Whether each atom's label is drawn (shownLabels), one byte an atom: read for every member of
// every crowd.
using Shown = std::vector<char>;

constexpr double kBondCrowding2 = 1.5 * 1.5;
constexpr double kLabelsCrowd2 = kLabelsCrowd * kLabelsCrowd;

// What a squared distance between the atom `j` and the end `end` is divided by in
// atomCrowding2: two labels need more room between their atoms than a label and a bare atom.
double labelsApart2(const Shown& shown, int end, int j)
{
    return shown[end] && shown[j] ? kLabelsCrowd2 : 1.0;
}

// How near an atom at `q` comes to an end at `p`, bonded to its neighbour at `origin`, squared:
// its distance from `p` (divided by `labels`, labelsApart2), or 1.5 times its distance from the
// end's bond, whichever is less.
[[gnu::always_inline]] inline double atomCrowding2(QPointF q, double labels, QPointF origin, QPointF p)
{
    const double apart2 = distance2(q, p) / labels;
    return std::min(apart2, kBondCrowding2 * segmentDistance2(q, origin, p));
}

// How near the bond from `a` to `b` comes to an end at `p`, squared: 1.5 times its distance.
[[gnu::always_inline]] inline double bondCrowding2(QPointF a, QPointF b, QPointF p)
{
    return kBondCrowding2 * segmentDistance2(p, a, b);
}

// What may crowd an end: the other atoms of its structure, and its bonds that touch neither the
// end nor its neighbour, each with its distance from the neighbour and its place (which stays
// while the end turns). Listed nearest first, they let a clearance stop at the first that cannot
// come nearer than what was already found.
struct CrowdAtom {
    double reach;
    int atom;
    QPointF at;
    double labels; // labelsApart2 of the atom and the end
};
struct CrowdBond {
    double reach;
    int bond;
    QPointF a, b;
};

// The nearer of two members at one distance is the one of lower index.
bool nearer(const CrowdAtom& u, const CrowdAtom& v)
{
    return std::pair(u.reach, u.atom) < std::pair(v.reach, v.atom);
}

bool nearer(const CrowdBond& u, const CrowdBond& v)
{
    return std::pair(u.reach, u.bond) < std::pair(v.reach, v.bond);
}

// A clearance meets the members of a crowd nearest first and mostly stops within a few bond
// lengths of the neighbour, having met few of them: sorting them all for every end costs more
// than the clearances. So they are set on shelves by distance, kShelves of them a shelf width
// wide out to kNearCrowd bond lengths and one more for everything beyond, whose distances are
// measured only when a clearance first reaches it. The shelves follow one another in distance,
// so a shelf sorted when a clearance first reaches it lists its members just where a sort of
// them all would: the lists read as fully sorted ones, member for member.
constexpr double kNearCrowd = 3.5;
constexpr int kShelves = 28;

template <class Member>
struct Shelved {
    std::vector<Member> members;                  // shelf by shelf
    std::array<std::size_t, kShelves + 1> ends{}; // where each shelf ends in members
    std::size_t ordered = 0;                      // the members before it are in order
    int shelf = 0;                                // the first shelf not yet in order
    std::vector<Member> gathered;                 // room for the members before they are shelved
    std::vector<unsigned char> shelves;           // and for their shelves
};

struct Crowd {
    Shelved<CrowdAtom> atoms;
    Shelved<CrowdBond> bonds;
};

// The shelf of a member at `reach` from the neighbour; a greater reach is never on a lower shelf.
int shelfOf(double reach, double near)
{
    if (!(reach <= near))
        return kShelves;
    return std::min(static_cast<int>(reach / near * kShelves), kShelves - 1);
}

// Starts a new gathering of members.
template <class Member>
void clearGathered(Shelved<Member>& shelved)
{
    shelved.gathered.clear();
    shelved.shelves.clear();
}

// Sets the gathered members on their shelves, none in order yet.
template <class Member>
void shelve(Shelved<Member>& shelved)
{
    std::array<std::size_t, kShelves + 1> next{};
    for (unsigned char shelf : shelved.shelves)
        ++next[shelf];
    std::size_t start = 0;
    for (int s = 0; s <= kShelves; ++s) {
        const std::size_t count = next[s];
        next[s] = start;
        start += count;
        shelved.ends[s] = start;
    }
    shelved.members.resize(shelved.gathered.size());
    for (std::size_t k = 0; k < shelved.gathered.size(); ++k)
        shelved.members[next[shelved.shelves[k]]++] = shelved.gathered[k];
    shelved.ordered = 0;
    shelved.shelf = 0;
}

// Puts in order the shelves up to the one holding member `k` (not yet in order); the members of
// the last shelf first have their distances measured (`measure`) where gatherCrowd left them out.
template <class Member, class Measure>
void orderThrough(Shelved<Member>& shelved, std::size_t k, Measure measure)
{
    while (shelved.ordered <= k && shelved.shelf <= kShelves) {
        const auto first = shelved.members.begin() + static_cast<std::ptrdiff_t>(shelved.ordered);
        const auto last = shelved.members.begin() + static_cast<std::ptrdiff_t>(shelved.ends[shelved.shelf]);
        if (shelved.shelf == kShelves)
            std::for_each(first, last, measure);
        std::sort(first, last, [](const Member& u, const Member& v) { return nearer(u, v); });
        shelved.ordered = shelved.ends[shelved.shelf];
        ++shelved.shelf;
    }
}

// The squared distance from `p` to the box of the points `a` and `b`: never more than the
// distance to the segment between them.
double boxDistance2(QPointF p, QPointF a, QPointF b)
{
    const double dx = std::max({std::min(a.x(), b.x()) - p.x(), 0.0, p.x() - std::max(a.x(), b.x())});
    const double dy = std::max({std::min(a.y(), b.y()) - p.y(), 0.0, p.y() - std::max(a.y(), b.y())});
    return dx * dx + dy * dy;
}

// Fills `crowd` (keeping its room from the last end) with what may crowd the end, on shelves by
// distance from its neighbour. The distance of a bond whose box lies well beyond kNearCrowd bond
// lengths is left unmeasured (NaN): it goes on the last shelf all the same.
void gatherCrowd(const Places& places, const Piece& piece, const Shown& shown, int end, int from,
                 double bondLength, Crowd& crowd)
{
    const QPointF origin = places[from];
    const double near = kNearCrowd * bondLength;
    const double surelyFar2 = (1.0 + 1e-6) * (1.0 + 1e-6) * near * near;
    clearGathered(crowd.atoms);
    clearGathered(crowd.bonds);
    for (int j : piece.atoms) {
        if (j == end || j == from)
            continue;
        const double reach = std::sqrt(distance2(origin, places[j]));
        crowd.atoms.gathered.push_back({reach, j, places[j], labelsApart2(shown, end, j)});
        crowd.atoms.shelves.push_back(static_cast<unsigned char>(shelfOf(reach, near)));
    }
    for (const PieceBond& bond : piece.bonds) {
        if (bond.a == end || bond.b == end || bond.a == from || bond.b == from)
            continue;
        const QPointF a = places[bond.a], b = places[bond.b];
        const double reach = boxDistance2(origin, a, b) > surelyFar2 ? std::numeric_limits<double>::quiet_NaN()
                                                                     : std::sqrt(segmentDistance2(origin, a, b));
        crowd.bonds.gathered.push_back({reach, bond.bond, a, b});
        crowd.bonds.shelves.push_back(static_cast<unsigned char>(shelfOf(reach, near)));
    }
    shelve(crowd.atoms);
    shelve(crowd.bonds);
}

// Turns the crowd gathered for the end `previous` into that of the end `end` on the same
// neighbour, no atom but `previous` having moved since: `end` leaves it and `previous`, at its
// place now, joins it, on its shelf and, where that shelf is already in order, in order. The
// lists then read as gatherCrowd's would. The bonds stay as they are: the bonds of either end
// touch the neighbour, and no crowd of an end on it holds those.
void passCrowd(const Places& places, const Shown& shown, int previous, int end, int from, double bondLength,
               Crowd& crowd)
{
    if (previous == end)
        return;
    Shelved<CrowdAtom>& atoms = crowd.atoms;
    std::vector<CrowdAtom>& members = atoms.members;
    const auto leaving = std::find_if(members.begin(), members.end(), [end](const CrowdAtom& m) { return m.atom == end; });
    const auto left = static_cast<std::size_t>(leaving - members.begin());
    members.erase(leaving);
    for (std::size_t& shelfEnd : atoms.ends)
        shelfEnd -= shelfEnd > left ? 1 : 0;
    atoms.ordered -= left < atoms.ordered ? 1 : 0;
    if (shown[previous] != shown[end]) // the others' labelsApart2 with the end
        for (CrowdAtom& member : members)
            member.labels = labelsApart2(shown, end, member.atom);
    const QPointF origin = places[from];
    const CrowdAtom joining{std::sqrt(distance2(origin, places[previous])), previous, places[previous],
                            labelsApart2(shown, end, previous)};
    const int shelf = shelfOf(joining.reach, kNearCrowd * bondLength);
    const auto shelfEnd = members.begin() + static_cast<std::ptrdiff_t>(atoms.ends[shelf]);
    auto at = shelfEnd;
    if (shelf < atoms.shelf) { // a shelf in order
        const auto shelfStart = members.begin() + static_cast<std::ptrdiff_t>(shelf == 0 ? 0 : atoms.ends[shelf - 1]);
        at = std::lower_bound(shelfStart, shelfEnd, joining, [](const CrowdAtom& u, const CrowdAtom& v) { return nearer(u, v); });
        ++atoms.ordered;
    }
    members.insert(at, joining);
    for (int s = shelf; s <= kShelves; ++s)
        ++atoms.ends[s];
}

// Brings the crowd in order through its atom `k`. Called once in a while, it is kept out of the
// clearance's loop.
[[gnu::noinline]] void orderAtomsThrough(Crowd& crowd, std::size_t k)
{
    orderThrough(crowd.atoms, k, [](CrowdAtom&) {});
}

// Brings the crowd of an end whose neighbour is at `origin` in order through its bond `k`.
[[gnu::noinline]] void orderBondsThrough(Crowd& crowd, std::size_t k, QPointF origin)
{
    orderThrough(crowd.bonds, k, [origin](CrowdBond& member) {
        if (std::isnan(member.reach))
            member.reach = std::sqrt(segmentDistance2(origin, member.a, member.b));
    });
}

// The member of the crowd that last held a place of the end at or under the floor, by its place
// in the crowd's lists: the next place, a few degrees on, is most often held under by the same
// one, so it is measured first.
struct Holder {
    std::optional<std::size_t> atom;
    std::optional<std::size_t> bond;
};

// The floor of endClearance squared and in the units of the crowdings; -1 for no floor.
double floorSquared(double floor, double bondLength)
{
    return floor < 0.0 ? -1.0 : floor * floor * bondLength * bondLength;
}

// An atom's crowding is never more than its distance term, which is cheaper: where that term
// alone puts the end's place at or under the floor, squared as endClearance compares it and as
// a clearance both, the place cannot win whatever the rest, and a full measure turns it away
// too. The clearance the term gives, or nothing.
std::optional<double> apartUnder(const CrowdAtom& member, QPointF p, double floor, double floor2, double bondLength)
{
    const double apart2 = distance2(member.at, p) / member.labels;
    if (apart2 > floor2)
        return std::nullopt;
    const double clearance = std::sqrt(apart2) / bondLength;
    return clearance <= floor ? std::optional(clearance) : std::nullopt;
}

// How clear the end whose crowd is `crowd`, bonded to its neighbour at `origin`, would be at
// `p`, in bond lengths: the least of the crowdings of the other atoms of its structure and of its
// bonds not its own (atomCrowding2, bondCrowding2). Squared distances are compared and one root
// taken; once the clearance is at most `floor` the place cannot win, and the search stops there
// (`holder`, when given, names the member that stopped it, and is tried first). With the crowd
// nearest first, the search also stops where the rest lie too far from the neighbour to come
// nearer than the least found: an atom at `reach` from the neighbour, with `p` at `r` from it,
// counts at least (reach - r) / kLabelsCrowd, and a bond 1.5 (reach - r). The far members are
// put in order the first time the search reaches them.
double endClearance(Crowd& crowd, QPointF origin, QPointF p, double bondLength, double floor = -1.0,
                    Holder* holder = nullptr)
{
    const double floor2 = floorSquared(floor, bondLength);
    if (holder && holder->atom) {
        const CrowdAtom& held = crowd.atoms.members[*holder->atom];
        if (const auto under = apartUnder(held, p, floor, floor2, bondLength))
            return *under;
        const double held2 = atomCrowding2(held.at, held.labels, origin, p);
        if (held2 <= floor2)
            return std::sqrt(held2) / bondLength;
    }
    if (holder && holder->bond) {
        const CrowdBond& held = crowd.bonds.members[*holder->bond];
        const double held2 = bondCrowding2(held.a, held.b, p);
        if (held2 <= floor2)
            return std::sqrt(held2) / bondLength;
    }
    double least2 = std::numeric_limits<double>::infinity();
    const double r = std::sqrt(distance2(origin, p));
    const std::vector<CrowdAtom>& atoms = crowd.atoms.members;
    for (std::size_t k = 0; k < atoms.size(); ++k) {
        if (k == crowd.atoms.ordered)
            orderAtomsThrough(crowd, k);
        const CrowdAtom& member = atoms[k];
        const double beyond = std::max(0.0, member.reach - r);
        if (beyond * beyond >= least2 * kLabelsCrowd2)
            break;
        if (const auto under = apartUnder(member, p, floor, floor2, bondLength)) {
            if (holder)
                *holder = {k, std::nullopt};
            return *under;
        }
        least2 = std::min(least2, atomCrowding2(member.at, member.labels, origin, p));
        if (least2 <= floor2) {
            if (holder)
                *holder = {k, std::nullopt};
            return std::sqrt(least2) / bondLength;
        }
    }
    const std::vector<CrowdBond>& bonds = crowd.bonds.members;
    for (std::size_t k = 0; k < bonds.size(); ++k) {
        if (k == crowd.bonds.ordered)
            orderBondsThrough(crowd, k, origin);
        const CrowdBond& member = bonds[k];
        const double beyond = std::max(0.0, member.reach - r);
        if (kBondCrowding2 * beyond * beyond >= least2)
            break;
        least2 = std::min(least2, bondCrowding2(member.a, member.b, p));
        if (least2 <= floor2) {
            if (holder)
                *holder = {std::nullopt, k};
            break;
        }
    }
    return std::sqrt(least2) / bondLength;
}

// Whether the atom that last held a place of the end under the floor holds `p` under it by its
// distance term alone: endClearance would find so first and return at once, the holder left as
// it is, so the place is settled without asking it.
bool heldApart(const Crowd& crowd, const Holder& holder, QPointF p, double floor, double bondLength)
{
    return holder.atom &&
           apartUnder(crowd.atoms.members[*holder.atom], p, floor, floorSquared(floor, bondLength), bondLength);
}

// A box, edges in order of x then y.
struct Box {
    double left, right, top, bottom;
};

// The box of the points `a` and `b` grown by `margin` on every side.
[[gnu::always_inline]] inline Box grownBox(QPointF a, QPointF b, double margin)
{
    return {std::min(a.x(), b.x()) - margin, std::max(a.x(), b.x()) + margin, std::min(a.y(), b.y()) - margin,
            std::max(a.y(), b.y()) + margin};
}

// Whether `p` lies outside the box: outsideBox of the points and margin the box was grown from.
[[gnu::always_inline]] inline bool outside(QPointF p, const Box& box)
{
    return p.x() < box.left || p.x() > box.right || p.y() < box.top || p.y() > box.bottom;
}

// How far past a bond's box an end may lie and still be crowded by the bond (crowdedAt).
double bondCrowdingMargin(double bondLength)
{
    return 1.1 * (kCrowdedEnd * bondLength) / 1.5; // the reach of a crowding, grown by a tenth
}

// The box of each bond grown by bondCrowdingMargin, for crowdedAt: set once, and again for the
// bond of an end that turns.
using BondRooms = std::vector<Box>;

// Whether the end at `p` is crowded: some atom or bond of its structure makes endClearance less
// than kCrowdedEnd there. Each is measured as endClearance measures it, so the answer is the
// same, but only where its bounding box, grown by more than the reach of a crowding, comes near
// enough (`rooms` holds those of the bonds): most of a structure lies far from any one end and
// costs no distance.
bool crowdedAt(const Places& places, const BondRooms& rooms, const Piece& piece, const Shown& shown,
               int end, int from, QPointF p, double bondLength)
{
    const double reach = kCrowdedEnd * bondLength;
    const double atomMargin = 1.1 * kLabelsCrowd * reach; // past it, neither term comes under reach
    const auto crowds = [&](double distance2) { return std::sqrt(distance2) / bondLength < kCrowdedEnd; };
    const QPointF origin = places[from];
    const Box near = grownBox(origin, p, atomMargin);
    for (int j : piece.atoms) {
        const QPointF q = places[j];
        if (outside(q, near) || j == end || j == from)
            continue;
        if (crowds(atomCrowding2(q, labelsApart2(shown, end, j), origin, p)))
            return true;
    }
    for (const PieceBond& bond : piece.bonds) {
        if (outside(p, rooms[bond.bond]) || bond.a == end || bond.b == end || bond.a == from || bond.b == from)
            continue;
        if (crowds(bondCrowding2(places[bond.a], places[bond.b], p)))
            return true;
    }
    return false;
}

// A bond that may enclose places of an end, with its box grown by the rounding a ray's meeting
// with it allows: boxes apart by more than that cannot meet.
struct RingBond {
    QPointF a, b;
    Box box;
};

RingBond ringBond(QPointF a, QPointF b)
{
    constexpr double kApart = 1e-9;
    return {a, b, grownBox(a, b, kApart)};
}

// Whether the ray from `p1` to `p2` meets the bond from `q1` to `q2`: the test of QLineF::intersects
// for a bounded intersection, with the same arithmetic. Callers first set aside the bonds whose
// boxes lie apart from the ray's by more than rounding (RingBond): those cannot meet it.
[[gnu::always_inline]] inline bool rayMeets(QPointF p1, QPointF p2, QPointF q1, QPointF q2)
{
    const QPointF a = p2 - p1;
    const QPointF b = q1 - q2;
    const QPointF c = p1 - q1;
    const double denominator = a.y() * b.x() - a.x() * b.y();
    if (denominator == 0 || !std::isfinite(denominator))
        return false;
    const double reciprocal = 1 / denominator;
    const double na = (b.y() * c.x() - b.x() * c.y()) * reciprocal;
    if (na < 0 || na > 1)
        return false;
    const double nb = (a.x() * c.y() - a.y() * c.x()) * reciprocal;
    return !(nb < 0 || nb > 1);
}

// The bonds that may enclose a place of the end `end` on the circle of one bond length about its
// neighbour `from`: the neighbour's other bonds, and the bonds of the crowd that come within the
// rays' reach of that circle (those left unmeasured lie far beyond it). Gathered once for the
// end; `enclosed` picks those near each place, and whether a place is enclosed does not hang on
// the order of the bonds.
void gatherRing(const Document& doc, const Places& places, const Crowd& crowd, std::span<const int> bondsAtFrom,
                int end, double bondLength, std::vector<RingBond>& ring)
{
    const double rayLength = 2.0 * bondLength;
    ring.clear();
    for (int b : bondsAtFrom)
        if (doc.bonds[b].a != end && doc.bonds[b].b != end)
            ring.push_back(ringBond(places[doc.bonds[b].a], places[doc.bonds[b].b]));
    for (const CrowdBond& member : crowd.bonds.members)
        if (member.reach <= (1.0 + 1e-9) * bondLength + rayLength)
            ring.push_back(ringBond(member.a, member.b));
}

// The bond that last met each ray of an end's places (by its place in the ring, or none): the
// next place, a few degrees on, is most often met on the same ray by the same bond, so it is
// tried first. Whether a ray meets a bond does not hang on the order the bonds are tried in.
using RayHints = std::array<std::optional<std::size_t>, kEnclosingRays>;

// Whether `p` is enclosed by bonds of the end's structure (inside a ring): every one of
// kEnclosingRays rays from it meets one of those bonds within two bond lengths. Only bonds that
// come within two bond lengths of `p` count: those of `ring` (gatherRing) that do. A bond's reach
// is measured only once a ray meets it, at most once per place (`reach` is room for the answers,
// kept from one call to the next): most rays meet few bonds, and most bonds lie beyond a ray's
// box. The rays are tried from `firstRay` on: the one pointing away from the neighbour is the
// likeliest to meet nothing, which settles the answer.
bool enclosed(const std::vector<RingBond>& ring, QPointF p, double bondLength, int firstRay, RayHints& hints,
              std::vector<signed char>& reach)
{
    static const std::array<QPointF, kEnclosingRays> rays = directions<kEnclosingRays>();
    const double rayLength = 2.0 * bondLength;
    reach.assign(ring.size(), -1); // -1 not yet measured, 0 beyond the rays' reach, 1 within it
    const auto withinReach = [&](std::size_t b) {
        if (reach[b] < 0) {
            const RingBond& bond = ring[b];
            // A bond whose box lies beyond the rays' reach cannot come within it.
            reach[b] = !outsideBox(p, bond.a, bond.b, 1.01 * rayLength) &&
                       segmentDistance2(p, bond.a, bond.b) <= rayLength * rayLength;
        }
        return reach[b] > 0;
    };
    for (int k = 0; k < kEnclosingRays; ++k) {
        const int direction = (firstRay + k) % kEnclosingRays;
        const QPointF tip = p + rayLength * rays[direction];
        const Box ray = grownBox(p, tip, 0.0);
        const auto meets = [&](std::size_t b) {
            const Box& box = ring[b].box;
            if (ray.right < box.left || ray.left > box.right || ray.bottom < box.top || ray.top > box.bottom)
                return false;
            return rayMeets(p, tip, ring[b].a, ring[b].b) && withinReach(b);
        };
        std::optional<std::size_t>& hint = hints[direction];
        if (hint && meets(*hint))
            continue;
        hint.reset();
        for (std::size_t b = 0; b < ring.size() && !hint; ++b)
            if (meets(b))
                hint = b;
        if (!hint)
            return false;
    }
    return true;
}

// The bonds at each atom in bond order, in one list for the whole drawing rather than a list of
// its own for every atom (bondsAt spans an atom's).
struct Incidence {
    std::vector<int> start; // where each atom's bonds start in `bonds`, and one past the last atom's
    std::vector<int> bonds;
};

Incidence incidenceOf(const Document& doc)
{
    Incidence incidence;
    incidence.start.assign(doc.atoms.size() + 1, 0);
    for (const Bond& bond : doc.bonds) {
        ++incidence.start[bond.a + 1];
        ++incidence.start[bond.b + 1];
    }
    for (std::size_t atom = 1; atom < incidence.start.size(); ++atom)
        incidence.start[atom] += incidence.start[atom - 1];
    incidence.bonds.resize(incidence.start.back());
    std::vector<int> next(incidence.start.begin(), incidence.start.end() - 1);
    for (std::size_t b = 0; b < doc.bonds.size(); ++b) {
        incidence.bonds[next[doc.bonds[b].a]++] = static_cast<int>(b);
        incidence.bonds[next[doc.bonds[b].b]++] = static_cast<int>(b);
    }
    return incidence;
}

std::span<const int> bondsAt(const Incidence& incidence, int atom)
{
    return {incidence.bonds.data() + incidence.start[atom], incidence.bonds.data() + incidence.start[atom + 1]};
}

int degreeOf(const Incidence& incidence, int atom)
{
    return incidence.start[atom + 1] - incidence.start[atom];
}

int otherAtom(const Bond& bond, int atom)
{
    return bond.a == atom ? bond.b : bond.a;
}

// Whether the end lies in line with its neighbour's one other bond, as the N of a nitrile or
// the O of CO2 (a neighbour of two bonds, one triple or both double): turning it would bend
// the line.
bool inLine(const Document& doc, std::span<const int> bondsAtFrom)
{
    int doubles = 0;
    bool triple = false;
    for (int b : bondsAtFrom) {
        triple = triple || doc.bonds[b].order == 3;
        doubles += doc.bonds[b].order == 2 ? 1 : 0;
    }
    return bondsAtFrom.size() == 2 && (triple || doubles == 2);
}

// Whether turning the end `end` about `from` could change a configuration the drawing states:
// a wedge at either, or a double bond from `from` to an atom with neighbours of its own whose
// configuration the geometry gives.
bool endHoldsStereo(const Document& doc, const Incidence& incidence, int end, int from)
{
    for (int b : bondsAt(incidence, end))
        if (doc.bonds[b].stereo != BondStereo::None)
            return true;
    for (int b : bondsAt(incidence, from)) {
        const Bond& bond = doc.bonds[b];
        if (bond.stereo != BondStereo::None)
            return true;
        const int other = otherAtom(bond, from);
        if (other != end && bond.order == 2 && bond.config == DoubleBondConfig::Drawn && degreeOf(incidence, other) > 1)
            return true;
    }
    return false;
}

// Whether the labelled end `end` at `p` lies nearer than kCrowdedEnd bond lengths to another
// labelled free end of its own neighbour `from`, as the two O of a nitro turned into one gap: a
// place that near a sibling is never taken, since the two labels would lie on each other however
// crowded the end's first place was. Bare ends (the methyls of a gem-dimethyl) have no labels
// to meet.
bool besideSibling(const Document& doc, const Places& places, const Incidence& incidence, const Shown& shown, int end,
                   int from, QPointF p, double bondLength)
{
    const double reach2 = kCrowdedEnd * kCrowdedEnd * bondLength * bondLength;
    if (!shown[end])
        return false;
    for (int b : bondsAt(incidence, from)) {
        const int j = otherAtom(doc.bonds[b], from);
        if (j != end && shown[j] && degreeOf(incidence, j) == 1 && distance2(places[j], p) < reach2)
            return true;
    }
    return false;
}

} // namespace

Document withEndsClear(const Document& doc)
{
    return withEndsClear(Document(doc));
}

Document withEndsClear(Document&& doc)
{
    // Everything but the turns is read before the first end turns.
    Document placed = std::move(doc);
    if (placed.bonds.empty())
        return placed;
    double total = 0.0;
    for (const Bond& bond : placed.bonds)
        total += QLineF(at(placed, bond.a), at(placed, bond.b)).length();
    const double bondLength = total / static_cast<double>(placed.bonds.size());
    if (bondLength <= 0.0)
        return placed;
    const Incidence incidence = incidenceOf(placed);
    const std::vector<bool> labelled = shownLabels(placed);
    const Shown shown(labelled.begin(), labelled.end());
    Places places(placed.atoms.size());
    for (std::size_t i = 0; i < placed.atoms.size(); ++i)
        places[i] = at(placed, static_cast<int>(i));
    std::vector<Piece> pieces;
    std::vector<int> piece(placed.atoms.size(), 0);
    for (std::vector<int>& atoms : fragmentsOf(placed)) {
        for (int atom : atoms)
            piece[atom] = static_cast<int>(pieces.size());
        pieces.push_back({std::move(atoms), {}});
    }
    const double bondMargin = bondCrowdingMargin(bondLength);
    BondRooms rooms(placed.bonds.size());
    for (std::size_t b = 0; b < placed.bonds.size(); ++b) {
        rooms[b] = grownBox(places[placed.bonds[b].a], places[placed.bonds[b].b], bondMargin);
        const PieceBond bond{static_cast<int>(b), placed.bonds[b].a, placed.bonds[b].b};
        pieces[piece[bond.a]].bonds.push_back(bond);
    }
    // An end turned early may leave a later one no room, and a later turn may free room for an
    // earlier end: sweep again while any end moves, turning an end on a later sweep only where
    // that clears it.
    static const std::array<QPointF, kEndTurns> turns = directions<kEndTurns>();
    Crowd crowd;
    // The end `crowd` was last gathered for, and the turns made by then: the next end on the same
    // neighbour takes it over (passCrowd) while no other atom has turned since.
    struct CrowdSource {
        int end, from, turns;
    };
    std::optional<CrowdSource> source;
    int turnsMade = 0;
    std::optional<int> lastTurned;
    // Per end, the count of turns made when it was last found to stay where it is by what the
    // places alone decide (not crowded, or no clear place on a later sweep): while no end has
    // turned since, it would be found so again.
    std::vector<std::optional<int>> settled(placed.atoms.size());
    std::vector<RingBond> ring;
    std::vector<signed char> reach;
    for (int sweep = 0; sweep < kEndSweeps; ++sweep) {
        bool moved = false;
        for (std::size_t i = 0; i < placed.atoms.size(); ++i) {
            const int end = static_cast<int>(i);
            if (degreeOf(incidence, end) != 1)
                continue;
            if (settled[i] == turnsMade)
                continue;
            const int bond = bondsAt(incidence, end)[0];
            const int from = otherAtom(placed.bonds[bond], end);
            if (endHoldsStereo(placed, incidence, end, from) || inLine(placed, bondsAt(incidence, from)))
                continue;
            const Piece& own = pieces[piece[i]];
            const QPointF origin = places[from];
            const QPointF now = places[end];
            const double length = QLineF(origin, now).length() / bondLength;
            if (length >= kCrowdedEnd && !crowdedAt(places, rooms, own, shown, end, from, now, bondLength)) {
                settled[i] = turnsMade;
                continue;
            }
            if (source && source->from == from &&
                (turnsMade == source->turns || (turnsMade == source->turns + 1 && lastTurned == source->end)))
                passCrowd(places, shown, source->end, end, from, bondLength, crowd);
            else
                gatherCrowd(places, own, shown, end, from, bondLength, crowd);
            source = CrowdSource{end, from, turnsMade};
            gatherRing(placed, places, crowd, bondsAt(incidence, from), end, bondLength, ring);
            const double clearance = endClearance(crowd, origin, now, bondLength);
            QPointF best = now;
            double bestClearance = std::min(clearance, length);
            // A later sweep turns the end only to a clear place, so no place short of clear can win.
            const double least = sweep > 0 ? std::max(bestClearance, kCrowdedEnd - 1e-9) : bestClearance;
            Holder holder;
            RayHints hints;
            for (int k = 0; k < kEndTurns; ++k) {
                const QPointF p = origin + bondLength * turns[k];
                const double floor = std::max(least, bestClearance) + 1e-9;
                if (heldApart(crowd, holder, p, floor, bondLength))
                    continue;
                const double c = endClearance(crowd, origin, p, bondLength, floor, &holder);
                const int outward = (k * kEnclosingRays + kEndTurns / 2) / kEndTurns % kEnclosingRays;
                if (c > floor && !besideSibling(placed, places, incidence, shown, end, from, p, bondLength) &&
                    !enclosed(ring, p, bondLength, outward, hints, reach)) {
                    best = p;
                    bestClearance = c;
                }
            }
            if (sweep > 0 && (bestClearance < kCrowdedEnd || best == now)) {
                settled[i] = turnsMade;
                continue;
            }
            if (best != now) {
                ++turnsMade;
                lastTurned = end;
            }
            moved = moved || best != now;
            places[i] = best;
            rooms[bond] = grownBox(places[placed.bonds[bond].a], places[placed.bonds[bond].b], bondMargin);
            placed.atoms[i].x = best.x();
            placed.atoms[i].y = best.y();
        }
        if (!moved)
            break;
    }
    return placed;
}

Document withFragmentsApart(const Document& doc)
{
    return withFragmentsApart(Document(doc));
}

Document withFragmentsApart(Document&& doc)
{
    // Each structure's room is measured before it moves, and moving one leaves the others alone.
    Document placed = std::move(doc);
    std::vector<std::vector<int>> fragments = fragmentsOf(placed);
    if (fragments.size() < 2)
        return placed;
    // The largest structure leads; the others follow by size (the first of equals first).
    std::stable_sort(fragments.begin(), fragments.end(),
                     [](const auto& a, const auto& b) { return a.size() > b.size(); });
    const std::vector<int> degrees = atomDegrees(placed);
    const std::vector<bool> shown = shownLabels(placed);
    const QRectF parent = roomOf(placed, fragments.front(), degrees, shown);
    double cursor = parent.right() + kFragmentSpacing;
    for (std::size_t f = 1; f < fragments.size(); ++f) {
        const QRectF room = roomOf(placed, fragments[f], degrees, shown);
        const double dx = cursor - room.left();
        const double dy = parent.center().y() - room.center().y();
        for (int i : fragments[f]) {
            placed.atoms[i].x += dx;
            placed.atoms[i].y += dy;
        }
        cursor += room.width() + kFragmentSpacing;
    }
    return placed;
}

} // namespace dravone
