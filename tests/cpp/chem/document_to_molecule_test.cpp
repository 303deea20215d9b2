/*
 * Checks how a drawing, with coordinates in points and y pointing down, becomes an RDKit molecule,
 * and how that molecule is then sanitized and given its stereochemistry. The helpers build small
 * drawings by hand; a test converts one, may run the sanitizing step on the result, and compares
 * atoms, bonds or canonical SMILES with expected values. Atom indices carry the tests, since a
 * drawn atom is looked up in the molecule under the same number. For wedged drawings there is a
 * second judge: the drawing is also written as a MOL block and read by RDKit alone. Label
 * expansion is tested both directly and through the conversion.
 */
#include "chem/document_to_molecule.h"

#include "chem/elements.h"
#include "chem/molecule_to_document.h"
#include "mol_block.h"
#include "model/graph.h"

#include <GraphMol/FileParsers/FileParsers.h>
#include <GraphMol/MolOps.h>
#include <GraphMol/RWMol.h>
#include <GraphMol/SmilesParse/SmilesParse.h>
#include <GraphMol/SmilesParse/SmilesWrite.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace dravone;

namespace {

// Hydrogens that were drawn as atoms are removed first, so a drawing with explicit H and one
// without give the same string. The cast to a const ROMol selects the overload of removeHs that
// returns a new molecule, which leaves the caller's molecule as it was.
std::string canonical(RDKit::RWMol& mol)
{
    std::unique_ptr<RDKit::ROMol> heavy(
        RDKit::MolOps::removeHs(static_cast<const RDKit::ROMol&>(mol)));
    return RDKit::MolToSmiles(*heavy);
}

// Passing the expected SMILES through the same writer means a test may spell a molecule in
// whatever atom order reads best. The comparison is then between two canonical strings.
std::string canonical(const std::string& smiles)
{
    std::unique_ptr<RDKit::RWMol> mol(RDKit::SmilesToMol(smiles));
    return RDKit::MolToSmiles(*mol);
}

// The canonical SMILES of the drawing, through the conversion under test.
std::string smilesOfDrawing(const Document& doc)
{
    // Conversion does not sanitize, so the second call has to come before the SMILES is written:
    // it is what assigns the chiral tags that canonical() prints.
    std::unique_ptr<RDKit::RWMol> mol = documentToMolecule(doc, true);
    EXPECT_TRUE(sanitizeAndAssignStereo(*mol, true));
    return canonical(*mol);
}

// The canonical SMILES RDKit itself reads from the drawing written as a MOL block (only plain,
// wedge and hash bonds), as an independent judge of the stereochemistry a wedged drawing has.
std::string smilesRdkitReads(const Document& doc)
{
    // The byte arrays own the characters that constData() points to, so they are collected in full
    // first and stay alive until the block has been written.
    std::vector<QByteArray> symbols;
    std::vector<test::BlockAtom> atoms;
    for (const Atom& atom : doc.atoms)
        symbols.push_back(elementSymbol(atom.z).toLatin1());
    // A molecule unit is 9.6 points and its y axis points up, hence the division and the changed
    // sign. A drawn bond of 14.4 points becomes 1.5 units long.
    for (std::size_t i = 0; i < doc.atoms.size(); ++i)
        atoms.push_back({doc.atoms[i].x / 9.6, -doc.atoms[i].y / 9.6, symbols[i].constData()});
    std::vector<test::BlockBond> bonds;
    for (const Bond& bond : doc.bonds) {
        // A bond style other than wedge or hash is written as 0, a plain bond. A Haworth or
        // Fischer drawing would therefore lose its meaning here, which is why the Fischer test
        // passes in a wedged copy instead.
        const int code = bond.stereo == BondStereo::Wedge ? 1 : bond.stereo == BondStereo::Hash ? 6 : 0;
        // Atoms are counted from 1 in a MOL block and from 0 in the drawing. The begin end stays
        // first because a wedge belongs to the atom it starts from.
        bonds.push_back({bond.a + 1, bond.b + 1, bond.order, code});
    }
    std::unique_ptr<RDKit::RWMol> mol(RDKit::MolBlockToMol(test::molBlock(atoms, bonds)));
    return canonical(*mol);
}

// Alanine as RDKit lays it out: methyl 0, stereocentre 1, amine 2, carboxyl carbon 3 with
// oxygens 4 (double) and 5, in points.
Document alanine()
{
    Document doc;
    const double u = 9.6;
    // Neighbouring positions are 1.5 units apart, for example (0.75, 0) and (1.5, -1.299), so
    // scaling by 9.6 gives bonds of 14.4 points.
    const QPointF atoms[] = {{1.5, -1.299}, {0.75, 0}, {1.5, 1.299}, {-0.75, 0}, {-1.5, -1.299}, {-1.5, 1.299}};
    const int z[] = {6, 6, 7, 6, 8, 8};
    for (int i = 0; i < 6; ++i)
        addAtom(doc, atoms[i].x() * u, atoms[i].y() * u, z[i]);
    addBond(doc, 1, 0, 1);
    addBond(doc, 1, 2, 1);
    addBond(doc, 1, 3, 1);
    addBond(doc, 3, 4, 2);
    addBond(doc, 3, 5, 1);
    return doc;
}

// Glyceraldehyde as a Fischer cross: centre 0, aldehyde carbon 1 above (oxygen 2), CH2OH
// carbon 3 below (oxygen 4), and `right`, `left` (atomic numbers) to the sides. Plain bonds.
Document fischerGlyceraldehyde(int right, int left)
{
    Document doc;
    addAtom(doc, 0, 0, 6);
    addAtom(doc, 0, -14.4, 6);
    addAtom(doc, 0, -28.8, 8);
    addAtom(doc, 0, 14.4, 6);
    addAtom(doc, 0, 28.8, 8);
    addAtom(doc, 14.4, 0, right);
    addAtom(doc, -14.4, 0, left);
    addBond(doc, 0, 1, 1);
    addBond(doc, 1, 2, 2);
    addBond(doc, 0, 3, 1);
    addBond(doc, 3, 4, 1);
    addBond(doc, 0, 5, 1);
    // This bond begins at the substituent while the other three begin at the centre, so the cross
    // has to be recognised whichever way a bond runs.
    addBond(doc, 6, 0, 1);
    return doc;
}

struct Substituent {
    int ringAtom;
    bool up;
    int z;       // 8 for OH, 1 for a drawn H, 6 for the CH2OH carbon
};

// alpha-D-glucopyranose as a Haworth drawing: a flattened hexagon 100 x 40 points with ring
// oxygen 0 at the back right, C1 to C5 as atoms 1 to 5 clockwise from the right corner, the
// front edge bold, and the substituents standing straight up or down.
Document haworthGlucose(bool withHydrogens)
{
    Document doc;
    const QPointF ring[] = {{70, 0}, {100, 20}, {70, 40}, {30, 40}, {0, 20}, {30, 0}};
    addAtom(doc, ring[0].x(), ring[0].y(), 8);
    for (int i = 1; i < 6; ++i)
        addAtom(doc, ring[i].x(), ring[i].y(), 6);
    for (int i = 0; i < 6; ++i) {
        // Edge i joins ring atoms i and i + 1, so edges 1, 2 and 3 run from the right corner (100,
        // 20) along y = 40 to the left corner (0, 20). With y pointing down, that is the side
        // nearer the viewer.
        const bool front = i == 1 || i == 2 || i == 3;
        addBond(doc, i, (i + 1) % 6, 1, front ? BondStereo::Bold : BondStereo::None);
    }
    std::vector<Substituent> substituents = {
        {1, false, 8}, {2, false, 8}, {3, true, 8}, {4, false, 8}, {5, true, 6}};
    // Each ring carbon gets a hydrogen on the side opposite its group. The lookup by k - 1 relies
    // on the first five entries being in the order of ring atoms 1 to 5: for k = 3 it reads {3,
    // true, 8} and adds a hydrogen pointing down.
    if (withHydrogens) {
        for (int k = 1; k < 6; ++k)
            substituents.push_back({k, !substituents[k - 1].up, 1});
    }
    for (const Substituent& s : substituents) {
        // This has to be a copy: addAtom grows the atom list, and a reference into it could dangle
        // before the position is used again for the CH2OH oxygen.
        const Atom ringAtom = doc.atoms[s.ringAtom];
        const int m = addAtom(doc, ringAtom.x, ringAtom.y + (s.up ? -14.4 : 14.4), s.z);
        addBond(doc, s.ringAtom, m, 1);
        if (s.z == 6) { // C6 carries its own OH further up
            // The offset is fixed at 28.8 points upwards, which fits because the one carbon
            // substituent in the table points up.
            const int o = addAtom(doc, ringAtom.x, ringAtom.y - 28.8, 8);
            addBond(doc, m, o, 1);
        }
    }
    return doc;
}

// The returned reference belongs to the molecule, so the molecule must outlive it. The count is
// checked with EXPECT because ASSERT cannot be used in a function that returns a value.
const RDKit::Conformer& onlyConformer(const RDKit::RWMol& mol)
{
    EXPECT_EQ(mol.getNumConformers(), 1u);
    return mol.getConformer();
}

} // namespace

