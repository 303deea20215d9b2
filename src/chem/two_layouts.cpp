#include "chem/two_layouts.h"

#include "chem/centre_layout.h"
#include "chem/layout_faults.h"

#include <GraphMol/Depictor/DepictUtils.h>
#include <GraphMol/Depictor/RDDepictor.h>
#include <GraphMol/RWMol.h>
// CoordGen is called directly, not through compute2DCoords and its process-wide switch
// RDDepict::preferCoordGen (which a Python user of RDKit in the same process may set): that
// switch is left alone.
#include <coordgen/sketcherMinimizer.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace dravone {

namespace {

// CoordGen takes far longer than RDKit's layout on big structures (it minimises every clash;
// a macrocycle of 300 atoms half a second, of 450 atoms two, RDKit's a tenth of that): a
// structure of more atoms other than hydrogen keeps RDKit's layout, faults and all.
constexpr unsigned kMaxCoordGenAtoms = 250;

// coordgen keeps its ring templates in one static member, loaded on first use: two layouts at
// once could load them together. The layouts that need
// CoordGen are few, so they run one at a time.
std::mutex& coordGenMutex()
{
    static std::mutex mutex;
    return mutex;
}

// CoordGen keeps atoms in sets ordered by their addresses, so its layout of a molecule depends
// on where in memory its atoms happen to lie: after other work in the process, or in another
// thread, the same molecule came out differently. The atoms and bonds are therefore all made
// first and handed out in the order of their addresses, so that this order is the molecule's
// own atom and bond order wherever they lie.
template <typename Item> std::vector<Item*> madeInAddressOrder(std::size_t count)
{
    std::vector<Item*> items(count);
    for (Item*& item : items)
        item = new Item();
    std::sort(items.begin(), items.end(), std::less<Item*>());
    return items;
}

int coordGenBondOrder(const RDKit::Bond& bond)
{
    switch (bond.getBondType()) {
    case RDKit::Bond::ZERO: return 0;
    case RDKit::Bond::DOUBLE: return 2;
    case RDKit::Bond::TRIPLE: return 3;
    default: return 1; // single, aromatic, and bonds CoordGen does not know (dative, hydrogen)
    }
}

// CoordGen's layout of the molecule as RDKit's bridge to it (GraphMol/CoordGen.h) makes it, at
// RDKit's bond length and centred on the origin; false when CoordGen fails.
bool layOutWithCoordGen(RDKit::RWMol& mol)
{
    constexpr float kPrecision = 0.01f; // the bridge's default, coarse minimisation
    constexpr double kCoordGenBond = 50.0; // CoordGen's bond length
    const std::lock_guard<std::mutex> lock(coordGenMutex());
    sketcherMinimizer minimizer(kPrecision);
    minimizer.setTreatNonterminalBondsToMetalAsZOBs(false);
    auto* molecule = new sketcherMinimizerMolecule(); // the minimizer deletes it, atoms and all
    std::vector<sketcherMinimizerAtom*> atoms = madeInAddressOrder<sketcherMinimizerAtom>(mol.getNumAtoms());
    for (const RDKit::Atom* atom : mol.atoms()) {
        sketcherMinimizerAtom* made = atoms[atom->getIdx()];
        made->molecule = molecule;
        made->atomicNumber = atom->getAtomicNum();
        made->charge = atom->getFormalCharge();
        molecule->_atoms.push_back(made);
    }
    std::vector<sketcherMinimizerBond*> bonds = madeInAddressOrder<sketcherMinimizerBond>(mol.getNumBonds());
    for (const RDKit::Bond* bond : mol.bonds()) {
        sketcherMinimizerBond* made = bonds[bond->getIdx()];
        made->startAtom = atoms[bond->getBeginAtomIdx()];
        made->endAtom = atoms[bond->getEndAtomIdx()];
        made->bondOrder = coordGenBondOrder(*bond);
        // A double bond whose configuration the molecule leaves open is one CoordGen need not
        // keep: without this, CoordGen checks its configuration all the same, and where its
        // macrocycle builder has opened a ring that check compares atoms of two of its own
        // molecules and aborts the process on an assertion (RDKit's own bridge does too). The
        // bonds of stated configuration are given theirs below.
        made->m_ignoreZE = true;
        molecule->_bonds.push_back(made);
    }
    sketcherMinimizerMolecule::assignBondsAndNeighbors(atoms, bonds);
    for (const RDKit::Bond* bond : mol.bonds()) {
        const RDKit::Bond::BondStereo stereo = bond->getStereo();
        if (bond->getBondType() != RDKit::Bond::DOUBLE || stereo <= RDKit::Bond::STEREOANY ||
            stereo > RDKit::Bond::STEREOTRANS || bond->getStereoAtoms().size() != 2)
            continue;
        sketcherMinimizerBondStereoInfo info;
        info.atom1 = atoms[static_cast<std::size_t>(bond->getStereoAtoms()[0])];
        info.atom2 = atoms[static_cast<std::size_t>(bond->getStereoAtoms()[1])];
        info.stereo = stereo == RDKit::Bond::STEREOZ || stereo == RDKit::Bond::STEREOCIS
                          ? sketcherMinimizerBondStereoInfo::cis
                          : sketcherMinimizerBondStereoInfo::trans;
        bonds[bond->getIdx()]->m_ignoreZE = false;
        bonds[bond->getIdx()]->setStereoChemistry(info);
        bonds[bond->getIdx()]->setAbsoluteStereoFromStereoInfo();
    }
    try {
        minimizer.initialize(molecule);
        minimizer.runGenerateCoordinates();
    } catch (const std::exception&) {
        return false;
    }
    auto* conf = new RDKit::Conformer(mol.getNumAtoms());
    conf->set3D(false);
    double cx = 0.0, cy = 0.0;
    for (const sketcherMinimizerAtom* atom : atoms)
        cx += atom->coordinates.x(), cy += atom->coordinates.y();
    const double n = std::max<double>(1.0, double(atoms.size()));
    for (unsigned k = 0; k < atoms.size(); ++k)
        conf->setAtomPos(k, RDGeom::Point3D((atoms[k]->coordinates.x() - cx / n) / kCoordGenBond * RDDepict::BOND_LEN,
                                            (atoms[k]->coordinates.y() - cy / n) / kCoordGenBond * RDDepict::BOND_LEN, 0.0));
    mol.clearConformers();
    mol.addConformer(conf, true);
    return true;
}

} // namespace

