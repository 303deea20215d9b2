// Opening by suffix and saving: the reader each suffix reaches, and exact round trips.
#include "io/open_save.h"

#include "chem/molecule_to_document.h"
#include "io/embedded.h"
#include "io/native_json.h"
#include "model/graph.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "../scratch_dir.h"

using namespace dravone;

namespace {

// A drawing with items no MOL block keeps: a label, a colour, an arrow, a text and a setting.
Document richDocument()
{
    Document doc = *documentFromSmiles("CC(=O)O");
    doc.atoms[0].z = 8;
    doc.atoms[0].label = "OMe";
    doc.atoms[1].color = QColor(200, 10, 10);
    doc.arrows.push_back(Arrow{0, 40, 60, 40, ArrowKind::Equilibrium, 5, QColor(), true});
    doc.texts.push_back(TextNote{5, 60, "note", 0.8});
    doc.showAtomNumbers = true;
    return doc;
}

using OpenSave = ScratchDir;

} // namespace

TEST_F(OpenSave, NativeSaveAndOpenIsExactWhateverTheSuffixCase)
{
    const Document doc = richDocument();
    for (const char* name : {"a.drav", "b.DRAV", "c.Drav"}) {
        const QString path = dir_.filePath(name);
        ASSERT_TRUE(saveDocument(doc, path)) << name;
        const auto again = openDocument(path);
        ASSERT_TRUE(again) << name;
        EXPECT_EQ(*again, doc) << name;
    }
}

TEST_F(OpenSave, PicturesOpenTheirEmbeddedDocument)
{
    const Document doc = richDocument();
    const QString svg = write("p.SVG", embedDocumentInSvg("<svg width=\"10\"></svg>", doc));
    ASSERT_TRUE(openDocument(svg));
    EXPECT_EQ(*openDocument(svg), doc);

    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::white);
    embedDocumentInImage(image, doc);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    const QString path = write("p.png", png);
    ASSERT_TRUE(openDocument(path));
    EXPECT_EQ(*openDocument(path), doc);

    EXPECT_FALSE(openDocument(write("plain.svg", "<svg></svg>")));
}

TEST_F(OpenSave, MolSaveKeepsTheStructureWithItsLabelsAndBrackets)
{
    const QString path = dir_.filePath("x.mol");
    Document doc = richDocument();
    doc.brackets = {{{1, 2}, true, "n"}, {{3}, true, ""}};
    ASSERT_TRUE(saveDocument(doc, path));
    const auto again = openDocument(path);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->atoms.size(), 4u); // "OMe" written as a superatom comes back as a label
    EXPECT_EQ(again->atoms[0].label, "OMe");
    EXPECT_EQ(again->atoms[0].z, 8);
    // A repeat unit with its label and a generic group without.
    EXPECT_EQ(again->brackets, doc.brackets);
    EXPECT_TRUE(again->arrows.empty());
    EXPECT_TRUE(again->texts.empty());
    EXPECT_FALSE(again->showAtomNumbers);
    for (const Atom& atom : again->atoms)
        EXPECT_FALSE(atom.color.isValid());
}

TEST_F(OpenSave, SuffixChoosesTheReader)
{
    const QByteArray json = writeDocumentJson(richDocument());
    // Native JSON under a MOL suffix is not a MOL block, and a MOL block is no native JSON.
    EXPECT_FALSE(openDocument(write("json.mol", json)));
    const std::string block = "\n  test\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n"
                              "    0.0000    0.0000    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0\n"
                              "M  END\n";
    EXPECT_FALSE(openDocument(write("mol.drav", QByteArray::fromStdString(block))));
    for (const char* name : {"n.mol", "n", "n.txt", "n.MOL", "n.cdxml.mol"}) {
        const auto doc = openDocument(write(name, QByteArray::fromStdString(block)));
        ASSERT_TRUE(doc) << name;
        EXPECT_EQ(doc->atoms.at(0).z, 7) << name;
    }
}

TEST_F(OpenSave, SaveFailuresReportFalse)
{
    EXPECT_FALSE(saveDocument(richDocument(), dir_.filePath("missing/x.mol")));
    EXPECT_FALSE(saveDocument(richDocument(), dir_.path()));
    EXPECT_FALSE(saveDocument(richDocument(), QString()));
}
