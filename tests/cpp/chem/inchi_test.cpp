#include "chem/inchi.h"

#include <GraphMol/Depictor/RDDepictor.h>
#include <GraphMol/FileParsers/FileParsers.h>
#include <GraphMol/FileParsers/MolFileStereochem.h>
#include <GraphMol/GraphMol.h>
#include <GraphMol/SmilesParse/SmilesParse.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace dravone;

namespace {

struct Reference {
    std::string inchi;
    std::string key;
};

// What the InChI library's own command-line program makes of a MOL file.
Reference inchiMain(const std::string& molBlock)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("input.mol");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(molBlock.c_str());
    file.close();
    QProcess process;
    process.start("inchi_main", {path, "-STDIO", "-Key", "-AuxNone"});
    EXPECT_TRUE(process.waitForFinished(60000)) << "inchi_main (package libinchi-bin) did not run";
    Reference result;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (line.startsWith("InChI="))
            result.inchi = line.trimmed().toStdString();
        else if (line.startsWith("InChIKey="))
            result.key = line.trimmed().mid(9).toStdString();
    }
    return result;
}

// A 2D drawing of the SMILES with RDKit's wedges, as a MOL block.
std::string drawnMolBlock(const std::string& smiles)
{
    std::unique_ptr<RDKit::RWMol> mol(RDKit::SmilesToMol(smiles));
    EXPECT_NE(mol, nullptr) << smiles;
    RDDepict::compute2DCoords(*mol);
    RDKit::WedgeMolBonds(*mol, &mol->getConformer());
    return RDKit::MolToMolBlock(*mol, true, -1, true);
}

std::unique_ptr<RDKit::RWMol> readBlock(const std::string& block)
{
    return std::unique_ptr<RDKit::RWMol>(RDKit::MolBlockToMol(block, true, false));
}

struct ReadCase {
    const char* name;
    std::string inchi;
    bool reads;
};

void expectReadsAsListed(const std::vector<ReadCase>& cases)
{
    for (const ReadCase& c : cases)
        EXPECT_EQ(inchiToMol(c.inchi) != nullptr, c.reads) << c.name;
}

// Refuses 2,000 lines made by `line` in well under half a second: without a child process each
// (one costs about two milliseconds). Not timed under the address sanitizer.
template <typename Line>
void expectRefusedWithoutChildProcesses(Line line)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 2000; ++i)
        EXPECT_EQ(inchiToMol(line(i)), nullptr) << line(i);
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(timer.elapsed(), 500) << "milliseconds";
#endif
}

} // namespace

class InchiAgainstInchiMain : public ::testing::TestWithParam<const char*> {};

TEST_P(InchiAgainstInchiMain, SameInchiAndKeyAsTheLibraryProgramOnTheSameDrawing)
{
    const std::string block = drawnMolBlock(GetParam());
    const Reference expected = inchiMain(block);
    ASSERT_FALSE(expected.inchi.empty()) << GetParam();
    const std::string inchi = molToInchi(*readBlock(block));
    EXPECT_EQ(inchi, expected.inchi);
    EXPECT_EQ(inchiToInchiKey(inchi), expected.key);
}

INSTANTIATE_TEST_SUITE_P(
    Structures, InchiAgainstInchiMain,
    ::testing::Values("C[C@H](N)C(=O)O", "C[C@@H](N)C(=O)O", "C/C=C/C", "C/C=C\\C",
                      "C[N+](C)(C)C.[Cl-]", "[CH3]", "[CH2]", "c1ccc2[nH]ccc2c1", "Oc1ccncc1",
                      "[2H]C([2H])([2H])O", "C[S@](=O)c1ccccc1", "[Na+].CC(=O)[O-]",
                      "O[C@H]1[C@H](O)[C@@H](O)[C@H](O)[C@@H](O)[C@@H]1O",
                      "C[C@@H]1CC[C@H](/C=C/C(=O)O)CC1", "OC[C@H]1OC(O)[C@H](O)[C@@H](O)[C@@H]1O"));

