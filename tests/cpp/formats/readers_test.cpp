// The file readers on small fixtures and on real files written by other programs.
#include "chem/document_to_molecule.h"
#include "chem/molecule_to_document.h"
#include "formats/arrangement.h"
#include "formats/cdxml.h"
#include "formats/records.h"
#include "formats/rxn.h"
#include "model/graph.h"
#include "model/invariants.h"

#include <GraphMol/FileParsers/CDXMLParser.h>
#include <GraphMol/FileParsers/FileParsers.h>
#include <GraphMol/SmilesParse/SmilesParse.h>
#include <GraphMol/SmilesParse/SmilesWrite.h>
#include <GraphMol/MolOps.h>
#include <GraphMol/PeriodicTable.h>
#include <GraphMol/RWMol.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

#include "../scratch_dir.h"
#include "../test_paths.h"

using namespace dravone;

namespace {

const QString kShared = test::sharedData();

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives empty bytes, just like an empty file, so a missing
    // fixture only shows up later, when the reader under test is asked for a result.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A V2000 MOL block of a chain of `count` atoms of `element` along x, 1.5 units apart.
std::string chainBlock(int count, const char* element = "C", const char* title = "chain")
{
    // A V2000 block needs exactly three header lines before the counts line: the title, the
    // program line and an empty comment line.
    std::string block = std::string(title) + "\n  test\n\n";
    char line[128];
    // The counts are fixed three-column fields, so count must lie between 1 and 999. A single atom
    // gives a bond count of 0.
    std::snprintf(line, sizeof line, "%3d%3d  0  0  0  0  0  0  0  0999 V2000\n", count, count - 1);
    block += line;
    for (int i = 0; i < count; ++i) {
        // Each atom also rises by 0.5, so neighbours are about 1.58 units apart. The columns are
        // fixed too: three coordinates of ten characters, a space, then the symbol padded to
        // three.
        std::snprintf(line, sizeof line,
                      "%10.4f%10.4f%10.4f %-3s 0  0  0  0  0  0  0  0  0  0  0  0\n", 1.5 * i,
                      0.5 * i, 0.0, element);
        block += line;
    }
    // Bond lines use 1-based atom numbers, so the loop starts at 1 and writes 1-2, 2-3 and so on.
    // With one atom it writes nothing, matching the bond count of 0.
    for (int i = 1; i < count; ++i) {
        std::snprintf(line, sizeof line, "%3d%3d  1  0\n", i, i + 1);
        block += line;
    }
    return block + "M  END\n";
}

// The CIP label of every atom of a drawing, read back through a MOL block of its positions
// (y flipped up) and wedges: an independent check of the stereo a drawing shows.
std::vector<std::string> cipCodes(const Document& doc)
{
    std::string block = "\n  test\n\n";
    char line[128];
    std::snprintf(line, sizeof line, "%3zu%3zu  0  0  0  0  0  0  0  0999 V2000\n",
                  doc.atoms.size(), doc.bonds.size());
    block += line;
    for (const Atom& atom : doc.atoms) {
        // Dividing both axes by the same number leaves the stereo as it is, but the sign of y
        // matters: the drawing's y runs down and a MOL file's runs up. Without the minus the
        // picture would be mirrored and an R centre would read as S.
        std::snprintf(line, sizeof line, "%10.4f%10.4f%10.4f %-3s 0  0  0  0  0  0  0  0  0  0  0  0\n",
                      atom.x / 9.6, -atom.y / 9.6, 0.0,
                      RDKit::PeriodicTable::getTable()->getElementSymbol(atom.z).c_str());
        block += line;
    }
    for (const Bond& bond : doc.bonds) {
        const int stereo = bond.stereo == BondStereo::Wedge ? 1 : bond.stereo == BondStereo::Hash ? 6 : 0;
        std::snprintf(line, sizeof line, "%3d%3d%3d%3d\n", bond.a + 1, bond.b + 1, bond.order, stereo);
        block += line;
    }
    // The parser hands over a raw pointer, which the unique_ptr then owns. By default it also
    // removes explicit hydrogens, so the codes line up with the atoms of the drawing only when it
    // has no hydrogen atoms of its own.
    std::unique_ptr<RDKit::RWMol> mol(RDKit::MolBlockToMol(block + "M  END\n"));
    // The two flags clear any earlier stereo marks and force a fresh assignment, so the codes come
    // from this call and not from a cached result of the parser.
    RDKit::MolOps::assignStereochemistry(*mol, true, true);
    std::vector<std::string> codes;
    for (const RDKit::Atom* atom : mol->atoms()) {
        std::string code;
        // An atom that is not a stereocentre has no such property, and its code stays empty. It is
        // still added, which keeps the index of a code equal to the index of its atom.
        atom->getPropIfPresent(RDKit::common_properties::_CIPCode, code);
        codes.push_back(code);
    }
    return codes;
}

using Files = ScratchDir;

} // namespace

