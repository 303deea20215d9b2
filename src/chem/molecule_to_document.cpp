#include "chem/molecule_to_document.h"

#include "chem/bond_queries.h"
#include "chem/double_bond_config.h"
#include "chem/kekule_form.h"
#include "chem/kekule_guard.h"
#include "chem/mol_block_check.h"
#include "chem/mol_block_parse.h"
#include "chem/quiet.h"
#include "chem/smiles_look.h"
#include "chem/structure_limits.h"
#include "chem/two_layouts.h"
#include "model/fragment_placement.h"

#include <GraphMol/Depictor/DepictUtils.h>
#include <GraphMol/Depictor/RDDepictor.h>
#include <GraphMol/FileParsers/FileParsers.h>
#include <GraphMol/FileParsers/MolFileStereochem.h>
#include <GraphMol/MolOps.h>
#include <GraphMol/RWMol.h>
#include <GraphMol/SmilesParse/SmilesParse.h>
#include <GraphMol/RingInfo.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace dravone {

namespace {

// Points per molecule unit: the mean bond becomes kBondLength, or the fixed factor when the
// molecule has no usable bond length.
double automaticScale(const RDKit::ROMol& mol, const RDKit::Conformer& conf)
{
    double total = 0.0;
    for (const RDKit::Bond* bond : mol.bonds()) {
        const RDGeom::Point3D d =
            conf.getAtomPos(bond->getBeginAtomIdx()) - conf.getAtomPos(bond->getEndAtomIdx());
        total += std::hypot(d.x, d.y, d.z);
    }
    const unsigned count = mol.getNumBonds();
    if (count > 0 && total > 1e-6)
        return count * kBondLength / total;
    return kPointsPerMoleculeUnit;
}

// The label a dummy atom carries in the drawing: its MOL-file alias, else its R-group number,
// which a SMILES gives as the dummy's mass number ([1*] for R1, as the drawing writes it).
QString dummyLabel(const RDKit::Atom& atom)
{
    std::string alias;
    if (atom.getPropIfPresent(RDKit::common_properties::molFileAlias, alias) && !alias.empty())
        return QString::fromStdString(alias);
    unsigned rLabel = 0;
    if (atom.getPropIfPresent(RDKit::common_properties::_MolFileRLabel, rLabel) && rLabel != 0)
        return QStringLiteral("R%1").arg(rLabel);
    if (atom.getIsotope() != 0)
        return QStringLiteral("R%1").arg(atom.getIsotope());
    return {};
}

Atom atomRecord(const RDKit::Atom& atom, const RDGeom::Point3D& pos, double scale)
{
    Atom record;
    record.x = scale * pos.x;
    record.y = -pos.y * scale;
    record.z = static_cast<std::int32_t>(atom.getAtomicNum());
    record.charge = atom.getFormalCharge();
    if (record.z == 0)
        record.label = dummyLabel(atom);
    int map = 0;
    // A file's map column may hold a negative number; a drawing's map is never negative.
    if (atom.getPropIfPresent(RDKit::common_properties::molAtomMapNumber, map) && map > 0)
        record.map = map;
    record.radicals = static_cast<std::int32_t>(std::min(atom.getNumRadicalElectrons(), 2u));
    // An atom whose hydrogens the input fixes and that holds unpaired electrons keeps its
    // hydrogen count: the drawing shows at most two radical electrons (a bare carbon of a file
    // has four), and a metal's radicals come from the valence its file states, so hydrogens
    // worked out again from the radicals shown and the usual valence would differ.
    if (atom.getNoImplicit() && atom.getNumRadicalElectrons() > 0)
        record.hydrogens = static_cast<std::int32_t>(atom.getTotalNumHs());
    if (record.z > 0)
        record.isotope = static_cast<std::int32_t>(
            std::min(atom.getIsotope(), static_cast<unsigned>(kMaxIsotope)));
    return record;
}

BondStereo bondStereo(RDKit::Bond::BondDir dir)
{
    switch (dir) {
    case RDKit::Bond::BEGINWEDGE: return BondStereo::Wedge;
    case RDKit::Bond::BEGINDASH: return BondStereo::Hash;
    case RDKit::Bond::UNKNOWN: return BondStereo::Wavy;
    default: return BondStereo::None;
    }
}

Bond bondRecord(const RDKit::Bond& bond, const RDKit::Conformer& conf, bool laidOut)
{
    Bond record;
    record.a = static_cast<std::int32_t>(bond.getBeginAtomIdx());
    record.b = static_cast<std::int32_t>(bond.getEndAtomIdx());
    record.stereo = bondStereo(bond.getBondDir());
    // A bond whose input leaves the order open keeps that open.
    if (const std::optional<BondQuery> query = bondQueryOf(bond)) {
        record.query = query;
        record.order = kQueryBondOrder;
        return record;
    }
    switch (bond.getBondType()) {
    case RDKit::Bond::DOUBLE:
        record.order = 2;
        record.config = storedConfiguration(bond.getOwningMol(), conf, bond, laidOut);
        break;
    case RDKit::Bond::TRIPLE: record.order = 3; break;
    case RDKit::Bond::DATIVE:
    case RDKit::Bond::DATIVEONE: record.dative = true; break;
    // Bonds that hold no electron pair are drawn, and never counted in the chemistry.
    case RDKit::Bond::ZERO:
    case RDKit::Bond::HYDROGEN: record.stereo = BondStereo::Interaction; break;
    default: break;
    }
    return record;
}

// Gives every tetrahedral centre whose bonds all lie in rings, and which carries one hydrogen,
// that hydrogen as an atom of its own: the wedge or hash then goes on the bond to it, as
// chemists draw ring fusions, rather than on a bond shared by two rings.
void addFusionHydrogens(RDKit::RWMol& mol)
{
    mol.updatePropertyCache(false);
    if (!mol.getRingInfo()->isInitialized())
        RDKit::MolOps::fastFindRings(mol);
    RDKit::UINT_VECT centres;
    for (const RDKit::Atom* atom : mol.atoms()) {
        const RDKit::Atom::ChiralType tag = atom->getChiralTag();
        if ((tag != RDKit::Atom::CHI_TETRAHEDRAL_CW && tag != RDKit::Atom::CHI_TETRAHEDRAL_CCW) ||
            atom->getDegree() != 3 || atom->getTotalNumHs() != 1)
            continue;
        bool allInRings = true;
        for (const RDKit::Bond* bond : mol.atomBonds(atom))
            allInRings = allInRings && mol.getRingInfo()->numBondRings(bond->getIdx()) > 0;
        if (allInRings)
            centres.push_back(atom->getIdx());
    }
    if (!centres.empty())
        RDKit::MolOps::addHs(mol, false, false, &centres);
}

// Above this many pieces, RDKit's layout, which packs every piece against those placed before,
// takes time growing with the cube of their number (150 hexanes ten seconds, 300 a minute and a
// half): each piece is then laid out on its own and the pieces are set in rows.
constexpr std::size_t kMaxPackedPieces = 8;

void layOutPieceByPiece(RDKit::RWMol& mol, LayoutEngine engine)
{
    // The pieces are counted before any is copied out: most molecules are laid out whole.
    std::vector<int> pieceOfAtom;
    if (RDKit::MolOps::getMolFrags(mol, pieceOfAtom) <= kMaxPackedPieces) {
        layOutWith(mol, engine);
        return;
    }
    std::vector<std::vector<int>> members;
    const auto pieces = RDKit::MolOps::getMolFrags(mol, false, nullptr, &members, false);
    constexpr double kGap = 1.5; // one bond length, in molecule units
    std::vector<RDGeom::Point3D> positions(mol.getNumAtoms());
    std::vector<std::unique_ptr<RDKit::RWMol>> laidOut;
    double area = 0.0;
    for (const auto& piece : pieces) {
        auto copy = std::make_unique<RDKit::RWMol>(*piece);
        if (!copy->getRingInfo()->isInitialized())
            RDKit::MolOps::findSSSR(*copy);
        layOutWith(*copy, engine);
        laidOut.push_back(std::move(copy));
    }
    const auto bounds = [](const RDKit::Conformer& conf) {
        RDGeom::Point3D low(1e300, 1e300, 0), high(-1e300, -1e300, 0);
        for (const RDGeom::Point3D& p : conf.getPositions()) {
            low.x = std::min(low.x, p.x), low.y = std::min(low.y, p.y);
            high.x = std::max(high.x, p.x), high.y = std::max(high.y, p.y);
        }
        return std::pair{low, high};
    };
    for (const auto& piece : laidOut) {
        const auto [low, high] = bounds(piece->getConformer());
        area += (high.x - low.x + kGap) * (high.y - low.y + kGap);
    }
    const double rowWidth = std::sqrt(area);
    double x = 0.0, y = 0.0, rowHeight = 0.0;
    for (std::size_t f = 0; f < laidOut.size(); ++f) {
        const RDKit::Conformer& conf = laidOut[f]->getConformer();
        const auto [low, high] = bounds(conf);
        if (x > 0.0 && x + (high.x - low.x) > rowWidth) {
            x = 0.0;
            y -= rowHeight + kGap;
            rowHeight = 0.0;
        }
        for (std::size_t k = 0; k < members[f].size(); ++k) {
            const RDGeom::Point3D& p = conf.getAtomPos(static_cast<unsigned>(k));
            positions[static_cast<std::size_t>(members[f][k])] = RDGeom::Point3D(x + p.x - low.x, y + p.y - high.y, 0.0);
        }
        x += high.x - low.x + kGap;
        rowHeight = std::max(rowHeight, high.y - low.y);
    }
    auto* conf = new RDKit::Conformer(mol.getNumAtoms());
    conf->set3D(false);
    for (std::size_t i = 0; i < positions.size(); ++i)
        conf->setAtomPos(static_cast<unsigned>(i), positions[i]);
    mol.clearConformers();
    mol.addConformer(conf, true);
}

// The hydrogens held as atoms that hang from one atom other than hydrogen, as a mark per atom.
std::vector<bool> hangingHydrogens(const RDKit::ROMol& mol)
{
    std::vector<bool> hanging(mol.getNumAtoms(), false);
    for (const RDKit::Atom* atom : mol.atoms()) {
        if (atom->getAtomicNum() != 1 || atom->getDegree() != 1)
            continue;
        for (const RDKit::Atom* other : mol.atomNeighbors(atom))
            hanging[atom->getIdx()] = other->getAtomicNum() != 1;
    }
    return hanging;
}

// Sets the hanging hydrogens one layout bond length from their atoms, the hydrogens of one atom
// spread evenly over the widest angle its other bonds leave free (an atom with no other bond
// leaves free all but the direction to its left, so that one hydrogen goes to its right).
void placeHangingHydrogens(const RDKit::ROMol& mol, RDKit::Conformer& conf, const std::vector<bool>& hanging)
{
    constexpr double kTurn = 2.0 * M_PI;
    for (const RDKit::Atom* atom : mol.atoms()) {
        if (hanging[atom->getIdx()])
            continue;
        const RDGeom::Point3D centre = conf.getAtomPos(atom->getIdx());
        std::vector<unsigned> hydrogens;
        std::vector<double> angles;
        for (const RDKit::Atom* other : mol.atomNeighbors(atom)) {
            if (hanging[other->getIdx()]) {
                hydrogens.push_back(other->getIdx());
            } else {
                const RDGeom::Point3D d = conf.getAtomPos(other->getIdx()) - centre;
                angles.push_back(std::atan2(d.y, d.x));
            }
        }
        if (hydrogens.empty())
            continue;
        if (angles.empty())
            angles.push_back(M_PI);
        std::sort(angles.begin(), angles.end());
        double start = angles.back();
        double widest = angles.front() + kTurn - angles.back();
        for (std::size_t k = 0; k + 1 < angles.size(); ++k) {
            if (angles[k + 1] - angles[k] > widest) {
                widest = angles[k + 1] - angles[k];
                start = angles[k];
            }
        }
        double step = widest / double(hydrogens.size() + 1);
        // A lone hydrogen beside one bond stands at an angle of 120 degrees, as drawn for an
        // N-H of an imine, unless the atom's bonds are linear (a triple bond, an allene).
        if (hydrogens.size() == 1 && angles.size() == 1 && atom->getDegree() == 2 &&
            atom->getHybridization() != RDKit::Atom::SP)
            step = kTurn / 3.0;
        for (std::size_t j = 0; j < hydrogens.size(); ++j) {
            const double angle = start + step * double(j + 1);
            conf.setAtomPos(hydrogens[j], RDGeom::Point3D(centre.x + RDDepict::BOND_LEN * std::cos(angle),
                                                          centre.y + RDDepict::BOND_LEN * std::sin(angle), 0.0));
        }
    }
}

// Mirrors across its bond the hanging hydrogen that is the only other neighbour of a double
// bond's end, where the drawing would otherwise show the opposite of the configuration the
// molecule states (an imine's N-H).
void flipHydrogensAgainstConfiguration(const RDKit::ROMol& mol, RDKit::Conformer& conf,
                                       const std::vector<bool>& hanging)
{
    for (const RDKit::Bond* bond : mol.bonds()) {
        if (bond->getBondType() != RDKit::Bond::DOUBLE)
            continue;
        const DoubleBondConfig drawn = storedConfiguration(mol, conf, *bond, false);
        if (drawn != DoubleBondConfig::Cis && drawn != DoubleBondConfig::Trans)
            continue;
        for (const unsigned end : {bond->getBeginAtomIdx(), bond->getEndAtomIdx()}) {
            const RDKit::Atom* atom = mol.getAtomWithIdx(end);
            if (atom->getDegree() != 2)
                continue;
            for (const RDKit::Atom* other : mol.atomNeighbors(atom)) {
                if (!hanging[other->getIdx()])
                    continue;
                const RDGeom::Point3D a = conf.getAtomPos(end);
                const RDGeom::Point3D axis = conf.getAtomPos(bond->getOtherAtomIdx(end)) - a;
                const RDGeom::Point3D h = conf.getAtomPos(other->getIdx()) - a;
                const double along = (h.x * axis.x + h.y * axis.y) / (axis.x * axis.x + axis.y * axis.y);
                const RDGeom::Point3D foot(a.x + along * axis.x, a.y + along * axis.y, 0.0);
                const RDGeom::Point3D p = conf.getAtomPos(other->getIdx());
                conf.setAtomPos(other->getIdx(), RDGeom::Point3D(2 * foot.x - p.x, 2 * foot.y - p.y, 0.0));
                break;
            }
            if (storedConfiguration(mol, conf, *bond, false) == DoubleBondConfig::Drawn)
                break;
        }
    }
}

// The molecule without the atoms marked `hanging`, as removing them from a copy would leave it:
// the other atoms and their bonds in order, with every property, the atoms of a bond's stereo
// renumbered (and dropped where they name a removed atom), and the computed properties cleared.
// It is built atom by atom instead, because RDKit's removal renumbers every later atom and clears
// every property of the molecule once per atom removed. `kept` receives the molecule's index of
// each skeleton atom.
RDKit::RWMol skeletonOf(const RDKit::ROMol& mol, const std::vector<bool>& hanging, std::vector<unsigned>& kept)
{
    RDKit::RWMol skeleton;
    std::vector<int> index(mol.getNumAtoms(), -1);
    for (const RDKit::Atom* atom : mol.atoms()) {
        if (hanging[atom->getIdx()])
            continue;
        index[atom->getIdx()] = static_cast<int>(skeleton.addAtom(atom->copy(), false, true));
        kept.push_back(atom->getIdx());
    }
    for (const RDKit::Bond* bond : mol.bonds()) {
        const int begin = index[bond->getBeginAtomIdx()];
        const int end = index[bond->getEndAtomIdx()];
        if (begin < 0 || end < 0)
            continue;
        RDKit::Bond* copy = bond->copy();
        copy->setBeginAtomIdx(static_cast<unsigned>(begin));
        copy->setEndAtomIdx(static_cast<unsigned>(end));
        RDKit::INT_VECT& stereoAtoms = copy->getStereoAtoms();
        for (int& atom : stereoAtoms)
            atom = index[static_cast<std::size_t>(atom)];
        if (std::find(stereoAtoms.begin(), stereoAtoms.end(), -1) != stereoAtoms.end())
            stereoAtoms.clear();
        skeleton.addBond(copy, true);
    }
    skeleton.clearComputedProps(true);
    return skeleton;
}

// Lays the molecule out without its hanging hydrogens, then sets them around their atoms. RDKit
// lays hydrogens out as it does every atom and spends most of its time keeping them apart: ten
// times the time of the rest for a record of an SD file with 3D coordinates and hydrogens.
void layOutWithoutHangingHydrogens(RDKit::RWMol& mol, LayoutEngine engine)
{
    const std::vector<bool> hanging = hangingHydrogens(mol);
    if (std::find(hanging.begin(), hanging.end(), true) == hanging.end()) {
        layOutPieceByPiece(mol, engine);
        return;
    }
    std::vector<unsigned> kept; // the molecule's index of each skeleton atom
    RDKit::RWMol skeleton = skeletonOf(mol, hanging, kept);
    layOutPieceByPiece(skeleton, engine);
    auto* conf = new RDKit::Conformer(mol.getNumAtoms());
    conf->set3D(false);
    const RDKit::Conformer& laid = skeleton.getConformer();
    for (unsigned k = 0; k < kept.size(); ++k)
        conf->setAtomPos(kept[k], laid.getAtomPos(k));
    placeHangingHydrogens(mol, *conf, hanging);
    flipHydrogensAgainstConfiguration(mol, *conf, hanging);
    mol.clearConformers();
    mol.addConformer(conf, true);
}

// layOutMolecule by one engine, with the hanging hydrogens set after the layout of the rest
// when `hydrogensAfter`, and the Kekulé form the input states kept where it states one.
Document laidOutDocumentBy(RDKit::RWMol& mol, bool hydrogensAfter, LayoutEngine engine, const BondTypes* stated)
{
    addFusionHydrogens(mol);
    if (hydrogensAfter)
        layOutWithoutHangingHydrogens(mol, engine);
    else
        layOutPieceByPiece(mol, engine);
    RDKit::WedgeMolBonds(mol, &mol.getConformer());
    Document doc = withFragmentsApart(withEndsClear(moleculeToDocument(mol, 0.0, true, stated)));
    for (Atom& atom : doc.atoms)
        atom.laidOut = true;
    return doc;
}

// RDKit's layout, or CoordGen's where RDKit's puts atoms on top of each other and CoordGen's does not.
Document laidOutDocument(RDKit::RWMol& mol, bool hydrogensAfter, const BondTypes* stated = nullptr)
{
    return avoidingLayoutFaults(mol, hydrogensAfter, [hydrogensAfter, stated](RDKit::RWMol& m, LayoutEngine engine) {
        return laidOutDocumentBy(m, hydrogensAfter, engine, stated);
    });
}

const char* const kUndrawableBondReason =
    "a bond of an order a drawing cannot hold (quadruple or higher)";
const char* const kNonFiniteCoordinateReason = "an atom coordinate that is not a finite number";

// A refused reading: the reason goes back with the result and is noted for the caller's
// RdkitLogScope, which reports it where only the bare result travels on.
ReadResult<Document> refuse(const std::string& reason)
{
    noteRefusal(reason);
    return ReadResult<Document>::refused(reason);
}

// RDKit's reading of the block; nothing when it refuses it, whose reason is noted unless
// `quiet` (a first try whose failure is followed by another reading).
std::unique_ptr<RDKit::RWMol> parseMolBlock(const std::string& block, bool sanitize, BondTypes& stated,
                                            std::string* refusal = nullptr, bool quiet = false)
{
    try {
        return readMolBlockMolecule(block, sanitize, &stated);
    } catch (const std::exception& error) {
        if (refusal)
            *refusal = error.what();
        if (!quiet)
            noteRefusal(error.what());
        return nullptr;
    } catch (...) {
        return nullptr;
    }
}

// Whether the look at a block shows that its structure cannot reach the limits checked on an
// unsanitised reading: the perception work of the bonds it lists (for at least as many atoms as
// RDKit reads) within kMaxPerceptionWork, and few enough possible atoms of atomic number 0 that
// no aromatic system can hold more than kMaxAromaticRingDummies of them. Such a block is read
// with sanitisation at once, which is one reading of it instead of two.
bool withinUncheckedLimits(const MolBlockLook& look)
{
    return look.bonds && look.possibleDummies <= std::int64_t(kMaxAromaticRingDummies) &&
           !perceptionRefusal(std::size_t(look.claimedAtoms), *look.bonds);
}

// The molecule RDKit reads from the block, sanitised when sanitisation succeeds, else as read;
// nothing (with the reason) when it cannot read it, it has no atoms, or it exceeds the limits
// checked on the unsanitised reading. `stated` receives the bond types the block states.
ReadResult<std::unique_ptr<RDKit::RWMol>> moleculeOfBlock(const std::string& block, const MolBlockLook& look,
                                                          BondTypes& stated)
{
    using Result = ReadResult<std::unique_ptr<RDKit::RWMol>>;
    std::unique_ptr<RDKit::RWMol> mol;
    const bool direct = withinUncheckedLimits(look);
    if (direct)
        mol = parseMolBlock(block, true, stated, nullptr, true);
    if (mol) {
        if (mol->getNumAtoms() == 0)
            return Result::refused("a MOL block without atoms");
        return {std::move(mol), {}};
    }
    // The block is read without sanitising: that reading is looked at before the full one
    // kekulises, and is the drawing when the full reading fails.
    std::string parseError;
    std::unique_ptr<RDKit::RWMol> raw = parseMolBlock(block, false, stated, &parseError);
    if (!raw)
        return Result::refused(parseError.empty() ? "not a MOL block RDKit reads" : parseError);
    if (raw->getNumAtoms() == 0)
        return Result::refused("a MOL block without atoms");
    if (direct)
        return {std::move(raw), {}}; // the sanitised reading failed above
    if (std::optional<std::string> refusal = structureRefusal(*raw))
        return Result::refused(*refusal);
    if (mayStallKekulisation(*raw))
        return Result::refused(kekulisationRefusal());
    mol = parseMolBlock(block, true, stated);
    return {mol ? std::move(mol) : std::move(raw), {}};
}

// True when the coordinates cannot be drawn as they are: 3D, or every atom on one point.
bool needsPlaneLayout(const RDKit::ROMol& mol)
{
    const RDKit::Conformer& conf = mol.getConformer();
    if (conf.is3D())
        return true;
    const RDGeom::Point3D first = conf.getAtomPos(0);
    for (const RDGeom::Point3D& pos : conf.getPositions())
        if (std::abs(pos.x - first.x) > 1e-4 || std::abs(pos.y - first.y) > 1e-4)
            return false;
    return mol.getNumAtoms() > 1;
}

// A coordinate beyond the range of a double ("1E999") reads as infinite: no drawing or layout
// can place such an atom, and a document holding one would not read back as written.
bool hasFiniteCoordinates(const RDKit::ROMol& mol)
{
    for (auto conformer = mol.beginConformers(); conformer != mol.endConformers(); ++conformer)
        for (const RDGeom::Point3D& pos : (*conformer)->getPositions())
            if (!std::isfinite(pos.x) || !std::isfinite(pos.y) || !std::isfinite(pos.z))
                return false;
    return true;
}

} // namespace

