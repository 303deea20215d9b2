/*
 * Checks how SMILES text, MOL blocks and ready RDKit molecules become drawings: atoms in input
 * order, bonds scaled to a standard length, stereo marks, labels, charges and radicals. The SMILES
 * tests rely on a generated layout, while the MOL block tests expect the block's own coordinates
 * and wedges to survive unless all atoms share one point. Two tests call the conversion directly
 * with hand-placed coordinates to pin down scale and axis direction. The later tests cover
 * refusals of false counts, bad bonds and oversized structures, and the last compares real files
 * with RDKit's own reading.
 */
#include "chem/molecule_to_document.h"

#include "mol_block.h"

#include <GraphMol/FileParsers/FileParsers.h>
#include <GraphMol/RWMol.h>
#include <GraphMol/SmilesParse/SmilesParse.h>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cmath>
#include <memory>

#include "../test_paths.h"

using namespace dravone;
using dravone::test::molBlock;

namespace {

// A bond's ends are zero-based indices into the document's atoms, and the result is in document
// units, not molecule units.
double bondLength(const Document& doc, const Bond& bond)
{
    const Atom& a = doc.atoms[bond.a];
    const Atom& b = doc.atoms[bond.b];
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Atomic numbers in stored order, so comparing the whole vector checks the order of the atoms as
// well as their kinds. A dummy atom appears as 0.
std::vector<int> elements(const Document& doc)
{
    std::vector<int> z;
    for (const Atom& atom : doc.atoms)
        z.push_back(atom.z);
    return z;
}

// Bond orders in stored order, comparable with a literal list in the same way as the elements.
std::vector<int> orders(const Document& doc)
{
    std::vector<int> result;
    for (const Bond& bond : doc.bonds)
        result.push_back(bond.order);
    return result;
}

// A three-atom chain C-C-O along x at the given spacing (molecule units); the first bond has
// the given MOL-file stereo code.
std::string chainBlock(double spacing, const std::string& extra = {}, int firstStereo = 0)
{
    // A spacing of 0 puts all three atoms on one point, which the layout test uses. The stereo
    // code applies to the bond from atom 1 to atom 2 only.
    return molBlock({{0, 0, "C"}, {spacing, 0, "C"}, {2 * spacing, 0, "O"}},
                    {{1, 2, 1, firstStereo}, {2, 3, 1, 0}}, extra);
}

} // namespace

TEST(DocumentFromSmiles, EthanolHasThreeAtomsAndStandardBonds)
{
    const std::optional<Document> doc = documentFromSmiles("CCO");
    ASSERT_TRUE(doc);
    EXPECT_EQ(elements(*doc), (std::vector<int>{6, 6, 8}));
    EXPECT_EQ(orders(*doc), (std::vector<int>{1, 1}));
    for (const Bond& bond : doc->bonds) {
        // The generated layout must already have the standard bond length, so it needs the same
        // scaling as coordinates from a file.
        EXPECT_NEAR(bondLength(*doc, bond), kBondLength, 1e-9);
        EXPECT_EQ(bond.stereo, BondStereo::None);
        EXPECT_EQ(bond.position, BondPosition::Auto);
        EXPECT_FALSE(bond.color.isValid());
    }
    for (const Atom& atom : doc->atoms) {
        EXPECT_TRUE(atom.label.isEmpty());
        EXPECT_FALSE(atom.color.isValid());
        EXPECT_EQ(atom.map, 0);
    }
    EXPECT_TRUE(doc->arrows.empty() && doc->texts.empty() && doc->fills.empty());
}

TEST(DocumentFromSmiles, BenzeneIsKekulised)
{
    const std::optional<Document> doc = documentFromSmiles("c1ccccc1");
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->bonds.size(), 6u);
    int doubles = 0;
    for (const Bond& bond : doc->bonds) {
        // The comparison adds 1 for a double bond and 0 otherwise.
        doubles += bond.order == 2;
        EXPECT_NEAR(bondLength(*doc, bond), kBondLength, 1e-6);
    }
    EXPECT_EQ(doubles, 3);
    // Alternation: every atom has exactly one double bond.
    for (int atom = 0; atom < 6; ++atom) {
        // The total of three is not enough: two double bonds could share an atom and leave another
        // without any. Counting at each atom rules that out.
        int count = 0;
        for (const Bond& bond : doc->bonds)
            count += bond.order == 2 && (bond.a == atom || bond.b == atom);
        EXPECT_EQ(count, 1) << "atom " << atom;
    }
}

