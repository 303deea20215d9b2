// Splitting record files and reaction files into the pieces handed to the chemistry parsers.
#include "formats/records.h"
#include "formats/rxn.h"

#include <gtest/gtest.h>

using namespace dravone;

namespace {

// A minimal V2000 MOL block with `title` as its first line.
QString molBlock(const QString& title, const QString& element = "C")
{
    return title + "\n  test\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n"
                   "    0.0000    0.0000    0.0000 " +
           element.leftJustified(3) + " 0  0  0  0  0  0  0  0  0  0  0  0\nM  END\n";
}

QStringList toList(const std::vector<QString>& pieces)
{
    return QStringList(pieces.begin(), pieces.end());
}

} // namespace

TEST(SplitStructureRecords, SdRecordsKeepTheirBlocksAndDataItems)
{
    const QString first = molBlock("first") + "> <NAME>\nmethane\n\n";
    const QString second = molBlock("#2 is not a comment in an SD file", "O");
    const QString text = first + "$$$$\n" + second + "$$$$\n\n   \n$$$$\n";
    const auto records = splitStructureRecords(QString(text).replace("\n", "\r\n"), RecordFormat::Sd);
    EXPECT_EQ(toList(records), QStringList({first, second}));
}

TEST(SplitStructureRecords, SdFileWithoutTerminatorIsOneRecord)
{
    const QString block = molBlock("only");
    EXPECT_EQ(toList(splitStructureRecords(block, RecordFormat::Sd)), QStringList({block}));
}

TEST(SplitStructureRecords, ListLinesGiveTheirFirstTokenSkippingCommentsAndBlanks)
{
    struct Case {
        const char* name;
        QString text;
        QStringList expected;
    };
    const Case cases[] = {
        {"names after the SMILES", "CCO ethanol\nc1ccccc1\tbenzene ring\n", {"CCO", "c1ccccc1"}},
        {"comments and blank lines", "# header\n\n   \nC\n  # indented comment\nN\n", {"C", "N"}},
        {"carriage returns and padding", "  CC  \r\n\r\nO\r", {"CC", "O"}},
        {"empty text", "", {}},
        {"inchi lines", "InChI=1S/CH4/h1H4 methane\n", {"InChI=1S/CH4/h1H4"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toList(splitStructureRecords(c.text, RecordFormat::Smiles)), c.expected) << c.name;
        EXPECT_EQ(toList(splitStructureRecords(c.text, RecordFormat::Inchi)), c.expected) << c.name;
    }
}

TEST(RecordFormat, ChosenByLowerCasedSuffix)
{
    EXPECT_EQ(recordFormatForSuffix("sdf"), RecordFormat::Sd);
    EXPECT_EQ(recordFormatForSuffix("smi"), RecordFormat::Smiles);
    EXPECT_EQ(recordFormatForSuffix("inchi"), RecordFormat::Inchi);
    EXPECT_FALSE(recordFormatForSuffix("mol"));
    EXPECT_FALSE(recordFormatForSuffix("SDF")); // callers lower-case first
}

namespace {

QString rxnText(const QString& counts, int blocks)
{
    QString text = "$RXN\n\n  program\n\n" + counts + "\n";
    for (int i = 0; i < blocks; ++i)
        text += "$MOL\n" + molBlock(QString("block %1").arg(i));
    return text;
}

} // namespace

TEST(SplitRxn, CountsLineChoosesReactantsAndProducts)
{
    const auto split = splitRxn(QString(rxnText("  2  1", 3)).replace("\n", "\r\n"));
    ASSERT_TRUE(split);
    EXPECT_EQ(split->reactants, 2);
    ASSERT_EQ(split->blocks.size(), 3u);
    EXPECT_EQ(split->blocks[0], molBlock("block 0"));
    EXPECT_EQ(split->blocks[2], molBlock("block 2"));
}

TEST(SplitRxn, AgentCountAndExtraBlocksAreIgnored)
{
    const auto split = splitRxn(rxnText("  1  1  2", 4));
    ASSERT_TRUE(split);
    EXPECT_EQ(split->reactants, 1);
    ASSERT_EQ(split->blocks.size(), 2u);
    EXPECT_EQ(split->blocks[1], molBlock("block 1"));
}

TEST(SplitRxn, UnreadableReactionsAreAbsent)
{
    struct Case {
        const char* name;
        QString text;
    };
    const Case cases[] = {
        {"no $RXN header", rxnText("  1  1", 2).mid(1)},
        {"lower-case header", "$rxn" + rxnText("  1  1", 2).mid(4)},
        {"fewer blocks than counted", rxnText("  2  1", 2)},
        {"zero counts", rxnText("  0  0", 2)},
        {"counts line not numbers", rxnText("abcdef", 2)},
        {"V3000 counts line", rxnText("M  V30 COUNTS 1 1", 2)},
        {"negative count", rxnText(" -1  2", 2)},
        {"truncated before the counts line", "$RXN\n\n"},
        {"empty", ""},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(splitRxn(c.text)) << c.name;
}

TEST(SplitRxn, CountFieldsAreFixedColumns)
{
    // "12" in columns 0-2 and " 3" in 3-5; anything after column 6 is ignored.
    const auto split = splitRxn(rxnText(" 12  3999", 15));
    ASSERT_TRUE(split);
    EXPECT_EQ(split->reactants, 12);
    EXPECT_EQ(split->blocks.size(), 15u);
}
