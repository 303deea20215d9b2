/*
 * Checks how text becomes positioned pieces and then outlines. textPieces splits a string into
 * runs by line, space, subscript and face and gives each a baseline; the tests compare those runs
 * and positions with font metrics directly. layoutText, textLabelPath, elementLabelPath and
 * textNotePath return painter paths, which are checked through their bounding rectangles. Expected
 * positions come from the same metrics the layout is given, so they hold for whichever font the
 * machine supplies, while the outline checks allow some slack.
 */
#include "render/text_layout.h"

#include "render/atom_labels.h"
#include "render/style.h"

#include <gtest/gtest.h>

using namespace dravone;

namespace {

// Normal and subscript fonts of the default style, the latter at 0.7 of the size. The metrics are
// built from the fonts, and members are initialised in declaration order, so the fonts must stay
// declared first.
struct Fonts {
    QFont bigFont = styleFont(findDrawingStyle({}), 1.0);
    QFont smallFont = styleFont(findDrawingStyle({}), 0.7);
    QFontMetricsF big{bigFont};
    QFontMetricsF small{smallFont};
};

// The runs as "text" for normal and "_text" for subscripts.
std::vector<QString> runs(const std::vector<TextPiece>& pieces)
{
    std::vector<QString> out;
    for (const TextPiece& p : pieces)
        out.push_back(p.small ? "_" + p.text : p.text);
    return out;
}

} // namespace

