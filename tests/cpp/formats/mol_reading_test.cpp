// MOL blocks as other programs write them: labels in the atom-symbol field, R-group
// definitions, S-groups, coordinates that need a layout; and what the writers give back.
#include "chem/identifiers.h"
#include "formats/mol_reading.h"
#include "formats/mol_writing.h"
#include "formats/rxn.h"
#include "model/invariants.h"

#include <QFile>
#include <QPointF>
#include <gtest/gtest.h>

#include <algorithm>

#include "../test_paths.h"

using namespace dravone;

namespace {

const QString kShared = test::sharedData();

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

struct AtomLine {
    double x, y, z;
    const char* symbol;
};

// A V2000 block of the atoms, single bonds between the given 1-based pairs, then `extra`
// lines before "M  END".
QString v2000(const std::vector<AtomLine>& atoms, const std::vector<std::pair<int, int>>& bonds,
              const QString& extra = {})
{
    QString text = QStringLiteral("title\n  test\n\n%1%2  0  0  0  0  0  0  0  0999 V2000\n")
                       .arg(atoms.size(), 3)
                       .arg(bonds.size(), 3);
    for (const AtomLine& atom : atoms)
        text += QStringLiteral("%1%2%3 %4 0  0  0  0  0  0  0  0  0  0  0  0\n")
                    .arg(atom.x, 10, 'f', 4)
                    .arg(atom.y, 10, 'f', 4)
                    .arg(atom.z, 10, 'f', 4)
                    .arg(QString(atom.symbol).leftJustified(3));
    for (const auto& [a, b] : bonds)
        text += QStringLiteral("%1%2  1  0\n").arg(a, 3).arg(b, 3);
    return text + extra + "M  END\n";
}

// Propane with a label on its middle carbon's neighbour: C-C(-X)-C.
const std::vector<AtomLine> kPropaneAnd = {
    {0, 0, 0, "C"}, {1.3, 0.75, 0, "C"}, {2.6, 0, 0, "C"}, {1.3, 2.25, 0, "C"}};
const std::vector<std::pair<int, int>> kPropaneBonds = {{1, 2}, {2, 3}, {2, 4}};

std::size_t labelled(const Document& doc, const QString& label)
{
    return std::count_if(doc.atoms.begin(), doc.atoms.end(), [&](const Atom& a) { return a.label == label; });
}

} // namespace