TEST(DocumentToMolecule, EmptyDrawingGivesEmptyMoleculeWithOneConformer)
{
    std::unique_ptr<RDKit::RWMol> mol = documentToMolecule(Document(), true);
    EXPECT_EQ(mol->getNumAtoms(), 0u);
    EXPECT_EQ(onlyConformer(*mol).getNumAtoms(), 0u);
    EXPECT_TRUE(sanitizeAndAssignStereo(*mol, true));
}

TEST(DocumentToMolecule, AtomsKeepIndexFieldsAndPositionInMoleculeUnits)
{
    Document doc;
    addAtom(doc, 14.4, 28.8, 7);
    addAtom(doc, 0, 0, 6);
    doc.atoms[0].charge = 1;
    doc.atoms[0].map = 3;
    doc.atoms[1].radicals = 2;
    addBond(doc, 0, 1, 1);
    // The molecule is read straight after conversion, without sanitizing, so these are the values
    // the conversion itself has set.
    std::unique_ptr<RDKit::RWMol> mol = documentToMolecule(doc, false);
    ASSERT_EQ(mol->getNumAtoms(), 2u);
    const RDKit::Atom* n = mol->getAtomWithIdx(0);
    EXPECT_EQ(n->getAtomicNum(), 7);
    EXPECT_EQ(n->getFormalCharge(), 1);
    EXPECT_EQ(n->getProp<int>(RDKit::common_properties::molAtomMapNumber), 3);
    // An atom without a map number must lack the property altogether, not carry a zero.
    EXPECT_FALSE(mol->getAtomWithIdx(1)->hasProp(RDKit::common_properties::molAtomMapNumber));
    EXPECT_EQ(mol->getAtomWithIdx(1)->getNumRadicalElectrons(), 2u);
    const RDKit::Conformer& conf = onlyConformer(*mol);
    EXPECT_FALSE(conf.is3D());
    // 14.4 / 9.6 = 1.5, and 28.8 / 9.6 = 3 with the sign turned because y points up in the
    // molecule.
    EXPECT_DOUBLE_EQ(conf.getAtomPos(0).x, 1.5);
    EXPECT_DOUBLE_EQ(conf.getAtomPos(0).y, -3.0);
    EXPECT_DOUBLE_EQ(conf.getAtomPos(0).z, 0.0);
}

