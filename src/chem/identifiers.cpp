#include "chem/identifiers.h"

#include "chem/document_to_molecule.h"
#include "chem/double_bond_config.h"
#include "chem/inchi.h"
#include "chem/kekule_form.h"
#include "chem/mol_block_valence.h"
#include "chem/plain_hydrogens.h"
#include "model/components.h"
#include "model/graph.h"

#include <GraphMol/Descriptors/MolDescriptors.h>
#include <GraphMol/FileParsers/FileParsers.h>
#include <GraphMol/FileParsers/MolFileStereochem.h>
#include <GraphMol/GraphMol.h>
#include <GraphMol/MolOps.h>
#include <GraphMol/SmilesParse/SmilesParse.h>
#include <GraphMol/SmilesParse/SmilesWrite.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace dravone {

namespace {

// The drawing as a sanitised molecule with its stereo perceived; nothing when sanitisation
// fails.
std::unique_ptr<RDKit::RWMol> sanitizedMolecule(const Document& doc, bool setAromaticity)
{
    std::unique_ptr<RDKit::RWMol> mol = documentToMolecule(doc, true);
    if (!sanitizeAndAssignStereo(*mol, setAromaticity))
        return nullptr;
    return mol;
}

// Whether RDKit's SMILES reader takes the SMILES: it parses, and its hydrogens come off and
// it sanitises as the reader's defaults do, as far as the steps of sanitisation that can refuse
// a structure: the valence check and kekulisation (with the ring search it needs). The steps
// after those only annotate the molecule (aromaticity, conjugation, hybridisation, chirality
// clean-up) and are left out, as is the reader's stereo perception: they are the costly part of
// reading a structure again.
bool smilesReadsBack(const std::string& smiles)
{
    try {
        RDKit::SmilesParserParams parseOnly;
        parseOnly.sanitize = false;
        parseOnly.removeHs = false;
        const std::unique_ptr<RDKit::RWMol> mol(RDKit::SmilesToMol(smiles, parseOnly));
        if (!mol)
            return false;
        RDKit::MolOps::removeHs(*mol, false, true, false);
        unsigned failed = 0;
        RDKit::MolOps::sanitizeMol(*mol, failed,
                                   RDKit::MolOps::SANITIZE_CLEANUP | RDKit::MolOps::SANITIZE_PROPERTIES
                                       | RDKit::MolOps::SANITIZE_SYMMRINGS
                                       | RDKit::MolOps::SANITIZE_KEKULIZE
                                       | RDKit::MolOps::SANITIZE_FINDRADICALS);
        return true;
    } catch (...) {
        return false;
    }
}

// The hydrogens of the molecule, as atoms and as counts on atoms.
unsigned hydrogenCount(const RDKit::ROMol& mol)
{
    unsigned count = 0;
    for (const RDKit::Atom* atom : mol.atoms())
        count += (atom->getAtomicNum() == 1 ? 1 : 0) + atom->getTotalNumHs();
    return count;
}

// Whether RDKit's MOL reader reads the block as `mol`, every atom with its hydrogens, and also
// with its default of taking drawn hydrogens off. A block of aromatic bonds (type 4) leaves a
// reader to find the hydrogens of its ring atoms itself: it may find a Kekulé form without them
// (hypoxanthine's ring N-H came back as N), or none, or one without a ring's N-H, once the
// hydrogens drawn as atoms are taken off first (a pyrrole N-H, a pyridazinedione's N-H drawn as
// atoms).
bool molBlockReadsBackAs(const std::string& block, const RDKit::ROMol& mol)
{
    try {
        const std::unique_ptr<RDKit::RWMol> read(RDKit::MolBlockToMol(block, true, false));
        if (!read || read->getNumAtoms() != mol.getNumAtoms())
            return false;
        for (const RDKit::Atom* atom : mol.atoms())
            if (read->getAtomWithIdx(atom->getIdx())->getTotalNumHs() != atom->getTotalNumHs())
                return false;
        const std::unique_ptr<RDKit::RWMol> stripped(RDKit::MolBlockToMol(block, true, true));
        return stripped && hydrogenCount(*stripped) == hydrogenCount(mol);
    } catch (...) {
        return false;
    }
}

// Drawn hydrogens that a SMILES writes as implicit ones (those that carry a wedge included, once
// the stereo they show is perceived); isotopes and bridging hydrogens stay. The molecule is not
// sanitised again, which would perceive its double bonds afresh from the coordinates and lose
// the configurations the drawing stores.
void removeDrawnHydrogens(RDKit::RWMol& mol)
{
    try {
        RDKit::MolOps::removeHs(mol, RDKit::MolOps::RemoveHsParameters(), false);
    } catch (...) {
        // A molecule RDKit cannot strip is written with its hydrogens.
        return;
    }
    // The centres are perceived again without the hydrogens, as the SMILES writer would; the
    // double bonds whose configuration the drawing stores against its layout keep it, which
    // that perception would take again from the bond directions of the coordinates.
    struct Stored {
        RDKit::Bond* bond;
        RDKit::Bond::BondStereo stereo;
        RDKit::INT_VECT atoms;
    };
    std::vector<Stored> stored;
    for (RDKit::Bond* bond : mol.bonds())
        if (bond->hasProp(kStoredConfigProperty))
            stored.push_back({bond, bond->getStereo(), bond->getStereoAtoms()});
    if (stored.empty())
        return;
    RDKit::MolOps::assignStereochemistry(mol, true, true, false);
    for (const Stored& s : stored) {
        s.bond->getStereoAtoms() = s.atoms;
        s.bond->setStereo(s.stereo);
    }
}

// The drawing split into its pieces joined by drawn bonds, each a drawing of its own atoms and
// bonds in drawing order; nothing for a drawing of one piece (or none), which needs no copy.
std::vector<Document> drawnPieces(const Document& doc)
{
    const std::vector<int> pieceOf = componentNumbers(doc);
    std::vector<int> indexInPiece(doc.atoms.size(), 0);
    const int count = pieceOf.empty() ? 0 : *std::max_element(pieceOf.begin(), pieceOf.end()) + 1;
    if (count <= 1)
        return {};
    std::vector<Document> pieces(static_cast<std::size_t>(count));
    // Atoms in drawing order within each piece.
    for (std::size_t i = 0; i < doc.atoms.size(); ++i) {
        Document& piece = pieces[std::size_t(pieceOf[i])];
        indexInPiece[i] = int(piece.atoms.size());
        piece.atoms.push_back(doc.atoms[i]);
    }
    for (Bond bond : doc.bonds) {
        Document& piece = pieces[std::size_t(pieceOf[std::size_t(bond.a)])];
        bond.a = indexInPiece[std::size_t(bond.a)];
        bond.b = indexInPiece[std::size_t(bond.b)];
        piece.bonds.push_back(bond);
    }
    return pieces;
}

// A structure's SMILES, and whether it has aromatic atoms: only those can fail to read back
// (kekulisation is the reader's step that refuses what the writer wrote), and only those are
// written differently in the form as drawn.
struct WrittenStructure {
    std::string smiles;
    bool aromatic = false;

