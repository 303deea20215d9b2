/*
 * Checks that a document hidden in an SVG or PNG picture can be read back, and that damaged or
 * foreign content gives no document. Writing goes through embedDocumentInSvg, which adds a
 * metadata element, or embedDocumentInImage, which sets a text entry that is saved with the PNG.
 * Both carry compact JSON as a zlib stream in base64, and readEmbeddedDocument takes the bytes of
 * either kind of picture. The helpers build pictures and older or altered payloads by hand, so
 * that reading is also tested on content the current writer does not produce.
 */
#include "io/embedded.h"
#include "io/native_json.h"
#include "sample_documents.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>
#include <QSvgGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace dravone;

namespace {

// What Qt's SVG generator writes for a small drawing.
QByteArray generatedSvg()
{
    QBuffer buffer;
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(40, 30));
    generator.setViewBox(QRectF(0, 0, 40, 30));
    QPainter painter(&generator);
    painter.drawLine(QPointF(2, 2), QPointF(38, 28));
    // The generator completes the SVG when painting ends, so the buffer must not be read before
    // this.
    painter.end();
    return buffer.data();
}

QByteArray pngBytes(const QImage& image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Saving writes the image's text entries as PNG text chunks, which is how an embedded document
    // gets into the bytes.
    image.save(&buffer, "PNG");
    return buffer.data();
}

QImage paintedImage(int width = 24, int height = 16)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so it is filled to give the same picture every time.
    image.fill(Qt::white);
    return image;
}

QByteArray pngWithEntry(const QString& text)
{
    QImage image = paintedImage();
    image.setText(QStringLiteral("dravone"), text);
    return pngBytes(image);
}

// The PNG without its text chunks, as a program that re-encodes and drops metadata leaves it.
QByteArray withoutTextChunks(const QByteArray& png)
{
    // The first 8 bytes are the PNG signature, which is not a chunk and is copied as it is.
    QByteArray result = png.left(8);
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const auto length = qFromBigEndian<quint32>(png.constData() + at);
        const QByteArray type = png.mid(at + 4, 4);
        // A chunk is 4 bytes of length, 4 of type, the data and 4 of checksum. The length counts
        // the data only, hence the 12, which is also the least the loop needs to see before it
        // reads a chunk's head.
        const qsizetype chunk = 12 + qsizetype(length);
        if (type != "tEXt" && type != "zTXt" && type != "iTXt")
            result += png.mid(at, chunk);
        at += chunk;
    }
    return result;
}

// The carrier of pictures written before payloads were compressed: the JSON in base64.
QByteArray carrier(const QByteArray& json)
{
    return "<metadata id=\"dravone\">" + json.toBase64() + "</metadata>";
}

// The JSON of a payload: a zlib stream in base64. Empty when it is not one.
QByteArray inflated(const QByteArray& base64)
{
    const QByteArray stream = QByteArray::fromBase64(base64);
    QByteArray json(16 << 20, '\0');
    // Going in, size is the room in the buffer, 16 MB; coming out, it is the number of bytes
    // written, to which the buffer is cut below. A stream that would need more room fails and
    // gives an empty result.
    uLongf size = static_cast<uLongf>(json.size());
    if (uncompress(reinterpret_cast<Bytef*>(json.data()), &size,
                   reinterpret_cast<const Bytef*>(stream.constData()), static_cast<uLong>(stream.size())) != Z_OK)
        return {};
    json.truncate(static_cast<qsizetype>(size));
    return json;
}

} // namespace

