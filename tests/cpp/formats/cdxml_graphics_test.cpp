// The streaming pass over CDXML: arrows, shapes, free texts, label nodes and bond counts.
#include "formats/cdxml_graphics.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cmath>

using namespace dravone;

namespace {

// Gathers what one reading yields: graphics and counts are filled through reference arguments,
// while labels is the return value.
struct Pass {
    Document graphics;
    NodeBondCounts counts;
    std::vector<LabelNode> labels;
};

// Runs the pass over a page wrapped in a CDXML root with the given BondLength (none when empty).
Pass run(const QString& body, const QString& bondLength = "30")
{
    // An empty bondLength leaves the attribute out altogether, which is a different input from an
    // attribute holding unreadable text. The body is inserted as it stands, so callers must write
    // it as XML.
    const QString root = bondLength.isEmpty()
                             ? QString("<CDXML>")
                             : QString("<CDXML BondLength=\"%1\">").arg(bondLength);
    Pass pass;
    pass.labels = readCdxmlGraphics(("<?xml version=\"1.0\"?>\n" + root + "<page>" + body +
                                     "</page></CDXML>")
                                        .toUtf8(),
                                    pass.graphics, pass.counts);
    return pass;
}

// Passes the bytes on without a root or page around them, for damaged input and for whole files.
Pass runBytes(const QByteArray& bytes)
{
    Pass pass;
    pass.labels = readCdxmlGraphics(bytes, pass.graphics, pass.counts);
    return pass;
}

} // namespace

TEST(CdxmlGraphics, FileScaleFollowsTheRootBondLength)
{
    struct Case {
        const char* name;
        QString bondLength;
        double scale;
    };
    // The scale is 14.4 divided by the file's bond length: 14.4 / 30 = 0.48. Values below 1 count
    // as 1, which caps the factor at 14.4. A missing attribute acts like 30, but text that is no
    // number ends at the same 14.4 as the clamp.
    const Case cases[] = {{"30", "30", 0.48}, {"0.5 clamps to 1", "0.5", 14.4},
                          {"absent", "", 0.48},  {"not a number", "abc", 14.4},
                          {"14.4", "14.4", 1.0}};
    for (const Case& c : cases) {
        // A Nickname node comes back as a label with its scaled position, which makes the
        // otherwise hidden file scale measurable.
        const Pass pass = run("<fragment><n id=\"1\" p=\"100 200\" NodeType=\"Nickname\"/></fragment>",
                              c.bondLength);
        ASSERT_EQ(pass.labels.size(), 1u) << c.name;
        EXPECT_NEAR(pass.labels[0].x, 100 * c.scale, 1e-9) << c.name;
        EXPECT_NEAR(pass.labels[0].y, 200 * c.scale, 1e-9) << c.name;
    }
}