TEST(ReadMolFile, SymbolsThatAreNoElementBecomeLabels)
{
    struct Case {
        const char* name;
        QString text;
        int atom;
        QString label;
    };
    const Case cases[] = {
        {"V2000 residue", v2000({{0, 0, 0, "C"}, {1.5, 0, 0, "Asn"}}, {{1, 2}}), 1, "Asn"},
        {"V2000 abbreviation", v2000({{0, 0, 0, "NO2"}, {1.5, 0, 0, "C"}}, {{1, 2}}), 0, "NO2"},
        {"V3000 type", "\n  test\n\n  0  0  0     0  0            999 V3000\nM  V30 BEGIN CTAB\n"
                       "M  V30 COUNTS 2 1 0 0 0\nM  V30 BEGIN ATOM\nM  V30 1 C 0 0 0 0\n"
                       "M  V30 2 SDF 1.5 0 0 0 CHG=1\nM  V30 END ATOM\nM  V30 BEGIN BOND\n"
                       "M  V30 1 1 1 2\nM  V30 END BOND\nM  V30 END CTAB\nM  END\n",
         1, "SDF"},
        {"V3000 type after a tab", "\n  test\n\n  0  0  0     0  0            999 V3000\nM  V30 BEGIN CTAB\n"
                                   "M  V30 COUNTS 2 1 0 0 0\nM  V30 BEGIN ATOM\nM  V30 1 C 0 0 0 0\n"
                                   "M  V30 2\tMe 1.5 0 0 0\nM  V30 END ATOM\nM  V30 BEGIN BOND\n"
                                   "M  V30 1 1 1 2\nM  V30 END BOND\nM  V30 END CTAB\nM  END\n",
         1, "Me"},
        // The second label sits after the first was replaced, on a line of its own.
        {"V2000 labels on two lines", v2000({{0, 0, 0, "Et"}, {1.5, 0, 0, "Asn"}}, {{1, 2}}), 1, "Asn"},
        // A block beyond ASCII goes to RDKit in UTF-8, and its alias comes back whole.
        {"alias beyond ASCII", v2000({{0, 0, 0, "C"}, {1.5, 0, 0, "R"}}, {{1, 2}}, QStringLiteral("A    2\nCaf\u00e9\n")),
         1, QStringLiteral("Caf\u00e9")},
    };
    for (const Case& c : cases) {
        const MolReading reading = readMolFile(c.text);
        ASSERT_TRUE(reading.document) << c.name << ": " << reading.error.toStdString();
        EXPECT_EQ(reading.document->atoms.size(), 2u) << c.name;
        EXPECT_EQ(reading.document->atoms[c.atom].z, 0) << c.name;
        EXPECT_EQ(reading.document->atoms[c.atom].label, c.label) << c.name;
        EXPECT_EQ(reading.document->bonds.size(), 1u) << c.name;
    }
    EXPECT_TRUE(isReadableAtomSymbol("Cl"));
    EXPECT_TRUE(isReadableAtomSymbol("R#"));
    EXPECT_TRUE(isReadableAtomSymbol("R12"));
    EXPECT_FALSE(isReadableAtomSymbol("Me"));
    EXPECT_FALSE(isReadableAtomSymbol("cl"));
}

TEST(ReadMolFile, CoordinatesThatCannotBeDrawnAreLaidOut)
{
    struct Case {
        const char* name;
        std::vector<AtomLine> atoms;
        bool laidOut;
    };
    // The 2D file bends its chain at a right angle, which no layout draws.
    const Case cases[] = {
        {"all zero", {{0, 0, 0, "C"}, {0, 0, 0, "C"}, {0, 0, 0, "O"}}, true},
        {"3D", {{0, 0, 0, "C"}, {1.2, 0.3, 0.8, "C"}, {2.0, -0.5, 1.4, "O"}}, true},
        {"2D", {{0, 0, 0, "C"}, {1.5, 0, 0, "C"}, {1.5, 1.5, 0, "O"}}, false},
    };
    for (const Case& c : cases) {
        const MolReading reading = readMolFile(v2000(c.atoms, {{1, 2}, {2, 3}}));
        ASSERT_TRUE(reading.document) << c.name;
        const Document& doc = *reading.document;
        // Every atom of a MOL file is marked: its crosses are never Fischer projections.
        for (const Atom& atom : doc.atoms)
            EXPECT_TRUE(atom.laidOut) << c.name;
        const QPointF first(doc.atoms[0].x - doc.atoms[1].x, doc.atoms[0].y - doc.atoms[1].y);
        const QPointF second(doc.atoms[2].x - doc.atoms[1].x, doc.atoms[2].y - doc.atoms[1].y);
        const bool rightAngle = std::abs(QPointF::dotProduct(first, second)) < 1e-6;
        EXPECT_EQ(rightAngle, !c.laidOut) << c.name;
        // Bonds of the drawing's length, atoms apart.
        for (const Bond& bond : doc.bonds) {
            const double length = std::hypot(doc.atoms[bond.a].x - doc.atoms[bond.b].x,
                                             doc.atoms[bond.a].y - doc.atoms[bond.b].y);
            EXPECT_NEAR(length, kBondLength, 0.5) << c.name;
        }
    }
}