bool holdsOnlyDrawableBonds(const RDKit::ROMol& mol)
{
    for (const RDKit::Bond* bond : mol.bonds()) {
        switch (bond->getBondType()) {
        case RDKit::Bond::QUADRUPLE:
        case RDKit::Bond::QUINTUPLE:
        case RDKit::Bond::HEXTUPLE:
        case RDKit::Bond::THREEANDAHALF:
        case RDKit::Bond::FOURANDAHALF:
        case RDKit::Bond::FIVEANDAHALF: return false;
        default: break;
        }
    }
    return true;
}

Document layOutMolecule(RDKit::RWMol& mol, const BondTypes* stated)
{
    return laidOutDocument(mol, false, stated);
}

Document moleculeToDocument(RDKit::RWMol& mol, double scale, bool laidOut, const BondTypes* stated)
{
    if (!stated || !keepStatedKekuleForm(mol, *stated)) {
        try {
            RDKit::MolOps::Kekulize(mol, true, 100);
        } catch (...) {
            // A molecule that cannot be kekulised is drawn as it is: aromatic bonds become single.
        }
    }
    const RDKit::Conformer& conf = mol.getConformer(-1);
    if (scale == 0.0)
        scale = automaticScale(mol, conf);

    Document doc;
    doc.atoms.reserve(mol.getNumAtoms());
    for (const RDKit::Atom* atom : mol.atoms())
        doc.atoms.push_back(atomRecord(*atom, conf.getAtomPos(atom->getIdx()), scale));
    doc.bonds.reserve(mol.getNumBonds());
    for (const RDKit::Bond* bond : mol.bonds())
        doc.bonds.push_back(bondRecord(*bond, conf, laidOut));
    return doc;
}

