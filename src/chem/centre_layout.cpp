#include "chem/centre_layout.h"

#include <GraphMol/Depictor/DepictUtils.h>
#include <GraphMol/Depictor/RDDepictor.h>
#include <GraphMol/MolOps.h>
#include <GraphMol/RWMol.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace dravone {

namespace {

constexpr unsigned kMinCentreBonds = 5; // up to four bonds, RDKit's layout spreads them itself
constexpr double kPi = std::numbers::pi;

struct Point {
    double x = 0.0;
    double y = 0.0;
};

Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point operator*(Point a, double k) { return {a.x * k, a.y * k}; }
double length(Point a) { return std::hypot(a.x, a.y); }
double angleOf(Point a) { return std::atan2(a.y, a.x); }
Point towards(double angle, double distance) { return {distance * std::cos(angle), distance * std::sin(angle)}; }

const RDKit::Atom* centreOf(const RDKit::ROMol& mol)
{
    const RDKit::Atom* centre = nullptr;
    for (const RDKit::Atom* atom : mol.atoms())
        if (atom->getDegree() >= kMinCentreBonds && (!centre || atom->getDegree() > centre->getDegree()))
            centre = atom;
    return centre;
}

struct Ligand {
    std::vector<unsigned> atoms; // reached from its first donor
    std::vector<unsigned> donors; // bonded to the centre, in increasing index
};

// What stays joined to each donor when the centre is taken away, in the order of first donors.
std::vector<Ligand> ligandsAround(const RDKit::ROMol& mol, unsigned centre)
{
    std::vector<unsigned> donors;
    for (const RDKit::Atom* donor : mol.atomNeighbors(mol.getAtomWithIdx(centre)))
        donors.push_back(donor->getIdx());
    std::sort(donors.begin(), donors.end());
    std::vector<int> ligandOf(mol.getNumAtoms(), -1);
    std::vector<Ligand> ligands;
    for (unsigned donor : donors) {
        if (ligandOf[donor] >= 0) {
            ligands[std::size_t(ligandOf[donor])].donors.push_back(donor);
            continue;
        }
        const int id = int(ligands.size());
        Ligand ligand{{donor}, {donor}};
        ligandOf[donor] = id;
        for (std::size_t k = 0; k < ligand.atoms.size(); ++k)
            for (const RDKit::Atom* next : mol.atomNeighbors(mol.getAtomWithIdx(ligand.atoms[k])))
                if (next->getIdx() != centre && ligandOf[next->getIdx()] < 0) {
                    ligandOf[next->getIdx()] = id;
                    ligand.atoms.push_back(next->getIdx());
                }
        ligands.push_back(std::move(ligand));
    }
    return ligands;
}

// The ligand as RDKit lays it out with the centre bonded to it (so that its donor leaves room
// for that bond), turned about the centre until its donor lies at `angle`.
void placeBondedOnce(const RDKit::RWMol& mol, unsigned centre, const Ligand& ligand, double angle,
                     std::vector<Point>& positions)
{
    RDKit::RWMol alone(mol);
    for (const RDKit::Atom* donor : mol.atomNeighbors(mol.getAtomWithIdx(centre)))
        if (donor->getIdx() != ligand.donors.front())
            alone.removeBond(centre, donor->getIdx());
    std::vector<int> pieceOf;
    std::vector<std::vector<int>> members;
    const auto pieces = RDKit::MolOps::getMolFrags(alone, false, &pieceOf, &members, false);
    const std::size_t piece = std::size_t(pieceOf[centre]);
    RDKit::ROMol& laid = *pieces[piece];
    if (!laid.getRingInfo()->isInitialized())
        RDKit::MolOps::findSSSR(laid);
    RDDepict::compute2DCoords(laid, nullptr, true, true, 0, 0, 0, false, false);
    const RDKit::Conformer& conf = laid.getConformer();
    const std::vector<int>& original = members[piece];
    Point centrePoint, donorPoint;
    for (std::size_t k = 0; k < original.size(); ++k) {
        const RDGeom::Point3D p = conf.getAtomPos(unsigned(k));
        if (unsigned(original[k]) == centre)
            centrePoint = {p.x, p.y};
        else if (unsigned(original[k]) == ligand.donors.front())
            donorPoint = {p.x, p.y};
    }
    const double turn = angle - angleOf(donorPoint - centrePoint);
    const double c = std::cos(turn), s = std::sin(turn);
    for (std::size_t k = 0; k < original.size(); ++k) {
        if (unsigned(original[k]) == centre)
            continue;
        const RDGeom::Point3D p = conf.getAtomPos(unsigned(k));
        const Point d = Point{p.x, p.y} - centrePoint;
        positions[std::size_t(original[k])] = {c * d.x - s * d.y, s * d.x + c * d.y};
    }
}

// Whether the chelate can be drawn by growing it from its ring: its atoms form no ring of
// their own, and none of its double bonds has a stated configuration.
bool growable(const RDKit::ROMol& mol, const Ligand& ligand, const std::vector<bool>& inLigand)
{
    std::size_t bonds = 0;
    for (const RDKit::Bond* bond : mol.bonds()) {
        if (!inLigand[bond->getBeginAtomIdx()] || !inLigand[bond->getEndAtomIdx()])
            continue;
        ++bonds;
        if (bond->getStereo() > RDKit::Bond::STEREOANY)
            return false;
    }
    return bonds + 1 == ligand.atoms.size();
}

// The path between the chelate's two donors within it (a tree), first donor first.
std::vector<unsigned> pathBetween(const RDKit::ROMol& mol, unsigned from, unsigned to, const std::vector<bool>& inLigand)
{
    std::vector<int> previous(mol.getNumAtoms(), -1);
    std::vector<unsigned> queue{from};
    previous[from] = int(from);
    for (std::size_t k = 0; k < queue.size() && previous[to] < 0; ++k)
        for (const RDKit::Atom* next : mol.atomNeighbors(mol.getAtomWithIdx(queue[k])))
            if (inLigand[next->getIdx()] && previous[next->getIdx()] < 0) {
                previous[next->getIdx()] = int(queue[k]);
                queue.push_back(next->getIdx());
            }
    std::vector<unsigned> path;
    if (previous[to] < 0)
        return path;
    for (unsigned atom = to; atom != from; atom = unsigned(previous[atom]))
        path.push_back(atom);
    path.push_back(from);
    std::reverse(path.begin(), path.end());
    return path;
}

// The atoms of a chelate's ring between its donors at `a` and `b`: a regular polygon closed by
// the chord from a to b, bulging away from the centre (at the origin); nothing when no such
// polygon has sides of `bond`.
std::optional<std::vector<Point>> ringBetween(Point a, Point b, std::size_t sides, double bond)
{
    const double chord = length(b - a);
    const Point middle = (a + b) * 0.5;
    const Point outward = middle * (1.0 / length(middle));
    if (sides == 1)
        return std::vector<Point>{a, b};
    if (sides == 2) {
        const double rise = bond * bond - chord * chord / 4.0;
        if (rise <= 0.0)
            return std::nullopt;
        return std::vector<Point>{a, middle + outward * std::sqrt(rise), b};
    }
    // The circle through the polygon: `sides` chords of `bond` and the closing chord go once round.
    const auto excess = [&](double radius) {
        return double(sides) * 2.0 * std::asin(std::min(1.0, bond / (2.0 * radius))) +
               2.0 * std::asin(std::min(1.0, chord / (2.0 * radius))) - 2.0 * kPi;
    };
    double low = std::max(bond, chord) / 2.0, high = 100.0 * bond;
    if (excess(low) < 0.0)
        return std::nullopt;
    for (int step = 0; step < 60; ++step) {
        const double mid = (low + high) / 2.0;
        (excess(mid) > 0.0 ? low : high) = mid;
    }
    const double radius = (low + high) / 2.0;
    const Point circle = middle + outward * std::sqrt(std::max(0.0, radius * radius - chord * chord / 4.0));
    const double start = angleOf(a - circle);
    double shortWay = angleOf(b - circle) - start;
    shortWay = std::remainder(shortWay, 2.0 * kPi);
    const double step = (shortWay > 0.0 ? -1.0 : 1.0) * 2.0 * std::asin(bond / (2.0 * radius));
    std::vector<Point> ring{a};
    for (std::size_t k = 1; k < sides; ++k)
        ring.push_back(circle + towards(start + double(k) * step, radius));
    ring.push_back(b);
    return ring;
}

// Places every atom joined to the placed ones, breadth first from `frontier`: a chain atom
// turns 120 degrees from its placed neighbour, away from the centre at the origin; otherwise
// the new atoms share the widest gap between the placed neighbours evenly.
void growFrom(const RDKit::ROMol& mol, std::vector<unsigned> frontier, double bond, std::vector<Point>& positions,
              std::vector<bool>& placed)
{
    for (std::size_t k = 0; k < frontier.size(); ++k) {
        const unsigned atom = frontier[k];
        std::vector<double> taken;
        std::vector<unsigned> fresh;
        for (const RDKit::Atom* next : mol.atomNeighbors(mol.getAtomWithIdx(atom))) {
            if (placed[next->getIdx()])
                taken.push_back(angleOf(positions[next->getIdx()] - positions[atom]));
            else
                fresh.push_back(next->getIdx());
        }
        if (fresh.empty())
            continue;
        std::vector<double> angles;
        if (taken.size() == 1 && fresh.size() == 1) {
            const Point left = positions[atom] + towards(taken[0] + 2.0 * kPi / 3.0, bond);
            const Point right = positions[atom] + towards(taken[0] - 2.0 * kPi / 3.0, bond);
            angles.push_back(taken[0] + (length(left) >= length(right) ? 1.0 : -1.0) * 2.0 * kPi / 3.0);
        } else {
            std::sort(taken.begin(), taken.end());
            double gapStart = 0.0, gap = 2.0 * kPi;
            if (!taken.empty()) {
                gapStart = taken.back();
                gap = 2.0 * kPi - (taken.back() - taken.front());
                for (std::size_t t = 0; t + 1 < taken.size(); ++t)
                    if (taken[t + 1] - taken[t] > gap)
                        gapStart = taken[t], gap = taken[t + 1] - taken[t];
            }
            for (std::size_t f = 0; f < fresh.size(); ++f)
                angles.push_back(gapStart + gap * double(f + 1) / double(fresh.size() + 1));
        }
        for (std::size_t f = 0; f < fresh.size(); ++f) {
            positions[fresh[f]] = positions[atom] + towards(angles[f], bond);
            placed[fresh[f]] = true;
            frontier.push_back(fresh[f]);
        }
    }
}

// A chelate at the places `first` and `second` around the centre: its ring as a polygon, the
// rest grown from it. False when it cannot be drawn so.
bool placeChelate(const RDKit::ROMol& mol, const Ligand& ligand, double first, double second, double bond,
                  std::vector<Point>& positions, std::vector<bool>& placed)
{
    std::vector<bool> inLigand(mol.getNumAtoms(), false);
    for (unsigned atom : ligand.atoms)
        inLigand[atom] = true;
    if (!growable(mol, ligand, inLigand))
        return false;
    const std::vector<unsigned> path = pathBetween(mol, ligand.donors[0], ligand.donors[1], inLigand);
    if (path.size() < 2)
        return false;
    const std::optional<std::vector<Point>> ring =
        ringBetween(towards(first, bond), towards(second, bond), path.size() - 1, bond);
    if (!ring)
        return false;
    for (std::size_t k = 0; k < path.size(); ++k) {
        positions[path[k]] = (*ring)[k];
        placed[path[k]] = true;
    }
    growFrom(mol, path, bond, positions, placed);
    return true;
}

} // namespace