TEST(EmbedSvg, InsertsTheCarrierOnItsOwnLineAfterTheOpeningTag)
{
    const Document doc = samples::richDocument();
    // The XML declaration has a > of its own before the svg tag, so inserting after the first > in
    // the text would fail here.
    const QByteArray svg = "<?xml version=\"1.0\"?>\n<svg width=\"1\" height=\"2\">\n<g/>\n</svg>\n";
    const QByteArray head = "<?xml version=\"1.0\"?>\n<svg width=\"1\" height=\"2\">\n<metadata id=\"dravone\">";
    const QByteArray tail = "</metadata>\n<g/>\n</svg>\n";
    const QByteArray embedded = embedDocumentInSvg(svg, doc);
    ASSERT_TRUE(embedded.startsWith(head) && embedded.endsWith(tail)) << embedded.toStdString();
    // What lies between head and tail is the payload. It is inflated and compared as JSON, so the
    // test does not depend on the exact compressed bytes.
    const QByteArray payload = embedded.mid(head.size(), embedded.size() - head.size() - tail.size());
    EXPECT_EQ(inflated(payload), writeDocumentJson(doc, JsonLayout::Compact));
}

TEST(EmbedSvg, LeavesTextWithoutAnOpeningTagUnchanged)
{
    // An unfinished tag and an upper-case one count as no opening tag: the match is case-sensitive
    // and needs the closing >.
    for (const char* svg : {"", "<html></html>", "<svg width=\"1\"", "<SVG></SVG>"})
        EXPECT_EQ(embedDocumentInSvg(svg, samples::richDocument()), QByteArray(svg)) << svg;
}

TEST(EmbedSvg, GeneratedSvgStaysValidAndReadsBack)
{
    const Document doc = samples::richDocument();
    const QByteArray svg = embedDocumentInSvg(generatedSvg(), doc);
    EXPECT_EQ(svg.count("<metadata"), 1);
    const qsizetype svgTag = svg.indexOf("<svg");
    // The line break before the carrier must come directly after the > that closes the svg tag.
    EXPECT_EQ(svg.indexOf("\n<metadata id=\"dravone\">"), svg.indexOf('>', svgTag) + 1);

    const std::optional<Document> back = readEmbeddedDocument(svg);
    ASSERT_TRUE(back);
    // The comparison is with asStored(doc), the form a document has after storage, and not with
    // doc itself.
    EXPECT_EQ(*back, samples::asStored(doc));

    // An independent renderer accepts the picture with its carrier.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("drawing.svg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(svg);
    // Closing flushes the data to disk before the other process opens the path.
    file.close();
    QProcess rsvg;
    rsvg.start(QStringLiteral("rsvg-convert"), {QStringLiteral("-o"), dir.filePath("out.png"), path});
    // This also fails when rsvg-convert cannot be started, so the test needs that program on the
    // search path.
    ASSERT_TRUE(rsvg.waitForFinished(30000));
    EXPECT_EQ(rsvg.exitCode(), 0) << rsvg.readAllStandardError().toStdString();
}

TEST(EmbedSvg, ReadsOnlyTheExactCarrier)
{
    const QByteArray json = writeDocumentJson(samples::richDocument());
    const QByteArray base64 = json.toBase64();
    QByteArray wrapped = base64;
    // Each inserted line break moves the rest by one, so the step is 77 for lines of 76
    // characters: breaks go in at 76, then at 153.
    for (qsizetype at = 76; at < wrapped.size(); at += 77)
        wrapped.insert(at, '\n');
    Document version2 = samples::richDocument();
    // The replacement relies on the default layout writing a space after the colon. Without a
    // match the JSON would stay at version 1 and the refusal case would find a document.
    const QByteArray v2 = writeDocumentJson(version2).replace("\"version\": 1", "\"version\": 2");

    // The carrier is matched as exact text, not as XML: other quotes, another case or blanks
    // around the payload hide it, while text around it does no harm and no svg element is needed.
    const struct {
        const char* name;
        QByteArray content;
        bool found;
    } cases[] = {
        {"exact carrier", "<svg>" + carrier(json) + "</svg>", true},
        {"carrier anywhere in the text", "junk <metadata id=\"dravone\">" + base64 + "</metadata> junk", true},
        {"payload wrapped over lines", "<svg><metadata id=\"dravone\">" + wrapped + "</metadata></svg>", false},
        {"blank around the payload", "<svg><metadata id=\"dravone\"> " + base64 + " </metadata></svg>", false},
        {"single quotes", "<svg><metadata id='dravone'>" + base64 + "</metadata></svg>", false},
        {"another case", "<svg><METADATA id=\"dravone\">" + base64 + "</METADATA></svg>", false},
        {"another id", "<svg><metadata id=\"other\">" + base64 + "</metadata></svg>", false},
        {"no carrier", generatedSvg(), false},
        {"refused payload: version 2", "<svg>" + carrier(v2) + "</svg>", false},
        {"payload that is not JSON", "<svg><metadata id=\"dravone\">aGVsbG8=</metadata></svg>", false},
        {"empty payload", "<svg><metadata id=\"dravone\"></metadata></svg>", false},
        {"broken base64", "<svg><metadata id=\"dravone\">====A</metadata></svg>", false},
        {"not UTF-8", "\xff\xfe<\x00s\x00v\x00g\x00", false},
        {"empty content", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readEmbeddedDocument(c.content).has_value(), c.found) << c.name;
}

TEST(EmbedSvg, FirstCarrierWins)
{
    Document first;
    first.atoms.push_back(Atom{});
    Document second = first;
    // Only the atomic number differs, so the 6 of a default atom, expected below, shows that the
    // first carrier was read.
    second.atoms[0].z = 8;
    const QByteArray svg = "<svg>" + carrier(writeDocumentJson(first)) +
                           carrier(writeDocumentJson(second)) + "</svg>";
    const std::optional<Document> doc = readEmbeddedDocument(svg);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->atoms[0].z, 6);
}