TEST_F(Files, SdRecordsInFileOrderWithRefusedRecordsAbsent)
{
    // Ninety characters cover the 14 of the header, the 40 of the counts line and 36 of the first
    // atom line. The record thus promises four atoms and three bonds but ends within the first
    // atom.
    const std::string truncated = chainBlock(4).substr(0, 90);
    const QString path = write(
        "three.sdf", QByteArray::fromStdString(chainBlock(2) + "> <ID>\n1\n\n$$$$\n" + truncated +
                                               "\n$$$$\n" + chainBlock(3, "N") + "$$$$\n"));
    const auto records = readStructureRecords(path);
    ASSERT_EQ(records.size(), 3u);
    ASSERT_TRUE(records[0]);
    EXPECT_EQ(records[0]->atoms.size(), 2u);
    EXPECT_FALSE(records[1]);
    ASSERT_TRUE(records[2]);
    EXPECT_EQ(records[2]->atoms.size(), 3u);
    EXPECT_EQ(records[2]->atoms[0].z, 7);

    // The grid passes over the refused record: 2 + 3 atoms and 1 + 2 bonds remain.
    const auto grid = arrangeInGrid(records);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->atoms.size(), 5u);
    EXPECT_EQ(grid->bonds.size(), 3u);
}

// Records are read a batch at a time on every core; each still lands at its place in the file,
// refused ones included, across several batches.
TEST_F(Files, ManySdRecordsKeepTheirOrderAcrossBatches)
{
    std::string text;
    // Records 5, 22, 39 and so on up to 192 are garbage, twelve in all. The others cycle through
    // sizes of 1 to 9 atoms, so a record that lands a few places off has the wrong size.
    for (int k = 0; k < 200; ++k)
        text += k % 17 == 5 ? std::string("garbage\n$$$$\n") : chainBlock(1 + k % 9) + "$$$$\n";
    const auto records = readStructureRecords(write("many.sdf", QByteArray::fromStdString(text)));
    ASSERT_EQ(records.size(), 200u);
    for (int k = 0; k < 200; ++k) {
        // This must hold before the record is read below, and it also catches a refused record
        // that was dropped, since all later ones would move up.
        ASSERT_EQ(records[k].has_value(), k % 17 != 5) << "record " << k;
        if (records[k])
            EXPECT_EQ(records[k]->atoms.size(), static_cast<std::size_t>(1 + k % 9)) << "record " << k;
    }
}

TEST_F(Files, SingleSdRecordIsTheMolBlockLayoutUnmoved)
{
    const std::string block = chainBlock(3);
    // The extension is in capitals on purpose: the choice of reader must not depend on its case.
    const QString path = write("one.SDF", QByteArray::fromStdString(block + "$$$$\n"));
    const auto grid = arrangeInGrid(readStructureRecords(path));
    ASSERT_TRUE(grid);
    // Whole documents are compared, so a lone record must keep the exact positions that reading
    // its block alone gives, with no shift into a grid cell.
    EXPECT_EQ(*grid, *documentFromMolBlock(block));
}

TEST_F(Files, SmilesListReadsFirstTokensAndSkipsRefusedLines)
{
    // Five lines give three records. The comment line and the blank line take no place in the
    // result, while the line that is no SMILES keeps its place as an absent record.
    const QString path = write("list.smi", "# name list\nCCO ethanol\n\nnot_a_smiles x\nc1ccccc1 benzene\n");
    const auto records = readStructureRecords(path);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]->atoms.size(), 3u);
    EXPECT_FALSE(records[1]);
    EXPECT_EQ(records[2]->atoms.size(), 6u);

    // Ring bond 1 is opened and never closed, so the only line is refused. With no record left the
    // grid is absent, not an empty drawing.
    const QString onlyBad = write("bad.smi", "C1CC\n");
    EXPECT_FALSE(arrangeInGrid(readStructureRecords(onlyBad)));
}