TEST(DocumentToMolecule, DummyLabelsBecomeRGroupsOrAliases)
{
    struct Case {
        const char* label;
        std::optional<unsigned> rGroup; // else an alias
    };
    // An R followed by digits alone is a numbered group, and a number too large for unsigned falls
    // back to 0. A bare R, a lower-case r or trailing letters make the text an alias. The Greek
    // letter checks that an alias survives as UTF-8.
    const Case cases[] = {
        {"R12", 12u}, {"R0", 0u}, {"R99999999999", 0u}, {"R", {}}, {"r1", {}},
        {"R1a", {}}, {"X", {}}, {"Ψ", {}},
    };
    // None of these labels names a group that can be expanded, so asking for expansion must give
    // the same result as not asking.
    for (bool expand : {false, true}) {
        for (const Case& c : cases) {
            Document doc;
            addAtom(doc, 0, 0, 0);
            doc.atoms[0].label = QString::fromUtf8(c.label);
            std::unique_ptr<RDKit::RWMol> mol = documentToMolecule(doc, expand);
            ASSERT_EQ(mol->getNumAtoms(), 1u) << c.label;
            const RDKit::Atom* atom = mol->getAtomWithIdx(0);
            EXPECT_EQ(atom->getAtomicNum(), 0);
            unsigned rLabel = 0;
            std::string alias;
            const bool hasR = atom->getPropIfPresent(RDKit::common_properties::_MolFileRLabel, rLabel);
            const bool hasAlias = atom->getPropIfPresent(RDKit::common_properties::molFileAlias, alias);
            // This asks whether a number is expected at all, not whether it is non-zero, so "R0"
            // still takes the R group branch.
            if (c.rGroup) {
                EXPECT_TRUE(hasR && !hasAlias) << c.label;
                EXPECT_EQ(rLabel, *c.rGroup) << c.label;
                EXPECT_EQ(atom->getIsotope(), *c.rGroup) << c.label;
            } else {
                EXPECT_TRUE(hasAlias && !hasR) << c.label;
                EXPECT_EQ(alias, c.label);
            }
            EXPECT_EQ(doc.atoms[0].label, QString::fromUtf8(c.label)); // the drawing keeps it
        }
    }
}