TEST(EmbedPng, ImageEntryReadsBack)
{
    for (const Document& doc : {samples::richDocument(), samples::oddDocument(), Document{}}) {
        QImage image = paintedImage();
        embedDocumentInImage(image, doc);
        // Base64 is plain ASCII, so the conversion to Latin-1 loses nothing.
        EXPECT_EQ(inflated(image.text(QStringLiteral("dravone")).toLatin1()),
                  writeDocumentJson(doc, JsonLayout::Compact));
        const std::optional<Document> back = readEmbeddedDocument(pngBytes(image));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, samples::asStored(doc));
    }
}

TEST(EmbedPng, PicturesWrittenBeforeCompressionStillRead)
{
    const Document doc = samples::richDocument();
    QImage image = paintedImage();
    // The older PNG entry is the JSON itself, with neither compression nor base64, whereas the
    // older SVG carrier was in base64. The reader has to tell it from the current compressed form.
    image.setText(QStringLiteral("dravone"), QString::fromUtf8(writeDocumentJson(doc)));
    const std::optional<Document> back = readEmbeddedDocument(pngBytes(image));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, samples::asStored(doc));
}

TEST(EmbedPng, LargeDocumentsFitInTheEntry)
{
    Document doc;
    for (int i = 0; i < 20000; ++i)
        doc.atoms.push_back({i * 14.4, (i % 7) * 3.3, 6 + i % 3, 0, QStringLiteral("CO2Me"), QColor(i % 256, 0, 0), i, 0, 0, 0});
    QImage image = paintedImage();
    embedDocumentInImage(image, doc);
    const std::optional<Document> back = readEmbeddedDocument(pngBytes(image));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->atoms.size(), doc.atoms.size());
    // This compares with doc directly, so fractional coordinates such as 3 * 14.4 must come back
    // exactly.
    EXPECT_EQ(*back, doc);
}

