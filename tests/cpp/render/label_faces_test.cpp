// Atom labels in the size and faces their input set.
#include "render/atom_labels.h"
#include "render/label_faces.h"
#include "render/style.h"

#include <gtest/gtest.h>

using namespace dravone;

namespace {

Atom labelled(const QString& label)
{
    Atom atom;
    atom.x = 50;
    atom.y = 50;
    atom.z = 0;
    atom.label = label;
    return atom;
}

} // namespace

TEST(LabelFaces, OwnSizeScalesTheLabelAndTheDefaultSizeChangesNothing)
{
    for (const DrawingStyle& style : drawingStyleTable()) {
        SCOPED_TRACE(style.name.toStdString());
        Atom atom = labelled("Ph");
        const QRectF plain = textLabelPath(atom, false, style).boundingRect();
        atom.labelSize = 20.0;
        const QRectF large = textLabelPath(atom, false, style).boundingRect();
        EXPECT_NEAR(large.height() / plain.height(), 2.0, 0.25);
        // A size within a hair of the default (a file's 14.45 at its own bond length) is the
        // default: the label is drawn exactly as an unsized one.
        atom.labelSize = 9.99;
        EXPECT_EQ(textLabelPath(atom, false, style), textLabelPath(labelled("Ph"), false, style));
        Atom oxygen;
        oxygen.z = 8;
        const QPainterPath defaultOxygen = elementLabelPath(oxygen, 1, HydrogenSide::right, style);
        oxygen.labelSize = 9.99;
        EXPECT_EQ(elementLabelPath(oxygen, 1, HydrogenSide::right, style), defaultOxygen);
    }
}

TEST(LabelFaces, BoldElementAndItalicRunOfATextLabel)
{
    const DrawingStyle& style = findDrawingStyle({});
    // A ring label "B" in bold: the symbol drawn bold, wider, still centred on its atom.
    const auto boronBox = [&](std::vector<TextFace> faces) {
        Atom boron;
        boron.x = 10;
        boron.z = 5;
        boron.labelFaces = std::move(faces);
        return elementLabelPath(boron, 0, HydrogenSide::right, style).boundingRect();
    };
    const QRectF plainB = boronBox({});
    const QRectF boldB = boronBox({{0, 1, true, false}});
    EXPECT_GT(boldB.width(), plainB.width() + 0.3);
    EXPECT_NEAR(boldB.center().x(), 10, 1.0);

    // "Ti(OiPr)2" with its "i" in italics differs from the plain label only after "Ti(O".
    Atom titanium = labelled("Ti(OiPr)2");
    const QPainterPath plain = textLabelPath(titanium, false, style);
    titanium.labelFaces = {{4, 1, false, true}};
    const QPainterPath faced = textLabelPath(titanium, false, style);
    EXPECT_NE(plain, faced);
    EXPECT_NEAR(faced.boundingRect().left(), plain.boundingRect().left(), 1e-9);
}

TEST(LabelFaces, MirrorSpellingKeepsAWholeLabelsFaceOrTurnsItsCharacters)
{
    struct Case {
        QString label;
        QString drawn;
        std::vector<TextFace> faces;
        std::vector<TextFace> expected;
    } cases[] = {
        {"CO2Me", "CO2Me", {{0, 2, true, false}}, {{0, 2, true, false}}},
        {"CO2Me", "MeO2C", {{0, 5, true, false}}, {{0, 5, true, false}}},
        {"CO2Me", "MeO2C", {{0, 2, true, false}}, {}},
        // A spelling that moves the label's start to its end keeps each character's face.
        {"OiPr", "iPrO", {{1, 1, false, true}}, {{0, 1, false, true}}},
        {"Ti(OiPr)2", "(OiPr)2Ti", {{4, 1, false, true}}, {{2, 1, false, true}}},
        {"OMe", "MeO", {}, {}},
    };
    for (const Case& c : cases) {
        Atom atom = labelled(c.label);
        atom.labelFaces = c.faces;
        EXPECT_EQ(drawnLabelFaces(atom, c.drawn), c.expected) << c.drawn.toStdString();
    }
}
