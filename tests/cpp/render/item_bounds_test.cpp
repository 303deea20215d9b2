#include "render/arrow_geometry.h"
#include "render/brackets.h"
#include "render/mark_geometry.h"
#include "render/scene.h"
#include "render/scene_data.h"
#include "render/scene_layout.h"
#include "render/style.h"

#include "model/graph.h"

#include <gtest/gtest.h>

using namespace dravone;

// The content bounds hold everything the scene draws beyond the atoms: arrow heads, bracket
// labels, and the marks and numbers around atoms, in every style.
TEST(ItemBounds, ContentBoundsHoldHeadsLabelsAndMarks)
{
    for (const DrawingStyle& style : drawingStyleTable()) {
        SCOPED_TRACE(style.name.toStdString());
        // An equilibrium arrow alone: its barbs and their mitred corners.
        Document arrows;
        arrows.style = style.name;
        arrows.arrows.push_back(Arrow{0, 0, 100, 0, ArrowKind::Equilibrium, 0, {}, false});
        const QRectF arrowFrame = contentBounds(arrows);
        EXPECT_TRUE(arrowFrame.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(arrowBounds(arrows.arrows[0], style.lineWidth)));
        EXPECT_GT(-arrowFrame.top(), 3.8 + style.lineWidth / 2);

        // A bracket with a long label.
        Document bracketed;
        bracketed.style = style.name;
        addAtom(bracketed, 0, 0, 6);
        addAtom(bracketed, 14.4, 0, 6);
        addBond(bracketed, 0, 1, 1);
        bracketed.brackets.push_back(Bracket{{0, 1}, true, QStringLiteral("n = 10-12")});
        const QRectF label = bracketLabelPath(bracketFrame(bracketed, bracketed.brackets[0]),
                                              bracketed.brackets[0].label, style).boundingRect();
        EXPECT_TRUE(contentBounds(bracketed).adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(label));

        // A carbonyl oxygen above its carbon: its lone pair goes straight up, clear of the
        // label, and lies inside the bounds; so does its atom number.
        Document carbonyl;
        carbonyl.style = style.name;
        addAtom(carbonyl, 0, 0, 6);
        addAtom(carbonyl, 0, -14.4, 8);
        addBond(carbonyl, 0, 1, 2);
        for (const bool pair : {true, false}) {
            carbonyl.atoms[1].lonePairs = pair ? 1 : 0;
            carbonyl.showAtomNumbers = !pair;
            const SceneLayout layout = layoutScene(carbonyl, sceneData(carbonyl, PaintContext{}));
            ASSERT_FALSE(layout.marks.empty());
            const QRectF mark = layout.marks.back().box;
            EXPECT_TRUE(contentBounds(carbonyl).contains(mark)) << pair;
            if (pair) {
                EXPECT_LE(mark.bottom(), layout.outlines[1].box.top() - labelGap(style) + 1e-9);
            }
        }
    }
}

// Fills and marks add nothing where the atoms' own room already covers them.
TEST(ItemBounds, NothingAddedInsideTheAtomsRoom)
{
    Document doc;
    addAtom(doc, 100, 100, 6);
    const QRectF plain = contentBounds(doc);
    EXPECT_EQ(plain, QRectF(QPointF(85, 90), QPointF(115, 110)));
    doc.atoms[0].radicals = 1;
    EXPECT_EQ(contentBounds(doc), plain);
}