TEST(DocumentFromSmiles, SingleIonSitsAtOriginWithItsCharge)
{
    const std::optional<Document> doc = documentFromSmiles("[NH4+]");
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->atoms.size(), 1u);
    EXPECT_TRUE(doc->bonds.empty());
    EXPECT_EQ(doc->atoms[0].z, 7);
    EXPECT_EQ(doc->atoms[0].charge, 1);
    // With no bonds there is no mean length to scale by, so this also covers scaling a molecule
    // without bonds.
    EXPECT_DOUBLE_EQ(doc->atoms[0].x, 0.0);
    EXPECT_DOUBLE_EQ(doc->atoms[0].y, 0.0);
}

TEST(DocumentFromSmiles, StereocentreGetsOneWedgeStartingAtIt)
{
    // The two SMILES are mirror images. Which of wedge or hash is drawn depends on the layout, so
    // the test accepts either and checks only that there is exactly one.
    for (const char* smiles : {"C[C@H](N)C(=O)O", "C[C@@H](N)C(=O)O"}) {
        const std::optional<Document> doc = documentFromSmiles(smiles);
        ASSERT_TRUE(doc) << smiles;
        int stereoBonds = 0;
        for (const Bond& bond : doc->bonds) {
            if (bond.stereo == BondStereo::Wedge || bond.stereo == BondStereo::Hash) {
                ++stereoBonds;
                // The stereocentre is the second atom of the SMILES, hence index 1. The mark's
                // narrow end is at the bond's first atom, so a bond stored the other way round
                // would mark the wrong atom.
                EXPECT_EQ(bond.a, 1) << smiles;
            }
        }
        EXPECT_EQ(stereoBonds, 1) << smiles;
    }
}

TEST(DocumentFromSmiles, CarriesMapNumbersRadicalsAndDummyLabels)
{
    // Atoms are numbered as written: the mapped CH3 is 0, the plain carbon 1, the star 2 and the
    // bare bracket carbon 3.
    const std::optional<Document> doc = documentFromSmiles("[CH3:5]C([2*])[C]");
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->atoms.size(), 4u);
    EXPECT_EQ(doc->atoms[0].map, 5);
    EXPECT_EQ(doc->atoms[2].z, 0);
    // A dummy's mass number is its R-group number, as the drawing writes R2 in SMILES.
    EXPECT_EQ(doc->atoms[2].label, QStringLiteral("R2"));
    EXPECT_EQ(doc->atoms[3].radicals, 2);         // three unpaired electrons, capped,
    EXPECT_EQ(doc->atoms[3].hydrogens, std::optional<std::int32_t>(0)); // and still no hydrogen
}

TEST(DocumentFromSmiles, RefusedInputIsAbsent)
{
    // In turn: an unclosed ring, plain prose, an open branch, an unknown element, a malformed
    // extension after the space, and a carbon with six bonds. Too many bonds refuse a SMILES,
    // whereas a MOL block with a crowded carbon is still read.
    for (const char* smiles : {"C1CC", "not a smiles", "C(", "[Xx]", "C |foo|", "CC(C)(C)(C)(C)C"})
        EXPECT_FALSE(documentFromSmiles(smiles)) << smiles;
}

TEST(DocumentFromSmiles, EmptyTextIsAnEmptyDrawing)
{
    // Empty text is a success with no atoms, so callers must not treat an absent document and an
    // empty one alike. An empty MOL block, by contrast, is refused.
    const std::optional<Document> doc = documentFromSmiles("");
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->atoms.empty());
}