TEST_F(Files, InchiListReadsEachLine)
{
    // The hydrogens stay implicit, so ethanol counts three atoms and benzene six. The middle line
    // has the right prefix but no valid content, and keeps its place as an absent record.
    const QString path = write("list.inchi", "InChI=1S/C2H6O/c1-2-3/h3H,2H2,1H3 ethanol\n"
                                             "InChI=1S/garbage\n"
                                             "InChI=1S/C6H6/c1-2-4-6-5-3-1/h1-6H\n");
    const auto records = readStructureRecords(path);
    ASSERT_EQ(records.size(), 3u);
    ASSERT_TRUE(records[0]);
    EXPECT_EQ(records[0]->atoms.size(), 3u);
    EXPECT_FALSE(records[1]);
    ASSERT_TRUE(records[2]);
    EXPECT_EQ(records[2]->atoms.size(), 6u);
}

TEST_F(Files, UnreadableRecordFilesGiveNoRecords)
{
    EXPECT_TRUE(readStructureRecords(dir_.filePath("missing.sdf")).empty());
    // A folder can carry the name of a record file; it exists but cannot be read as one.
    QDir(dir_.path()).mkdir("folder.sdf");
    EXPECT_TRUE(readStructureRecords(dir_.filePath("folder.sdf")).empty());
    EXPECT_TRUE(readStructureRecords(write("empty.sdf", "")).empty());
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    // Such a file may yield refused records, so only the absence of a grid is checked.
    const auto binary = readStructureRecords(write("binary.sdf", QByteArray("\x89PNG\r\n\x1a\n\0\0\xff", 11)));
    EXPECT_FALSE(arrangeInGrid(binary));
}

TEST(RealFiles, EgfrSdKeepsEveryRecord)
{
    // The file comes from the RDKit data installed on the system, not from the shared test data.
    // If it is not installed, the count below fails with 0 records.
    const auto records = readStructureRecords("/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf");
    ASSERT_EQ(records.size(), 365u);
    std::size_t atoms = 0;
    for (const auto& record : records) {
        ASSERT_TRUE(record);
        atoms += record->atoms.size();
    }
    const auto grid = arrangeInGrid(records);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->atoms.size(), atoms);
    EXPECT_EQ(invariantViolation(*grid), QString());
}

TEST(Rxn, ComponentsOfARealFileLaidOutInOrder)
{
    const QByteArray text = readFile(kShared + "/rxn/rdkit_AmideBond.rxn");
    const auto split = splitRxn(QString::fromUtf8(text));
    ASSERT_TRUE(split);
    const auto doc = documentFromRxn(QString::fromUtf8(text));
    ASSERT_TRUE(doc);
    std::vector<Document> parts;
    // Reactants come before products, so parts[0] and parts[1] are the reactants and parts[2] is
    // the product.
    for (const auto* role : {&split->reactants, &split->products})
        for (const QString& block : *role)
            parts.push_back(*documentFromMolBlock(block.toStdString()));
    ASSERT_EQ(parts.size(), 3u);
    // The empty middle list holds the agents. Equality of the whole documents covers the arrow and
    // the plus sign as well as the atoms.
    EXPECT_EQ(*doc, layoutReaction({{parts[0], parts[1]}, {}, {parts[2]}}));
}

TEST(Rxn, OneUnreadableBlockRefusesTheReaction)
{
    const std::string good = chainBlock(2);
    const std::string rxn = "$RXN\n\n  test\n\n  1  1\n$MOL\n" + good + "$MOL\nbroken\n";
    EXPECT_FALSE(documentFromRxn(QString::fromStdString(rxn)));
    // The same header with two good blocks must read; this shows that the refusal above comes from
    // the broken block and not from the handwritten header.
    const std::string fine = "$RXN\n\n  test\n\n  1  1\n$MOL\n" + good + "$MOL\n" + good;
    EXPECT_TRUE(documentFromRxn(QString::fromStdString(fine)));
}

