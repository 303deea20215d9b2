// Splitting record files and reaction files into the pieces handed to the chemistry parsers.
#include "formats/line_reader.h"
#include "formats/records.h"
#include "formats/rxn.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include "../scratch_dir.h"

using namespace dravone;

namespace {

// A minimal V2000 MOL block with `title` as its first line.
QString molBlock(const QString& title, const QString& element = "C")
{
    // The block is six lines, each ended by LF: title, program line, blank, counts, one atom and M
    // END. The line numbers expected by the record tests are counted from this shape, so a line
    // added here shifts them. The symbol is padded to three characters because a V2000 atom line
    // has fixed columns.
    return title + "\n  test\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n"
                   "    0.0000    0.0000    0.0000 " +
           element.leftJustified(3) + " 0  0  0  0  0  0  0  0  0  0  0  0\nM  END\n";
}

using Records = ScratchDir;

std::vector<StructureRecord> allRecords(const QString& path, RecordFormat format)
{
    // The reader is drained until next() gives nothing, so a test can check how many records there
    // are as well as what they hold.
    StructureRecordReader reader(path, format);
    std::vector<StructureRecord> records;
    while (std::optional<StructureRecord> record = reader.next())
        records.push_back(std::move(*record));
    return records;
}

} // namespace

TEST(LineReader, EveryKindOfLineEndAcrossPieceBoundaries)
{
    // Long lines put the line ends (a CR alone, or the CR and LF of a pair) at the end of a
    // 64 kB piece, so the reader has to look at the next piece to tell them apart.
    const QByteArray longLine(65535, 'x');
    struct Case {
        const char* name;
        QByteArray text;
        QList<QByteArray> lines;
    };
    // With 65535 letters before it, the CR is byte 65536, the last of the first 64 kB piece, and
    // the LF or the b opens the next. CR followed by LF is one end, but two CRs in a row leave an
    // empty line between them. An end at the close of the text starts no further line.
    const Case cases[] = {
        {"LF", "a\nb\n", {"a", "b"}},
        {"CRLF", "a\r\nb\r\n", {"a", "b"}},
        {"CR alone", "a\rb\r\rc", {"a", "b", "", "c"}},
        {"mixed, no end on the last line", "a\r\n\nb\rc", {"a", "", "b", "c"}},
        {"empty", "", {}},
        {"CRLF split over two pieces", longLine + "\r\nb", {longLine, "b"}},
        {"CR alone at a piece's end", longLine + "\rb", {longLine, "b"}},
        {"CR ending the file", "a\r", {"a"}},
    };
    for (const Case& c : cases) {
        // QBuffer works on a pointer to a non-const array, so the const case is copied, and the
        // copy has to outlive the buffer.
        QByteArray bytes = c.text;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        LineReader reader(buffer);
        QList<QByteArray> lines;
        while (std::optional<QByteArray> line = reader.next())
            lines.push_back(*line);
        EXPECT_EQ(lines, c.lines) << c.name;
        // The last call, which finds nothing, must not advance the number: it stays at the count
        // of lines returned, 0 for empty text.
        EXPECT_EQ(reader.lineNumber(), std::size_t(c.lines.size())) << c.name;
    }
}

TEST_F(Records, SdRecordsWhateverTheirTitlesAndSeparators)
{
    // The first record has an empty title (as RDKit's writer leaves it), the second a "#"
    // title, the third a title of spaces; separators carry trailing blanks; a blank record
    // between separators is no record; the last one has no separator.
    const QString text = molBlock("") + "> <NAME>\nmethane\n\n> 25 <NOTE> (x)\nfirst line\nsecond\n\n$$$$  \n" +
                         molBlock("#2 is not a comment", "O") + "$$$$\n\n   \n$$$$\t\n" +
                         molBlock("   ", "N");
    // The expected strings keep LF throughout, so whichever end is written, the reader has to give
    // both text and source with LF.
    for (const char* end : {"\n", "\r\n", "\r"}) {
        const QString path = write("records.sdf", QString(text).replace("\n", end).toUtf8());
        const std::vector<StructureRecord> records = allRecords(path, RecordFormat::Sd);
        ASSERT_EQ(records.size(), 3u) << end;
        EXPECT_EQ(records[0].text, molBlock(""));
        EXPECT_EQ(records[0].name, "");
        EXPECT_EQ(records[0].line, 1u);
        using Fields = std::vector<std::pair<QString, QString>>;
        // Only the name between the angle brackets becomes the key, so the 25 and the (x) are
        // dropped. A value over two lines is joined by LF, without the blank line that closes it.
        EXPECT_EQ(records[0].fields, (Fields{{"NAME", "methane"}, {"NOTE", "first line\nsecond"}}));
        EXPECT_EQ(records[1].name, "#2 is not a comment");
        EXPECT_EQ(records[1].line, 15u);
        EXPECT_EQ(records[1].text, molBlock("#2 is not a comment", "O"));
        EXPECT_EQ(records[2].name, "   ");
        EXPECT_EQ(records[2].line, 25u);
        // The source is the record as it stood, data items included, for writing it out again.
        const QString first = molBlock("") + "> <NAME>\nmethane\n\n> 25 <NOTE> (x)\nfirst line\nsecond\n";
        EXPECT_EQ(QString::fromUtf8(records[0].source), first);
        // The source is the record's lines joined by LF with none after the last, hence
        // chopped(1). The first record's last line is the blank one after "second", so its source
        // does end in LF.
        EXPECT_EQ(QString::fromUtf8(records[2].source), molBlock("   ", "N").chopped(1));
        for (std::size_t i = 0; i < records.size(); ++i)
            EXPECT_EQ(records[i].index, i);
    }
}