TEST(ReadMolFile, AllZeroFileWithAliasesIsLaidOutWithItsLabels)
{
    const MolReading reading = readMolFile(readText(kShared + "/mol/openbabel_alias.mol"));
    ASSERT_TRUE(reading.document);
    const Document& doc = *reading.document;
    ASSERT_EQ(doc.atoms.size(), 8u);
    EXPECT_EQ(labelled(doc, "NO2"), 1u);
    EXPECT_EQ(labelled(doc, "COOH"), 1u);
    double spread = 0;
    for (const Atom& atom : doc.atoms)
        spread = std::max(spread, std::hypot(atom.x - doc.atoms[0].x, atom.y - doc.atoms[0].y));
    EXPECT_GT(spread, 2.5 * kBondLength);
    EXPECT_NE(smilesOf(doc).find("[N+](=O)[O-]"), std::string::npos); // "NO2" expands
}

TEST(ReadMolFile, SubstanceGroupsOfAFixture)
{
    // A repeat unit on atoms 2 and 3, a data group on atom 1, a generic bracket on atom 4, and
    // a superatom "Et" on atoms 3 and 4 (ethyl on the middle carbon).
    const QString groups = "M  STY  3   1 SRU   2 DAT   3 GEN\n"
                           "M  SAL   1  2   2   3\nM  SMT   1 m\n"
                           "M  SAL   2  1   1\nM  SDT   2 purity\nM  SED   2 98%\n"
                           "M  SAL   3  1   4\n";
    const MolReading reading = readMolFile(v2000(kPropaneAnd, kPropaneBonds, groups));
    ASSERT_TRUE(reading.document) << reading.error.toStdString();
    const Document& doc = *reading.document;
    ASSERT_EQ(doc.brackets.size(), 2u);
    EXPECT_EQ(doc.brackets[0], (Bracket{{1, 2}, true, "m"}));
    EXPECT_EQ(doc.brackets[1], (Bracket{{3}, true, ""}));
    ASSERT_EQ(doc.texts.size(), 1u);
    EXPECT_EQ(doc.texts[0].text, "98%");
    EXPECT_GT(doc.texts[0].y, doc.atoms[0].y);

    const QString superatom = "M  STY  1   1 SUP\nM  SAL   1  2   4   5\nM  SMT   1 Et\n";
    std::vector<AtomLine> butane = kPropaneAnd;
    butane.push_back({1.3, 3.75, 0, "C"});
    const MolReading folded = readMolFile(v2000(butane, {{1, 2}, {2, 3}, {2, 4}, {4, 5}}, superatom));
    ASSERT_TRUE(folded.document);
    ASSERT_EQ(folded.document->atoms.size(), 4u);
    EXPECT_EQ(folded.document->atoms[3].label, "Et");
    EXPECT_EQ(smilesOf(*folded.document), "CCC(C)C");

    // A label that does not give back its atoms leaves them drawn.
    const QString wrong = "M  STY  1   1 SUP\nM  SAL   1  2   4   5\nM  SMT   1 OMe\n";
    const MolReading kept = readMolFile(v2000(butane, {{1, 2}, {2, 3}, {2, 4}, {4, 5}}, wrong));
    ASSERT_TRUE(kept.document);
    EXPECT_EQ(kept.document->atoms.size(), 5u);
    EXPECT_EQ(labelled(*kept.document, "OMe"), 0u);
}