TEST(DocumentToMolecule, LabelOnAnElementAtomIsNoAlias)
{
    Document doc;
    addAtom(doc, 0, 0, 8);
    doc.atoms[0].label = "Foo"; // no group: the atom stays an oxygen
    std::unique_ptr<RDKit::RWMol> mol = documentToMolecule(doc, false);
    EXPECT_EQ(mol->getAtomWithIdx(0)->getAtomicNum(), 8);
    EXPECT_FALSE(mol->getAtomWithIdx(0)->hasProp(RDKit::common_properties::molFileAlias));
}

TEST(DocumentToMolecule, BondsThatCountAndTheirTypes)
{
    Document doc;
    for (int i = 0; i < 8; ++i)
        addAtom(doc, 14.4 * i, 0, 6);
    struct Drawn {
        int order;
        BondStereo stereo;
    };
    // Row i is the bond from atom i to atom i + 1, so no two rows share a pair of atoms and a
    // missing bond can be due to its own order and style alone. Partial shows that both count:
    // with order 1 the bond is dropped, with order 2 it stays a double bond.
    const Drawn drawn[] = {
        {1, BondStereo::Interaction}, // left out
        {2, BondStereo::None},        // DOUBLE
        {1, BondStereo::Partial},     // left out
        {2, BondStereo::Partial},     // DOUBLE
        {3, BondStereo::Bold},        // TRIPLE
        {0, BondStereo::None},        // left out
        {5, BondStereo::Dashed},      // SINGLE
    };
    for (int i = 0; i < 7; ++i)
        doc.bonds.push_back(Bond{i, i + 1, drawn[i].order, drawn[i].stereo, BondPosition::Auto, {}});
    std::unique_ptr<RDKit::RWMol> mol = documentToMolecule(doc, false);
    ASSERT_EQ(mol->getNumBonds(), 4u);
    // Kept bonds are numbered without gaps, while their begin atom still tells which row they came
    // from: molecule bond 2 begins at atom 4 and is therefore the triple bond of row 4.
    const std::pair<unsigned, RDKit::Bond::BondType> expected[] = {
        {1, RDKit::Bond::DOUBLE}, {3, RDKit::Bond::DOUBLE}, {4, RDKit::Bond::TRIPLE},
        {6, RDKit::Bond::SINGLE}};
    for (unsigned k = 0; k < 4; ++k) {
        const RDKit::Bond* bond = mol->getBondWithIdx(k);
        EXPECT_EQ(bond->getBeginAtomIdx(), expected[k].first);
        EXPECT_EQ(bond->getEndAtomIdx(), expected[k].first + 1);
        EXPECT_EQ(bond->getBondType(), expected[k].second);
        // Bold and dashed are line styles here and must not leave a direction behind, or RDKit
        // could take them for stereo bonds.
        EXPECT_EQ(bond->getBondDir(), RDKit::Bond::NONE);
        EXPECT_FALSE(bond->hasProp(RDKit::common_properties::_MolFileBondStereo));
    }
}

