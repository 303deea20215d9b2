/*
 * Turns small drawings into SVG, images and files, then checks the output by reading it back.
 * ethanol() supplies a three-atom drawing; renderSvg and renderImage produce results in memory,
 * while exportFile writes into a temporary directory. readSvgHead parses the attributes and counts
 * elements, and readEmbeddedDocument recovers the drawing stored in the output, so comparing it
 * with the source shows whether the round trip lost anything. The tests share no state: each
 * builds its own documents, options and directory.
 */
#include "render/export.h"

#include "io/embedded.h"
#include "model/graph.h"
#include "render/style.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace dravone;

namespace {

Document ethanol(const QString& style = {})
{
    Document doc;
    doc.style = style;
    // Atoms are numbered in the order they are added, so the bonds below join 0-1 and 1-2, and
    // index 2 is the oxygen.
    addAtom(doc, 0, 0, 6);
    addAtom(doc, 12.47, -7.2, 6);
    addAtom(doc, 24.94, 0, 8);
    addBond(doc, 0, 1, 1);
    addBond(doc, 1, 2, 1);
    return doc;
}

struct SvgHead {
    QString width;
    QString height;
    QString viewBox;
    QString title;
    // Counted rather than flagged, so that a second metadata element makes the check for exactly
    // one fail.
    int metadataCount = 0;
};

SvgHead readSvgHead(const QByteArray& svg)
{
    SvgHead head;
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Only the first svg element with a width fills the head; a nested one cannot overwrite it
        // once the width is set.
        if (xml.name() == QLatin1String("svg") && head.width.isEmpty()) {
            head.width = xml.attributes().value("width").toString();
            head.height = xml.attributes().value("height").toString();
            head.viewBox = xml.attributes().value("viewBox").toString();
        }
        else if (xml.name() == QLatin1String("title"))
            head.title = xml.readElementText();
        else if (xml.name() == QLatin1String("metadata"))
            ++head.metadataCount;
    }
    // atEnd() also becomes true on a parse error, so the loop stops on malformed XML and this line
    // reports it, while the fields read so far are still returned.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return head;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, which then fails a check for a non-empty start.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(RenderSvg, ViewBoxIsTheContentBoundsTimesTheStyleScale)
{
    for (const QString style : {"", "RSC", "KWT"}) {
        const Document doc = ethanol(style);
        const QRectF bounds = contentBounds(doc);
        const double scale = renderScale(findDrawingStyle(style));
        // The view box holds four numbers separated by spaces: x, y, width, height. The origin is
        // expected at 0,0 wherever the content bounds begin in the drawing, so only their size
        // enters the comparison.
        const QStringList box = readSvgHead(renderSvg(doc, ExportOptions{})).viewBox.split(' ');
        ASSERT_EQ(box.size(), 4) << style.toStdString();
        EXPECT_DOUBLE_EQ(box[0].toDouble(), 0);
        EXPECT_DOUBLE_EQ(box[1].toDouble(), 0);
        EXPECT_NEAR(box[2].toDouble(), bounds.width() * scale, 1e-3) << style.toStdString();
        EXPECT_NEAR(box[3].toDouble(), bounds.height() * scale, 1e-3) << style.toStdString();
    }
}

TEST(RenderSvg, CarriesTitleAndExactlyOneDocument)
{
    Document doc = ethanol("KWT");
    // A custom label and an atom colour go beyond what ethanol() sets, so the comparison below
    // fails if either is dropped when the document is embedded.
    doc.atoms[2].label = "OMe";
    doc.atoms[0].color = QColor(10, 20, 30);
    const QByteArray svg = renderSvg(doc, ExportOptions{});
    const SvgHead head = readSvgHead(svg);
    EXPECT_EQ(head.title, "Dravone");
    EXPECT_EQ(head.metadataCount, 1);
    const auto back = readEmbeddedDocument(svg);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, doc);
}

TEST(RenderSvg, EmptyDrawingIsAZeroSizeSvg)
{
    const QByteArray svg = renderSvg(Document{}, ExportOptions{});
    const SvgHead head = readSvgHead(svg);
    EXPECT_EQ(head.width, "0mm");
    EXPECT_EQ(head.height, "0mm");
    // Even without atoms the SVG carries its document, so an empty drawing can be read back.
    EXPECT_TRUE(readEmbeddedDocument(svg).has_value());
}

TEST(RenderImage, PixelSizeResolutionAndDocument)
{
    Document doc = ethanol();
    doc.pageName = "US Letter"; // a known printed size: 612 by 792 points
    struct Case {
        double dpi;
        QSize pixels;
        int dotsPerMetre;
    } cases[] = {{72, {612, 792}, 2834}, {150, {1275, 1650}, 5905}, {36, {306, 396}, 1417}};
    for (const Case& c : cases) {
        ExportOptions options;
        options.dpi = c.dpi;
        const QImage image = renderImage(doc, options);
        EXPECT_EQ(image.size(), c.pixels) << c.dpi;
        EXPECT_EQ(image.dotsPerMeterX(), c.dotsPerMetre) << c.dpi;
        EXPECT_EQ(image.dotsPerMeterY(), c.dotsPerMetre) << c.dpi;
    }
    const QImage image = renderImage(doc, ExportOptions{});
    // encodePng receives only the image, so the document has to travel with the image from
    // renderImage into the PNG.
    const auto back = readEmbeddedDocument(encodePng(image));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, doc);
}