TEST(ReadMolFile, RealFilesRdkitRefuses)
{
    // Atoms, labelled atoms, brackets and text notes of the drawing.
    struct Case {
        const char* name;
        std::size_t atoms, labels, brackets, texts;
    };
    const Case cases[] = {
        // Two "SDF" atoms and three R# atoms; the "PhN" superatom stays drawn, since no group
        // of that name gives its atoms back.
        {"indigo_all_features_mol.mol", 422, 5, 9, 1},
        // "Asn" and "Asp" residues in the symbol field, and a "Q" query atom.
        {"indigo_ind-295-biggy1v2000.mol", 89, 3, 0, 0},
        // The core with R1 and R2, then each definition after an "Rn =" note.
        {"indigo_rgroup_all.mol", 0, 2, 0, 2},
    };
    for (const Case& c : cases) {
        const MolReading reading = readMolFile(readText(kShared + "/mol/" + c.name));
        ASSERT_TRUE(reading.document) << c.name << ": " << reading.error.toStdString();
        const Document& doc = *reading.document;
        std::size_t labels = 0;
        for (const Atom& atom : doc.atoms)
            labels += !atom.label.isEmpty();
        if (c.atoms)
            EXPECT_EQ(doc.atoms.size(), c.atoms) << c.name;
        EXPECT_EQ(labels, c.labels) << c.name;
        EXPECT_EQ(doc.brackets.size(), c.brackets) << c.name;
        EXPECT_EQ(doc.texts.size(), c.texts) << c.name;
        EXPECT_EQ(invariantViolation(doc), QString()) << c.name;
    }
}

TEST(MolFileOf, LabelsBracketsAndAliasesReadBackEqual)
{
    Document doc = *readMolFile(v2000(kPropaneAnd, kPropaneBonds)).document;
    doc.atoms[3].label = "CO2Et"; // an abbreviation: a superatom
    doc.atoms[0].z = 0;
    doc.atoms[0].label = "Pep"; // a free label: an alias
    doc.brackets.push_back(Bracket{{1, 2}, true, "n"});
    const std::string block = molFileOf(doc);
    EXPECT_NE(block.find("M  STY  2   1 SUP   2 SRU"), std::string::npos) << block;
    EXPECT_NE(block.find("A    1\nPep"), std::string::npos) << block;
    const MolReading back = readMolFile(QString::fromStdString(block));
    ASSERT_TRUE(back.document) << back.error.toStdString();
    ASSERT_EQ(back.document->atoms.size(), doc.atoms.size()) << block;
    for (std::size_t i = 0; i < doc.atoms.size(); ++i) {
        EXPECT_EQ(back.document->atoms[i].label, doc.atoms[i].label) << i;
        EXPECT_NEAR(back.document->atoms[i].x, doc.atoms[i].x, 1e-3) << i;
    }
    EXPECT_EQ(back.document->brackets, doc.brackets);
    EXPECT_EQ(smilesOf(*back.document), smilesOf(doc));
}

// Above 999 atoms a MOL file is V3000: its abbreviations, free labels and brackets go in an
// SGROUP block, with long atom lists continued over lines and labels quoted where they need it.
TEST(MolFileOf, GroupsOfALargeDrawingReadBackEqual)
{
    Document doc = *readMolFile(v2000(kPropaneAnd, kPropaneBonds)).document;
    doc.atoms[3].label = "CO2Et";
    doc.atoms[0].z = 0;
    doc.atoms[0].label = "Pep"; // a free label: an alias in V2000, a group of one atom here
    for (int i = 0; i < 1000; ++i) { // a chain of 1,000 carbons beside the propane
        Atom carbon = doc.atoms[1];
        carbon.label.clear();
        carbon.x = 100.0 + 12.0 * i;
        carbon.y = (i % 2) * 7.0;
        doc.atoms.push_back(carbon);
        if (i > 0)
            doc.bonds.push_back(Bond{int(doc.atoms.size()) - 2, int(doc.atoms.size()) - 1});
    }
    std::vector<std::int32_t> repeat;
    for (std::int32_t i = 10; i < 60; ++i)
        repeat.push_back(std::int32_t(kPropaneAnd.size()) + i);
    doc.brackets.push_back(Bracket{repeat, true, "n"});
    doc.brackets.push_back(Bracket{{1, 2}, true, "say \"x\" twice"});
    const std::string block = molFileOf(doc);
    ASSERT_NE(block.find("V3000"), std::string::npos);
    EXPECT_NE(block.find("M  V30 BEGIN SGROUP"), std::string::npos) << block.substr(block.size() - 800);
    std::size_t widest = 0;
    for (std::size_t start = 0, end; start < block.size(); start = end + 1) {
        end = block.find('\n', start);
        widest = std::max(widest, end - start);
    }
    EXPECT_LE(widest, 80u);
    const MolReading back = readMolFile(QString::fromStdString(block));
    ASSERT_TRUE(back.document) << back.error.toStdString();
    ASSERT_EQ(back.document->atoms.size(), doc.atoms.size());
    EXPECT_EQ(back.document->atoms[3].label, "CO2Et");
    EXPECT_EQ(back.document->atoms[0].label, "Pep");
    EXPECT_EQ(back.document->atoms[0].z, 0);
    EXPECT_EQ(back.document->brackets, doc.brackets);
    EXPECT_EQ(smilesOf(*back.document), smilesOf(doc));
}