bool hasCoordinationCentre(const RDKit::RWMol& mol)
{
    return centreOf(mol) != nullptr;
}

bool layOutAroundCentre(RDKit::RWMol& mol)
{
    const RDKit::Atom* centreAtom = centreOf(mol);
    if (!centreAtom)
        return false;
    const unsigned centre = centreAtom->getIdx();
    std::vector<Ligand> ligands = ligandsAround(mol, centre);
    for (const Ligand& ligand : ligands)
        if (ligand.donors.size() > 2)
            return false;
    // Chelates first, each at two neighbouring places; then the ligands bonded once.
    std::stable_partition(ligands.begin(), ligands.end(), [](const Ligand& l) { return l.donors.size() == 2; });

    // The bonds to the centre are spread evenly, except that a chelate's two donors stand a
    // little wider apart than the rest (kChelateShare of the even angle), which makes its ring
    // rounder. At the even angle, and closer, the NH labels of neighbouring ethylenediamines met
    // in the KWT style; at 1.1 every label of the NCI complexes so drawn is clear in every
    // style, whichever way round the centre the first ligand stands.
    constexpr double kChelateShare = 1.1;
    const double bond = RDDepict::BOND_LEN;
    const double chelateSpan = kChelateShare * 2.0 * kPi / double(centreAtom->getDegree());
    const auto chelates = std::count_if(ligands.begin(), ligands.end(), [](const Ligand& l) { return l.donors.size() == 2; });
    const double gap = (2.0 * kPi - double(chelates) * chelateSpan) / double(ligands.size());
    double angle = kPi / 2.0 - (ligands.front().donors.size() == 2 ? chelateSpan / 2.0 : 0.0); // the first ligand at the top
    std::vector<Point> positions(mol.getNumAtoms());
    std::vector<bool> placed(mol.getNumAtoms(), false);
    placed[centre] = true;
    for (const Ligand& ligand : ligands) {
        if (ligand.donors.size() == 2) {
            if (!placeChelate(mol, ligand, angle, angle + chelateSpan, bond, positions, placed))
                return false;
            angle += chelateSpan;
        } else {
            placeBondedOnce(mol, centre, ligand, angle, positions);
        }
        angle += gap;
    }

    // RDKit's layout for the other pieces; the centre's piece goes where RDKit put it.
    RDDepict::compute2DCoords(mol, nullptr, true, true, 0, 0, 0, false, false);
    RDKit::Conformer& conf = mol.getConformer();
    std::vector<unsigned> piece{centre};
    for (const Ligand& ligand : ligands)
        piece.insert(piece.end(), ligand.atoms.begin(), ligand.atoms.end());
    Point shift;
    for (unsigned atom : piece)
        shift = shift + Point{conf.getAtomPos(atom).x, conf.getAtomPos(atom).y} - positions[atom];
    shift = shift * (1.0 / double(piece.size()));
    for (unsigned atom : piece)
        conf.setAtomPos(atom, RDGeom::Point3D(positions[atom].x + shift.x, positions[atom].y + shift.y, 0.0));
    return true;
}

} // namespace dravone
