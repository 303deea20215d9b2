#include "chem/molecule_to_document.h"

#include "chem/kekule_guard.h"
#include "chem/mol_block_check.h"

#include <GraphMol/Depictor/RDDepictor.h>
#include <GraphMol/FileParsers/FileParsers.h>
#include <GraphMol/FileParsers/MolFileStereochem.h>
#include <GraphMol/MolOps.h>
#include <GraphMol/RWMol.h>
#include <GraphMol/SmilesParse/SmilesParse.h>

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

Bond bondRecord(const RDKit::Bond& bond)
{
    Bond record;
    record.a = static_cast<std::int32_t>(bond.getBeginAtomIdx());
    record.b = static_cast<std::int32_t>(bond.getEndAtomIdx());
    switch (bond.getBondType()) {
    case RDKit::Bond::DOUBLE: record.order = 2; break;
    case RDKit::Bond::TRIPLE: record.order = 3; break;
    default: record.order = 1; break;
    }
    record.stereo = bondStereo(bond.getBondDir());
    return record;
}

// Lays the molecule out in 2D (canonical orientation, replacing any conformer), wedges its
// stereocentres and converts it at the automatic scale.
Document laidOutDocument(RDKit::RWMol& mol)
{
    RDDepict::compute2DCoords(mol, nullptr, true, true, 0, 0, 0, false, false);
    RDKit::WedgeMolBonds(mol, &mol.getConformer());
    return moleculeToDocument(mol, 0.0);
}

std::unique_ptr<RDKit::RWMol> parseMolBlock(const std::string& block, bool sanitize,
                                            std::string* refusal = nullptr)
{
    try {
        return std::unique_ptr<RDKit::RWMol>(RDKit::MolBlockToMol(block, sanitize, false, true));
    } catch (const std::exception& error) {
        if (refusal)
            *refusal = error.what();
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

Document planeLayout(RDKit::RWMol& mol)
{
    Document doc = laidOutDocument(mol);
    for (Atom& atom : doc.atoms)
        atom.laidOut = true;
    return doc;
}

} // namespace

Document moleculeToDocument(RDKit::RWMol& mol, double scale)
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
        doc.bonds.push_back(bondRecord(*bond));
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
        if (!raw || raw->getNumAtoms() > kMaxStructureAtoms || mayStallKekulisation(*raw))
            return std::nullopt;
        const RDKit::SmilesParserParams params;
        std::unique_ptr<RDKit::RWMol> mol(RDKit::SmilesToMol(smiles, params));
        if (!mol)
            return std::nullopt;
        return laidOutDocument(*mol);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<Document> documentFromMolBlock(const std::string& block, MolBlockDetails* details)
{
    MolBlockDetails ignored;
    MolBlockDetails& found = details ? *details : ignored;
    if (refusedBeforeReading(block, kMaxStructureAtoms)) {
        found.refusal = "the counts claim more atoms than are read, or a bond names a missing atom";
        return std::nullopt;
    }
    // The block is read without sanitising first: that reading is looked at before the full
    // one kekulises, and is the drawing when the full reading fails.
    std::unique_ptr<RDKit::RWMol> raw = parseMolBlock(block, false, &found.refusal);
    if (!raw || raw->getNumAtoms() == 0 || mayStallKekulisation(*raw)) {
        if (found.refusal.empty())
            found.refusal = raw ? "no atoms, or ring query atoms that could stall kekulisation"
                                : "not a MOL block";
        return std::nullopt;
    }
    std::unique_ptr<RDKit::RWMol> mol = parseMolBlock(block, true);
    if (!mol)
        mol = std::move(raw);
    try {
        found.groups = substanceGroupsOf(*mol);
        if (needsPlaneLayout(*mol))
            return planeLayout(*mol);
        RDKit::reapplyMolBlockWedging(*mol);
        return moleculeToDocument(*mol, 0.0);
    } catch (const std::exception& error) {
        found.refusal = error.what();
        return std::nullopt;
    }
}

} // namespace dravone