void layOutWith(RDKit::RWMol& mol, LayoutEngine engine)
{
    if (engine == LayoutEngine::CoordGen && layOutWithCoordGen(mol))
        return;
    if (engine == LayoutEngine::Centre && layOutAroundCentre(mol))
        return;
    RDDepict::compute2DCoords(mol, nullptr, true, true, 0, 0, 0, false, false);
}

namespace {

struct DocumentLayout {
    std::vector<LayoutPoint> points;
    std::vector<std::pair<unsigned, unsigned>> bonds;
    double bondLength = kBondLength; // the mean, or the drawing's where there is no bond
};

// The document's atoms and bonds, without the hydrogens on one bond to another element when
// `withoutHangingHydrogens`.
DocumentLayout layoutOf(const Document& doc, bool withoutHangingHydrogens = false)
{
    std::vector<int> index(doc.atoms.size(), 0);
    const auto valid = [&](const Bond& bond) {
        return bond.a >= 0 && bond.b >= 0 && std::size_t(bond.a) < doc.atoms.size() && std::size_t(bond.b) < doc.atoms.size();
    };
    if (withoutHangingHydrogens) {
        std::vector<int> degree(doc.atoms.size(), 0), other(doc.atoms.size(), -1);
        for (const Bond& bond : doc.bonds)
            if (valid(bond))
                ++degree[bond.a], ++degree[bond.b], other[bond.a] = bond.b, other[bond.b] = bond.a;
        for (std::size_t i = 0; i < doc.atoms.size(); ++i)
            if (doc.atoms[i].z == 1 && degree[i] == 1 && doc.atoms[other[i]].z != 1)
                index[i] = -1;
    }
    DocumentLayout layout;
    layout.points.reserve(doc.atoms.size());
    for (std::size_t i = 0; i < doc.atoms.size(); ++i) {
        if (index[i] < 0)
            continue;
        index[i] = static_cast<int>(layout.points.size());
        layout.points.push_back({doc.atoms[i].x, doc.atoms[i].y});
    }
    layout.bonds.reserve(doc.bonds.size());
    double total = 0.0;
    for (const Bond& bond : doc.bonds) {
        if (!valid(bond) || index[bond.a] < 0 || index[bond.b] < 0)
            continue;
        layout.bonds.emplace_back(unsigned(index[bond.a]), unsigned(index[bond.b]));
        total += std::hypot(doc.atoms[bond.a].x - doc.atoms[bond.b].x, doc.atoms[bond.a].y - doc.atoms[bond.b].y);
    }
    if (!layout.bonds.empty())
        layout.bondLength = total / double(layout.bonds.size());
    return layout;
}

// Whether a second layout's drawing is taken: no layout fault, and no two atoms nearer than
// kSecondLayoutClosestAtoms bond lengths. Nearer than that (the N of an isothiocyanate 0.4 bond
// lengths from an amine N of a chelate) their labels overlap in every style; RDKit's layout of
// such a structure is crowded too, and is kept, its crowding named by the layout faults.
constexpr double kSecondLayoutClosestAtoms = 0.5;

// The document's layout faults, without the hanging hydrogens when `withoutHangingHydrogens`.
std::size_t faultsOf(const Document& doc, bool withoutHangingHydrogens)
{
    const DocumentLayout layout = layoutOf(doc, withoutHangingHydrogens);
    return countLayoutFaults(layout.points, layout.bonds, layout.bondLength);
}

bool isClear(const Document& doc, bool hydrogensAfter)
{
    const DocumentLayout layout = layoutOf(doc, hydrogensAfter);
    if (countLayoutFaults(layout.points, layout.bonds, layout.bondLength) > 0)
        return false;
    const std::optional<double> closest = closestDistance(layout.points, layout.bondLength);
    return !closest || *closest >= kSecondLayoutClosestAtoms * layout.bondLength;
}

} // namespace

