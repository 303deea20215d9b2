/*
 * Pins the drawing style and page format tables and the lookups over them. A style name goes
 * through findDrawingStyle, and the entry found feeds renderScale and styleFont, so the expected
 * font sizes depend on both the stored size and the scale. The two lookups treat a miss
 * differently: an unknown style yields the first table entry, an unknown page format a null
 * pointer.
 */
#include "render/style.h"

#include <gtest/gtest.h>

using namespace dravone;

TEST(DrawingStyle, TableHoldsTheThreeStylesInOrder)
{
    const auto& table = drawingStyleTable();
    // The entries are indexed below, so a table of another size must end the test first.
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].name, "ACS 1996");
    EXPECT_EQ(table[1].name, "KWT");
    EXPECT_EQ(table[2].name, "RSC");
    EXPECT_EQ(table[1].fontFamily, "IBM Plex Sans");
    EXPECT_EQ(table[1].fontWeight, 300);
    // Stored lengths are already divided by the render scale: the printed sizes come out round.
    EXPECT_NEAR(table[2].fontSize * renderScale(table[2]), 7.0, 1e-12);
    // The stored KWT size is 10 / (14.17 / 14.4), about 10.16, which prints as 10 points.
    EXPECT_NEAR(table[1].fontSize * renderScale(table[1]), 10.0, 1e-12);
    // The spacing is stored as a fraction of the bond length: 2.592 / 14.4 = 0.18 here and 2.88 /
    // 14.4 = 0.20 for RSC.
    EXPECT_NEAR(table[0].doubleBondSpacing * 14.4, 2.592, 1e-12);
    EXPECT_NEAR(table[2].doubleBondSpacing * 14.4, 2.88, 1e-12);
}

TEST(DrawingStyle, LookupIsExactAndFallsBackToTheDefault)
{
    // Case, a trailing space and a shortened name each count as a miss and give the default style.
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"RSC", "RSC"},       {"KWT", "KWT"},           {"ACS 1996", "ACS 1996"},
        {"rsc", "ACS 1996"},  {"", "ACS 1996"},         {"ACS", "ACS 1996"},
        {"RSC ", "ACS 1996"}, {"acs 1996", "ACS 1996"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findDrawingStyle(QString::fromUtf8(c.name)).name, c.expected) << c.name;
    // The fallback is the table's own entry, not a copy.
    EXPECT_EQ(&findDrawingStyle("nope"), &drawingStyleTable().front());
}

TEST(DrawingStyle, RenderScaleIsBondLengthOver14_4)
{
    EXPECT_DOUBLE_EQ(renderScale(findDrawingStyle("ACS 1996")), 1.0);
    EXPECT_DOUBLE_EQ(renderScale(findDrawingStyle("KWT")), 14.17 / 14.4);
    EXPECT_DOUBLE_EQ(renderScale(findDrawingStyle("RSC")), 12.2 / 14.4);
    EXPECT_NEAR(14.4 * renderScale(findDrawingStyle("RSC")), 12.2, 1e-12);
}

TEST(DrawingStyle, FontPixelSizeIsTruncated)
{
    // Truncating differs from rounding here: the RSC size is about 8.26, so factor 0.7 gives 5.78
    // and becomes 5, and 0.6 gives 4.96 and becomes 4. For KWT, 10.16 x 2.5 = 25.4 becomes 25.
    const struct {
        const char* style;
        double factor;
        int pixelSize;
    } cases[] = {
        {"ACS 1996", 1.0, 10}, {"ACS 1996", 0.7, 7}, {"ACS 1996", 0.6, 6},
        {"KWT", 1.0, 10},      {"RSC", 1.0, 8},      {"RSC", 0.7, 5},
        {"RSC", 0.6, 4},       {"KWT", 2.5, 25},
    };
    for (const auto& c : cases) {
        const QFont font = styleFont(findDrawingStyle(c.style), c.factor);
        EXPECT_EQ(font.pixelSize(), c.pixelSize) << c.style << " " << c.factor;
        EXPECT_FALSE(font.italic());
    }
    const QFont kwt = styleFont(findDrawingStyle("KWT"), 1.0);
    EXPECT_EQ(kwt.family(), "IBM Plex Sans");
    // The table's weight of 300 is the value of QFont::Light.
    EXPECT_EQ(kwt.weight(), QFont::Light);
    EXPECT_EQ(styleFont(findDrawingStyle("RSC"), 1.0).family(), "Helvetica");
    EXPECT_EQ(styleFont(findDrawingStyle(""), 1.0).weight(), QFont::Normal);
}

TEST(PageFormat, TableAndExactLookup)
{
    const auto& table = pageFormatTable();
    ASSERT_EQ(table.size(), 6u);
    const char* names[] = {"A4",
                           "US Letter",
                           "ACS single column",
                           "ACS double column",
                           "RSC single column",
                           "RSC double column"};
    for (size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(table[i].name, names[i]);

    const PageFormat* a4 = findPageFormat("A4");
    ASSERT_NE(a4, nullptr);
    EXPECT_DOUBLE_EQ(a4->width, 595.3);
    EXPECT_DOUBLE_EQ(a4->height, 841.9);
    const PageFormat* rsc = findPageFormat("RSC double column");
    // Ends the test on a miss, since the pointer is dereferenced next.
    ASSERT_NE(rsc, nullptr);
    EXPECT_DOUBLE_EQ(rsc->width, 484.7);
    EXPECT_DOUBLE_EQ(rsc->height, 660.5);
    // Near misses return null instead of a default format, so callers have to check the result.
    for (const char* missing : {"a4", "Letter", "", "A4 "})
        EXPECT_EQ(findPageFormat(missing), nullptr) << missing;
}