TEST_F(Records, RecordLongerThanTheLimitIsReportedAndTheNextOneRead)
{
    // The x's alone reach the limit, so the block and the data header in front take the record
    // past it whatever the constant is.
    const QString huge = molBlock("huge") + "> <BLOB>\n" + QString(kMaxRecordBytes, 'x') + "\n\n";
    const QString path = write("big.sdf", (huge + "$$$$\n" + molBlock("after")).toUtf8());
    const std::vector<StructureRecord> records = allRecords(path, RecordFormat::Sd);
    ASSERT_EQ(records.size(), 2u);
    // An oversized record keeps its place in the sequence, flagged and without text, so readRecord
    // can still report the line it began on.
    EXPECT_TRUE(records[0].tooLong);
    EXPECT_TRUE(records[0].text.isEmpty());
    const RecordReading reading = readRecord(records[0], RecordFormat::Sd);
    EXPECT_FALSE(reading.document);
    EXPECT_TRUE(reading.error.startsWith("line 1: ")) << reading.error.toStdString();
    EXPECT_EQ(records[1].name, "after");
    EXPECT_TRUE(readRecord(records[1], RecordFormat::Sd).document);
}

TEST_F(Records, RefusedRecordsGiveTheirLineAndReason)
{
    const QString path = write("bad.sdf", (molBlock("good") + "$$$$\n" + molBlock("bad", "Xx") + "$$$$\n" +
                                           "broken\n\n\nnot a counts line\nM  END\n").toUtf8());
    const std::vector<StructureRecord> records = allRecords(path, RecordFormat::Sd);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(readRecord(records[0], RecordFormat::Sd).error, "");
    // An unknown symbol is a label, not a refusal.
    const RecordReading labelled = readRecord(records[1], RecordFormat::Sd);
    ASSERT_TRUE(labelled.document);
    EXPECT_EQ(labelled.document->atoms[0].label, "Xx");
    const RecordReading broken = readRecord(records[2], RecordFormat::Sd);
    EXPECT_FALSE(broken.document);
    EXPECT_TRUE(broken.error.startsWith("line 15: ")) << broken.error.toStdString();
    EXPECT_GT(broken.error.size(), 10);
}