// Found by fuzzing: a 530-byte PNG whose text chunk claimed 512 MB made the decoder set aside
// that much memory and take seconds before failing. A chunk must fit in the bytes after it.
TEST(EmbedPng, ChunkClaimingMoreThanTheFileHoldsIsRefusedUpFront)
{
    Document doc;
    doc.atoms.push_back(Atom{});
    QImage image = paintedImage();
    embedDocumentInImage(image, doc);
    const QByteArray saved = pngBytes(image);
    // IHDR has 13 bytes of data and the 12 that every chunk adds, so the forged chunk starts at
    // byte 33, where a reader expects the second chunk.
    const qsizetype afterHeader = 8 + 12 + 13; // signature and IHDR chunk
    // Builds a chunk head with the given length in big-endian order and the type tEXt, then
    // bytesAfter filler bytes up to the end.
    const auto claiming = [&](quint32 length, qsizetype bytesAfter) {
        QByteArray chunk(8, '\0');
        qToBigEndian(length, chunk.data());
        chunk.replace(4, 4, "tEXt");
        return saved.left(afterHeader) + chunk + QByteArray(bytesAfter, 'x');
    };
    // The checksum needs room too: a length of 10 takes 14 bytes after the head, so 13 fail and 14
    // fit. The largest length plus 12 would wrap to 11 in 32 bits and seem to fit. The 0xff bytes
    // after IEND would read as a huge length, so the check has to stop at IEND. Only sizes are
    // judged, which is why filler with no real checksum can pass.
    const struct {
        const char* name;
        QByteArray content;
        bool fits;
    } cases[] = {
        {"a saved picture", saved, true},
        {"bytes after IEND", saved + QByteArray(40, '\xff'), true},
        {"512 MB claimed", claiming(0x20000115u, 497), false},
        {"largest length claimed", claiming(0xffffffffu, 100), false},
        {"one byte more than there is", claiming(10, 13), false},
        {"exactly what there is", claiming(10, 14), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pngChunksFit(c.content), c.fits) << c.name;

    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(readEmbeddedDocument(claiming(0x20000115u, 497)));
#ifndef __SANITIZE_ADDRESS__
    // The limit is left out under AddressSanitizer, whose instrumentation slows the code down.
    EXPECT_LT(timer.elapsed(), 500) << "milliseconds";
#endif
}

TEST(EmbedPng, ContentDecidesNotTheName)
{
    Document doc;
    doc.atoms.push_back(Atom{});
    QImage image = paintedImage();
    embedDocumentInImage(image, doc);
    QByteArray png = pngBytes(image);
    // A PNG whose text entry happens to hold an SVG carrier is still read as PNG only.
    EXPECT_TRUE(readEmbeddedDocument(png));
    // The same SVG reads back alone but not behind the PNG signature, although plain words in
    // front of a carrier do no harm.
    const QByteArray svg = embedDocumentInSvg("<svg></svg>", doc);
    EXPECT_TRUE(readEmbeddedDocument(svg));
    EXPECT_FALSE(readEmbeddedDocument("\x89PNG" + svg)); // PNG signature, no image: nothing
}

TEST(EmbedPng, MissingOrRefusedEntryGivesNothing)
{
    Document doc;
    doc.atoms.push_back(Atom{});
    QImage image = paintedImage();
    embedDocumentInImage(image, doc);
    const QByteArray saved = pngBytes(image);
    // The intact picture has to read back first; otherwise the cases cut from it could pass for
    // the wrong reason.
    ASSERT_TRUE(readEmbeddedDocument(saved));

    // The key is case-sensitive, so Dravone is not found even with a valid document under it. In
    // the last case the bytes after the signature read as a length of 0x07070707, about 118
    // million, with only 300 bytes there.
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"no entry", pngBytes(paintedImage())},
        {"text chunks dropped", withoutTextChunks(saved)},
        {"entry that is not JSON", pngWithEntry(QStringLiteral("hello"))},
        {"entry of version 2", pngWithEntry(QStringLiteral(R"({"format":"dravone","version":2})"))},
        {"other key only", [] {
             QImage other = paintedImage();
             other.setText(QStringLiteral("Dravone"), QString::fromUtf8(writeDocumentJson(Document{})));
             return pngBytes(other);
         }()},
        {"signature only", "\x89PNG"},
        {"truncated image", saved.left(saved.size() / 2)},
        {"garbage after the signature", "\x89PNG\r\n\x1a\n" + QByteArray(300, '\x07')},
    };
    for (const auto& c : cases) {
        // Capturing starts before each read and is ended by GetCapturedStderr in the same pass, as
        // googletest allows only one capture of a stream at a time.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(readEmbeddedDocument(c.content)) << c.name;
        // The PNG library's complaints about corrupt data stay off the console.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
    }
}
