#include "chem/mol_block_parse.h"

#include "chem/kekule_form.h"

#include <GraphMol/RWMol.h>
// RWMol first: RDKit's file parser header uses it without including it.
#include <GraphMol/Conformer.h>
#include <GraphMol/FileParsers/FileParserUtils.h>
#include <GraphMol/FileParsers/FileParsers.h>
#include <GraphMol/MolOps.h>
#include <GraphMol/SubstanceGroup.h>
#include <RDGeneral/FileParseException.h>
#include <RDGeneral/LocaleSwitcher.h>
#include <RDGeneral/RDLog.h>
#include <RDGeneral/StreamOps.h>

#include <algorithm>
#include <optional>
#include <boost/lexical_cast.hpp>
#include <sstream>
#include <vector>

namespace dravone {

namespace {

bool isWedge(RDKit::Bond::BondDir dir)
{
    return dir == RDKit::Bond::BEGINWEDGE || dir == RDKit::Bond::BEGINDASH;
}

// Whether the atom's bonds come in the order of their indices, the order RDKit's pass over the
// bonds takes them in (always so for a molecule built bond by bond, as readers build them).
bool bondsInIndexOrder(const RDKit::ROMol& mol, const RDKit::Atom& atom)
{
    std::optional<unsigned> last;
    for (const RDKit::Bond* bond : mol.atomBonds(&atom)) {
        if (last && *last > bond->getIdx())
            return false;
        last = bond->getIdx();
    }
    return true;
}

// RDKit's chirality from bond directions, run on a molecule of the atom, its neighbours and its
// bonds (in the molecule's order, with their directions and the atoms' positions): every event
// of RDKit's pass over the bonds that concerns the atom happens there as in the whole molecule,
// since RDKit's rule reads nothing beyond them. The atom then takes the copy's tag and hydrogens.
void assignFromNeighbourhood(RDKit::ROMol& mol, const RDKit::Conformer& conf, RDKit::Atom& centre)
{
    std::vector<unsigned> members{centre.getIdx()};
    for (const RDKit::Bond* bond : mol.atomBonds(&centre))
        members.push_back(bond->getOtherAtomIdx(centre.getIdx()));
    std::sort(members.begin(), members.end()); // the atoms keep their order too
    members.erase(std::unique(members.begin(), members.end()), members.end());
    const auto localIndex = [&](unsigned atom) {
        return unsigned(std::lower_bound(members.begin(), members.end(), atom) - members.begin());
    };

    RDKit::RWMol local;
    auto* positions = new RDKit::Conformer(unsigned(members.size()));
    positions->set3D(conf.is3D());
    for (unsigned k = 0; k < members.size(); ++k) {
        local.addAtom(mol.getAtomWithIdx(members[k])->copy(), false, true);
        positions->setAtomPos(k, conf.getAtomPos(members[k]));
    }
    local.addConformer(positions, true);
    for (const RDKit::Bond* bond : mol.atomBonds(&centre)) {
        RDKit::Bond* copy = bond->copy();
        copy->setBeginAtomIdx(localIndex(bond->getBeginAtomIdx()));
        copy->setEndAtomIdx(localIndex(bond->getEndAtomIdx()));
        copy->getStereoAtoms().clear(); // RDKit's rule reads none; they name atoms of the whole
        local.addBond(copy, true);
    }
    RDKit::MolOps::assignChiralTypesFromBondDirs(local, -1, true);

    const RDKit::Atom& result = *local.getAtomWithIdx(localIndex(centre.getIdx()));
    // RDKit works out the valences of a centre it weighs; a centre whose first event is a wavy
    // bond it leaves as it is.
    if (centre.getImplicitValence() == -1 && result.getImplicitValence() != -1) {
        centre.calcExplicitValence(false);
        centre.calcImplicitValence(false);
    }
    centre.setChiralTag(result.getChiralTag());
    if (result.getNumExplicitHs() != centre.getNumExplicitHs()) {
        centre.setNumExplicitHs(result.getNumExplicitHs());
        centre.updatePropertyCache();
    }
}

// Whether RDKit's finishing of the molecule changes, before it perceives chirality, what the
// perception reads: a valence or substitution count given in the file sets hydrogens and
// queries, and some data S-groups change bonds and hydrogens. The tags are then left to RDKit.
bool finishingChangesCentres(const RDKit::ROMol& mol)
{
    for (const RDKit::Atom* atom : mol.atoms()) {
        if (atom->hasProp(RDKit::common_properties::molTotValence) ||
            atom->hasProp(RDKit::common_properties::molSubstCount))
            return true;
    }
    for (const RDKit::SubstanceGroup& group : RDKit::getSubstanceGroups(mol)) {
        std::string type;
        if (group.getPropIfPresent("TYPE", type) && type == "DAT")
            return true;
    }
    return false;
}

[[noreturn]] void refuse(const std::ostringstream& message)
{
    throw RDKit::FileParseException(message.str());
}

// RDKit's MolDataStreamToMol (strict parsing, hydrogens kept), whose chirality from wedges on 2D
// coordinates is set here before RDKit finishes the molecule.
RDKit::RWMol* readStream(std::istream& in, bool sanitize, BondTypes* statedTypes)
{
    RDKit::Utils::LocaleSwitcher locale;
    unsigned line = 1;
    std::string text = RDKit::getLine(in);
    if (in.eof())
        return nullptr;
    auto mol = std::make_unique<RDKit::RWMol>();
    mol->setProp(RDKit::common_properties::_Name, text);
    ++line;
    text = RDKit::getLine(in);
    mol->setProp("_MolFileInfo", text);
    if (text.length() >= 22) {
        const std::string dimension = text.substr(20, 2);
        if (dimension == "3d" || dimension == "3D")
            mol->setProp(RDKit::common_properties::_3DConf, 1);
    }
    ++line;
    mol->setProp("_MolFileComments", RDKit::getLine(in));

    ++line;
    text = RDKit::getLine(in);
    if (text.size() < 6) {
        std::ostringstream message;
        message << "Counts line too short: '" << text << "' on line" << line;
        refuse(message);
    }
    unsigned atoms = 0, bonds = 0, chiralFlag = 0;
    unsigned position = 0;
    try {
        atoms = RDKit::FileParserUtils::toUnsigned(text.substr(position, 3), true);
        position = 3;
        bonds = RDKit::FileParserUtils::toUnsigned(text.substr(position, 3), true);
    } catch (boost::bad_lexical_cast&) {
        std::ostringstream message;
        message << "Cannot convert '" << text.substr(position, 3) << "' to unsigned int on line " << line;
        refuse(message);
    }
    // RDKit reads the other counts in order and stops at the first that is no number; only the
    // chiral flag is kept.
    try {
        for (const unsigned field : {6u, 12u}) {
            if (text.size() >= field + 3) {
                const unsigned value = RDKit::FileParserUtils::toUnsigned(text.substr(field, 3), true);
                if (field == 12)
                    chiralFlag = value;
            }
        }
    } catch (boost::bad_lexical_cast&) {
    }
    unsigned version = 2000;
    if (text.size() > 35) {
        if (text.size() < 39 || text[34] != 'V') {
            std::ostringstream message;
            message << "CTAB version string invalid at line " << line;
            refuse(message);
        } else if (text.substr(34, 5) == "V3000") {
            version = 3000;
        } else if (text.substr(34, 5) != "V2000") {
            std::ostringstream message;
            message << "Unsupported CTAB version: '" << text.substr(34, 5) << "' at line " << line;
            refuse(message);
        }
    }
    if (chiralFlag)
        mol->setProp(RDKit::common_properties::_MolFileChiralFlag, chiralFlag);

    RDKit::Conformer* conf = nullptr;
    bool chiralityPossible = false;
    bool complete = false;
    try {
        if (version == 2000) {
            complete = RDKit::FileParserUtils::ParseV2000CTAB(&in, line, mol.get(), conf, chiralityPossible,
                                                              atoms, bonds, true);
        } else {
            if (atoms != 0 || bonds != 0) {
                std::ostringstream message;
                message << "V3000 mol blocks should have 0s in the initial counts line. (line: " << line << ")";
                refuse(message);
            }
            complete = RDKit::FileParserUtils::ParseV3000CTAB(&in, line, mol.get(), conf, chiralityPossible,
                                                              atoms, bonds, true);
        }
    } catch (RDKit::MolFileUnhandledFeatureException& error) {
        mol.reset();
        delete conf;
        BOOST_LOG(rdErrorLog) << " Unhandled CTAB feature: '" << error.what() << "'. Molecule skipped."
                              << std::endl;
        if (!in.eof())
            text = RDKit::getLine(in);
        ++line;
        while (!in.eof() && !in.fail() && text.substr(0, 6) != "M  END" && text.substr(0, 4) != "$$$$") {
            text = RDKit::getLine(in);
            ++line;
        }
        complete = !in.eof() || text.substr(0, 6) == "M  END" || text.substr(0, 4) == "$$$$";
    } catch (...) {
        // RDKit's parser hands the conformer to the molecule only once the table is read.
        if (!mol || mol->getNumConformers() == 0 || &mol->getConformer() != conf)
            delete conf;
        throw;
    }
    if (!complete) {
        std::ostringstream message;
        message << "Problems encountered parsing Mol data, M  END missing around line " << line;
        refuse(message);
    }
    if (!mol)
        return nullptr;
    if (statedTypes)
        *statedTypes = bondTypesOf(*mol);
    if (chiralityPossible && mol->getNumConformers() > 0 && !mol->getConformer().is3D() &&
        !finishingChangesCentres(*mol)) {
        assignChiralTypesFromWedges(*mol);
        chiralityPossible = false; // done: RDKit's finishing goes on from there
    }
    RDKit::RWMol* result = mol.release();
    RDKit::FileParserUtils::finishMolProcessing(result, chiralityPossible, sanitize, false);
    return result;
}

} // namespace

void assignChiralTypesFromWedges(RDKit::RWMol& mol)
{
    if (mol.getNumConformers() == 0)
        return;
    // Below a few hundred bonds RDKit's walks along the bond list cost less than the copies.
    constexpr unsigned kCopiesPayFrom = 300;
    if (mol.getNumBonds() < kCopiesPayFrom) {
        RDKit::MolOps::assignChiralTypesFromBondDirs(mol, -1, true);
        return;
    }
    std::vector<RDKit::Atom*> centres;
    std::vector<bool> isCentre(mol.getNumAtoms(), false);
    for (RDKit::Bond* bond : mol.bonds()) {
        RDKit::Atom* atom = bond->getBeginAtom();
        if (isWedge(bond->getBondDir()) && !isCentre[atom->getIdx()]) {
            isCentre[atom->getIdx()] = true;
            centres.push_back(atom);
            if (!bondsInIndexOrder(mol, *atom)) {
                RDKit::MolOps::assignChiralTypesFromBondDirs(mol, -1, true);
                return;
            }
        }
    }
    const RDKit::Conformer& conf = mol.getConformer();
    for (RDKit::Atom* centre : centres)
        assignFromNeighbourhood(mol, conf, *centre);
    // RDKit's pass clears the tag of the narrow end of every wavy bond; a centre's own wavy bonds
    // were weighed with its wedges above.
    for (RDKit::Bond* bond : mol.bonds()) {
        if (bond->getBondDir() == RDKit::Bond::UNKNOWN && !isCentre[bond->getBeginAtomIdx()])
            bond->getBeginAtom()->setChiralTag(RDKit::Atom::CHI_UNSPECIFIED);
    }
}

std::unique_ptr<RDKit::RWMol> readMolBlockMolecule(const std::string& block, bool sanitize,
                                                   BondTypes* statedTypes)
{
    std::istringstream in(block);
    return std::unique_ptr<RDKit::RWMol>(readStream(in, sanitize, statedTypes));
}

} // namespace dravone