TEST(Inchi, DrawnHashInvertsTheCentre)
{
    // The same drawing of alanine with its wedge flipped to a hash: the library sees the
    // other enantiomer, so the stereo comes from the drawn bonds.
    std::unique_ptr<RDKit::RWMol> mol = readBlock(drawnMolBlock("C[C@H](N)C(=O)O"));
    std::unique_ptr<RDKit::RWMol> flipped(new RDKit::RWMol(*mol));
    for (RDKit::Bond* bond : flipped->bonds()) {
        unsigned int stereo = 0;
        if (bond->getPropIfPresent("_MolFileBondStereo", stereo) && stereo == 1)
            bond->setProp("_MolFileBondStereo", 6u);
        else if (stereo == 6)
            bond->setProp("_MolFileBondStereo", 1u);
    }
    const std::string left = molToInchi(*mol);
    const std::string right = molToInchi(*flipped);
    EXPECT_NE(left.find("/m0"), std::string::npos) << left;
    EXPECT_NE(right.find("/m1"), std::string::npos) << right;
}

TEST(Inchi, RefusedStructuresGiveEmptyStrings)
{
    std::unique_ptr<RDKit::RWMol> dummy(RDKit::SmilesToMol("*CC"));
    EXPECT_EQ(molToInchi(*dummy), "");
    EXPECT_EQ(molToInchi(RDKit::RWMol()), "");
    EXPECT_EQ(inchiToInchiKey(""), "");
    EXPECT_EQ(inchiToInchiKey("not an InChI"), "");
}

TEST(Inchi, UnreadableInchiGivesNoMolecule)
{
    for (const char* text : {"", "InChI=1S/", "InChI=1S/C2H6O/c1-2-3/h3H,2H2,1H3/q+9/zz", "CCO"})
        EXPECT_EQ(inchiToMol(text), nullptr) << text;
}

// The library's InChI parser read out of bounds on numbers with a leading zero, on a
// connection component that is a lone atom number and on a formula that starts in lower case
// (all found by fuzzing the InChI-list reader); such text, and any formula that is not one, is
// refused before it reaches the library, while zeros that are whole numbers or inside numbers,
// and empty connection components, still read.
TEST(Inchi, TextThatCrashesTheLibraryIsRefusedBeforeItSeesIt)
{
    expectReadsAsListed({
        {"fuzzer's crash", "InChI=1S/C2H6O/c0240915282", false},
        {"short zero-led atom number", "InChI=1S/C2H6O/c024", false},
        {"zero-led hydrogen atom", "InChI=1S/C2H6O/c1-2-3/h03H", false},
        {"zero isotope shift", "InChI=1S/CH4/h1H4/i1+0", true},
        {"zero inside numbers", "InChI=1S/C10H22/c1-3-5-7-9-10-8-6-4-2/h3-10H2,1-2H3", true},
        {"fuzzer's lone atom", "InChI=1S/C2H6O/c3", false},
        {"lone atom past the count", "InChI=1S/C2H6/c2", false},
        {"lone atom in a second component", "InChI=1S/C2H6.CH4O/c1-2;2/h1-2H3;2H,1H3", false},
        {"lone atom after a repeat count", "InChI=1S/2C2H6/c2*2", false},
        {"empty component of one atom", "InChI=1S/C2H6.H2O/c1-2;/h1-2H3;1H2", true},
        {"repeated component", "InChI=1S/2C2H6/c2*1-2/h2*1-2H3", true},
        // The library crashes on this one too; it reads in a child process, which dies alone.
        {"more repeats than the formula has", "InChI=1S/1C2H6/c2*1-2/h2*1-2H3", false},
        {"lone atom hidden behind a NUL", std::string("InChI=1S/C6H12O6/c70\0\0H=", 24), false},
        {"fuzzer's formula in lower case", "InChI=1S/f721HO6/c", false},
        {"formula in lower case after a good component", "InChI=1S/C2H6.fHO6/c", false},
        {"empty component", "InChI=1S/H2O..H2O/h2*1H2", false},
        {"sign inside a formula", "InChI=1S/F+HO6/c", false},
        {"two-letter element", "InChI=1S/Hf", true},
        {"proton, the one InChI without a formula", "InChI=1S/p+1", true},
        {"proton with text after its charge", "InChI=1S/p+1x", false},
    });
    expectRefusedWithoutChildProcesses(
        [](int i) { return "InChI=1S/f" + std::to_string(i) + "HO6/c"; });
}

