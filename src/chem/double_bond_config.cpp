#include "chem/double_bond_config.h"

#include <GraphMol/RWMol.h>

#include <cmath>
#include <utility>

namespace dravone {

namespace {

std::optional<unsigned> lowestOtherNeighbour(const RDKit::ROMol& mol, unsigned atom, unsigned other)
{
    std::optional<unsigned> lowest;
    for (const RDKit::Bond* bond : mol.atomBonds(mol.getAtomWithIdx(atom))) {
        const unsigned neighbour = bond->getOtherAtomIdx(atom);
        if (neighbour != other && (!lowest || neighbour < *lowest))
            lowest = neighbour;
    }
    return lowest;
}

// Whether the references lie on the same side of the double bond in the coordinates; nothing
// when either lies on the bond's line.
std::optional<bool> drawnCis(const RDKit::Conformer& conf, unsigned begin, unsigned end,
                             unsigned beginRef, unsigned endRef)
{
    const RDGeom::Point3D& a = conf.getAtomPos(begin);
    const RDGeom::Point3D& b = conf.getAtomPos(end);
    const auto side = [&](const RDGeom::Point3D& p) {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    };
    const double first = side(conf.getAtomPos(beginRef));
    const double second = side(conf.getAtomPos(endRef));
    const double scale = (b - a).lengthSq();
    if (std::abs(first) < 1e-4 * scale || std::abs(second) < 1e-4 * scale)
        return std::nullopt;
    return (first > 0) == (second > 0);
}

// Whether the molecule's configuration puts the references on the same side; nothing when it
// states none. RDKit's E and Z are relative to the bond's stereo atoms, which its perception
// sets to the highest-ranked neighbours, so Z is cis about them.
std::optional<bool> statedCis(const RDKit::Bond& bond, unsigned beginRef, unsigned endRef)
{
    bool cis;
    switch (bond.getStereo()) {
    case RDKit::Bond::STEREOCIS:
    case RDKit::Bond::STEREOZ: cis = true; break;
    case RDKit::Bond::STEREOTRANS:
    case RDKit::Bond::STEREOE: cis = false; break;
    default: return std::nullopt;
    }
    const RDKit::INT_VECT& atoms = bond.getStereoAtoms();
    if (atoms.size() != 2)
        return std::nullopt;
    // Each stereo atom belongs to one end; a reference on that end that is not the stereo atom
    // sits on the other side, which flips the relation once.
    const auto endOf = [&](unsigned stereoAtom) {
        return bond.getOwningMol().getBondBetweenAtoms(stereoAtom, bond.getBeginAtomIdx()) != nullptr
                   ? bond.getBeginAtomIdx()
                   : bond.getEndAtomIdx();
    };
    unsigned beginStereo = static_cast<unsigned>(atoms[0]);
    unsigned endStereo = static_cast<unsigned>(atoms[1]);
    if (endOf(beginStereo) != bond.getBeginAtomIdx())
        std::swap(beginStereo, endStereo);
    if (beginStereo != beginRef)
        cis = !cis;
    if (endStereo != endRef)
        cis = !cis;
    return cis;
}

// A double bond whose ends each have another neighbour, outside rings too small to hold a
// trans bond: one whose configuration could be stated. (A ring closed through a metal counts:
// it fixes the configuration as drawn, which InChI, disconnecting the metal, then reads from
// the geometry, as it does for the file's own drawing.)
bool configurable(const RDKit::ROMol& mol, const RDKit::Bond& bond)
{
    if (bond.getBondType() != RDKit::Bond::DOUBLE || !referenceNeighbours(mol, bond))
        return false;
    const RDKit::RingInfo* rings = mol.getRingInfo();
    if (rings != nullptr && rings->isInitialized() && rings->numBondRings(bond.getIdx()) > 0)
        return rings->minBondRingSize(bond.getIdx()) >= 8;
    return true;
}

} // namespace

std::optional<std::pair<unsigned, unsigned>> referenceNeighbours(const RDKit::ROMol& mol,
                                                                 const RDKit::Bond& bond)
{
    const unsigned begin = bond.getBeginAtomIdx();
    const unsigned end = bond.getEndAtomIdx();
    const std::optional<unsigned> first = lowestOtherNeighbour(mol, begin, end);
    const std::optional<unsigned> second = lowestOtherNeighbour(mol, end, begin);
    if (!first || !second)
        return std::nullopt;
    return std::make_pair(*first, *second);
}

void markOpen(RDKit::Bond& bond)
{
    bond.setBondDir(RDKit::Bond::EITHERDOUBLE);
    bond.setStereo(RDKit::Bond::STEREOANY);
    // RDKit's perception clears both where its own rules see no stereo; the file mark stays
    // for the InChI input, whose rules differ, so that it never reads the layout's geometry.
    bond.setProp(RDKit::common_properties::_MolFileBondStereo, 3u);
}

void applyStoredConfigurations(RDKit::RWMol& mol)
{
    for (RDKit::Bond* bond : mol.bonds()) {
        int stored = 0;
        if (!bond->getPropIfPresent(kStoredConfigProperty, stored) ||
            bond->getBondType() != RDKit::Bond::DOUBLE)
            continue;
        const auto config = static_cast<DoubleBondConfig>(stored);
        if (config != DoubleBondConfig::Cis && config != DoubleBondConfig::Trans)
            continue;
        const auto refs = referenceNeighbours(mol, *bond);
        if (!refs)
            continue;
        // The references in the order of the molecule bond's ends.
        bond->setStereoAtoms(refs->first, refs->second);
        bond->setStereo(config == DoubleBondConfig::Cis ? RDKit::Bond::STEREOCIS
                                                        : RDKit::Bond::STEREOTRANS);
    }
}

DoubleBondConfig storedConfiguration(const RDKit::ROMol& mol, const RDKit::Conformer& conf,
                                     const RDKit::Bond& bond, bool laidOut)
{
    if (!configurable(mol, bond))
        return DoubleBondConfig::Drawn;
    if (bond.getStereo() == RDKit::Bond::STEREOANY || bond.getBondDir() == RDKit::Bond::EITHERDOUBLE)
        return DoubleBondConfig::Open;
    const auto refs = referenceNeighbours(mol, bond);
    const std::optional<bool> stated = statedCis(bond, refs->first, refs->second);
    if (!stated)
        return laidOut ? DoubleBondConfig::Open : DoubleBondConfig::Drawn;
    const std::optional<bool> drawn =
        drawnCis(conf, bond.getBeginAtomIdx(), bond.getEndAtomIdx(), refs->first, refs->second);
    if (drawn == stated)
        return DoubleBondConfig::Drawn;
    return *stated ? DoubleBondConfig::Cis : DoubleBondConfig::Trans;
}

} // namespace dravone
