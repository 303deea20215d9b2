#include "chem/document_to_molecule.h"

#include "chem/bond_queries.h"
#include "chem/double_bond_config.h"
#include "chem/mol_block_parse.h"
#include "chem/molecule_to_document.h"
#include "chem/projections.h"
#include "chem/fragment.h"

#include <GraphMol/MolOps.h>
#include <GraphMol/RWMol.h>

#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace dravone {

namespace {

// The R-group number of a label such as "R12", or nothing for any other label. A number too
// large for 32 bits gives 0.
std::optional<unsigned> rGroupNumber(const QString& label)
{
    static const QRegularExpression pattern(QStringLiteral("^R(\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(label);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toUInt(); // 0 when it does not fit
}

// Marks a dummy atom with the label drawn on it: an R-group number or a MOL-file alias.
void setDummyLabel(RDKit::Atom& atom, const QString& label)
{
    if (const std::optional<unsigned> number = rGroupNumber(label)) {
        atom.setProp(RDKit::common_properties::_MolFileRLabel, *number);
        atom.setIsotope(*number);
    } else {
        atom.setProp(RDKit::common_properties::molFileAlias, label.toStdString());
    }
}

RDKit::Atom* newAtom(const Atom& record)
{
    auto* atom = new RDKit::Atom(static_cast<unsigned>(record.z));
    atom->setFormalCharge(record.charge);
    atom->setNumRadicalElectrons(static_cast<unsigned>(record.radicals));
    if (record.z > 0 && record.isotope > 0)
        atom->setIsotope(static_cast<unsigned>(record.isotope));
    if (record.hydrogens) {
        atom->setNoImplicit(true);
        atom->setNumExplicitHs(static_cast<unsigned>(*record.hydrogens));
    }
    if (record.map > 0)
        atom->setProp(RDKit::common_properties::molAtomMapNumber, record.map);
    return atom;
}

bool countsChemically(const Bond& bond)
{
    if (bond.stereo == BondStereo::Interaction)
        return false;
    if (bond.stereo == BondStereo::Partial && bond.order == 1)
        return false;
    return bond.order >= 1;
}

RDKit::Bond::BondType bondType(const Bond& record)
{
    if (record.dative && record.order == 1)
        return RDKit::Bond::DATIVE;
    switch (record.order) {
    case 2: return RDKit::Bond::DOUBLE;
    case 3: return RDKit::Bond::TRIPLE;
    default: return RDKit::Bond::SINGLE;
    }
}

// Wedge, hash and wavy bonds carry the direction RDKit's stereo perception reads and the
// MOL-file code its writers use.
void setBondStereo(RDKit::Bond& bond, BondStereo stereo)
{
    RDKit::Bond::BondDir dir;
    unsigned code;
    switch (stereo) {
    case BondStereo::Wedge: dir = RDKit::Bond::BEGINWEDGE; code = 1; break;
    case BondStereo::Hash: dir = RDKit::Bond::BEGINDASH; code = 6; break;
    case BondStereo::Wavy: dir = RDKit::Bond::UNKNOWN; code = 4; break;
    default: return;
    }
    bond.setBondDir(dir);
    bond.setProp(RDKit::common_properties::_MolFileBondStereo, code);
}

void addAtoms(RDKit::RWMol& mol, RDKit::Conformer& conf, const Document& working,
              const Document& drawn)
{
    for (std::size_t i = 0; i < working.atoms.size(); ++i) {
        const Atom& record = working.atoms[i];
        RDKit::Atom* atom = newAtom(record);
        if (record.z == 0 && i < drawn.atoms.size() && !drawn.atoms[i].label.isEmpty())
            setDummyLabel(*atom, drawn.atoms[i].label);
        mol.addAtom(atom, true, true);
        conf.setAtomPos(static_cast<unsigned>(i),
                        RDGeom::Point3D(record.x / kPointsPerMoleculeUnit,
                                        -record.y / kPointsPerMoleculeUnit, 0.0));
    }
}

// A drawing may hold two bonds between the same atoms (native files accept them); the first one
// counts, as for every lookup in the drawing, and RDKit never sees the second.
void addBonds(RDKit::RWMol& mol, const Document& working)
{
    for (const Bond& record : working.bonds) {
        if (!countsChemically(record) || mol.getBondBetweenAtoms(record.a, record.b))
            continue;
        if (record.query) {
            // A query bond counts as single in valences and hydrogens, as it is drawn, and
            // carries its query to RDKit's writers.
            RDKit::Bond* query = newQueryBond(*record.query);
            query->setBeginAtomIdx(static_cast<unsigned>(record.a));
            query->setEndAtomIdx(static_cast<unsigned>(record.b));
            mol.addBond(query, true);
        } else {
            mol.addBond(static_cast<unsigned>(record.a), static_cast<unsigned>(record.b), bondType(record));
        }
        // Looked up by its atoms: RDKit finds a bond by index by walking its bond list.
        RDKit::Bond& bond = *mol.getBondBetweenAtoms(record.a, record.b);
        setBondStereo(bond, record.stereo);
        if (record.order == 2 && record.config == DoubleBondConfig::Open)
            markOpen(bond);
        else if (record.order == 2 && record.config != DoubleBondConfig::Drawn)
            bond.setProp(kStoredConfigProperty, static_cast<int>(record.config));
    }
}

} // namespace

Document expandLabels(const Document& doc)
{
    Document copy = doc;
    for (std::size_t i = 0; i < doc.atoms.size(); ++i) {
        const QString& label = doc.atoms[i].label;
        if (label.isEmpty())
            continue;
        const QString& group = doc.atoms[i].group.isEmpty() ? label : doc.atoms[i].group;
        // A group attached at several atoms numbers its attachment points as [*:1], [*:2]...;
        // one that no longer fits the label's bonds leaves the label a plain point.
        const bool several = group.contains(QLatin1String("[*:1]"));
        if (several ? !attachGroupAtPoints(copy, static_cast<int>(i), group.toStdString())
                    : !attachFragment(copy, static_cast<int>(i), group.toStdString()))
            copy.atoms[i].label.clear();
    }
    return copy;
}

std::unique_ptr<RDKit::RWMol> documentToMolecule(const Document& doc, bool expand)
{
    // The drawing is copied only when a label is expanded or a projection rewritten.
    const bool labelled = expand && std::any_of(doc.atoms.begin(), doc.atoms.end(),
                                                [](const Atom& atom) { return !atom.label.isEmpty(); });
    const std::optional<Document> expanded =
        labelled ? std::optional<Document>(expandLabels(doc)) : std::nullopt;
    const std::optional<Document> normalized = normalizeProjections(expanded ? *expanded : doc);
    const Document& working = normalized ? *normalized : expanded ? *expanded : doc;
    auto mol = std::make_unique<RDKit::RWMol>();
    auto conf = std::make_unique<RDKit::Conformer>(working.atoms.size());
    conf->set3D(false);
    addAtoms(*mol, *conf, working, doc);
    addBonds(*mol, working);
    mol->addConformer(conf.release(), true);
    return mol;
}

bool sanitizeAndAssignStereo(RDKit::RWMol& mol, bool aromatic)
{
    unsigned operations = RDKit::MolOps::SANITIZE_ALL;
    if (!aromatic)
        operations ^= RDKit::MolOps::SANITIZE_SETAROMATICITY;
    try {
        unsigned failed = 0;
        RDKit::MolOps::sanitizeMol(mol, failed, operations);
    } catch (...) {
        mol.updatePropertyCache(false);
        RDKit::MolOps::fastFindRings(mol);
        return false;
    }
    assignChiralTypesFromWedges(mol);
    // Wedges have done their work; left in place, one next to a double bond makes RDKit's
    // double-bond perception throw. Wavy bonds are kept as unknown stereo.
    RDKit::MolOps::clearSingleBondDirFlags(mol);
    if (mol.getNumConformers() > 0)
        RDKit::MolOps::detectBondStereochemistry(mol, -1);
    RDKit::MolOps::assignStereochemistry(mol, true, true, false);
    applyStoredConfigurations(mol);
    return true;
}

} // namespace dravone