TEST(Rxn, RealFilesKeepEveryComponent)
{
    // Components by role and atoms as RDKit's ReactionFromRxnFile reads them; the drawing has
    // one plus sign fewer than each side's components.
    struct Case {
        const char* name;
        std::size_t reactants, agents, products, atoms;
    };
    const Case cases[] = {
        {"indigo_3012_iupac_molecular_formula.rxn", 2, 0, 2, 28},
        {"indigo_Markush6.rxn", 2, 0, 1, 44},
        {"indigo_catalysts2000.rxn", 1, 2, 1, 22},
        {"indigo_disconnected.rxn", 2, 0, 1, 69},
        {"openbabel_rinchi_Tautomerization_01.rxn", 1, 0, 1, 26},
        {"rdkit_AmideBond.rxn", 2, 0, 1, 7},
        {"rdkit_v3k_with_agents.rxn", 2, 3, 1, 9},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(readFile(kShared + "/rxn/" + c.name));
        const auto split = splitRxn(text);
        ASSERT_TRUE(split) << c.name;
        EXPECT_EQ(split->reactants.size(), c.reactants) << c.name;
        EXPECT_EQ(split->agents.size(), c.agents) << c.name;
        EXPECT_EQ(split->products.size(), c.products) << c.name;
        const auto doc = documentFromRxn(text);
        ASSERT_TRUE(doc) << c.name;
        EXPECT_EQ(doc->atoms.size(), c.atoms) << c.name;
        // A side of n components has n - 1 plus signs, hence the 2 taken off for the two sides.
        // Agents add none: two reactants, three agents and one product give 2 + 1 - 2 = 1.
        EXPECT_EQ(doc->texts.size(), c.reactants + c.products - 2) << c.name;
        EXPECT_EQ(invariantViolation(*doc), QString()) << c.name;
        ASSERT_EQ(doc->arrows.size(), 1u) << c.name;
    }
}

TEST(Cdxml, FixtureWithMoleculeArrowAndCaption)
{
    const QByteArray cdxml = R"(<?xml version="1.0"?>
<CDXML BondLength="30"><page>
<fragment id="1">
<n id="2" p="100 100"/><n id="3" p="126 115"/><n id="4" p="152 100" Element="8"/>
<b B="2" E="3"/><b B="3" E="4"/>
</fragment>
<arrow Tail3D="200 100" Head3D="260 100" ArrowheadHead="Full"/>
<t p="210 90" BoundingBox="205 80 250 92"><s size="10">heat</s></t>
</page></CDXML>)";
    const auto doc = documentFromCdxml(cdxml);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->atoms.size(), 3u);
    EXPECT_EQ(doc->atoms[2].z, 8);
    // The scale is 0.48, which takes the file's bond length of 30 to 14.4 and x = 100 to 48. The y
    // axis is scaled alike and not flipped.
    EXPECT_NEAR(doc->atoms[0].x, 48, 1e-6); // page positions at the file scale, y down
    EXPECT_NEAR(doc->atoms[1].y, 115 * 0.48, 1e-6);
    EXPECT_EQ(doc->bonds.size(), 2u);
    ASSERT_EQ(doc->arrows.size(), 1u);
    EXPECT_NEAR(doc->arrows[0].x2, 260 * 0.48, 1e-9);
    ASSERT_EQ(doc->texts.size(), 1u);
    EXPECT_EQ(doc->texts[0].text, "heat");
}

TEST(Cdxml, StereoSurvivesTheImport)
{
    // (R)-bromochlorofluoromethane drawn with Br wedged. Whichever bond RDKit wedges, the
    // drawing read back as a MOL block must still be the R enantiomer.
    const QByteArray cdxml = R"(<CDXML BondLength="30"><page><fragment>
<n id="3" p="100 100"/><n id="4" p="100 70" Element="9"/><n id="5" p="74 115" Element="17"/>
<n id="6" p="126 115" Element="35"/>
<b B="3" E="4"/><b B="3" E="5"/><b B="3" E="6" Display="WedgeBegin"/>
</fragment></page></CDXML>)";
    const auto doc = documentFromCdxml(cdxml);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->atoms.size(), 4u);
    // The atoms keep the order of the file, so the carbon centre comes first. The three halogens
    // are no stereocentres and have empty codes.
    EXPECT_EQ(cipCodes(*doc), std::vector<std::string>({"R", "", "", ""}));
}