    bool operator<(const WrittenStructure& other) const { return smiles < other.smiles; }
};

bool hasAromaticAtom(const RDKit::ROMol& mol)
{
    for (const RDKit::Atom* atom : mol.atoms())
        if (atom->getIsAromatic())
            return true;
    return false;
}

// The canonical SMILES of each structure of a drawing of one piece, aromatic or as drawn;
// nothing when sanitisation fails.
std::optional<std::vector<WrittenStructure>> structureSmiles(const Document& piece, bool aromatic)
{
    const std::optional<Document> lighter = withPlainHydrogensTakenOff(piece);
    const std::unique_ptr<RDKit::RWMol> mol = sanitizedMolecule(lighter ? *lighter : piece, aromatic);
    if (!mol)
        return std::nullopt;
    removeDrawnHydrogens(*mol);
    const std::string smiles = RDKit::MolToSmiles(*mol);
    const bool hasAromatic = hasAromaticAtom(*mol);
    std::vector<WrittenStructure> structures;
    for (std::size_t from = 0; from <= smiles.size();) {
        const std::size_t to = std::min(smiles.find('.', from), smiles.size());
        structures.push_back({smiles.substr(from, to - from), hasAromatic});
        from = to + 1;
    }
    return structures;
}

// The SMILES of every structure of every piece, in RDKit's order for a molecule of several
// structures (sorted) and joined by dots, as RDKit writes them; nothing when a piece fails
// sanitisation. With readsBack, whether every structure with aromatic atoms reads back.
std::optional<std::string> joinedSmiles(const std::vector<const Document*>& pieces, bool aromatic,
                                        bool* readsBack = nullptr)
{
    std::vector<WrittenStructure> structures;
    for (const Document* piece : pieces) {
        std::optional<std::vector<WrittenStructure>> written = structureSmiles(*piece, aromatic);
        if (!written)
            return std::nullopt;
        std::move(written->begin(), written->end(), std::back_inserter(structures));
    }
    std::stable_sort(structures.begin(), structures.end());
    std::string joined;
    for (std::size_t i = 0; i < structures.size(); ++i) {
        if (readsBack && *readsBack && structures[i].aromatic)
            *readsBack = smilesReadsBack(structures[i].smiles);
        joined += i > 0 ? "." + structures[i].smiles : structures[i].smiles;
    }
    return joined;
}

} // namespace