TEST(RenderImage, EmptyDrawingIsOneTransparentPixelAndUnusableDpiGivesNothing)
{
    // An empty drawing still gives a valid image, unlike an unusable dpi, which gives a null one;
    // callers can tell the two apart with isNull().
    const QImage empty = renderImage(Document{}, ExportOptions{});
    ASSERT_EQ(empty.size(), QSize(1, 1));
    EXPECT_EQ(qAlpha(empty.pixel(0, 0)), 0);
    // Zero, negative, NaN and infinite values are refused, and so is 1e12, which is finite and
    // positive but far too large for an image.
    for (double dpi : {0.0, -300.0, std::nan(""), std::numeric_limits<double>::infinity(), 1e12}) {
        ExportOptions options;
        options.dpi = dpi;
        EXPECT_TRUE(renderImage(ethanol(), options).isNull()) << dpi;
    }
}

TEST(RenderImage, BackgroundFillsExactlyTheFrame)
{
    ExportOptions options;
    options.dpi = 72;
    EXPECT_EQ(qAlpha(renderImage(ethanol(), options).pixel(0, 0)), 0);
    options.background = Qt::white;
    const QImage white = renderImage(ethanol(), options);
    // qRgb sets alpha to 255, so equality also proves that the background is opaque. The two
    // opposite corners show that the fill reaches the edges of the frame.
    EXPECT_EQ(white.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(white.pixel(white.width() - 1, white.height() - 1), qRgb(255, 255, 255));
}

TEST(RenderImage, ValenceErrorsAreDrawnInTheWarningColour)
{
    Document doc;
    const int centre = addAtom(doc, 0, 0, 6);
    // Blue keeps the atom's own colour from passing the test for red below.
    doc.atoms[centre].color = QColor(0, 0, 255);
    // Five single bonds exceed carbon's valence of four. The step of 1.2566 radians is a fifth of
    // a turn, which spreads the neighbours evenly at distance 14.4.
    for (int i = 0; i < 5; ++i)
        addBond(doc, centre, addAtom(doc, 14.4 * std::cos(i * 1.2566), 14.4 * std::sin(i * 1.2566), 6), 1);
    ExportOptions options;
    options.dpi = 720;
    const QImage image = renderImage(doc, options);
    const OutputFrame frame = outputFrame(doc, options);
    // Pixels per drawing unit: frame.scale gives points, and 720 dpi puts 720 / 72 = 10 pixels on
    // each point. Changing the dpi above means changing this factor too.
    const double f = frame.scale * 10.0;
    // The warning circle of radius 3 crosses the x axis at x = 3, where no bond runs.
    const QPoint onCircle(static_cast<int>((3.0 - frame.rect.left()) * f), static_cast<int>(-frame.rect.top() * f));
    bool red = false;
    // Looking three pixels to either side allows for rounding of the position and for antialiased
    // edges of the line.
    for (int dx = -3; dx <= 3 && !red; ++dx) {
        const QRgb pixel = image.pixel(onCircle + QPoint(dx, 0));
        red = qAlpha(pixel) > 200 && qRed(pixel) > 180 && qBlue(pixel) < 80;
    }
    EXPECT_TRUE(red);
}

TEST(ExportFile, SuffixDecidesAndRefusals)
{
    QTemporaryDir dir;
    const Document doc = ethanol();
    // The suffix is matched whole and without regard to case: "b.SVG" is written, "e.svgz" is not,
    // and "h.png." has nothing after its last dot. The expected first bytes show that the content
    // follows the suffix too.
    struct Case {
        const char* name;
        bool written;
        QByteArray start;
    } cases[] = {
        {"a.svg", true, "<?xml"}, {"b.SVG", true, "<?xml"}, {"c.png", true, "\x89PNG"},
        {"d.Pdf", true, "%PDF"},  {"e.svgz", false, {}},    {"f", false, {}},
        {"g.txt", false, {}},     {"h.png.", false, {}},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(c.name);
        EXPECT_EQ(exportFile(doc, path, ExportOptions{}), c.written) << c.name;
        EXPECT_EQ(QFile::exists(path), c.written) << c.name;
        if (c.written)
            EXPECT_TRUE(readFile(path).startsWith(c.start)) << c.name;
    }
    // exportFile refuses an empty drawing although renderSvg accepts one, and it does not create a
    // missing directory.
    EXPECT_FALSE(exportFile(Document{}, dir.filePath("empty.svg"), ExportOptions{}));
    EXPECT_FALSE(QFile::exists(dir.filePath("empty.svg")));
    EXPECT_FALSE(exportFile(doc, dir.filePath("missing/x.svg"), ExportOptions{}));
}

TEST(ExportFile, FailureLeavesAnExistingFileIntact)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("drawing.png");
    // This must succeed, or the later comparison would set one empty byte array against another
    // and prove nothing.
    ASSERT_TRUE(exportFile(ethanol(), path, ExportOptions{}));
    const QByteArray before = readFile(path);
    ExportOptions impossible;
    impossible.dpi = 1e7; // the image cannot be allocated
    EXPECT_FALSE(exportFile(ethanol(), path, impossible));
    EXPECT_EQ(readFile(path), before);
    // The listing must hold the original file alone, so a partly written temporary file left
    // behind would fail here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"drawing.png"}) << "no leftovers";
}

TEST(ExportFile, PngFileMatchesInMemoryPng)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.png");
    const Document doc = ethanol("RSC");
    ASSERT_TRUE(exportFile(doc, path, ExportOptions{}));
    const QByteArray memory = encodePng(renderImage(doc, ExportOptions{}));
    // Comparing bytes rather than pixels also covers the resolution and the embedded document, and
    // requires the encoding to give the same bytes each time.
    EXPECT_EQ(readFile(path), memory);
}