ReadResult<Document> readSmiles(const std::string& smiles)
{
    if (smiles.size() > kMaxSmilesLength)
        return refuse("SMILES too long: " + groupedNumber(static_cast<long long>(smiles.size())) +
                      " characters, at most " + groupedNumber(kMaxSmilesLength));
    if (smiles.find('\0') != std::string::npos)
        return refuse("the SMILES holds a NUL character");
    try {
        // A SMILES whose text cannot reach the limits is read once. Any other is looked at
        // first without sanitising, which costs little: the full reading of a structure that is
        // too large, or that could stall kekulisation, is what takes time.
        if (!certainlyWithinLimits(lookAtSmiles(smiles))) {
            RDKit::SmilesParserParams quick;
            quick.sanitize = false;
            quick.removeHs = false;
            const std::unique_ptr<RDKit::RWMol> raw(RDKit::SmilesToMol(smiles, quick));
            if (!raw)
                return refuse("not a valid SMILES");
            std::optional<std::string> refusal = structureRefusal(*raw);
            if (!refusal)
                refusal = layoutRefusal(*raw);
            if (refusal)
                return refuse(*refusal);
            if (mayStallKekulisation(*raw))
                return refuse(kekulisationRefusal());
        }
        const RDKit::SmilesParserParams params;
        std::unique_ptr<RDKit::RWMol> mol(RDKit::SmilesToMol(smiles, params));
        if (!mol)
            return refuse("not a valid SMILES");
        if (!holdsOnlyDrawableBonds(*mol))
            return refuse(kUndrawableBondReason);
        return {layOutMolecule(*mol), {}};
    } catch (const std::bad_alloc&) {
        throw; // out of memory is no property of the input
    } catch (const std::exception& error) {
        // RDKit's sanitisation refuses by throwing: the SMILES is not valid, for its reason.
        noteRefusal(error.what());
        return refuse("not a valid SMILES");
    } catch (...) {
        return refuse("not a valid SMILES");
    }
}