TEST(CdxmlGraphics, ArrowKindsAndDirections)
{
    struct Case {
        const char* name;
        QString attributes;
        Arrow expected;
    };
    // At the default scale of 0.48 the tail (10, 20) becomes (4.8, 9.6) and the head (110, 20)
    // becomes (52.8, 9.6). The third coordinate has no influence.
    const QString points = "Tail3D=\"10 20 0\" Head3D=\"110 20 0\" ";
    // The kind follows from which ends carry a head, and then from the head's shape and the shaft
    // spacing. A head on the tail alone swaps the ends, so a one-headed arrow points from (x1, y1)
    // to (x2, y2) whichever way the file stored it. Dashing is kept only when there is no head.
    const Case cases[] = {
        {"head only", "ArrowheadHead=\"Full\"", {4.8, 9.6, 52.8, 9.6, ArrowKind::Reaction}},
        {"tail only swaps the ends", "ArrowheadTail=\"Full\"",
         {52.8, 9.6, 4.8, 9.6, ArrowKind::Reaction}},
        {"both with shaft spacing", "ArrowheadHead=\"Full\" ArrowheadTail=\"Full\" ArrowShaftSpacing=\"4\"",
         {4.8, 9.6, 52.8, 9.6, ArrowKind::Equilibrium}},
        {"both without spacing", "ArrowheadHead=\"Full\" ArrowheadTail=\"Full\"",
         {4.8, 9.6, 52.8, 9.6, ArrowKind::Resonance}},
        {"half head", "ArrowheadHead=\"HalfLeft\"", {4.8, 9.6, 52.8, 9.6, ArrowKind::Fishhook}},
        {"half tail", "ArrowheadTail=\"HalfRight\"", {52.8, 9.6, 4.8, 9.6, ArrowKind::Fishhook}},
        {"hollow", "ArrowheadHead=\"Full\" ArrowheadType=\"Hollow\"",
         {4.8, 9.6, 52.8, 9.6, ArrowKind::Retro}},
        {"no heads", "", {4.8, 9.6, 52.8, 9.6, ArrowKind::Line}},
        {"no heads dashed", "LineType=\"Dashed\"", {4.8, 9.6, 52.8, 9.6, ArrowKind::Line, 0, QColor(), true}},
        {"dash ignored with a head", "ArrowheadHead=\"Full\" LineType=\"Dashed\"",
         {4.8, 9.6, 52.8, 9.6, ArrowKind::Reaction}},
    };
    for (const Case& c : cases) {
        const Pass pass = run("<arrow id=\"5\" " + points + c.attributes + "/>");
        ASSERT_EQ(pass.graphics.arrows.size(), 1u) << c.name;
        const Arrow& a = pass.graphics.arrows[0];
        EXPECT_EQ(a.kind, c.expected.kind) << c.name;
        EXPECT_NEAR(a.x1, c.expected.x1, 1e-9) << c.name;
        EXPECT_NEAR(a.y1, c.expected.y1, 1e-9) << c.name;
        EXPECT_NEAR(a.x2, c.expected.x2, 1e-9) << c.name;
        EXPECT_NEAR(a.y2, c.expected.y2, 1e-9) << c.name;
        EXPECT_EQ(a.dashed, c.expected.dashed) << c.name;
        // Without a centre point and an angular size the arrow has to stay straight.
        EXPECT_EQ(a.bend, 0.0) << c.name;
        // An invalid QColor means that no colour was set, as opposed to black.
        EXPECT_FALSE(a.color.isValid()) << c.name;
    }
}

TEST(CdxmlGraphics, CurvedArrowBendSide)
{
    // Chord from (0, 0) to (100, 0) at file scale 1 (BondLength 14.4); the circle's centre lies
    // below the chord (y down), radius sqrt(50^2 + 50^2), so the short arc bows above it.
    const double r = std::hypot(50.0, 50.0);
    // The axis end lies at the centre's height, r to its right, so its distance from the centre
    // gives the radius. Seventeen significant digits let the double survive the trip through text
    // unchanged.
    const QString arc = QString("Tail3D=\"0 0\" Head3D=\"100 0\" Center3D=\"50 50\" "
                                "MajorAxisEnd3D=\"%1 50\" ArrowheadHead=\"Full\" ")
                            .arg(50 + r, 0, 'g', 17);
    struct Case {
        const char* name;
        QString extra;
        double bend;
    };
    // The bend is the height of the arc over its chord, positive to the left of the direction of
    // travel. The centre is 50 from the chord and r is about 70.71, so the short arc rises r - 50,
    // about 20.71. The 270 degree arc runs round the far side of the centre and gives -(r + 50),
    // about -120.71.
    const Case cases[] = {
        {"quarter circle bows left of the chord", "AngularSize=\"90\"", r - 50},
        {"negative angular size counts by magnitude", "AngularSize=\"-90\"", r - 50},
        {"major arc bows the other way", "AngularSize=\"270\"", -(r + 50)},
        {"tiny angular size is straight", "AngularSize=\"0.5\"", 0},
        {"equilibrium is never curved",
         "AngularSize=\"90\" ArrowheadTail=\"Full\" ArrowShaftSpacing=\"3\"", 0},
    };
    for (const Case& c : cases) {
        const Pass pass = run("<arrow " + arc + c.extra + "/>", "14.4");
        ASSERT_EQ(pass.graphics.arrows.size(), 1u) << c.name;
        EXPECT_NEAR(pass.graphics.arrows[0].bend, c.bend, 1e-9) << c.name;
    }

    // Swapped ends (only the tail carries a head): the bend is measured along the new
    // direction, so the same arc now lies to the right.
    const Pass swapped = run("<arrow Tail3D=\"0 0\" Head3D=\"100 0\" Center3D=\"50 50\" "
                             "MajorAxisEnd3D=\"50 " + QString::number(50 - r, 'g', 17) +
                                 "\" ArrowheadTail=\"Full\" AngularSize=\"90\"/>",
                             "14.4");
    // Here the axis end is the top of the same circle instead of its right side, so the radius
    // must come from the distance to the centre and not from one coordinate.
    ASSERT_EQ(swapped.graphics.arrows.size(), 1u);
    EXPECT_EQ(swapped.graphics.arrows[0].x1, 100);
    // The arc still bows upwards, but travel now goes from x = 100 to x = 0, which puts that side
    // on the right and turns the sign negative.
    EXPECT_NEAR(swapped.graphics.arrows[0].bend, -(r - 50), 1e-9);
}