// The library reads standard InChI only. Other text, such as every line of a damaged InChI
// list, is refused without the cost of a child process.
TEST(Inchi, OnlyStandardInchiReachesTheLibrary)
{
    expectReadsAsListed({
        {"standard", "InChI=1S/CH4/h1H4", true},
        {"non-standard version", "InChI=1/CH4/h1H4", false},
        {"lower case", "inchi=1S/CH4/h1H4", false},
        {"text before the prefix", "xInChI=1S/CH4/h1H4", false},
        {"a MOL atom line", "0.4198", false},
    });
    expectRefusedWithoutChildProcesses([](int i) { return "M  V30 " + std::to_string(i); });
}

// A formula claiming more atoms than the library reads is refused before a child process is
// started: for a repeat count in the billions (found by fuzzing) the library asked for an
// impossible block of memory, which aborts the child under the address sanitizer.
TEST(Inchi, FormulaPastWhatTheLibraryReadsIsRefusedBeforeItSeesIt)
{
    expectReadsAsListed({
        {"fuzzer's repeat count", "InChI=1S/2777777777ChI=76", false},
        {"repeat count past the limit", "InChI=1S/1025H2O/h1025*1H2", false},
        {"count past the limit", "InChI=1S/C1025H2052", false},
        {"sum of components past the limit", "InChI=1S/C1000H2002.25H2O", false},
        {"a count of digits without end", "InChI=1S/C" + std::string(400, '9'), false},
        {"repeated water", "InChI=1S/12H2O/h12*1H2", true},
        {"two-letter elements", "InChI=1S/2ClH.Ca/h2*1H;/q;;+2/p-2", true},
    });
    expectRefusedWithoutChildProcesses([](int i) {
        return "InChI=1S/" + std::to_string(2000000000 + i) + "C2H6/c2*1-2";
    });
}

class InchiRoundTrip : public ::testing::TestWithParam<const char*> {};

// InChI to molecule and back through a fresh drawing gives the same InChI, stereo included.
TEST_P(InchiRoundTrip, MoleculeFromInchiDrawsToTheSameInchi)
{
    const std::string inchi = molToInchi(*readBlock(drawnMolBlock(GetParam())));
    ASSERT_FALSE(inchi.empty());
    std::unique_ptr<RDKit::RWMol> mol = inchiToMol(inchi);
    ASSERT_NE(mol, nullptr) << inchi;
    RDDepict::compute2DCoords(*mol);
    RDKit::WedgeMolBonds(*mol, &mol->getConformer());
    EXPECT_EQ(molToInchi(*mol), inchi);
}

INSTANTIATE_TEST_SUITE_P(
    Structures, InchiRoundTrip,
    ::testing::Values("C[C@H](N)C(=O)O", "C[C@@H](N)C(=O)O", "C/C=C/C", "C/C=C\\C", "F[C@H](Cl)Br",
                      "[2H]C([2H])([2H])O", "C[N+](C)(C)C.[Cl-]", "[CH3]", "C[S@](=O)c1ccccc1",
                      "O[C@H]1[C@H](O)[C@@H](O)[C@H](O)[C@@H](O)[C@@H]1O",
                      "C[C@@H]1CC[C@H](/C=C/C(=O)O)CC1", "Oc1ccncc1", "[Na+].CC(=O)[O-]"));
