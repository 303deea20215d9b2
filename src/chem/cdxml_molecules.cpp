#include "chem/cdxml_molecules.h"

#include "chem/kekule_guard.h"
#include "chem/molecule_to_document.h"
#include "chem/structure_limits.h"
#include "model/graph.h"

#include <GraphMol/FileParsers/CDXMLParser.h>
#include <GraphMol/FileParsers/MolFileStereochem.h>
#include <GraphMol/RWMol.h>

#include <memory>
#include <string>

namespace dravone {

namespace {

// The CDXML node an atom came from. Newer RDKit builds name the property "CDX_NODE_ID"; the
// installed one "_CDX_ATOM_ID" (an int).
std::uint32_t nodeId(const RDKit::Atom& atom)
{
    for (const char* name : {"CDX_NODE_ID", "_CDX_ATOM_ID"}) {
        if (!atom.hasProp(name))
            continue;
        try {
            return atom.getProp<unsigned int>(name);
        } catch (...) {
        }
        try {
            return static_cast<std::uint32_t>(atom.getProp<int>(name));
        } catch (...) {
        }
    }
    return 0;
}

// The installed RDKit leaves a CDXML molecule's conformer in the file's raw page points, y
// pointing down. Bring it into molecule units, y up, at the drawing's scale: then the
// molecule converts at the fixed 9.6 points per unit to exactly the page positions the
// graphics pass computes, and the wedges chosen from it match the page, not its mirror image.
void toMoleculeUnits(RDKit::Conformer& conf, double fileScale)
{
    const double factor = fileScale / kPointsPerMoleculeUnit;
    for (RDGeom::Point3D& pos : conf.getPositions()) {
        pos.x *= factor;
        pos.y *= -factor;
        pos.z = 0.0;
    }
}

// True when a molecule of the file, read without sanitising, exceeds the structure limits or
// could stall the kekulisation that the full reading runs.
bool mayStallReading(const std::string& text)
{
    for (const auto& mol : RDKit::CDXMLToMols(text, false, false)) {
        if (mol && (structureRefusal(*mol) || mayStallKekulisation(*mol)))
            return true;
    }
    return false;
}

} // namespace

std::optional<CdxmlChemistry> chemistryFromCdxml(const QByteArray& bytes, double fileScale)
{
    if (!bytes.trimmed().startsWith('<'))
        return std::nullopt; // binary CDX: not supported by this RDKit build
    const std::string text = bytes.toStdString();
    std::vector<std::unique_ptr<RDKit::RWMol>> molecules;
    try {
        if (mayStallReading(text))
            return std::nullopt;
        molecules = RDKit::CDXMLToMols(text, true, true);
    } catch (...) {
        return std::nullopt;
    }
    CdxmlChemistry result;
    for (const auto& mol : molecules) {
        if (!mol || mol->getNumConformers() == 0 || mol->getNumAtoms() == 0)
            continue;
        RDKit::Conformer& conf = mol->getConformer();
        toMoleculeUnits(conf, fileScale);
        try {
            RDKit::WedgeMolBonds(*mol, &conf);
        } catch (...) {
            // Wedging is presentation only; a molecule RDKit cannot wedge keeps plain bonds.
        }
        for (const RDKit::Atom* atom : mol->atoms())
            result.nodeIds.push_back(nodeId(*atom));
        append(result.document, moleculeToDocument(*mol, kPointsPerMoleculeUnit), 0, 0);
    }
    return result;
}

} // namespace dravone