// One CDXML fragment with the atoms and bonds of a SMILES read without sanitising: atoms on a
// circle, aromatic bonds of order 1.5.
QByteArray cdxmlOfSmiles(const std::string& smiles)
{
    // Sanitising would kekulise the molecule here, before the reader under test sees it. Without
    // it the aromatic bonds also keep their type, which the loop below relies on.
    RDKit::SmilesParserParams params;
    params.sanitize = false;
    const std::unique_ptr<RDKit::RWMol> mol(RDKit::SmilesToMol(smiles, params));
    // Atom ids start at 1, bond ids at 1000 and the fragment has 5000, so the ids stay distinct as
    // long as the molecule has fewer than 1000 atoms.
    QByteArray text = "<CDXML BondLength=\"14.4\"><page><fragment id=\"5000\">";
    const unsigned int count = mol->getNumAtoms();
    for (const RDKit::Atom* atom : mol->atoms()) {
        const double angle = 6.283 * atom->getIdx() / count;
        text += QStringLiteral("<n id=\"%1\" p=\"%2 %3\" Element=\"%4\"/>")
                    .arg(atom->getIdx() + 1)
                    .arg(200 + 150 * std::cos(angle))
                    .arg(200 + 150 * std::sin(angle))
                    .arg(atom->getAtomicNum())
                    .toUtf8();
    }
    for (const RDKit::Bond* bond : mol->bonds()) {
        // Anything not aromatic is written as a single bond, so a double bond or a "~" in the
        // SMILES loses its order.
        const bool aromatic = bond->getBondType() == RDKit::Bond::AROMATIC;
        text += QStringLiteral("<b id=\"%1\" B=\"%2\" E=\"%3\" Order=\"%4\"/>")
                    .arg(1000 + bond->getIdx())
                    .arg(bond->getBeginAtomIdx() + 1)
                    .arg(bond->getEndAtomIdx() + 1)
                    .arg(aromatic ? "1.5" : "1")
                    .toUtf8();
    }
    return text + "</fragment></page></CDXML>";
}

