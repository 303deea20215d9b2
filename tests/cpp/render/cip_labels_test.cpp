#include "render/cip_labels.h"

#include "chem/molecule_to_document.h"
#include "model/graph.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dravone;

namespace {

void expectNear(QPointF actual, QPointF expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance) << "x";
    EXPECT_NEAR(actual.y(), expected.y(), tolerance) << "y";
}

Document fromSmiles(const char* smiles)
{
    std::optional<Document> doc = documentFromSmiles(smiles);
    EXPECT_TRUE(doc.has_value()) << smiles;
    return doc.value_or(Document{});
}

std::vector<CipLabel> cipLabels(const Document& doc)
{
    return perceive(doc, {.cipLabels = true}).cipLabels;
}

} // namespace

TEST(CipLabels, StereocentresAndDoubleBonds)
{
    struct Case {
        const char* smiles;
        std::vector<std::pair<int, QString>> atoms; // drawn atom, descriptor
        std::vector<QString> bonds;
    };
    const Case cases[] = {
        {"F[C@H](Cl)Br", {{1, "R"}}, {}},
        {"F[C@@H](Cl)Br", {{1, "S"}}, {}},
        {"C/C=C/C", {}, {"E"}},
        {"C/C=C\\C", {}, {"Z"}},
        {"CCO", {}, {}},
        // Fluvastatin: 3R,5S with an E double bond (RDKit's own labeller gives the same).
        {"CC(C)n1c(/C=C/[C@@H](O)C[C@@H](O)CC(=O)O)c(-c2ccc(F)cc2)c2ccccc21", {{7, "S"}, {10, "R"}}, {"E"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.smiles);
        const Document doc = fromSmiles(c.smiles);
        std::vector<std::pair<int, QString>> atoms;
        std::vector<QString> bonds;
        for (const CipLabel& label : cipLabels(doc)) {
            if (label.atom >= 0) {
                EXPECT_EQ(label.bond, -1);
                atoms.emplace_back(label.atom, label.label);
            } else {
                ASSERT_GE(label.bond, 0);
                bonds.push_back(label.label);
                EXPECT_EQ(doc.bonds[label.bond].order, 2);
            }
        }
        EXPECT_EQ(atoms, c.atoms);
        EXPECT_EQ(bonds, c.bonds);
    }
}

TEST(CipLabels, NoneWithoutAtomsOrWhenRdkitRefusesTheStructure)
{
    EXPECT_TRUE(cipLabels(Document{}).empty());
    // A stereocentre drawn with a wedge next to a five-bonded carbon: sanitisation fails.
    Document doc = fromSmiles("F[C@H](Cl)Br");
    const int extra = addAtom(doc, 0, 50, 6);
    for (int i = 0; i < 4; ++i)
        addBond(doc, extra, addAtom(doc, 10.0 * i, 60, 6), 1);
    addBond(doc, extra, addAtom(doc, 50, 50, 6), 1);
    ASSERT_FALSE(doc.atoms.empty());
    EXPECT_TRUE(cipLabels(doc).empty());
}

TEST(CipLabels, AnchorsBesideAtomAndDoubleBond)
{
    const Document centre = fromSmiles("F[C@H](Cl)Br");
    const Atom& c = centre.atoms[1];
    expectNear(stereoLabelAnchor(centre, CipLabel{1, -1, "R"}),
               QPointF(c.x, c.y) + 7.92 * freeDirection(centre, 1));

    // 2-Butene with its double bond along x: 6.48 from the middle of the double bond, away from
    // its second line. Z: both methyls above, the second line above, the label below. E: the
    // side tie goes to the normal (0, 1), so the second line is below and the label above.
    struct Case {
        const char* name;
        QPointF lastMethyl;
        QString descriptor;
        QPointF anchor;
    };
    const Case cases[] = {
        {"Z", {21.6, -12.47}, "Z", {7.2, 6.48}},
        {"E", {21.6, 12.47}, "E", {7.2, -6.48}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document butene;
        addAtom(butene, -7.2, -12.47, 6);
        addAtom(butene, 0, 0, 6);
        addAtom(butene, 14.4, 0, 6);
        addAtom(butene, c.lastMethyl.x(), c.lastMethyl.y(), 6);
        addBond(butene, 0, 1, 1);
        addBond(butene, 1, 2, 2);
        addBond(butene, 2, 3, 1);
        const std::vector<CipLabel> labels = cipLabels(butene);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0], (CipLabel{-1, 1, c.descriptor}));
        expectNear(stereoLabelAnchor(butene, labels[0]), c.anchor);
        // Centred, the label goes to the side of the normal.
        butene.bonds[1].position = BondPosition::Centre;
        expectNear(stereoLabelAnchor(butene, labels[0]), {7.2, 6.48});
    }
}