TEST(MoleculeToDocument, ExplicitScaleAndFlippedY)
{
    std::unique_ptr<RDKit::RWMol> mol(RDKit::SmilesToMol("CO"));
    // The molecule takes ownership of the conformer in addConformer, so it is not deleted here.
    auto* conf = new RDKit::Conformer(2);
    conf->setAtomPos(0, RDGeom::Point3D(1.0, 2.0, 0.0));
    conf->setAtomPos(1, RDGeom::Point3D(3.0, -1.0, 0.0));
    mol->addConformer(conf, true);
    // The explicit scale replaces the one derived from bond lengths, and y changes sign: (1, 2)
    // becomes (10, -20) and (3, -1) becomes (30, 10).
    const Document doc = moleculeToDocument(*mol, 10.0);
    EXPECT_DOUBLE_EQ(doc.atoms[0].x, 10.0);
    EXPECT_DOUBLE_EQ(doc.atoms[0].y, -20.0);
    EXPECT_DOUBLE_EQ(doc.atoms[1].x, 30.0);
    EXPECT_DOUBLE_EQ(doc.atoms[1].y, 10.0);
}

TEST(MoleculeToDocument, MeanBondBecomesStandardLength)
{
    // Bonds of 1 and 3 units: mean 2 units, so 7.2 points per unit.
    std::unique_ptr<RDKit::RWMol> mol(RDKit::SmilesToMol("CCC"));
    // Atom 0 is not set and stays at the origin, where a new conformer puts its atoms.
    auto* conf = new RDKit::Conformer(3);
    conf->setAtomPos(1, RDGeom::Point3D(1.0, 0.0, 0.0));
    conf->setAtomPos(2, RDGeom::Point3D(1.0, 3.0, 0.0));
    mol->addConformer(conf, true);
    const Document doc = moleculeToDocument(*mol);
    // Atom 1 lies 1 unit out, giving 7.2. Atom 2 lies 3 units up, giving 3 x 7.2 = 21.6 with the
    // sign flipped. Neither bond has the standard length itself; only their mean does.
    EXPECT_NEAR(doc.atoms[1].x, 7.2, 1e-12);
    EXPECT_NEAR(doc.atoms[2].y, -21.6, 1e-12);
}

TEST(DocumentFromMolBlock, KeepsBlockCoordinatesScaledToStandardBond)
{
    // Bonds of 2 units are scaled so that each spans one standard length, which puts the third
    // atom at twice that length and keeps the chain straight.
    const std::optional<Document> doc = documentFromMolBlock(chainBlock(2.0));
    ASSERT_TRUE(doc);
    EXPECT_EQ(elements(*doc), (std::vector<int>{6, 6, 8}));
    EXPECT_NEAR(doc->atoms[1].x, kBondLength, 1e-9);
    EXPECT_NEAR(doc->atoms[2].x, 2 * kBondLength, 1e-9);
    EXPECT_NEAR(doc->atoms[2].y, 0.0, 1e-9);
}

TEST(DocumentFromMolBlock, AllAtomsAtOriginAreLaidOut)
{
    // Coordinates that all coincide carry no drawing, so the reader must generate a layout instead
    // of scaling bonds of zero length.
    const std::optional<Document> doc = documentFromMolBlock(chainBlock(0.0));
    ASSERT_TRUE(doc);
    EXPECT_EQ(elements(*doc), (std::vector<int>{6, 6, 8}));
    for (const Bond& bond : doc->bonds) {
        const Atom& a = doc->atoms[bond.a];
        const Atom& b = doc->atoms[bond.b];
        EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y), kBondLength, 0.1);
    }
    // The flag records that the positions were generated and did not come from the block.
    for (const Atom& atom : doc->atoms)
        EXPECT_TRUE(atom.laidOut);
}

TEST(DocumentFromMolBlock, RefusalsKeepTheirReason)
{
    // The reader used here returns a reason along with the result; documentFromMolBlock gives only
    // an optional document.
    const ReadResult<Document> result = readMolBlock("not\na\nmol\nblock\n");
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.reason.empty());
}

TEST(DocumentFromMolBlock, DummyAtomsCarryAliasOrRGroupLabel)
{
    struct Case {
        const char* name;
        const char* symbol;
        std::string extra;
        QString label;
    };
    // Property lines number atoms from 1, so "A    2" and the R-group entry for atom 2 both
    // concern atoms[1]. The alias text stands on the line after its "A" line. In the third case
    // the R-group line comes first and the alias still wins.
    const Case cases[] = {
        {"alias", "*", "A    2\nFoo\n", "Foo"},
        {"r-group", "R#", "M  RGP  1   2   2\n", "R2"},
        {"alias wins over r-group", "R#", "M  RGP  1   2   3\nA    2\nBar\n", "Bar"},
        {"bare dummy", "*", "", ""},
    };
    for (const Case& c : cases) {
        const std::optional<Document> doc =
            documentFromMolBlock(molBlock({{0, 0, "C"}, {1.5, 0, c.symbol}}, {{1, 2, 1, 0}}, c.extra));
        ASSERT_TRUE(doc) << c.name;
        EXPECT_EQ(doc->atoms[1].z, 0) << c.name;
        EXPECT_EQ(doc->atoms[1].label, c.label) << c.name;
    }
}