TEST(TextPieces, DigitsAfterLettersAndClosersAreSubscripts)
{
    const Fonts f;
    // A digit drops only when it directly follows a letter or a closing bracket. In "2 H2O" the
    // first 2 starts the text and stays normal while the second is a subscript; a hyphen or a
    // space before the digit, as in "a-2" and "x 3", also keeps it on the baseline. Spaces split
    // runs and appear in none of them.
    struct Case {
        QString text;
        std::vector<QString> runs;
    } cases[] = {
        {"CO2Me", {"CO", "_2", "Me"}},
        {"NH4+", {"NH", "_4", "+"}},
        {"R1", {"R", "_1"}},
        {"(CH2)3", {"(CH", "_2", ")", "_3"}},
        {"2 H2O", {"2", "H", "_2", "O"}},
        {"C10H22", {"C", "_10", "H", "_22"}},
        {"12", {"12"}},
        {"[Cu]2+", {"[Cu]", "_2", "+"}},
        {"a-2", {"a-2"}},
        {"x 3", {"x", "3"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runs(textPieces(0, 0, c.text, f.big, f.small)), c.runs) << c.text.toStdString();
}

TEST(TextPieces, PositionsFollowAdvancesAndSubscriptDrop)
{
    const Fonts f;
    const auto pieces = textPieces(10, 20, "CO2Me", f.big, f.small);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_DOUBLE_EQ(pieces[0].baseline.x(), 10);
    EXPECT_DOUBLE_EQ(pieces[0].baseline.y(), 20);
    EXPECT_DOUBLE_EQ(pieces[1].baseline.x(), 10 + f.big.horizontalAdvance("CO"));
    // y grows downwards, so adding 0.35 of the capital height lowers the subscript. The next
    // normal run returns to the original baseline.
    EXPECT_DOUBLE_EQ(pieces[1].baseline.y(), 20 + 0.35 * f.big.capHeight());
    EXPECT_DOUBLE_EQ(pieces[2].baseline.x(),
                     10 + f.big.horizontalAdvance("CO") + f.small.horizontalAdvance("2"));
    EXPECT_DOUBLE_EQ(pieces[2].baseline.y(), 20);
}

TEST(TextPieces, LinesSpacesAndTabs)
{
    const Fonts f;
    const double space = f.big.horizontalAdvance(' ');
    const auto lines = textPieces(0, 0, "A\n\nB", f.big, f.small);
    // An empty line yields no piece but still takes its height, which puts "B" two line spacings
    // down.
    ASSERT_EQ(lines.size(), 2u); // the middle line is empty
    EXPECT_DOUBLE_EQ(lines[1].baseline.y(), 2 * f.big.lineSpacing());

    const auto spaced = textPieces(0, 0, "A  B", f.big, f.small);
    EXPECT_DOUBLE_EQ(spaced[1].baseline.x(), f.big.horizontalAdvance("A") + 2 * space);

    // Tab stops lie 8 spaces apart, counted from the start of the line. "A" ends before the first
    // stop, so "B" starts at 8; the first tab after "B" reaches 16 and the second 24.
    const auto tabbed = textPieces(0, 0, "A\tB\t\tC", f.big, f.small);
    EXPECT_DOUBLE_EQ(tabbed[1].baseline.x(), 8 * space);
    EXPECT_DOUBLE_EQ(tabbed[2].baseline.x(), 24 * space);
    // A tab right at a stop moves on to the next one.
    const auto atStop = textPieces(0, 0, "\t\tX", f.big, f.small);
    EXPECT_DOUBLE_EQ(atStop[0].baseline.x(), 16 * space);
}

TEST(LayoutText, UsesTheStyleFontTimesScale)
{
    const DrawingStyle& rsc = findDrawingStyle("RSC");
    const QPainterPath one = layoutText(0, 0, "HHHH", 1.0, rsc);
    const QPainterPath two = layoutText(0, 0, "HHHH", 2.0, rsc);
    EXPECT_FALSE(one.isEmpty());
    // The width has to grow by more than 1.8 times, not exactly 2, which tolerates rounding in
    // font sizes and glyph outlines.
    EXPECT_GT(two.boundingRect().width(), 1.8 * one.boundingRect().width());
    EXPECT_TRUE(layoutText(0, 0, "", 1.0, rsc).isEmpty());
}

TEST(TextLabel, AnchoredByFirstOrLastCharacter)
{
    const DrawingStyle& style = findDrawingStyle({});
    const QFontMetricsF metrics(styleFont(style, 1.0));
    Atom atom;
    atom.x = 40;
    atom.y = 30;
    atom.label = "CO2Me";

    // Not reversed: the path starts where "C" starts when centred on the atom.
    const QPainterPath forward = textLabelPath(atom, false, style);
    // The start is half the width of "C" left of the atom, and the baseline half a capital height
    // below it, so the first letter is centred on the atom both ways.
    const QPainterPath expected = layoutText(40 - metrics.horizontalAdvance('C') / 2, 30 + metrics.capHeight() / 2,
                                             "CO2Me", 1.0, style);
    EXPECT_NEAR(forward.boundingRect().left(), expected.boundingRect().left(), 1e-9);
    EXPECT_NEAR(forward.boundingRect().top(), expected.boundingRect().top(), 1e-9);

    // Reversed, the attaching letter sits on the atom: the "C" of "MeO2C", the "B" of "Boc"
    // (which has no mirror spelling); the text keeps its width.
    const struct {
        const char* label;
        const char* shown;
        QChar letter;
        double before; // advance of the text before the letter
    } cases[] = {
        {"CO2Me", "MeO2C", 'C', layoutText(0, 0, "MeO2", 1.0, style).boundingRect().right()},
        {"Boc", "Boc", 'B', 0.0},
    };
    for (const auto& c : cases) {
        atom.label = c.label;
        const QPainterPath backward = textLabelPath(atom, true, style);
        const QRectF shown = layoutText(0, 0, c.shown, 1.0, style).boundingRect();
        EXPECT_NEAR(backward.boundingRect().width(), shown.width(), 1e-9) << c.label;
        // "shown" was laid out from x = 0, so the difference of the left edges is where the label
        // really starts. Adding the text before the letter and half the letter's advance gives its
        // middle. For "MeO2C" the part before is measured by its ink edge, which can differ a
        // little from the advance, hence the tolerance of 0.6.
        const double letterMiddle = backward.boundingRect().left() - shown.left() + c.before +
                                    metrics.horizontalAdvance(c.letter) / 2;
        EXPECT_NEAR(letterMiddle, 40, 0.6) << c.label;
    }
}

TEST(ElementLabelPath, LoneCarbonShowsMethaneAcrossTheAtom)
{
    const DrawingStyle& style = findDrawingStyle({});
    Atom atom;
    atom.x = 100;
    atom.y = 100;
    const QRectF bare = elementLabelPath(atom, 0, HydrogenSide::right, style).boundingRect();
    const QRectF methane = elementLabelPath(atom, 4, HydrogenSide::right, style).boundingRect();
    EXPECT_NEAR(bare.center().x(), 100, 1.0);
    EXPECT_NEAR(bare.center().y(), 100, 1.0);
    // The "C" keeps its place when hydrogens are added, so the label grows to the right only and
    // is not centred again as a whole.
    EXPECT_NEAR(methane.left(), bare.left(), 1e-9);
    EXPECT_GT(methane.right(), bare.right() + 5);
    EXPECT_GT(methane.bottom(), bare.bottom()); // the subscript 4 hangs below the baseline
}

TEST(TextPieces, TypesetTextKeepsItsDigitsOnTheBaseline)
{
    const Fonts f;
    QString joined;
    // The last argument turns subscripts off. The digits after letters in "Rxn1" and "c1ccccc1"
    // would otherwise come out as small pieces.
    for (const TextPiece& piece : textPieces(0, 0, "Rxn1 c1ccccc1", f.big, f.small, false)) {
        EXPECT_FALSE(piece.small) << piece.text.toStdString();
        joined += piece.text;
    }
    // The space is missing because it only moves the next piece along and belongs to no piece.
    EXPECT_EQ(joined, "Rxn1c1ccccc1");
}

TEST(LayoutText, LinesLineUpOnTheLeftMiddleOrRight)
{
    const DrawingStyle& style = findDrawingStyle({});
    const QFontMetricsF metrics(styleFont(style, 1.0));
    // The room left over beside the short line: alignment 0.5 shifts that line by half of it and
    // 1.0 by the whole.
    const double spare = metrics.horizontalAdvance("WWWWWW") - metrics.horizontalAdvance("i");
    // The first line's outline: everything above its baseline (the second line lies below).
    const auto firstLine = [&](double alignment) {
        QPainterPath above;
        // The clip ends half a unit below the first baseline, at y = 0.5, which keeps the "i"
        // whole and cuts off the wide second line.
        above.addRect(QRectF(-1000, -1000, 3000, 1000 + 0.5));
        return layoutText(0, 0, "i\nWWWWWW", 1.0, style, true, alignment).intersected(above).boundingRect();
    };
    // Later edges are measured against this one, which cancels the gap between the start of the
    // "i" and its ink.
    const double left = firstLine(0.0).left();
    for (double alignment : {0.5, 1.0})
        EXPECT_NEAR(firstLine(alignment).left() - left, alignment * spare, 0.5) << alignment;
}

TEST(TextPieces, FacedRunsSplitWhereTheFaceChangesAndAdvanceInTheirFont)
{
    const Fonts f;
    const TextFonts fonts(f.bigFont, f.smallFont);
    // "Ti(OiPr)2" with its "i" of iPr in italics, and a bold run across a line break.
    struct Case {
        QString text;
        // A face is a start, a length, bold and italic, counted in characters of the whole text.
        // {4, 1, false, true} covers only the second "i" of "Ti(OiPr)2", and {0, 9, true, false}
        // counts the space and the line break of "Step 1\nrt" too.
        std::vector<TextFace> faces;
        std::vector<QString> runs;
        // The expected flags per piece: 0 is plain, and bold and italic combine with a bitwise or.
        std::vector<int> pieceFaces;
    } cases[] = {
        {"Ti(OiPr)2", {{4, 1, false, true}}, {"Ti(O", "i", "Pr)", "_2"}, {0, kFaceItalic, 0, 0}},
        {"Step 1\nrt", {{0, 9, true, false}}, {"Step", "1", "rt"}, {kFaceBold, kFaceBold, kFaceBold}},
        {"ab", {{0, 1, true, true}, {1, 1, true, false}}, {"a", "b"}, {kFaceBold | kFaceItalic, kFaceBold}},
        {"CO2", {}, {"CO", "_2"}, {0, 0}},
    };
    // The advance check below leaves out texts with spaces, because a space moves the next piece
    // further than the end of the one before.
    for (const Case& c : cases) {
        const auto pieces = textPieces(0, 0, c.text, fonts, c.faces);
        EXPECT_EQ(runs(pieces), c.runs) << c.text.toStdString();
        std::vector<int> faces;
        for (const TextPiece& piece : pieces)
            faces.push_back(piece.face);
        EXPECT_EQ(faces, c.pieceFaces) << c.text.toStdString();
        // Each piece on a line starts where the one before ends in that piece's own font.
        for (std::size_t i = 1; i < pieces.size(); ++i)
            if (pieces[i].line == pieces[i - 1].line && !c.text.contains(' '))
                EXPECT_DOUBLE_EQ(pieces[i].baseline.x(),
                                 pieces[i - 1].baseline.x() + fonts.metrics(pieces[i - 1].small, pieces[i - 1].face)
                                                                  .horizontalAdvance(pieces[i - 1].text))
                    << c.text.toStdString() << " " << i;
    }
    // Plain text sets as the unfaced layout does.
    const auto plain = textPieces(3, 4, "CO2Me", fonts, {});
    const auto unfaced = textPieces(3, 4, "CO2Me", f.big, f.small);
    // The loop below indexes both lists by the same counter, so their sizes have to agree first.
    ASSERT_EQ(plain.size(), unfaced.size());
    for (std::size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ(plain[i].baseline, unfaced[i].baseline);
}

TEST(TextNotePath, BoldNotesAreWiderThanPlainOnesAndItalicOnesLean)
{
    const DrawingStyle& style = findDrawingStyle({});
    TextNote note;
    note.text = "nnnnnn"; // a bold "n" is wider, where a bold "H" need not be
    const QRectF plain = textNotePath(note, style).boundingRect();
    note.faces = {{0, 6, true, false}};
    const QRectF bold = textNotePath(note, style).boundingRect();
    EXPECT_GT(bold.width(), plain.width() + 1.0);
    // Replaces the bold range instead of adding to it, so the lean is measured on italics alone.
    note.faces = {{0, 6, false, true}};
    const QPainterPath italic = textNotePath(note, style);
    // An italic "H" leans right: its top-left corner lies right of its bottom-left one.
    const auto leftmostAt = [&](double y) {
        // Cuts a strip one unit high around y out of the outline; the left edge of what remains is
        // the leftmost ink at that height.
        QPainterPath band;
        band.addRect(QRectF(-100, y - 0.5, 300, 1.0));
        return italic.intersected(band).boundingRect().left();
    };
    const QRectF box = italic.boundingRect();
    // Both strips lie one unit inside the box so that they meet ink. Upright text would give
    // nearly equal edges; the lean must move the upper one more than 0.5 to the right.
    EXPECT_GT(leftmostAt(box.top() + 1.0), leftmostAt(box.bottom() - 1.0) + 0.5);
}
