#include "chem/molecule_to_document.h"

#include "chem/kekule_guard.h"
#include "chem/mol_block_check.h"
#include "chem/quiet.h"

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

std::unique_ptr<RDKit::RWMol> parseMolBlock(const std::string& block, bool sanitize)
{
    try {
        return std::unique_ptr<RDKit::RWMol>(RDKit::MolBlockToMol(block, sanitize, false, true));
    } catch (const std::exception& e) {
        noteRefusal(e.what());
        return nullptr;
    } catch (...) {
        return nullptr;
    }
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
        if (raw && raw->getNumAtoms() > kMaxStructureAtoms)
            noteRefusal(tooLargeReason(raw->getNumAtoms()));
        if (!raw || raw->getNumAtoms() > kMaxStructureAtoms || mayStallKekulisation(*raw))
            return std::nullopt;
        const RDKit::SmilesParserParams params;
        std::unique_ptr<RDKit::RWMol> mol(RDKit::SmilesToMol(smiles, params));
        if (!mol)
            return std::nullopt;
        return laidOutDocument(*mol);
    } catch (const std::exception& e) {
        noteRefusal(e.what());
        return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<Document> documentFromMolBlock(const std::string& block)
{
    if (refusedBeforeReading(block, kMaxStructureAtoms)) {
        noteRefusal("counts or bonds that its lines do not hold, or more than " +
                    grouped(kMaxStructureAtoms) + " atoms");
        return std::nullopt;
    }
    // The block is read without sanitising first: that reading is looked at before the full
    // one kekulises, and is the drawing when the full reading fails.
    std::unique_ptr<RDKit::RWMol> raw = parseMolBlock(block, false);
    if (raw && raw->getNumAtoms() == 0)
        noteRefusal("no atoms");
    if (!raw || raw->getNumAtoms() == 0 || mayStallKekulisation(*raw))
        return std::nullopt;
    std::unique_ptr<RDKit::RWMol> mol = parseMolBlock(block, true);
    if (!mol)
        mol = std::move(raw);
    if (mol->getNumAtoms() == 0)
        return std::nullopt;
    try {
        RDKit::reapplyMolBlockWedging(*mol);
        return moleculeToDocument(*mol, 0.0);
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace dravone
