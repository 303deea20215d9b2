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

// Above this many pieces, RDKit's layout, which packs every piece against those placed before,
// takes time growing with the cube of their number (150 hexanes ten seconds, 300 a minute and a
// half): each piece is then laid out on its own and the pieces are set in rows.
constexpr std::size_t kMaxPackedPieces = 8;

void layOutPieceByPiece(RDKit::RWMol& mol)
{
    std::vector<std::vector<int>> members;
    const auto pieces = RDKit::MolOps::getMolFrags(mol, false, nullptr, &members, false);
    if (pieces.size() <= kMaxPackedPieces) {
        RDDepict::compute2DCoords(mol, nullptr, true, true, 0, 0, 0, false, false);
        return;
    }
    constexpr double kGap = 1.5; // one bond length, in molecule units
    std::vector<RDGeom::Point3D> positions(mol.getNumAtoms());
    std::vector<std::unique_ptr<RDKit::RWMol>> laidOut;
    double area = 0.0;
    for (const auto& piece : pieces) {
        auto copy = std::make_unique<RDKit::RWMol>(*piece);
        if (!copy->getRingInfo()->isInitialized())
            RDKit::MolOps::findSSSR(*copy);
        RDDepict::compute2DCoords(*copy, nullptr, true, true, 0, 0, 0, false, false);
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

// Lays the molecule out in 2D (canonical orientation, replacing any conformer), wedges its
// stereocentres and converts it at the automatic scale.
Document laidOutDocument(RDKit::RWMol& mol)
{
    layOutPieceByPiece(mol);
    RDKit::WedgeMolBonds(mol, &mol.getConformer());
    return moleculeToDocument(mol, 0.0);
}

std::unique_ptr<RDKit::RWMol> parseMolBlock(const std::string& block, bool sanitize)
{
    try {
        return std::unique_ptr<RDKit::RWMol>(RDKit::MolBlockToMol(block, sanitize, false, true));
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

ReadResult<Document> readSmiles(const std::string& smiles)
{
    using Result = ReadResult<Document>;
    if (smiles.size() > kMaxSmilesLength)
        return Result::refused("SMILES too long: " + groupedNumber(static_cast<long long>(smiles.size())) +
                               " characters, at most " + groupedNumber(kMaxSmilesLength));
    if (smiles.find('\0') != std::string::npos)
        return Result::refused("the SMILES holds a NUL character");
    try {
        // Looked at first without sanitising, which costs next to nothing: the full reading of
        // a structure that is too large, or that could stall kekulisation, is what takes time.
        RDKit::SmilesParserParams quick;
        quick.sanitize = false;
        quick.removeHs = false;
        const std::unique_ptr<RDKit::RWMol> raw(RDKit::SmilesToMol(smiles, quick));
        if (!raw)
            return Result::refused("not a valid SMILES");
        std::optional<std::string> refusal = structureRefusal(*raw);
        if (!refusal)
            refusal = layoutRefusal(*raw);
        if (refusal)
            return Result::refused(*refusal);
        if (mayStallKekulisation(*raw))
            return Result::refused(kekulisationRefusal());
        const RDKit::SmilesParserParams params;
        std::unique_ptr<RDKit::RWMol> mol(RDKit::SmilesToMol(smiles, params));
        if (!mol)
            return Result::refused("not a valid SMILES");
        return {laidOutDocument(*mol), {}};
    } catch (const std::bad_alloc&) {
        throw; // out of memory is no property of the input
    } catch (...) {
        return Result::refused("not a valid SMILES");
    }
}

std::optional<Document> documentFromSmiles(const std::string& smiles)
{
    return readSmiles(smiles).value;
}

ReadResult<Document> readMolBlock(const std::string& block)
{
    using Result = ReadResult<Document>;
    if (std::optional<std::string> refusal = refusalBeforeReading(block, kMaxStructureAtoms))
        return Result::refused(*refusal);
    // The block is read without sanitising first: that reading is looked at before the full
    // one kekulises, and is the drawing when the full reading fails.
    std::unique_ptr<RDKit::RWMol> raw = parseMolBlock(block, false);
    if (!raw || raw->getNumAtoms() == 0)
        return Result::refused("not a MOL block RDKit reads");
    if (std::optional<std::string> refusal = structureRefusal(*raw))
        return Result::refused(*refusal);
    if (mayStallKekulisation(*raw))
        return Result::refused(kekulisationRefusal());
    std::unique_ptr<RDKit::RWMol> mol = parseMolBlock(block, true);
    if (!mol)
        mol = std::move(raw);
    if (mol->getNumAtoms() == 0)
        return Result::refused("not a MOL block RDKit reads");
    try {
        RDKit::reapplyMolBlockWedging(*mol);
        return {moleculeToDocument(*mol, 0.0), {}};
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return Result::refused("not a MOL block RDKit reads");
    }
}

std::optional<Document> documentFromMolBlock(const std::string& block)
{
    return readMolBlock(block).value;
}

} // namespace dravone