TEST(DocumentToMolecule, SecondBondBetweenTheSameAtomsIsLeftOut)
{
    Document doc;
    for (int i = 0; i < 3; ++i)
        addAtom(doc, 14.4 * i, 0, 6);
    // The interaction is skipped and must not claim the pair, so the double bond after it is kept.
    // The triple bond names the same atoms in reverse and is dropped. What remains is 0=1-2,
    // propene.
    doc.bonds = {Bond{0, 1, 1, BondStereo::Interaction}, Bond{0, 1, 2}, Bond{1, 0, 3},
                 Bond{1, 2, 1}};
    std::unique_ptr<RDKit::RWMol> mol = documentToMolecule(doc, true);
    ASSERT_EQ(mol->getNumBonds(), 2u);
    EXPECT_EQ(mol->getBondWithIdx(0)->getBondType(), RDKit::Bond::DOUBLE);
    EXPECT_TRUE(sanitizeAndAssignStereo(*mol, true));
    EXPECT_EQ(canonical(*mol), "C=CC");
}

TEST(DocumentToMolecule, WedgeHashAndWavyCarryDirectionAndFileCode)
{
    const std::tuple<BondStereo, RDKit::Bond::BondDir, unsigned> cases[] = {
        {BondStereo::Wedge, RDKit::Bond::BEGINWEDGE, 1},
        {BondStereo::Hash, RDKit::Bond::BEGINDASH, 6},
        {BondStereo::Wavy, RDKit::Bond::UNKNOWN, 4},
    };
    for (const auto& [stereo, dir, code] : cases) {
        Document doc;
        for (int i = 0; i < 8; ++i)
            addAtom(doc, 14.4 * i, 0, 6);
        addBond(doc, 3, 7, 1, stereo);
        std::unique_ptr<RDKit::RWMol> mol = documentToMolecule(doc, false);
        const RDKit::Bond* bond = mol->getBondWithIdx(0);
        // The ends must not be swapped, since a wedge or hash describes the stereocentre at its
        // begin atom.
        EXPECT_EQ(bond->getBeginAtomIdx(), 3u);
        EXPECT_EQ(bond->getEndAtomIdx(), 7u);
        EXPECT_EQ(bond->getBondDir(), dir);
        EXPECT_EQ(bond->getProp<unsigned>(RDKit::common_properties::_MolFileBondStereo), code);
    }
}