TEST(Cdxml, UnreadableInputIsAbsent)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The binary case states its length because its last two bytes are zeros, which would
    // otherwise be cut off.
    const Case cases[] = {
        {"empty", ""},
        {"binary", QByteArray("VjCD0100\x04\x03\x02\x01\0\0", 14)},
        {"no molecules, arrows or text", "<CDXML><page></page></CDXML>"},
        {"only blank text", "<CDXML><page><t p=\"1 1\"><s> </s></t></page></CDXML>"},
        // RDKit's parser recurses per level and overflowed the stack on this one.
        {"nested a hundred thousand levels deep",
         "<CDXML><page>" + QByteArray("<group>").repeated(100000) +
             "<t p=\"1 1\"><s>deep</s></t>" + QByteArray("</group>").repeated(100000) +
             "</page></CDXML>"},
        {"a molecule larger than any structure read from text",
         "<CDXML><page><fragment>" + QByteArray("<n p=\"1 1\"/>").repeated(10001) +
             "</fragment></page></CDXML>"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(documentFromCdxml(c.bytes)) << c.name;
}

TEST(Cdxml, RingOfStarsIsDrawnWithoutStallingKekulisation)
{
    // RDKit's kekulisation retried every subset of the thirty ring stars: hours. The page's
    // aromatic bonds are kekulised only where that cannot stall, so the drawing reads at once.
    const auto doc = documentFromCdxml(
        cdxmlOfSmiles("C32" + std::string(30, '*') + "C1cc1Sccc1CC1~c22CC22CS322S3C2S3C"));
    ASSERT_TRUE(doc);
    // Thirty stars plus the carbons and sulfurs exceed 30, so a drawing that had lost the ring
    // would fail.
    EXPECT_GT(doc->atoms.size(), 30u);
}

TEST(Cdxml, MalformedXmlKeepsWhatWasReadBeforeTheError)
{
    // The arrow and the caption are complete before the broken tag, so both must be there if
    // anything is returned.
    const QByteArray cdxml = "<CDXML><page><arrow Tail3D=\"0 0\" Head3D=\"60 0\" "
                             "ArrowheadHead=\"Full\"/><t p=\"1 1\"><s>kept</s></t><page <";
    const auto doc = documentFromCdxml(cdxml);
    if (doc) { // RDKit may refuse the whole file, which is the other allowed outcome
        EXPECT_EQ(doc->arrows.size(), 1u);
        EXPECT_EQ(doc->texts.size(), 1u);
    }
}

TEST(Cdxml, RealFilesOpen)
{
    // Every ChemDraw file of the shared data, text and binary, opens as a valid drawing with
    // structures on it (what each keeps, kind by kind, is compared in the Python tests).
    const QDir folder(kShared + "/cdxml");
    const QStringList names = folder.entryList(QDir::Files);
    // The exact count also catches a missing folder, which would list no names and let the loop
    // pass without a single check. It has to change whenever a file is added or removed.
    ASSERT_EQ(names.size(), 18);
    for (const QString& name : names) {
        const auto doc = documentFromCdxml(readFile(folder.filePath(name)));
        ASSERT_TRUE(doc) << name.toStdString();
        EXPECT_FALSE(doc->atoms.empty()) << name.toStdString();
        EXPECT_EQ(invariantViolation(*doc), QString()) << name.toStdString();
    }
}

TEST(Cdxml, NicknamesFoldBackOntoTheAtomTheyHangFrom)
{
    // Triethylsilyl drawn as Si with three "Et" nicknames: the silicon stays, bonded to the
    // carbon it hangs from and to three one-atom "Et" labels.
    const auto doc = documentFromCdxml(readFile(kShared + "/cdxml/rdkit_protecting-groups.cdxml"));
    ASSERT_TRUE(doc);
    int silicon = -1;
    for (int i = 0; i < int(doc->atoms.size()); ++i)
        silicon = doc->atoms[i].z == 14 ? i : silicon;
    ASSERT_GE(silicon, 0);
    std::vector<QString> around;
    for (int n : neighbours(*doc, silicon))
        around.push_back(doc->atoms[n].label);
    // The order of neighbours is not part of what is tested. After sorting, the empty label of the
    // plain carbon comes before the three "Et".
    std::sort(around.begin(), around.end());
    EXPECT_EQ(around, (std::vector<QString>{"", "Et", "Et", "Et"}));
}

namespace {

// The canonical SMILES (no stereo, no atom maps) of each fragment, sorted.
std::vector<std::string> fragmentSmiles(RDKit::ROMol mol)
{
    // The molecule is taken by value, so clearing the map numbers leaves the caller's copy alone.
    // Left in place they would be written into the SMILES, and equal structures would give
    // different strings.
    for (RDKit::Atom* atom : mol.atoms())
        atom->setAtomMapNum(0);
    std::vector<std::string> fragments;
    // A dot separates the disconnected parts in a SMILES, so one call on the whole molecule gives
    // a string for each fragment.
    std::stringstream all(RDKit::MolToSmiles(mol, false));
    for (std::string part; std::getline(all, part, '.');)
        fragments.push_back(part);
    // std::includes below needs both lists sorted. Duplicates are kept, so a molecule read twice
    // must also be drawn twice.
    std::sort(fragments.begin(), fragments.end());
    return fragments;
}

} // namespace

TEST(Cdxml, ChemistryMatchesRdkitsOwnReading)
{
    // Every molecule RDKit reads from a file is among the drawing's; the drawing may hold more
    // (structures RDKit drops, such as a haptic ring).
    for (const char* name : {"indigo_test-multi.cdxml", "openbabel_gh2696_mols.cdxml",
                             "pycdxml_represents.cdxml", "rdkit_protecting-groups.cdxml",
                             "rdkit_rxn1.cdxml", "rdkit_sgroups_and_remove_atoms_5.cdxml"}) {
        const QByteArray bytes = readFile(kShared + "/cdxml/" + name);
        const auto doc = documentFromCdxml(bytes);
        ASSERT_TRUE(doc) << name;
        const auto ours = documentToMolecule(*doc, true);
        // Canonical SMILES depend on the perceived aromaticity, so the drawing's molecule is
        // sanitised before it is compared with RDKit's.
        ASSERT_TRUE(sanitizeAndAssignStereo(*ours, true)) << name;

        // The molecules are gathered into one, so both sides go through the same splitting into
        // fragments, however the file groups them.
        RDKit::RWMol theirs;
        for (const auto& mol : RDKit::CDXMLToMols(bytes.toStdString()))
            theirs.insertMol(*mol);
        const std::vector<std::string> drawn = fragmentSmiles(*ours);
        const std::vector<std::string> read = fragmentSmiles(theirs);
        // The order of the ranges matters: the drawing's list comes first, as the one that may
        // hold more.
        EXPECT_TRUE(std::includes(drawn.begin(), drawn.end(), read.begin(), read.end())) << name;
    }
}
