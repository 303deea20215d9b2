// The look at a SMILES text bounds what RDKit reads from it, so that a SMILES it clears is read
// once without being measured first, and every SMILES that reaches a limit is still refused.
#include "chem/kekule_guard.h"
#include "chem/molecule_to_document.h"
#include "chem/smiles_look.h"

#include <GraphMol/RWMol.h>
#include <GraphMol/SmilesParse/SmilesParse.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace dravone;

TEST(SmilesLook, BoundsAreNeverBelowWhatRdkitReads)
{
    const char* cases[] = {
        "CCO",
        "[13CH3]Cl.Br",
        "[H]C([H])([H])[H]",
        "[#0]C[#6]",
        "[2*]c1ccc[se]1",
        "*C#N",
        "C1CC%12CC1%12",
        "c1ccccc1[N+](=O)[O-] aspirin-like name with letters",
        "[*H]1**[*H]c*1",
    };
    RDKit::SmilesParserParams raw;
    raw.sanitize = false;
    raw.removeHs = false;
    for (const char* smiles : cases) {
        const std::unique_ptr<RDKit::RWMol> mol(RDKit::SmilesToMol(smiles, raw));
        ASSERT_TRUE(mol) << smiles;
        std::int64_t dummies = 0;
        for (const RDKit::Atom* atom : mol->atoms())
            dummies += atom->getAtomicNum() == 0;
        const SmilesLook look = lookAtSmiles(smiles);
        EXPECT_GE(look.atoms, std::int64_t(mol->getNumAtoms())) << smiles;
        EXPECT_GE(look.possibleDummies, dummies) << smiles;
        EXPECT_FALSE(look.extensions) << smiles;
    }
    // A triple bond is no atom number: only '#' inside brackets may make a dummy.
    EXPECT_EQ(lookAtSmiles("C#CC#CC#CC#CC#CC#CC#CC#CC#CC#CC#CC#C").possibleDummies, 0);
}

TEST(SmilesLook, OnlySmilesFarFromEveryLimitSkipTheMeasuring)
{
    std::string queryRing = "c1ccccccccccc1 |$Q_e";
    for (int i = 1; i < 12; ++i)
        queryRing += ";Q_e";
    queryRing += "$|";
    struct Case {
        const char* name;
        std::string smiles;
        bool certain;
        std::string reason; // empty when read
    };
    const Case cases[] = {
        {"a chain of 1,260 carbons: within, whatever its shape", std::string(1260, 'C'), true, ""},
        {"a chain of 1,261 carbons is measured, and refused", std::string(1261, 'C'), false,
         "structure too long to perceive: atoms x (longest chain)^2 is 2,001,963,600, at most 2,000,000,000"},
        {"ten stars in an aromatic ring", "*1****c*****1", true, ""},
        {"eleven stars in an aromatic ring are measured, and refused", "*1*****c*****1", false,
         kekulisationRefusal()},
        {"CXSMILES labels that turn ring carbons into query atoms", queryRing, false, kekulisationRefusal()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(certainlyWithinLimits(lookAtSmiles(c.smiles)), c.certain) << c.name;
        const ReadResult<Document> result = readSmiles(c.smiles);
        EXPECT_EQ(result.reason, c.reason) << c.name;
    }
}