TEST(DocumentToMolecule, DrawnStereocentreGivesTheChiralityRdkitReads)
{
    struct Case {
        const char* name;
        int from, to;
        BondStereo stereo;
        const char* smiles;
    };
    // Wedging the methyl or the amine gives the same hand, because raising one of the three drawn
    // neighbours says the same about the centre. The last row starts the wedge at the methyl,
    // which is no stereocentre, so no chirality may result.
    const Case cases[] = {
        {"hash to methyl", 1, 0, BondStereo::Hash, "C[C@H](N)C(=O)O"},
        {"wedge to methyl", 1, 0, BondStereo::Wedge, "C[C@@H](N)C(=O)O"},
        {"wedge to amine", 1, 2, BondStereo::Wedge, "C[C@@H](N)C(=O)O"},
        {"hash to carboxyl", 1, 3, BondStereo::Hash, "C[C@H](N)C(=O)O"},
        {"no wedge", 1, 0, BondStereo::None, "CC(N)C(=O)O"},
        {"wedge from the wrong end", 0, 1, BondStereo::Wedge, "CC(N)C(=O)O"},
    };
    for (const Case& c : cases) {
        Document doc = alanine();
        // The ends are set explicitly so that the narrow end lies at c.from, whichever way
        // alanine() added the bond.
        Bond& bond = doc.bonds[bondBetween(doc, c.from, c.to)];
        bond.a = c.from;
        bond.b = c.to;
        bond.stereo = c.stereo;
        const std::string drawn = smilesOfDrawing(doc);
        EXPECT_EQ(drawn, canonical(c.smiles)) << c.name;
        EXPECT_EQ(drawn, smilesRdkitReads(doc)) << c.name;
    }
}

TEST(DocumentToMolecule, FischerCrossGivesTheChiralityOfItsWedgedDrawing)
{
    struct Case {
        const char* name;
        int right, left;
        const char* smiles;
    };
    const Case cases[] = {
        {"D-glyceraldehyde", 8, 1, "O=C[C@H](O)CO"},  // (R)
        {"L-glyceraldehyde", 1, 8, "O=C[C@@H](O)CO"}, // (S)
    };
    for (const Case& c : cases) {
        const Document fischer = fischerGlyceraldehyde(c.right, c.left);
        Document wedged = fischer;
        // Atoms 5 and 6 are the side arms, which a Fischer cross shows pointing towards the
        // viewer. Replacing the whole bond also turns the one that ran from atom 6 to the centre,
        // so that both wedges begin at atom 0.
        for (int side : {5, 6}) {
            Bond& bond = wedged.bonds[bondBetween(wedged, 0, side)];
            bond = Bond{0, side, 1, BondStereo::Wedge, BondPosition::Auto, {}};
        }
        const std::string drawn = smilesOfDrawing(fischer);
        EXPECT_EQ(drawn, canonical(c.smiles)) << c.name;
        EXPECT_EQ(drawn, smilesRdkitReads(wedged)) << c.name;
        EXPECT_EQ(fischer, fischerGlyceraldehyde(c.right, c.left)); // the drawing is untouched
    }
}

TEST(DocumentToMolecule, HaworthRingGivesTheChiralityOfTheSugar)
{
    const std::string alphaGlucose = canonical("OC[C@H]1O[C@H](O)[C@H](O)[C@@H](O)[C@@H]1O");
    // The drawn hydrogens give each ring carbon a fourth neighbour. They must agree with the hand
    // found from the single substituent, and canonical() removes them before the comparison.
    for (bool withHydrogens : {false, true}) {
        const Document haworth = haworthGlucose(withHydrogens);
        EXPECT_EQ(smilesOfDrawing(haworth), alphaGlucose) << "hydrogens drawn: " << withHydrogens;
        EXPECT_EQ(haworth, haworthGlucose(withHydrogens));
    }
    // Without the bold front edge it is just a flat ring with no stereocentres.
    Document flat = haworthGlucose(false);
    // Atoms, positions and bond orders stay the same; the styles alone are cleared. This shows
    // that the chirality came from the bold edge and not from the upright bonds.
    for (Bond& bond : flat.bonds)
        bond.stereo = BondStereo::None;
    EXPECT_EQ(smilesOfDrawing(flat), canonical("OCC1OC(O)C(O)C(O)C1O"));
}