TEST(DocumentFromMolBlock, AliasOnARealAtomIsNotALabel)
{
    const std::optional<Document> doc =
        documentFromMolBlock(molBlock({{0, 0, "C"}, {1.5, 0, "O"}}, {{1, 2, 1, 0}}, "A    2\nOMe\n"));
    ASSERT_TRUE(doc);
    // The alias is dropped and the element kept: only dummy atoms take their label from an alias.
    EXPECT_EQ(doc->atoms[1].z, 8);
    EXPECT_TRUE(doc->atoms[1].label.isEmpty());
}

TEST(DocumentFromMolBlock, ExplicitHydrogensStayAtoms)
{
    // Hydrogens written as atoms must not be folded into the oxygen's hydrogen count, which would
    // lose two atoms and both bonds.
    const std::optional<Document> doc = documentFromMolBlock(
        molBlock({{0, 0, "O"}, {1, 0, "H"}, {0, 1, "H"}}, {{1, 2, 1, 0}, {1, 3, 1, 0}}));
    ASSERT_TRUE(doc);
    EXPECT_EQ(elements(*doc), (std::vector<int>{8, 1, 1}));
    EXPECT_EQ(doc->bonds.size(), 2u);
}

TEST(DocumentFromMolBlock, UnsanitisableBlocksAreReadAsTheyStand)
{
    // A pentavalent carbon.
    const std::optional<Document> crowded = documentFromMolBlock(
        molBlock({{0, 0, "C"}, {1.5, 0, "C"}, {0, 1.5, "C"}, {-1.5, 0, "C"}, {0, -1.5, "C"}, {1, 1, "C"}},
                 {{1, 2, 1, 0}, {1, 3, 1, 0}, {1, 4, 1, 0}, {1, 5, 1, 0}, {1, 6, 1, 0}}));
    // The block fails sanitisation, yet all six atoms and five bonds must be there: the drawing is
    // kept even when its chemistry is impossible.
    ASSERT_TRUE(crowded);
    EXPECT_EQ(crowded->atoms.size(), 6u);
    EXPECT_EQ(crowded->bonds.size(), 5u);

    // An aromatic five-ring of carbons cannot be kekulised: its bonds are drawn single.
    const std::optional<Document> ring = documentFromMolBlock(
        molBlock({{0, 0, "C"}, {1.5, 0, "C"}, {2, 1, "C"}, {1, 2, "C"}, {0, 1, "C"}},
                 {{1, 2, 4, 0}, {2, 3, 4, 0}, {3, 4, 4, 0}, {4, 5, 4, 0}, {5, 1, 4, 0}}));
    ASSERT_TRUE(ring);
    EXPECT_EQ(orders(*ring), (std::vector<int>{1, 1, 1, 1, 1}));
}

