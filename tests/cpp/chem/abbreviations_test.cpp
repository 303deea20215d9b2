/*
 * Holds an expected copy of the abbreviation table in kRows and checks the real one against it:
 * first the rows themselves, then each SMILES through RDKit alone, and last each label through
 * abbreviationAtom. The exact lookup and elementNumber are tested beside it, mostly with near
 * misses that must give nothing. A change to the table therefore needs the same change in kRows.
 */
#include "chem/abbreviations.h"

#include <GraphMol/PeriodicTable.h>
#include <GraphMol/RWMol.h>
#include <GraphMol/SmilesParse/SmilesParse.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace dravone;

namespace {

struct Row {
    const char* label;
    const char* smiles;
    const char* attachment; // element symbol of the first atom written in the SMILES
    // Formal charge of that first atom, not of the whole group: NO2 has 1 here although its
    // charges sum to zero.
    int charge;
};

// The abbreviation table as published, with the attachment atom of every row.
const std::vector<Row> kRows = {
    {"Me", "C", "C", 0},
    {"Et", "CC", "C", 0},
    {"iPr", "C(C)C", "C", 0},
    {"tBu", "C(C)(C)C", "C", 0},
    {"Ph", "c1ccccc1", "C", 0},
    {"OMe", "OC", "O", 0},
    {"NO2", "[N+](=O)[O-]", "N", 1},
    {"CF3", "C(F)(F)F", "C", 0},
    {"CN", "C#N", "C", 0},
    {"CO2Me", "C(=O)OC", "C", 0},
    {"CO2Et", "C(=O)OCC", "C", 0},
    {"CO2H", "C(=O)O", "C", 0},
    {"CHO", "C=O", "C", 0},
    {"CH2OH", "CO", "C", 0},
    {"Ac", "C(C)=O", "C", 0},
    {"OAc", "OC(C)=O", "O", 0},
    {"N3", "N=[N+]=[N-]", "N", 0},
    {"Boc", "C(=O)OC(C)(C)C", "C", 0},
    {"Cbz", "C(=O)OCc1ccccc1", "C", 0},
    {"Fmoc", "C(=O)OCC1c2ccccc2-c2ccccc21", "C", 0},
    {"Bn", "Cc1ccccc1", "C", 0},
    {"Bz", "C(=O)c1ccccc1", "C", 0},
    {"MgBr", "[Mg]Br", "Mg", 0},
    {"SO2Me", "S(=O)(=O)C", "S", 0},
    {"Ts", "S(=O)(=O)c1ccc(C)cc1", "S", 0},
    {"Ms", "S(=O)(=O)C", "S", 0},
    {"Tf", "S(=O)(=O)C(F)(F)F", "S", 0},
    {"OTf", "OS(=O)(=O)C(F)(F)F", "O", 0},
    {"OTs", "OS(=O)(=O)c1ccc(C)cc1", "O", 0},
    {"TMS", "[Si](C)(C)C", "Si", 0},
    {"TBS", "[Si](C)(C)C(C)(C)C", "Si", 0},
    {"OTBS", "O[Si](C)(C)C(C)(C)C", "O", 0},
    {"PMB", "Cc1ccc(OC)cc1", "C", 0},
    {"Bpin", "B1OC(C)(C)C(C)(C)O1", "B", 0},
    {"nBu", "CCCC", "C", 0},
    {"Pr", "CCC", "C", 0},
    {"Cy", "C1CCCCC1", "C", 0},
};

// Asks RDKit rather than elementNumber, so the expected value does not depend on the code under
// test.
int atomicNumber(const char* symbol)
{
    return RDKit::PeriodicTable::getTable()->getAtomicNumber(symbol);
}

} // namespace