TEST(SanitizeAndAssignStereo, AromaticityOnlyWhenAsked)
{
    const std::optional<Document> benzene = documentFromSmiles("c1ccccc1");
    ASSERT_TRUE(benzene);
    for (bool aromatic : {true, false}) {
        // A fresh molecule is made for each pass because sanitizing changes it in place, and
        // aromatic flags from the first pass would spoil the second.
        std::unique_ptr<RDKit::RWMol> mol = documentToMolecule(*benzene, false);
        EXPECT_TRUE(sanitizeAndAssignStereo(*mol, aromatic));
        for (const RDKit::Bond* bond : mol->bonds())
            EXPECT_EQ(bond->getIsAromatic(), aromatic);
    }
}

TEST(SanitizeAndAssignStereo, FailureLeavesValencesAndRingsUsable)
{
    struct Case {
        const char* name;
        Document doc;
    };
    // Atom 0 is bonded to atoms 1 to 5, and the extra bond 1-2 closes the ring 0-1-2, so there is
    // a ring to find even though sanitizing fails.
    Document crowded; // a five-bonded carbon in a three-ring
    for (int i = 0; i < 6; ++i)
        addAtom(crowded, 10 * std::cos(i), 10 * std::sin(i), 6);
    for (int i = 1; i < 6; ++i)
        addBond(crowded, 0, i, 1);
    addBond(crowded, 1, 2, 1);
    Document charged; // a carbon with five bonds through a double
    for (int i = 0; i < 5; ++i)
        addAtom(charged, 10 * i, 0, 6);
    // Two double bonds and a single bond add up to a valence of 5 on carbon 0. Atom 4 stays
    // unbonded.
    addBond(charged, 0, 1, 2);
    addBond(charged, 0, 2, 2);
    addBond(charged, 0, 3, 1);
    const Case cases[] = {{"pentavalent carbon", crowded}, {"carbon with five bonds", charged}};
    for (const Case& c : cases) {
        std::unique_ptr<RDKit::RWMol> mol = documentToMolecule(c.doc, true);
        EXPECT_FALSE(sanitizeAndAssignStereo(*mol, true)) << c.name;
        EXPECT_TRUE(mol->getRingInfo()->isInitialized()) << c.name;
        // RDKit throws when hydrogens are counted before valences have been computed, so this
        // proves that the failed call still left them computed.
        EXPECT_NO_THROW(mol->getAtomWithIdx(1)->getTotalNumHs()) << c.name;
        // In both drawings atom 3 has one single bond, to atom 0, which leaves 4 - 1 = 3 implicit
        // hydrogens.
        EXPECT_EQ(mol->getAtomWithIdx(3)->getTotalNumHs(), 3u) << c.name;
    }
}

namespace {

// A methyl carbon 0 bonded to atom 1, which carries `label` (as an abbreviation atom of element
// z), followed by a free carbon 2.
Document labelledChain(const QString& label, int z)
{
    Document doc;
    addAtom(doc, 0, 0, 6);
    addAtom(doc, 14.4, 0, z);
    addAtom(doc, 50, 50, 6);
    addBond(doc, 0, 1, 1);
    doc.atoms[1].label = label;
    return doc;
}

} // namespace

TEST(ExpandLabels, GroupsAreAppendedAfterTheDrawnAtoms)
{
    const Document doc = labelledChain("CO2Me", 6);
    const Document expanded = expandLabels(doc);
    // The group has four heavy atoms. The first takes over atom 1 and three are appended, so 3 + 3
    // = 6 atoms; its three bonds join the one already drawn, which makes 4.
    ASSERT_EQ(expanded.atoms.size(), 6u);
    EXPECT_EQ(expanded.bonds.size(), 4u);
    EXPECT_TRUE(expanded.atoms[1].label.isEmpty());
    EXPECT_EQ(expanded.atoms[2], doc.atoms[2]);
    for (std::size_t i = 3; i < 6; ++i)
        EXPECT_TRUE(std::any_of(expanded.bonds.begin(), expanded.bonds.end(), [&](const Bond& b) {
            return b.a == int(i) || b.b == int(i);
        }));
    EXPECT_EQ(doc, labelledChain("CO2Me", 6));
}