TEST_F(Records, ListLinesGiveTheirFirstTokenAndName)
{
    struct Case {
        const char* name;
        QByteArray text;
        QStringList tokens;
        QStringList names;
        std::vector<std::size_t> lines;
    };
    const Case cases[] = {
        {"names after the SMILES", "CCO ethanol\nc1ccccc1\tbenzene ring\n", {"CCO", "c1ccccc1"},
         {"ethanol", "benzene ring"}, {1, 2}},
        {"comments and blank lines", "# header\n\n   \nC\n  # indented comment\nN\n", {"C", "N"}, {"", ""}, {4, 6}},
        {"carriage returns and padding", "  CC  \r\n\r\nO\r", {"CC", "O"}, {"", ""}, {1, 3}},
        {"empty text", "", {}, {}, {}},
        {"inchi lines", "InChI=1S/CH4/h1H4 methane\n", {"InChI=1S/CH4/h1H4"}, {"methane"}, {1}},
    };
    for (const Case& c : cases) {
        const QString path = write("list.smi", c.text);
        QStringList tokens, names;
        std::vector<std::size_t> lines;
        for (const StructureRecord& record : allRecords(path, RecordFormat::Smiles)) {
            tokens.push_back(record.text);
            names.push_back(record.name);
            lines.push_back(record.line);
        }
        EXPECT_EQ(tokens, c.tokens) << c.name;
        EXPECT_EQ(names, c.names) << c.name;
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

TEST(RecordFormat, ChosenByLowerCasedSuffix)
{
    EXPECT_EQ(recordFormatForSuffix("sdf"), RecordFormat::Sd);
    EXPECT_EQ(recordFormatForSuffix("smi"), RecordFormat::Smiles);
    EXPECT_EQ(recordFormatForSuffix("inchi"), RecordFormat::Inchi);
    // A suffix with no record format gives an empty result, which is different from any of the
    // formats.
    EXPECT_FALSE(recordFormatForSuffix("mol"));
    EXPECT_FALSE(recordFormatForSuffix("SDF")); // callers lower-case first
}

namespace {

QString rxnText(const QString& counts, int blocks)
{
    // The counts text and the number of blocks are passed separately so that they can disagree.
    // Numbered titles show which role each block ended up in.
    QString text = "$RXN\n\n  program\n\n" + counts + "\n";
    for (int i = 0; i < blocks; ++i)
        text += "$MOL\n" + molBlock(QString("block %1").arg(i));
    return text;
}

} // namespace

TEST(SplitRxn, CountsLineChoosesReactantsProductsAndAgents)
{
    struct Case {
        const char* counts;
        int blocks;
        std::size_t reactants, products, agents;
    };
    // Counts are three characters wide, so " 12  3" is 12 and 3. In the last case five agents are
    // counted but only 3 - 1 - 1 = 1 block is left, and the reaction is still accepted with that
    // one.
    for (const Case c : {Case{"  2  1", 3, 2, 1, 0}, Case{"  1  1  2", 4, 1, 1, 2}, Case{" 12  3", 15, 12, 3, 0},
                         Case{"  1  1  5", 3, 1, 1, 1}}) {
        const auto split = splitRxn(QString(rxnText(c.counts, c.blocks)).replace("\n", "\r\n"));
        ASSERT_TRUE(split) << c.counts;
        EXPECT_EQ(split->reactants.size(), c.reactants) << c.counts;
        EXPECT_EQ(split->products.size(), c.products) << c.counts;
        EXPECT_EQ(split->agents.size(), c.agents) << c.counts;
        EXPECT_EQ(split->reactants[0], molBlock("block 0"));
        // Products follow the reactants in the text, so with 12 and 3 the last product is block
        // 14. Comparing with molBlock also shows that the CRLF ends put in above come out as LF.
        EXPECT_EQ(split->products.back(), molBlock(QString("block %1").arg(c.reactants + c.products - 1)));
    }
}

TEST(SplitRxn, V3000ComponentsByRole)
{
    const QString ctab = "M  V30 BEGIN CTAB\nM  V30 COUNTS 1 0 0 0 0\nM  V30 BEGIN ATOM\n"
                         "M  V30 1 C 0 0 0 0\nM  V30 END ATOM\nM  V30 END CTAB\n";
    const QString text = "$RXN V3000\n\n  program\n\nM  V30 COUNTS 2 1 1\nM  V30 BEGIN REACTANT\n" + ctab + ctab +
                         "M  V30 END REACTANT\nM  V30 BEGIN PRODUCT\n" + ctab +
                         "M  V30 END PRODUCT\nM  V30 BEGIN AGENT\n" + ctab + "M  V30 END AGENT\nM  END\n";
    const auto split = splitRxn(text);
    ASSERT_TRUE(split);
    EXPECT_EQ(split->reactants.size(), 2u);
    EXPECT_EQ(split->products.size(), 1u);
    ASSERT_EQ(split->agents.size(), 1u);
    EXPECT_TRUE(split->agents[0].contains("M  V30 1 C 0 0 0 0\n"));
    // The component itself stops at END CTAB, and in the reaction text END AGENT follows it; the
    // closing M  END is added by the split to make each piece a complete block.
    EXPECT_TRUE(split->agents[0].endsWith("M  V30 END CTAB\nM  END\n"));
}

TEST(SplitRxn, UnreadableReactionsAreAbsent)
{
    struct Case {
        const char* name;
        QString text;
    };
    // Each case gives no result at all, not a partial one. Two blocks for counts of 2 and 1 are
    // refused because a product is lacking, while a shortage of agents alone is accepted in the
    // test of the counts line.
    const Case cases[] = {
        {"no $RXN header", rxnText("  1  1", 2).mid(1)},
        {"lower-case header", "$rxn" + rxnText("  1  1", 2).mid(4)},
        {"fewer blocks than counted", rxnText("  2  1", 2)},
        {"zero counts", rxnText("  0  0", 2)},
        {"counts line not numbers", rxnText("abcdef", 2)},
        {"negative count", rxnText(" -1  2", 2)},
        {"V3000 without components", "$RXN V3000\n\n\n\nM  V30 COUNTS 1 1\nM  END\n"},
        {"truncated before the counts line", "$RXN\n\n"},
        {"empty", ""},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(splitRxn(c.text)) << c.name;
}