TEST(DocumentFromMolBlock, RadicalsAndChargesFromPropertyLines)
{
    // Each entry is an atom number followed by a value. Radical value 2 on atom 1 is a doublet
    // with one unpaired electron, and value 3 on atom 2 is a triplet.
    const std::optional<Document> doc = documentFromMolBlock(
        chainBlock(1.5, "M  RAD  2   1   2   2   3\nM  CHG  1   3  -1\n"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->atoms[0].radicals, 1);
    EXPECT_EQ(doc->atoms[1].radicals, 2); // triplet: two unpaired electrons
    EXPECT_EQ(doc->atoms[2].charge, -1);
}

TEST(DocumentFromMolBlock, KeepsTheBlocksOwnWedges)
{
    // L-alanine drawn with a hash from the stereocentre to the methyl, and a wavy bond that
    // RDKit would never choose itself.
    const std::string block = molBlock(
        {{1.5, 1.299, "C"}, {0.75, 0, "C"}, {1.5, -1.299, "N"}, {-0.75, 0, "C"},
         {-1.5, 1.299, "O"}, {-1.5, -1.299, "O"}},
        {{2, 1, 1, 6}, {2, 3, 1, 0}, {2, 4, 1, 0}, {4, 5, 2, 0}, {4, 6, 1, 0}});
    const std::optional<Document> doc = documentFromMolBlock(block);
    ASSERT_TRUE(doc);
    // The first bond is written from atom 2 to atom 1, and that direction must survive as 1 to 0,
    // because the hash starts at the bond's first atom.
    EXPECT_EQ(doc->bonds[0].a, 1);
    EXPECT_EQ(doc->bonds[0].b, 0);
    EXPECT_EQ(doc->bonds[0].stereo, BondStereo::Hash);
    for (std::size_t i = 1; i < doc->bonds.size(); ++i)
        EXPECT_EQ(doc->bonds[i].stereo, BondStereo::None);

    // Stereo code 4 on the first bond is the wavy mark. The second bond checks that the mark does
    // not spread.
    const std::optional<Document> wavy = documentFromMolBlock(chainBlock(1.5, {}, 4));
    ASSERT_TRUE(wavy);
    EXPECT_EQ(wavy->bonds[0].stereo, BondStereo::Wavy);
    EXPECT_EQ(wavy->bonds[1].stereo, BondStereo::None);
}

// A two-carbon V3000 block with the given atom ids (the second atom line continued onto a
// second line) and bond line.
std::string v3000Block(int first, int second, const std::string& bond)
{
    // The trailing "-" continues the second atom's line, so a reader must join the two lines
    // before it takes the fields apart. The bond argument is the line's content after its prefix:
    // index, order and two atom ids.
    return "\n  test\n\n  0  0  0  0  0  0  0  0  0  0999 V3000\n"
           "M  V30 BEGIN CTAB\nM  V30 COUNTS 2 1 0 0 0\nM  V30 BEGIN ATOM\n"
           "M  V30 " + std::to_string(first) + " C 0.0 0.0 0.0 0\n"
           "M  V30 " + std::to_string(second) + " C 1.5 0.0 -\nM  V30 0.0 0\n"
           "M  V30 END ATOM\nM  V30 BEGIN BOND\nM  V30 " + bond + "\nM  V30 END BOND\n"
           "M  V30 END CTAB\nM  END\n";
}

// RDKit reads V3000 keywords in any letter case and sets aside room for every count a block
// claims, lists included: each claim is checked as RDKit reads it, and the refusal says why.
TEST(DocumentFromMolBlock, EveryClaimIsCheckedAsRdkitReadsIt)
{
    // This block has 16 lines and 256 bytes, and the expected messages depend on both. The
    // collection case adds lines of 24, 42 and 22 bytes, which makes the 344 in its message. A
    // change to v3000Block changes these numbers too.
    const std::string plain = v3000Block(1, 2, "1 1 1 2");
    const auto edited = [&](const std::string& from, const std::string& to) {
        // Each case edits its own copy, so the edits do not add up. The text to replace must occur
        // in the block: otherwise find gives npos and replace throws.
        std::string block = plain;
        return block.replace(block.find(from), from.size(), to);
    };
    struct Case {
        const char* name;
        std::string block;
        std::string reason;
    };
    const Case cases[] = {
        {"counts in mixed case", edited("COUNTS 2 1", "COuNTS 400000000 1"),
         "structure too large: the counts claim 400,000,000 atoms, at most 10,000"},
        {"the V3000 prefix in lower case", edited("M  V30 COUNTS 2 1", "m  v30 counts 2 4000"),
         "the counts claim more atoms and bonds than the block's 16 lines hold"},
        {"a group count the lines cannot hold", edited("COUNTS 2 1 0", "COUNTS 2 1 900"),
         "the counts claim more atoms and bonds than the block's 16 lines hold"},
        {"a collection list claiming two billion atoms",
         edited("M  V30 END CTAB", "M  V30 BEGIN COLLECTION\nM  V30 MDLV30/STEABS ATOMS=(2000000000 1)\n"
                                   "M  V30 END COLLECTION\nM  V30 END CTAB"),
         "a V3000 list claims 2,000,000,000 entries in a block of 344 bytes"},
        {"a bond naming a missing atom", v3000Block(1, 2, "1 1 1 3"),
         "a bond names an atom the block does not have, or the same atom twice"},
    };
    for (const Case& c : cases) {
        const ReadResult<Document> result = readMolBlock(c.block);
        // The exact reason is compared as well, because a block refused by a different check would
        // otherwise pass unnoticed.
        EXPECT_FALSE(result.value) << c.name;
        EXPECT_EQ(result.reason, c.reason) << c.name;
    }
}

TEST(DocumentFromMolBlock, V3000BlocksWithTheirOwnAtomIds)
{
    // The ids 5 and 9 are neither contiguous nor within the atom count, so they must be mapped to
    // positions 0 and 1 and not used as indices.
    const std::optional<Document> doc = documentFromMolBlock(v3000Block(5, 9, "1 2 5 9"));
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->bonds.size(), 1u);
    EXPECT_EQ(doc->bonds[0].order, 2);
    EXPECT_NEAR(doc->atoms[1].x, kBondLength, 1e-9);
}