TEST(CdxmlGraphics, ShapesFromGraphics)
{
    struct Case {
        const char* name;
        QString attributes;
        std::optional<Arrow> expected;
    };
    // Scaled by 0.48, the corners are (4.8, 9.6) and (52.8, 33.6).
    const QString box = "BoundingBox=\"10 20 110 70\" ";
    // Shapes are stored in the arrows list, with two opposite corners in place of the ends. The
    // oval ignores its bounding box when it has axes: centre 48, half axes 50 * 0.48 = 24 and 20 *
    // 0.48 = 9.6. An absent expectation means the graphic must add nothing, as for filled ovals,
    // brackets, graphics with an ArrowType and unusable boxes.
    const Case cases[] = {
        {"line", box + "GraphicType=\"Line\"", Arrow{4.8, 9.6, 52.8, 33.6, ArrowKind::Line}},
        {"dashed rectangle", box + "GraphicType=\"Rectangle\" LineType=\"Dashed\"",
         Arrow{4.8, 9.6, 52.8, 33.6, ArrowKind::Box, 0, QColor(), true}},
        {"round-edged rectangle", box + "GraphicType=\"Rectangle\" RectangleType=\"RoundEdge Shadow\"",
         Arrow{4.8, 9.6, 52.8, 33.6, ArrowKind::RoundedBox}},
        {"oval from its axes",
         box + "GraphicType=\"Oval\" Center3D=\"100 100\" MajorAxisEnd3D=\"150 100\" "
               "MinorAxisEnd3D=\"100 80\"",
         Arrow{48 - 24, 48 - 9.6, 48 + 24, 48 + 9.6, ArrowKind::Ellipse}},
        {"filled oval", box + "GraphicType=\"Oval\" OvalType=\"Circle Filled\"", std::nullopt},
        {"arrow drawn as a graphic", box + "GraphicType=\"Line\" ArrowType=\"FullHead\"", std::nullopt},
        {"bracket", box + "GraphicType=\"Bracket\"", std::nullopt},
        {"three-part bounding box", "BoundingBox=\"1 2 3\" GraphicType=\"Line\"", std::nullopt},
        {"no bounding box", "GraphicType=\"Rectangle\"", std::nullopt},
    };
    for (const Case& c : cases) {
        const Pass pass = run("<graphic " + c.attributes + "/>");
        // The early continue also keeps c.expected from being dereferenced when it is empty.
        if (!c.expected) {
            EXPECT_TRUE(pass.graphics.arrows.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(pass.graphics.arrows.size(), 1u) << c.name;
        const Arrow& a = pass.graphics.arrows[0];
        EXPECT_EQ(a.kind, c.expected->kind) << c.name;
        EXPECT_NEAR(a.x1, c.expected->x1, 1e-9) << c.name;
        EXPECT_NEAR(a.y1, c.expected->y1, 1e-9) << c.name;
        EXPECT_NEAR(a.x2, c.expected->x2, 1e-9) << c.name;
        EXPECT_NEAR(a.y2, c.expected->y2, 1e-9) << c.name;
        EXPECT_EQ(a.dashed, c.expected->dashed) << c.name;
    }
}

TEST(CdxmlGraphics, FreeTextsWithPositionScaleAndTrimmedText)
{
    const Pass pass = run(
        "<t p=\"100 50\" BoundingBox=\"90 40 130 55\"><s font=\"3\" size=\"10\">  Step 1:\r</s>"
        "<s size=\"20\">reflux  </s></t>"
        "<t p=\"10 10\"><s>   </s></t>"              // only spaces: no note
        "<t p=\"30 30\" BoundingBox=\"1 2\"><s>x</s></t>"); // bounding box unusable: x from p
    // Three elements give two notes, because the one holding only spaces is dropped.
    ASSERT_EQ(pass.graphics.texts.size(), 2u);
    const TextNote& first = pass.graphics.texts[0];
    // Runs are joined before trimming, so the outer spaces vanish while the break between the runs
    // stays, with the carriage return turned into a newline.
    EXPECT_EQ(first.text, "Step 1:\nreflux");
    // The x comes from the left edge of the bounding box (90), not from the point (100), while the
    // y comes from the point.
    EXPECT_NEAR(first.x, 90 * 0.48, 1e-9);
    EXPECT_NEAR(first.y, 50 * 0.48, 1e-9);
    // A scale of 1 stands for size 10 after the file scale is applied, so size 20 gives 20 * 0.48
    // / 10 = 0.96.
    EXPECT_NEAR(first.scale, 20 * 0.48 / 10, 1e-9); // the last size wins
    EXPECT_FALSE(first.color.isValid());
    EXPECT_EQ(pass.graphics.texts[1].text, "x");
    EXPECT_NEAR(pass.graphics.texts[1].x, 30 * 0.48, 1e-9);
    // The run names no size, so the scale keeps its starting value of 1 and the file scale is not
    // applied to it.
    EXPECT_EQ(pass.graphics.texts[1].scale, 1.0);
}

TEST(CdxmlGraphics, TextsInsideNodesAndFragmentsAreNotFreeTexts)
{
    const Pass pass = run("<fragment><n id=\"1\" p=\"0 0\"><t p=\"1 1\"><s>N</s></t></n>"
                          "<t p=\"5 5\"><s>fragment caption</s></t></fragment>"
                          "<t p=\"5 5\"><s size=\"10\">caption</s></t>");
    // Of the three texts only the one directly on the page counts; those belonging to a node or a
    // fragment are skipped.
    ASSERT_EQ(pass.graphics.texts.size(), 1u);
    EXPECT_EQ(pass.graphics.texts[0].text, "caption");
    EXPECT_NEAR(pass.graphics.texts[0].scale, 0.48, 1e-12);
    // Node 1 has a text but no NodeType, and a text alone does not make a node a label.
    EXPECT_TRUE(pass.labels.empty());
}

TEST(CdxmlGraphics, LabelNodesWithTextAndMembers)
{
    const Pass pass = run(
        "<fragment>"
        "<n id=\"7\" p=\"100 100\" NodeType=\"Nickname\">"
        "<fragment><n id=\"70\" p=\"110 100\"/><n id=\"71\" p=\"120 90\"/></fragment>"
        "<t p=\"95 105\" BoundingBox=\"94 95 120 106\"><s size=\"20\">OTBS\r</s></t></n>"
        "<n id=\"8\" p=\"50 50\" NodeType=\"Element\"/>"
        "<n id=\"9\" p=\"10 10\" NodeType=\"GenericNickname\"><t><s>R</s></t></n>"
        "<b B=\"7\" E=\"8\"/><b B=\"8\" E=\"12\"/><b B=\"x\" E=\"8\"/>"
        "</fragment>");
    // Node 8 is a plain element, and nodes 70 and 71 are members of the group, so only nodes 7 and
    // 9 are labels.
    ASSERT_EQ(pass.labels.size(), 2u);
    const LabelNode& tbs = pass.labels[0];
    EXPECT_EQ(tbs.id, 7);
    EXPECT_NEAR(tbs.x, 48, 1e-9);
    // A label's text is placed like a free text, with x from the box (94) and y from the point
    // (105), separately from the node's own position.
    EXPECT_NEAR(tbs.textX, 94 * 0.48, 1e-9);
    EXPECT_NEAR(tbs.textY, 105 * 0.48, 1e-9);
    EXPECT_EQ(tbs.text, "OTBS");
    EXPECT_NEAR(tbs.scale, 0.96, 1e-12);
    // The nodes of the nested fragment become member points in file order, scaled like other
    // coordinates.
    ASSERT_EQ(tbs.memberPoints.size(), 2u);
    EXPECT_NEAR(tbs.memberPoints[1].x(), 120 * 0.48, 1e-9);
    EXPECT_NEAR(tbs.memberPoints[1].y(), 90 * 0.48, 1e-9);

    const LabelNode& r = pass.labels[1];
    EXPECT_EQ(r.id, 9);
    EXPECT_EQ(r.text, "R");
    EXPECT_EQ(r.textX, 0.0); // a t without point or box
    EXPECT_EQ(r.scale, 1.0);
    EXPECT_TRUE(r.memberPoints.empty());

    // Each bond adds one to both of its ends, whether or not the node exists, so 12 is counted.
    // The end "x" is no number and counts under 0, and that bond still raises node 8 to 3.
    EXPECT_EQ(pass.counts, (NodeBondCounts{{7, 1}, {8, 3}, {12, 1}, {0, 1}}));
    EXPECT_TRUE(pass.graphics.texts.empty());
}

TEST(CdxmlGraphics, ExternalConnectionPointsAreNotGroupMembers)
{
    // The connection point lies on the outside atom the group bonds to (here node 1).
    const Pass pass = run("<fragment><n id=\"1\" p=\"0 0\" Element=\"14\"/>"
                          "<n id=\"2\" p=\"30 0\" NodeType=\"Nickname\"><fragment>"
                          "<n id=\"3\" p=\"30 0\"/><n id=\"4\" p=\"60 0\"/>"
                          "<n id=\"5\" p=\"0 0\" NodeType=\"ExternalConnectionPoint\"/>"
                          "</fragment><t><s>Et</s></t></n><b B=\"1\" E=\"2\"/></fragment>");
    ASSERT_EQ(pass.labels.size(), 1u);
    // Nodes 3 and 4 give 30 * 0.48 = 14.4 and 60 * 0.48 = 28.8. Including node 5 would add the
    // outside atom's position (0, 0) to the group.
    EXPECT_EQ(pass.labels[0].memberPoints, (std::vector<QPointF>{{14.4, 0}, {28.8, 0}}));
}

TEST(CdxmlGraphics, MalformedXmlKeepsWhatCameBeforeTheError)
{
    const Pass pass = runBytes("<CDXML><page><arrow Tail3D=\"0 0\" Head3D=\"30 0\" "
                               "ArrowheadHead=\"Full\"/><t p=\"1 1\"><s>kept</s></t>"
                               "<graphic </page>");
    // Results are stored while reading, so the arrow and the text survive the broken graphic tag
    // that follows them.
    EXPECT_EQ(pass.graphics.arrows.size(), 1u);
    ASSERT_EQ(pass.graphics.texts.size(), 1u);
    EXPECT_EQ(pass.graphics.texts[0].text, "kept");

    // The explicit length of 4 is needed because the data starts with a zero byte, which would
    // otherwise end the string at once.
    for (const QByteArray& junk : {QByteArray(), QByteArray("\x00\x01\x02\xff", 4),
                                   QByteArray("<<<>>>"), QByteArray("<a><b></a>")}) {
        const Pass bad = runBytes(junk);
        EXPECT_TRUE(bad.graphics.arrows.empty());
        EXPECT_TRUE(bad.labels.empty());
    }
}

TEST(CdxmlGraphics, RealTemplatePageHasArrowsTextsAndLabels)
{
    QFile file(DRAVONE_SHARED_DATA "/cdxml/rdkit_chemdraw_template1.cdxml");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Pass pass = runBytes(file.readAll());
    int arrows = 0;
    // Boxes, ellipses and plain lines share the list with the arrows, so they are filtered out
    // before counting.
    for (const Arrow& a : pass.graphics.arrows)
        arrows += a.kind != ArrowKind::Box && a.kind != ArrowKind::RoundedBox &&
                  a.kind != ArrowKind::Ellipse && a.kind != ArrowKind::Line;
    EXPECT_EQ(arrows, 3);
    EXPECT_EQ(pass.labels.size(), 32u); // 26 nicknames, 5 fragments, 1 generic group
    EXPECT_GE(pass.graphics.texts.size(), 13u);
    for (const TextNote& note : pass.graphics.texts)
        EXPECT_EQ(note.text, note.text.trimmed());
}

// A style run whose size is not a positive number ("14P.45" in a damaged file, found by
// fuzzing) gave the text a scale of 0, which no drawing may hold; such a run keeps the size
// that came before it.
TEST(CdxmlGraphics, SizeThatIsNotAPositiveNumberKeepsTheEarlierSize)
{
    struct Case {
        const char* name;
        QString sizes;
        double scale;
    };
    // A rejected size leaves the last good one in force: 20 followed by -3 stays at 0.96. With no
    // good size before it, the scale remains at its starting value of 1.
    const Case cases[] = {
        {"damaged number", "<s size=\"14P.45\">a</s>", 1.0},
        {"zero", "<s size=\"0\">a</s>", 1.0},
        {"negative after a good one", "<s size=\"20\">a</s><s size=\"-3\">b</s>", 20 * 0.48 / 10},
        {"nan", "<s size=\"nan\">a</s>", 1.0},
        {"inf", "<s size=\"inf\">a</s>", 1.0},
        {"beyond double range", "<s size=\"1e400\">a</s>", 1.0},
    };
    for (const Case& c : cases) {
        const Pass pass = run("<t p=\"10 10\">" + c.sizes + "</t>");
        ASSERT_EQ(pass.graphics.texts.size(), 1u) << c.name;
        EXPECT_DOUBLE_EQ(pass.graphics.texts[0].scale, c.scale) << c.name;
    }
}

// Qt reads "inf" and "nan" as numbers and a large coordinate times the file scale can overflow:
// every arrow, shape, text and label point stays finite.
TEST(CdxmlGraphics, CoordinatesStayFinite)
{
    struct Case {
        const char* name;
        QString body;
        QString bondLength;
    };
    // BondLength 1 gives the largest factor, 14.4, which takes 1e308 past the largest double,
    // about 1.8e308. In the oval case both scaled x values still fit, at 1.44e308 in magnitude,
    // but the distance between them does not. In the arc case, squaring a length near 1e300 would
    // overflow.
    const Case cases[] = {
        {"inf and nan points",
         "<arrow Head3D=\"inf 5 0\" Tail3D=\"nan -inf 0\" ArrowheadHead=\"Full\"/>"
         "<t p=\"inf nan\"><s>x</s></t><fragment><n id=\"1\" p=\"nan 1\" NodeType=\"Nickname\"/></fragment>",
         "30"},
        {"overflow by the file scale",
         "<arrow Head3D=\"1e308 -1e308 0\" Tail3D=\"0 0 0\" ArrowheadHead=\"Full\"/>"
         "<graphic GraphicType=\"Line\" BoundingBox=\"1e308 0 0 1e308\"/>"
         "<t p=\"1e308 1e308\"><s>x</s></t>",
         "1"},
        {"oval that overflows",
         "<graphic GraphicType=\"Oval\" BoundingBox=\"0 0 1 1\" Center3D=\"-1e307 0 0\" "
         "MajorAxisEnd3D=\"1e307 0 0\" MinorAxisEnd3D=\"-1e307 1 0\"/>",
         "1"},
        {"huge arc",
         "<arrow Head3D=\"1e300 0 0\" Tail3D=\"-1e300 0 0\" Center3D=\"0 1e300 0\" "
         "MajorAxisEnd3D=\"1e300 1e300 0\" AngularSize=\"90\" ArrowheadHead=\"Full\"/>",
         "1"},
        {"bond length inf", "<arrow Head3D=\"10 0 0\" Tail3D=\"0 0 0\" ArrowheadHead=\"Full\"/>",
         "inf"},
    };
    for (const Case& c : cases) {
        const Pass pass = run(c.body, c.bondLength);
        // These loops accept an element that was dropped as well as one kept with finite values;
        // they fail only when a stored value is infinite or not a number.
        for (const Arrow& a : pass.graphics.arrows) {
            for (double v : {a.x1, a.y1, a.x2, a.y2, a.bend})
                EXPECT_TRUE(std::isfinite(v)) << c.name;
        }
        for (const TextNote& t : pass.graphics.texts)
            EXPECT_TRUE(std::isfinite(t.x) && std::isfinite(t.y)) << c.name;
        for (const LabelNode& l : pass.labels)
            EXPECT_TRUE(std::isfinite(l.x) && std::isfinite(l.y)) << c.name;
    }
    const Pass infinite = run("<arrow Head3D=\"10 0 0\" Tail3D=\"0 0 0\" ArrowheadHead=\"Full\"/>", "inf");
    // This count guards against the arrow simply being dropped, which the loops above would let
    // pass.
    ASSERT_EQ(infinite.graphics.arrows.size(), 1u);
    EXPECT_NEAR(infinite.graphics.arrows[0].x2, 10 * 14.4, 1e-9) << "inf reads as no bond length";
}

TEST(CdxmlGraphics, NestingDepthAndFragmentSizeLimits)
{
    // The inner n element is a level of its own, so nested(10) is 11 levels deep and just meets a
    // limit of 11.
    const auto nested = [](int depth) {
        return "<?xml version=\"1.0\"?>" + QByteArray("<a>").repeated(depth) + "<n/>" +
               QByteArray("</a>").repeated(depth);
    };
    const auto fragments = [](int count, int nodes) {
        return "<page>" + ("<fragment>" + QByteArray("<n/>").repeated(nodes) + "</fragment>").repeated(count) +
               "</page>";
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        int maxDepth;
        long maxNodes;
        bool within;
    };
    // The depth limit is inclusive, and so is the node limit. Nodes are counted per outermost
    // fragment: the nested case has two outer and two inner nodes, four against a limit of 3,
    // although neither fragment alone exceeds it. A thousand fragments of five nodes pass because
    // the count starts again for each.
    const Case cases[] = {
        {"depth at the limit", nested(10), 11, 5, true},
        {"one level too deep", nested(11), 11, 5, false},
        {"a million levels, measured without recursion", nested(1000000), kMaxCdxmlDepth, 5, false},
        {"siblings do not add depth", "<a><b/><b/><b/></a>", 2, 5, true},
        {"many fragments each at the limit", fragments(1000, 5), 10, 5, true},
        {"one fragment past the limit", fragments(1, 6), 10, 5, false},
        {"nested group nodes count to their fragment",
         "<fragment><n/><n><fragment><n/><n/></fragment></n></fragment>", 10, 3, false},
        {"nodes outside fragments are not counted", QByteArray("<n/>").repeated(50), 10, 5, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cdxmlWithinLimits(c.bytes, c.maxDepth, c.maxNodes), c.within) << c.name;
}
