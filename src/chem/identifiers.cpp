#include "chem/identifiers.h"

#include "chem/document_to_molecule.h"
#include "chem/inchi.h"

#include <GraphMol/Descriptors/MolDescriptors.h>
#include <GraphMol/FileParsers/FileParsers.h>
#include <GraphMol/FileParsers/MolFileStereochem.h>
#include <GraphMol/GraphMol.h>
#include <GraphMol/MolOps.h>
#include <GraphMol/SmilesParse/SmilesParse.h>
#include <GraphMol/SmilesParse/SmilesWrite.h>

#include <memory>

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

bool smilesReadsBack(const std::string& smiles)
{
    try {
        const std::unique_ptr<RDKit::RWMol> mol(RDKit::SmilesToMol(smiles, RDKit::SmilesParserParams()));
        return mol != nullptr;
    } catch (...) {
        return false;
    }
}

bool molBlockReadsBack(const std::string& block)
{
    try {
        const std::unique_ptr<RDKit::RWMol> mol(RDKit::MolBlockToMol(block, true, false));
        return mol != nullptr;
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
    }
}

} // namespace

std::string smilesOf(const Document& doc)
{
    const std::unique_ptr<RDKit::RWMol> mol = sanitizedMolecule(doc, true);
    if (!mol)
        return {};
    removeDrawnHydrogens(*mol);
    const std::string smiles = RDKit::MolToSmiles(*mol);
    if (smilesReadsBack(smiles))
        return smiles;
    // Aromaticity RDKit perceives but cannot kekulise again: write the rings as drawn.
    const std::unique_ptr<RDKit::RWMol> kekule = sanitizedMolecule(doc, false);
    if (!kekule)
        return smiles;
    removeDrawnHydrogens(*kekule);
    return RDKit::MolToSmiles(*kekule);
}

std::string molBlockOf(const Document& doc, bool forceV3000, bool kekulize)
{
    const std::unique_ptr<RDKit::RWMol> mol = documentToMolecule(doc, true);
    // A drawing RDKit refuses still gets its block.
    const bool sanitized = sanitizeAndAssignStereo(*mol, true);
    RDKit::reapplyMolBlockWedging(*mol);
    if (kekulize && sanitized) {
        try {
            return RDKit::MolToMolBlock(*mol, true, -1, true, forceV3000);
        } catch (...) {
            // Aromaticity that cannot be kekulised again is written as aromatic bonds.
        }
    }
    const std::string block = RDKit::MolToMolBlock(*mol, true, -1, false, forceV3000);
    if (!sanitized || molBlockReadsBack(block))
        return block;
    // Aromatic bonds (type 4) that a reader cannot kekulise again, as in rings with an N-H
    // (pyrrole, indole): read unsanitised, they would come back as single bonds. Write the
    // Kekulé form of such a drawing instead.
    try {
        return RDKit::MolToMolBlock(*mol, true, -1, true, forceV3000);
    } catch (...) {
        return block;
    }
}

std::string inchiOf(const Document& doc)
{
    if (doc.atoms.empty())
        return {};
    const std::unique_ptr<RDKit::RWMol> mol = sanitizedMolecule(doc, true);
    return mol ? molToInchi(*mol) : std::string();
}

std::string inchiKeyOf(const Document& doc)
{
    const std::string inchi = inchiOf(doc);
    return inchi.empty() ? std::string() : inchiToInchiKey(inchi);
}

std::optional<FormulaAndMasses> formulaAndMasses(const Document& doc)
{
    if (doc.atoms.empty())
        return std::nullopt;
    const std::unique_ptr<RDKit::RWMol> mol = sanitizedMolecule(doc, true);
    if (!mol)
        return std::nullopt;
    return FormulaAndMasses{RDKit::Descriptors::calcMolFormula(*mol, false, true),
                            RDKit::Descriptors::calcAMW(*mol, false),
                            RDKit::Descriptors::calcExactMW(*mol, false)};
}

} // namespace dravone