std::optional<std::string> severalCompoundsRefusal(const Document& doc)
{
    static constexpr const char* kKinds[] = {"single or double", "single or aromatic",
                                             "double or aromatic", "any"};
    const auto query = std::find_if(doc.bonds.begin(), doc.bonds.end(),
                                    [](const Bond& bond) { return bond.query.has_value(); });
    if (query == doc.bonds.end())
        return std::nullopt;
    return "it stands for several compounds: its bond between atoms " + std::to_string(query->a + 1) +
           " and " + std::to_string(query->b + 1) + " is a query bond (" + kKinds[int(*query->query)] +
           ") whose order the input left open";
}

// Written piece by piece: RDKit writes a molecule of several structures one structure at a
// time, sorted, but splits it with work that grows with the square of the structures (an SD
// file's hundreds of records as one drawing); the pieces of a drawing are its structures or
// hold several, which are split apart again, so the result is the same.
std::string smilesOf(const Document& doc)
{
    if (severalCompoundsRefusal(doc))
        return {};
    const std::vector<Document> split = drawnPieces(doc);
    std::vector<const Document*> pieces;
    if (split.empty())
        pieces.push_back(&doc);
    for (const Document& piece : split)
        pieces.push_back(&piece);
    bool readsBack = true;
    const std::optional<std::string> smiles = joinedSmiles(pieces, true, &readsBack);
    if (!smiles)
        return {};
    if (readsBack)
        return *smiles;
    // Aromaticity RDKit perceives but cannot kekulise again: write the rings as drawn.
    return joinedSmiles(pieces, false).value_or(*smiles);
}

std::string molBlockOf(const Document& doc, bool forceV3000, bool kekulize)
{
    const std::unique_ptr<RDKit::RWMol> mol = documentToMolecule(doc, true);
    const BondTypes drawn = bondTypesOf(*mol);
    // A drawing RDKit refuses still gets its block.
    const bool sanitized = sanitizeAndAssignStereo(*mol, true);
    RDKit::reapplyMolBlockWedging(*mol);
    const auto written = [&](bool kekulized) {
        return withRadicalsAsDrawn(RDKit::MolToMolBlock(*mol, true, -1, kekulized, forceV3000), *mol, sanitized);
    };
    if (kekulize && sanitized) {
        // The Kekulé block has the drawing's own double bonds, not those RDKit would choose.
        keepStatedKekuleForm(*mol, drawn);
        try {
            return written(true);
        } catch (...) {
            // Aromaticity that cannot be kekulised again is written as aromatic bonds.
        }
    }
    const std::string block = written(false);
    if (!sanitized || molBlockReadsBackAs(block, *mol))
        return block;
    // Aromatic bonds (type 4) that a reader cannot kekulise again, as in rings with an N-H
    // (pyrrole, indole): read unsanitised, they would come back as single bonds; or that it
    // kekulises without a ring's hydrogens (hypoxanthine). Write the drawing's Kekulé form instead.
    try {
        keepStatedKekuleForm(*mol, drawn);
        return written(true);
    } catch (...) {
        return block;
    }
}

ReadResult<std::string> readInchi(const Document& doc)
{
    if (doc.atoms.empty())
        return {std::string(), {}};
    if (std::optional<std::string> refusal = severalCompoundsRefusal(doc))
        return ReadResult<std::string>::refused(*refusal);
    const std::unique_ptr<RDKit::RWMol> mol = sanitizedMolecule(doc, true);
    if (!mol)
        return {std::string(), {}};
    if (std::optional<std::string> refusal = inchiSizeRefusal(*mol))
        return ReadResult<std::string>::refused(*refusal);
    return {molToInchi(*mol), {}};
}

ReadResult<std::string> readInchiKey(const Document& doc)
{
    ReadResult<std::string> inchi = readInchi(doc);
    if (inchi && !inchi.value->empty())
        inchi.value = inchiToInchiKey(*inchi.value);
    return inchi;
}

std::string inchiOf(const Document& doc)
{
    return readInchi(doc).value.value_or(std::string());
}

std::string inchiKeyOf(const Document& doc)
{
    return readInchiKey(doc).value.value_or(std::string());
}

std::optional<FormulaAndMasses> formulaAndMasses(const Document& doc)
{
    if (doc.atoms.empty() || severalCompoundsRefusal(doc))
        return std::nullopt;
    const std::unique_ptr<RDKit::RWMol> mol = sanitizedMolecule(doc, true);
    if (!mol)
        return std::nullopt;
    return FormulaAndMasses{RDKit::Descriptors::calcMolFormula(*mol, false, true),
                            RDKit::Descriptors::calcAMW(*mol, false),
                            RDKit::Descriptors::calcExactMW(*mol, false)};
}

} // namespace dravone