TEST(AbbreviationTable, HoldsExactlyThePublishedRows)
{
    const std::vector<Abbreviation>& rows = AbbreviationTable::rows();
    // Fatal on a mismatch, because the loop below indexes both tables with one counter.
    ASSERT_EQ(rows.size(), kRows.size());
    std::set<QString> labels;
    for (size_t i = 0; i < kRows.size(); ++i) {
        // Compared by position, so the order of the rows counts as well as their content.
        EXPECT_EQ(rows[i].label, QString(kRows[i].label));
        EXPECT_EQ(rows[i].smiles, QString(kRows[i].smiles)) << kRows[i].label;
        labels.insert(rows[i].label);
    }
    EXPECT_EQ(labels.size(), rows.size()) << "keys must be unique";
}

// Checked with RDKit directly, independently of the drawing conversion.
TEST(AbbreviationTable, EverySmilesParsesWithTheAttachmentAtomFirst)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.label);
        std::unique_ptr<RDKit::RWMol> mol;
        // A bad SMILES can show up as an exception or as a null molecule, so both are checked
        // before the atoms are read.
        ASSERT_NO_THROW(mol.reset(RDKit::SmilesToMol(row.smiles)));
        ASSERT_TRUE(mol);
        ASSERT_GE(mol->getNumAtoms(), 1u);
        // RDKit numbers atoms in the order they are written, so index 0 is the attachment atom.
        const RDKit::Atom* first = mol->getAtomWithIdx(0);
        EXPECT_EQ(first->getSymbol(), row.attachment);
        EXPECT_EQ(first->getFormalCharge(), row.charge);
    }
}

TEST(AbbreviationTable, LookupIsExactCaseSensitiveAndUntrimmed)
{
    EXPECT_EQ(AbbreviationTable::smiles("Ph"), QString("c1ccccc1"));
    // Labels are unique but their SMILES need not be: these two name the same group.
    EXPECT_EQ(AbbreviationTable::smiles("SO2Me"), AbbreviationTable::smiles("Ms"));
    // "C" and "CO" are valid SMILES and still miss, since only labels are looked up.
    for (const char* miss : {"ph", "PH", " OMe", "OMe ", "", "C", "CO", "Xx"})
        EXPECT_FALSE(AbbreviationTable::smiles(miss).has_value()) << '"' << miss << '"';
}

TEST(ElementNumber, FollowsRdkitAndRefusesUnknownSymbols)
{
    // "Ac", "Pr" and "Ts" are also abbreviation labels, yet here they must give the elements 89,
    // 59 and 117. A result of 0 means refused.
    const std::vector<std::pair<const char*, int>> cases = {
    {"C", 6}, {"H", 1}, {"N", 7}, {"Cl", 17}, {"Br", 35}, {"Mg", 12}, {"Si", 14},
    {"Ac", 89}, {"Pr", 59}, {"Ts", 117}, {"Og", 118},
        // refused: wrong case, not a symbol, extra text, empty
    {"cl", 0}, {"CL", 0}, {"Xx", 0}, {"NH2", 0}, {"C ", 0}, {"", 0}, {"[Na+]", 0},
    };
    for (const auto& [symbol, z] : cases)
        EXPECT_EQ(elementNumber(symbol), z) << '"' << symbol << '"';
}

// Every row converts through the drawing conversion and yields its attachment atom.
TEST(AbbreviationAtom, EveryRowYieldsItsAttachmentAtom)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.label);
        const std::optional<Atom> atom = abbreviationAtom(row.label);
        // Fatal when empty, as the lines below dereference it.
        ASSERT_TRUE(atom.has_value());
        EXPECT_EQ(atom->z, atomicNumber(row.attachment));
        EXPECT_EQ(atom->charge, row.charge);
        // The atom stands for its element alone and must not carry the abbreviation along as its
        // label.
        EXPECT_TRUE(atom->label.isEmpty());
    }
}

TEST(AbbreviationAtom, NothingForTextsThatAreNoKey)
{
    // Covers wrong case, a leading space, valid SMILES that are no label, and the empty text.
    for (const char* text : {"ph", " OMe", "CO", "C", "", "Xx"})
        EXPECT_FALSE(abbreviationAtom(text).has_value()) << '"' << text << '"';
}
