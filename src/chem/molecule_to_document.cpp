#include "chem/molecule_to_document.h"

#include "chem/double_bond_config.h"
#include "chem/kekule_guard.h"
#include "chem/mol_block_check.h"
#include "chem/quiet.h"
#include "model/fragment_placement.h"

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

// The label a dummy atom carries in the drawing: its MOL-file alias, else its R-group number.
QString dummyLabel(const RDKit::Atom& atom)
{
    std::string alias;
    if (atom.getPropIfPresent(RDKit::common_properties::molFileAlias, alias) && !alias.empty())
        return QString::fromStdString(alias);
    unsigned rLabel = 0;
    if (atom.getPropIfPresent(RDKit::common_properties::_MolFileRLabel, rLabel) && rLabel != 0)
        return QStringLiteral("R%1").arg(rLabel);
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

const char* const kUndrawableBondReason =
    "a bond of an order a drawing cannot hold (quadruple or higher)";

// A count with thousands separators: 1,001.
std::string grouped(unsigned int count)
{
    std::string digits = std::to_string(count);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<std::size_t>(i), ",");
    return digits;
}

std::string tooLargeReason(unsigned int atoms)
{
    return "structure too large: " + grouped(atoms) + " atoms, at most " + grouped(kMaxStructureAtoms);
}

std::unique_ptr<RDKit::RWMol> parseMolBlock(const std::string& block, bool sanitize,
                                            std::string* refusal = nullptr)
{
    try {
        return std::unique_ptr<RDKit::RWMol>(RDKit::MolBlockToMol(block, sanitize, false, true));
    } catch (const std::exception& error) {
        if (refusal)
            *refusal = error.what();
        noteRefusal(error.what());
        return nullptr;
    } catch (...) {
        return nullptr;
    }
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

Document layOutMolecule(RDKit::RWMol& mol)
{
    addFusionHydrogens(mol);
    RDDepict::compute2DCoords(mol, nullptr, true, true, 0, 0, 0, false, false);
    RDKit::WedgeMolBonds(mol, &mol.getConformer());
    Document doc = withFragmentsApart(moleculeToDocument(mol, 0.0, true));
    for (Atom& atom : doc.atoms)
        atom.laidOut = true;
    return doc;
}

Document moleculeToDocument(RDKit::RWMol& mol, double scale, bool laidOut)
{
    try {
        RDKit::MolOps::Kekulize(mol, true, 100);
    } catch (...) {
        // A molecule that cannot be kekulised is drawn as it is: aromatic bonds become single.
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

std::optional<Document> documentFromSmiles(const std::string& smiles)
{
    try {
        // Looked at first without sanitising, which costs next to nothing: the full reading of
        // a structure that is too large, or that could stall kekulisation, is what takes time.
        RDKit::SmilesParserParams quick;
        quick.sanitize = false;
        quick.removeHs = false;
        const std::unique_ptr<RDKit::RWMol> raw(RDKit::SmilesToMol(smiles, quick));
        if (raw && raw->getNumAtoms() > kMaxStructureAtoms)
            noteRefusal(tooLargeReason(raw->getNumAtoms()));
        if (!raw || raw->getNumAtoms() > kMaxStructureAtoms || mayStallKekulisation(*raw))
            return std::nullopt;
        const RDKit::SmilesParserParams params;
        std::unique_ptr<RDKit::RWMol> mol(RDKit::SmilesToMol(smiles, params));
        if (!mol)
            return std::nullopt;
        if (!holdsOnlyDrawableBonds(*mol)) {
            noteRefusal(kUndrawableBondReason);
            return std::nullopt;
        }
        return layOutMolecule(*mol);
    } catch (const std::exception& e) {
        noteRefusal(e.what());
        return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<Document> documentFromMolBlock(const std::string& block, MolBlockDetails* details)
{
    MolBlockDetails ignored;
    MolBlockDetails& found = details ? *details : ignored;
    const auto refuse = [&found](const std::string& reason) {
        found.refusal = reason;
        noteRefusal(reason);
        return std::nullopt;
    };
    if (refusedBeforeReading(block, kMaxStructureAtoms)) {
        return refuse("counts or bonds that its lines do not hold, or more than " +
                      grouped(kMaxStructureAtoms) + " atoms");
    }
    // The block is read without sanitising first: that reading is looked at before the full
    // one kekulises, and is the drawing when the full reading fails.
    std::unique_ptr<RDKit::RWMol> raw = parseMolBlock(block, false, &found.refusal);
    if (!raw || raw->getNumAtoms() == 0 || mayStallKekulisation(*raw)) {
        if (!found.refusal.empty())
            return refuse(found.refusal);
        return refuse(raw ? "no atoms, or ring query atoms that could stall kekulisation"
                          : "not a MOL block");
    }
    std::unique_ptr<RDKit::RWMol> mol = parseMolBlock(block, true);
    if (!mol)
        mol = std::move(raw);
    if (!holdsOnlyDrawableBonds(*mol)) {
        return refuse(kUndrawableBondReason);
    }
    try {
        found.groups = substanceGroupsOf(*mol);
        if (needsPlaneLayout(*mol))
            return layOutMolecule(*mol);
        RDKit::reapplyMolBlockWedging(*mol);
        // A MOL file states stereo by its wedges alone: a cross of bonds in its coordinates is
        // no Fischer projection, as for every other reader of the format.
        Document doc = moleculeToDocument(*mol, 0.0);
        for (Atom& atom : doc.atoms)
            atom.laidOut = true;
        return doc;
    } catch (const std::exception& error) {
        return refuse(error.what());
    }
}

} // namespace dravone