TEST(SdFileOf, OneRecordPerStructure)
{
    Document doc = *readMolFile(v2000(kPropaneAnd, kPropaneBonds)).document;
    Document second = doc;
    second.atoms[1].z = 7;
    second.brackets.push_back(Bracket{{0}, true, "n"});
    const std::size_t first = doc.atoms.size();
    for (const Atom& atom : second.atoms)
        doc.atoms.push_back(atom);
    for (Bond bond : second.bonds) {
        bond.a += first;
        bond.b += first;
        doc.bonds.push_back(bond);
    }
    doc.brackets.push_back(Bracket{{std::int32_t(first)}, true, "n"});
    const std::vector<Document> parts = structuresOf(doc);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1].atoms[1].z, 7);
    EXPECT_EQ(parts[1].brackets, (std::vector<Bracket>{{{0}, true, "n"}}));
    const QByteArray sd = sdFileOf(doc);
    EXPECT_EQ(sd.count("$$$$\n"), 2);
}

TEST(SdFileOf, ABracketAroundTwoStructuresKeepsThemInOneRecord)
{
    // Two propanes, one bracket around an atom of each (as around a salt's two ions).
    Document doc = *readMolFile(v2000(kPropaneAnd, kPropaneBonds)).document;
    const std::int32_t first = std::int32_t(doc.atoms.size());
    const Document single = doc;
    for (Atom atom : single.atoms) {
        atom.x += 100.0;
        doc.atoms.push_back(atom);
    }
    for (Bond bond : single.bonds) {
        bond.a += first;
        bond.b += first;
        doc.bonds.push_back(bond);
    }
    doc.brackets.push_back(Bracket{{1, first + 1}, false, "2"});
    const std::vector<Document> parts = structuresOf(doc);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].brackets, doc.brackets);
    const QByteArray sd = sdFileOf(doc);
    EXPECT_EQ(sd.count("$$$$\n"), 1);
    const MolReading back = readMolFile(QString::fromUtf8(sd));
    ASSERT_TRUE(back.document);
    EXPECT_EQ(back.document->brackets, doc.brackets);
}

TEST(RxnFileOf, AReadReactionWritesBackItsComponents)
{
    const auto doc = documentFromRxn(readText(kShared + "/rxn/rdkit_v3k_with_agents.rxn"));
    ASSERT_TRUE(doc);
    const std::optional<QByteArray> rxn = rxnFileOf(*doc);
    ASSERT_TRUE(rxn);
    const auto split = splitRxn(QString::fromUtf8(*rxn));
    ASSERT_TRUE(split);
    EXPECT_EQ(split->reactants.size(), 2u);
    EXPECT_EQ(split->agents.size(), 3u);
    EXPECT_EQ(split->products.size(), 1u);
    const auto back = documentFromRxn(QString::fromUtf8(*rxn));
    ASSERT_TRUE(back);
    EXPECT_EQ(smilesOf(*back), smilesOf(*doc));
    EXPECT_FALSE(rxnFileOf(*readMolFile(v2000(kPropaneAnd, kPropaneBonds)).document));
}