TEST(ExpandLabels, RefusedLabelIsClearedAndItsAtomKept)
{
    // Neither text can be expanded, and expandLabels drops both, even the R group name. Code that
    // needs the name or alias has to read it from the original drawing.
    Document doc = labelledChain("Foo", 0);
    doc.atoms[0].label = "R1";
    const Document expanded = expandLabels(doc);
    ASSERT_EQ(expanded.atoms.size(), 3u);
    EXPECT_TRUE(expanded.atoms[0].label.isEmpty());
    EXPECT_TRUE(expanded.atoms[1].label.isEmpty());
    EXPECT_EQ(expanded.atoms[1].z, 0);
    EXPECT_EQ(expanded.bonds, doc.bonds);
}

TEST(DocumentToMolecule, ExpandedLabelsGiveTheWholeGroup)
{
    struct Case {
        const char* label;
        int z; // the attachment element the label was applied with
        const char* smiles;
    };
    // Each z is the element of the group's first atom, the one that bonds to the methyl. It must
    // still be there after expansion, as the first check in the loop confirms.
    const Case cases[] = {
        {"CO2Me", 6, "CC(=O)OC"}, {"OMe", 8, "COC"},      {"NO2", 7, "C[N+](=O)[O-]"},
        {"Ph", 6, "Cc1ccccc1"},   {"C(=O)N", 6, "CC(N)=O"},
    };
    for (const Case& c : cases) {
        Document doc = labelledChain(c.label, c.z);
        // The free carbon is last and has no bonds, so removing it leaves the bond indices valid.
        // Left in, it would appear as a second component in the SMILES.
        doc.atoms.pop_back(); // the methyl and the labelled atom alone
        std::unique_ptr<RDKit::RWMol> mol = documentToMolecule(doc, true);
        EXPECT_EQ(mol->getAtomWithIdx(1)->getAtomicNum(), c.z) << c.label;
        EXPECT_FALSE(mol->getAtomWithIdx(1)->hasProp(RDKit::common_properties::molFileAlias));
        EXPECT_TRUE(sanitizeAndAssignStereo(*mol, true)) << c.label;
        EXPECT_EQ(canonical(*mol), canonical(c.smiles)) << c.label;
    }
}

TEST(DocumentToMolecule, ExpansionKeepsDrawnIndicesAndPositions)
{
    const Document doc = labelledChain("CO2Me", 6);
    std::unique_ptr<RDKit::RWMol> expanded = documentToMolecule(doc, true);
    EXPECT_EQ(expanded->getNumAtoms(), 6u);
    const RDKit::Conformer& conf = onlyConformer(*expanded);
    // Indices 0 to 2 are the drawn atoms, including the free carbon 2, so the group's extra atoms
    // must come after them and must not shift them.
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(expanded->getAtomWithIdx(i)->getAtomicNum(), doc.atoms[i].z);
        EXPECT_DOUBLE_EQ(conf.getAtomPos(i).x, doc.atoms[i].x / 9.6);
        EXPECT_DOUBLE_EQ(conf.getAtomPos(i).y, -doc.atoms[i].y / 9.6);
    }
    // Without expansion the label on a carbon is ignored: the atom stays a plain carbon and the
    // text is not even kept as an alias.
    std::unique_ptr<RDKit::RWMol> plain = documentToMolecule(doc, false);
    EXPECT_EQ(plain->getNumAtoms(), 3u);
    EXPECT_EQ(plain->getAtomWithIdx(1)->getAtomicNum(), 6);
    EXPECT_FALSE(plain->getAtomWithIdx(1)->hasProp(RDKit::common_properties::molFileAlias));
}