TEST(DocumentFromMolBlock, RefusedOrEmptyBlocksAreAbsent)
{
    const std::string truncated = chainBlock(1.5).substr(0, 60);
    const std::vector<test::BlockAtom> two = {{0, 0, "C"}, {1.5, 0, "C"}};
    // Bonds naming a missing atom or one atom twice: RDKit refuses them (and would leak the
    // molecule it was building, which valgrind shows when this runs under it).
    for (const std::string& block :
         {std::string(), std::string("garbage"), truncated, molBlock({}, {}),
          molBlock({{0, 0, "C"}}, {{1, 5, 1, 0}}), molBlock(two, {{0, 1, 1, 0}}),
          molBlock(two, {{2, 2, 1, 0}}), v3000Block(5, 9, "1 1 1 2"),
          v3000Block(1, 2, "1 1 2 2")})
        EXPECT_FALSE(documentFromMolBlock(block)) << block;
}

// RDKit sets aside room for every atom a V3000 counts line claims: a block of a dozen lines
// claiming 400 million atoms had the process killed for want of memory (found by probing the
// readers with huge claims). A claim the block cannot hold is refused before RDKit reads it.
TEST(DocumentFromMolBlock, CountsBeyondWhatTheBlockHoldsAreRefused)
{
    const auto withCounts = [](const std::string& counts) {
        std::string block = v3000Block(1, 2, "1 1 1 2");
        // Replaces exactly the ten characters of "COUNTS 2 1" and keeps the three zeros behind
        // them, so only the atom and bond claims differ.
        block.replace(block.find("COUNTS 2 1"), 10, "COUNTS " + counts);
        return block;
    };
    struct Case {
        const char* name;
        std::string block;
        bool reads;
    };
    const Case cases[] = {
        {"V3000 counts as drawn", withCounts("2 1"), true},
        {"V3000 400 million atoms", withCounts("400000000 1"), false},
        {"V3000 400 million bonds", withCounts("2 400000000"), false},
        {"V3000 counts past 64 bits", withCounts("99999999999999999999999 1"), false},
        // Found by fuzzing: each count is read on its own, as leniently as any reader would.
        {"V3000 atoms beside an unreadable bond count", withCounts("400000000 +++0"), false},
        {"V3000 atoms with a plus sign", withCounts("+400000000 1"), false},
        {"V3000 a count of twenty digits and more", withCounts("9 019999999999999999999D"), false},
        {"V2000 999 atoms in a few lines",
         "\n  test\n\n999  0  0  0  0  0  0  0  0  0999 V2000\n"
         "    0.0000    0.0000    0.0000 C   0  0\nM  END\n",
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(documentFromMolBlock(c.block).has_value(), c.reads) << c.name;
}

// RDKit's stereo perception takes time growing with atoms x (longest chain)^2, so a single line
// of carbons could keep the reader busy for days: such structures, and any of more than
// kMaxStructureAtoms atoms, are refused, measured before the slow reading starts. Many pieces
// count only their atoms.
TEST(DocumentFromText, StructuresLargerThanTheLimitAreRefusedQuickly)
{
    // Separate atoms have no chain between them, so only the limit on the number of atoms can
    // refuse this input.
    const auto helium = [](unsigned int count) {
        std::string smiles = "[He]";
        for (unsigned int i = 1; i < count; ++i)
            smiles += ".[He]";
        return smiles;
    };
    // The claimed count matches the atom lines, so one atom too many is refused for its size and
    // not for a false claim.
    const auto v3000Atoms = [](unsigned int count) {
        std::string block = "\n  test\n\n  0  0  0  0  0  0  0  0  0  0999 V3000\n"
                            "M  V30 BEGIN CTAB\nM  V30 COUNTS " + std::to_string(count) +
                            " 0 0 0 0\nM  V30 BEGIN ATOM\n";
        for (unsigned int i = 1; i <= count; ++i)
            block += "M  V30 " + std::to_string(i) + " C " + std::to_string(1.5 * i) + " 0 0 0\n";
        return block + "M  V30 END ATOM\nM  V30 END CTAB\nM  END\n";
    };
    // Exactly the limit must read and one more must not, first for SMILES and then for MOL blocks.
    EXPECT_EQ(documentFromSmiles(helium(kMaxStructureAtoms))->atoms.size(), kMaxStructureAtoms);
    EXPECT_FALSE(documentFromSmiles(helium(kMaxStructureAtoms + 1)));
    EXPECT_EQ(documentFromMolBlock(v3000Atoms(kMaxStructureAtoms))->atoms.size(), kMaxStructureAtoms);
    EXPECT_FALSE(documentFromMolBlock(v3000Atoms(kMaxStructureAtoms + 1)));

    // The clock starts after the large readings above, which are allowed to take their time; only
    // the refusals must be quick.
    QElapsedTimer timer;
    timer.start();
    // The first string exceeds the atom limit. The second has only 5,003 atoms, below that limit,
    // but its chain of 5,001 bonds gives about 1.25 x 10^11 for atoms x chain^2, so the chain
    // limit must refuse it.
    EXPECT_FALSE(documentFromSmiles(std::string(60000, 'C')));
    EXPECT_FALSE(documentFromSmiles("C[C@H](O)" + std::string(5000, 'C')));
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(timer.elapsed(), 2000) << "milliseconds";
#endif
}

TEST(DocumentFromMolBlock, RealFilesGiveEveryAtomRdkitReads)
{
    const QDir folder(test::sharedData() + "/mol");
    const QStringList files = folder.entryList({"*.mol", "*.sdf"}, QDir::Files, QDir::Name);
    // Without this check a missing or empty folder would let the loop run zero times.
    ASSERT_FALSE(files.isEmpty());
    int records = 0;
    for (const QString& name : files) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        // Records in an SD file end with a line of four dollar signs. The multiline option lets ^
        // and $ match at each line, and the optional carriage return accepts Windows line ends.
        for (const QString& record : text.split(QRegularExpression("^\\$\\$\\$\\$\\r?$",
                                                                   QRegularExpression::MultilineOption))) {
            // Whitespace after the last separator is not a record and must not be counted.
            if (record.trimmed().isEmpty())
                continue;
            std::string block = record.toStdString();
            if (block.front() == '\n') // the line break that ended the separator
                block.erase(0, 1);
            std::unique_ptr<RDKit::RWMol> reference;
            try {
                // The reference is read unsanitised and keeps its hydrogens, so its counts cover
                // every atom in the block. If RDKit throws, the pointer stays null and the record
                // is expected to be absent.
                reference.reset(RDKit::MolBlockToMol(block, false, false, true));
            } catch (...) {
            }
            const std::optional<Document> doc = documentFromMolBlock(block);
            // A block that RDKit reads as a molecule without atoms must also give no document.
            const bool expected = reference && reference->getNumAtoms() > 0;
            EXPECT_EQ(doc.has_value(), expected) << name.toStdString() << " record " << records;
            if (doc && expected) {
                EXPECT_EQ(doc->atoms.size(), reference->getNumAtoms());
                EXPECT_EQ(doc->bonds.size(), reference->getNumBonds());
            }
            ++records;
        }
    }
    // More records than files shows that at least one file held several, so the splitting at
    // separators was really exercised.
    EXPECT_GT(records, int(files.size()));
}