std::optional<Document> documentFromSmiles(const std::string& smiles)
{
    return readSmiles(smiles).value;
}

ReadResult<Document> readMolBlock(const std::string& block,
                                  std::vector<SubstanceGroupRecord>* groups)
{
    const MolBlockLook look = lookAtMolBlock(block, kMaxStructureAtoms);
    if (look.refusal)
        return refuse(*look.refusal);
    BondTypes stated;
    ReadResult<std::unique_ptr<RDKit::RWMol>> read = moleculeOfBlock(block, look, stated);
    if (!read)
        return refuse(read.reason);
    std::unique_ptr<RDKit::RWMol>& mol = *read.value;
    if (!holdsOnlyDrawableBonds(*mol))
        return refuse(kUndrawableBondReason);
    if (!hasFiniteCoordinates(*mol))
        return refuse(kNonFiniteCoordinateReason);
    try {
        if (groups)
            *groups = substanceGroupsOf(*mol);
        // The hydrogens of a block to lay out are most often those of 3D coordinates, all of
        // them: they are set around their atoms after the layout of the rest.
        if (needsPlaneLayout(*mol))
            return {laidOutDocument(*mol, true, &stated), {}};
        RDKit::reapplyMolBlockWedging(*mol);
        // A MOL file states stereo by its wedges alone: a cross of bonds in its coordinates is
        // no Fischer projection, as for every other reader of the format.
        Document doc = moleculeToDocument(*mol, 0.0, false, &stated);
        for (Atom& atom : doc.atoms)
            atom.laidOut = true;
        return {std::move(doc), {}};
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        return refuse(error.what());
    }
}

std::optional<Document> documentFromMolBlock(const std::string& block)
{
    return readMolBlock(block).value;
}

} // namespace dravone