std::size_t documentLayoutFaults(const Document& doc)
{
    return faultsOf(doc, false);
}

Document avoidingLayoutFaults(RDKit::RWMol& mol, bool hydrogensAfter,
                              const std::function<Document(RDKit::RWMol&, LayoutEngine)>& layOut)
{
    // The bonds' directions as they came: the first layout's wedges are taken off again before
    // the second (the rest of what a layout changes, it changes alike each time).
    std::vector<RDKit::Bond::BondDir> directions;
    directions.reserve(mol.getNumBonds());
    for (const RDKit::Bond* bond : mol.bonds())
        directions.push_back(bond->getBondDir());
    Document first = layOut(mol, LayoutEngine::RDKit);
    if (mol.getNumHeavyAtoms() > kMaxCoordGenAtoms || faultsOf(first, hydrogensAfter) == 0)
        return first;
    const auto restoreDirections = [&] {
        for (RDKit::Bond* bond : mol.bonds())
            bond->setBondDir(bond->getIdx() < directions.size() ? directions[bond->getIdx()] : RDKit::Bond::NONE);
    };
    restoreDirections();
    Document second = layOut(mol, LayoutEngine::CoordGen);
    if (isClear(second, hydrogensAfter))
        return second;
    if (!hasCoordinationCentre(mol))
        return first;
    restoreDirections();
    Document third = layOut(mol, LayoutEngine::Centre);
    return isClear(third, hydrogensAfter) ? third : first;
}

} // namespace dravone
