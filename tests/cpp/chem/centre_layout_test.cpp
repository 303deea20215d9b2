/*
 * Checks the layout around a coordination centre from two sides: crowded complexes must come out
 * clear through documentFromSmiles, and molecules outside its reach must be refused by
 * layOutAroundCentre without being changed. clearBy judges what a single engine draws, which shows
 * that the crowded cases really need the special layout.
 */
#include "chem/centre_layout.h"
#include "chem/identifiers.h"
#include "chem/molecule_to_document.h"
#include "chem/two_layouts.h"

#include <GraphMol/GraphMol.h>
#include <GraphMol/SmilesParse/SmilesParse.h>
#include <GraphMol/SmilesParse/SmilesWrite.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace dravone;

namespace {

// The caller owns the molecule, which is null when the SMILES cannot be parsed.
std::unique_ptr<RDKit::RWMol> molecule(const std::string& smiles)
{
    return std::unique_ptr<RDKit::RWMol>(RDKit::SmilesToMol(smiles));
}

// Whether the engine's layout is clear: no layout fault, no two atoms under half a bond apart.
bool clearBy(const std::string& smiles, LayoutEngine engine)
{
    // Needs a SMILES that parses and has at least one bond, since the mean below divides by the
    // number of bonds.
    auto mol = molecule(smiles);
    layOutWith(*mol, engine);
    const Document doc = moleculeToDocument(*mol, 0.0, true);
    double bonds = 0.0;
    for (const Bond& bond : doc.bonds)
        bonds += std::hypot(doc.atoms[bond.a].x - doc.atoms[bond.b].x, doc.atoms[bond.a].y - doc.atoms[bond.b].y);
    // Half the mean bond length of this very drawing, so the test does not depend on scale: with a
    // mean of 1.5, two atoms 0.7 apart fail.
    const double half = 0.5 * bonds / double(doc.bonds.size());
    for (std::size_t i = 0; i < doc.atoms.size(); ++i)
        for (std::size_t j = i + 1; j < doc.atoms.size(); ++j)
            if (std::hypot(doc.atoms[i].x - doc.atoms[j].x, doc.atoms[i].y - doc.atoms[j].y) < half)
                return false;
    return documentLayoutFaults(doc) == 0;
}

} // namespace

// Octahedral complexes that RDKit and CoordGen both draw with atoms on top of or against each
// other: the layout around the centre draws them clear, every bond of one length, the compound
// the same.
TEST(CentreLayout, CrowdedCoordinationCentresAreLaidOutClear)
{
    struct Case {
        const char* name;
        std::string smiles;
    } cases[] = {
        {"tris(ethylenediamine)nickel", "C1CN[Ni]23(N1)(NCCN2)NCCN3"},
        {"tris(oxalato)iron", "O=C1O[Fe]23(OC1=O)(OC(=O)C(=O)O2)OC(=O)C(=O)O3"},
        {"tris(acetylacetonato)cobalt", "CC1=[O+][Co]23([O+]=C(C)C1)([O+]=C(C)CC(=[O+]2)C)[O+]=C(C)CC(=[O+]3)C"},
        {"two chelates, two thiocyanates and a salt", "SC#N.S=C=[NH+][Co+3]12(NCCN1)(NCCN2)[NH+]=C=S"},
        {"ligands with a cis and a trans double bond", "C/C=C\\[NH2+][Co+3]12(NCCN1)(NCCN2)[NH2+]/C=C/C"},
    };
    for (const Case& c : cases) {
        // Both engines must fail on each case, otherwise a clear result below would prove nothing
        // about the centre layout. An engine that learns to draw one of them makes that case fail
        // here.
        EXPECT_FALSE(clearBy(c.smiles, LayoutEngine::RDKit)) << c.name;
        EXPECT_FALSE(clearBy(c.smiles, LayoutEngine::CoordGen)) << c.name;
        const std::optional<Document> doc = documentFromSmiles(c.smiles);
        ASSERT_TRUE(doc) << c.name;
        EXPECT_EQ(documentLayoutFaults(*doc), 0u) << c.name;
        // Start values beyond any real length, so the first bond sets both.
        double shortest = 1e300, longest = 0.0;
        for (const Bond& bond : doc->bonds) {
            const double length = std::hypot(doc->atoms[bond.a].x - doc->atoms[bond.b].x,
                                             doc->atoms[bond.a].y - doc->atoms[bond.b].y);
            shortest = std::min(shortest, length);
            longest = std::max(longest, length);
        }
        // Allows a spread of under 2 percent: 1.50 and 1.52 pass, 1.50 and 1.54 do not.
        EXPECT_LT(longest / shortest, 1.02) << c.name;
        // Canonical SMILES do not depend on atom order, so equal texts mean that the drawing kept
        // the compound, including the double bond geometry of the last case.
        EXPECT_EQ(smilesOf(*doc), RDKit::MolToSmiles(*molecule(c.smiles))) << c.name;
    }
}

// What the layout around a centre leaves to the others, the molecule untouched.
TEST(CentreLayout, RefusesWhatItCannotDraw)
{
    struct Case {
        const char* name;
        std::string smiles;
    } cases[] = {
        {"no atom of five bonds", "CC(C)(C)c1ccccc1"},
        {"a ligand bonded three times", "N1CCN2CCN[Co]12(Cl)(Cl)Cl"},
        {"a chelate with rings of its own (bipyridine)", "C1=CC=[N+]2C(=C1)C1=CC=CC=[N+]1[Fe]2(Cl)(Cl)(Cl)Cl"},
        {"a chelate with a trans double bond", "C/C=C/C1=CC(C)=[O+][Co](O1)(Cl)(Cl)(Cl)Cl"},
    };
    for (const Case& c : cases) {
        auto mol = molecule(c.smiles);
        ASSERT_TRUE(mol) << c.name;
        EXPECT_FALSE(layOutAroundCentre(*mol)) << c.name;
        // A refusal must leave no half-made conformer behind for the layout that is tried next.
        EXPECT_EQ(mol->getNumConformers(), 0u) << c.name;
    }
    // The accepted counterpart: a ligand bonded twice, with no further rings and no double bond,
    // gets exactly one conformer.
    auto chelate = molecule("C1CN[Co](N1)(Cl)(Cl)(Cl)Cl");
    EXPECT_TRUE(layOutAroundCentre(*chelate));
    EXPECT_EQ(chelate->getNumConformers(), 1u);
}
