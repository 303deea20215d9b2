#include "chem/molecule_to_document.h"
#include "render/drawn_scene.h"
#include "render/glyph_outlines.h"
#include "render/picture.h"
#include "render/png_writer.h"
#include "render/scene_layout.h"
#include "render/style.h"
#include "render/svg_writer.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QFontMetricsF>
#include <gtest/gtest.h>
#include <functional>
#include <thread>

using namespace dravone;

namespace {

bool samePath(const QPainterPath& a, const QPainterPath& b, double tolerance)
{
    if (a.elementCount() != b.elementCount() || a.fillRule() != b.fillRule())
        return false;
    for (int i = 0; i < a.elementCount(); ++i) {
        const QPainterPath::Element p = a.elementAt(i);
        const QPainterPath::Element q = b.elementAt(i);
        if (p.type != q.type || std::abs(p.x - q.x) > tolerance || std::abs(p.y - q.y) > tolerance)
            return false;
    }
    return true;
}

QPainterPath outlineAt(QPointF origin, const QFont& font, const QString& text)
{
    QPainterPath path;
    path.addText(origin, font, text);
    return path;
}

// The elements and their attributes, in document order, as "name attr=value ..." lines.
QStringList svgElements(const QByteArray& svg)
{
    QStringList elements;
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        QString line = xml.name().toString();
        for (const QXmlStreamAttribute& a : xml.attributes())
            line += QStringLiteral(" %1=%2").arg(a.qualifiedName(), a.value());
        elements << line;
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return elements;
}

} // namespace

// Items are kept in device units: the painter's transform applied to the outline and the pen's
// width, and the bounds reach as far as the pen does.
TEST(RecordScene, ItemsInDeviceUnitsWithTheirPensAndBounds)
{
    const DrawnScene scene = recordScene(QSizeF(200, 100), 96, [](QPainter& painter) {
        painter.translate(10, 20);
        painter.scale(2, 2);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::red, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(QPointF(0, 0), QPointF(10, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::blue);
        painter.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(4, 0), QPointF(0, 3)}), Qt::WindingFill);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(0, 0), 1, 1); // inks nothing
    });
    ASSERT_EQ(scene.items.size(), 2u);
    const DrawnItem& line = scene.items[0];
    EXPECT_TRUE(line.stroked());
    EXPECT_FALSE(line.filled());
    EXPECT_TRUE(line.antialiased);
    EXPECT_DOUBLE_EQ(line.pen.widthF(), 3.0);
    EXPECT_EQ(line.pen.color(), QColor(Qt::red));
    EXPECT_EQ(line.outline().elementAt(1), QPointF(30, 20));
    EXPECT_EQ(line.bounds(), QRectF(QPointF(8.5, 18.5), QPointF(31.5, 21.5)));
    const DrawnItem& triangle = scene.items[1];
    EXPECT_FALSE(triangle.stroked());
    EXPECT_EQ(triangle.brush.color(), QColor(Qt::blue));
    EXPECT_EQ(triangle.path.fillRule(), Qt::WindingFill);
    EXPECT_EQ(triangle.bounds(), QRectF(10, 20, 8, 6));
    EXPECT_EQ(scene.bounds(), QRectF(QPointF(8.5, 18.5), QPointF(31.5, 26)));
}

// Text stays a text run in the device's units, with its outline for bounds and raster images.
TEST(RecordScene, TextIsARunWithItsOutline)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(10);
    const DrawnScene scene = recordScene(QSizeF(100, 100), 72, [&](QPainter& painter) {
        painter.scale(2, 2);
        painter.setFont(font);
        painter.setPen(Qt::darkGreen);
        painter.drawText(QPointF(5, 20), QStringLiteral("CH3 <&>"));
    });
    ASSERT_EQ(scene.items.size(), 1u);
    const DrawnItem& item = scene.items[0];
    ASSERT_TRUE(item.text.has_value());
    EXPECT_EQ(item.text->text, QStringLiteral("CH3 <&>"));
    EXPECT_EQ(item.text->font.pixelSize(), 20);
    EXPECT_EQ(item.text->baseline, QPointF(10, 40));
    EXPECT_EQ(item.brush.color(), QColor(Qt::darkGreen));
    EXPECT_FALSE(item.stroked());
    EXPECT_LT(item.bounds().bottom(), 45);
    EXPECT_GT(item.bounds().top(), 40 - 20);
    EXPECT_GT(item.bounds().width(), 40);
}

// An outline from the cache is the font's own, wherever it is placed and from any thread.
TEST(GlyphOutline, SameAsTheFontsOutlineFromEveryThread)
{
    const struct {
        double factor;
        QString text;
        QPointF origin;
    } cases[] = {
        {1.0, QStringLiteral("O"), {0, 0}},
        {1.0, QStringLiteral("NH"), {12.5, -3.25}},
        {1.0, QStringLiteral("OH"), {12.371, -3.2093}},
        {0.7, QStringLiteral("3"), {-0.2999, 5.999}},
        {0.7, QStringLiteral("2"), {-7, 100}},
        {0.7, QStringLiteral("\u2212"), {3, 3}},
        {1.0, QStringLiteral("a long text note that is not kept"), {1, 2}},
    };
    for (const DrawingStyle& style : drawingStyleTable()) {
        for (const auto& c : cases) {
            const QFont font = styleFont(style, c.factor);
            const QPainterPath expected = outlineAt(c.origin, font, c.text);
            EXPECT_TRUE(samePath(glyphOutline(c.origin, font, c.text), expected, 1e-9)) << c.text.toStdString();
            // Again, now from the cache.
            EXPECT_TRUE(samePath(glyphOutline(c.origin, font, c.text), expected, 1e-9)) << c.text.toStdString();
        }
    }
    const QFont font = styleFont(drawingStyleTable().front(), 1.0);
    const QPainterPath expected = outlineAt(QPointF(1, 1), font, QStringLiteral("Cl"));
    std::vector<std::thread> threads;
    std::atomic<int> wrong = 0;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                const QString text = QString::number(i % 20);
                if (!samePath(glyphOutline(QPointF(1, 1), font, QStringLiteral("Cl")), expected, 1e-9))
                    ++wrong;
                glyphOutline(QPointF(i, 0), font, text);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}

// A width and a cap height from the caches are the font's own, for fonts that differ only in
// size, weight or slant asked one after the other (more fonts than a thread keeps apart), and
// the two caches keep their values apart (the width of no text is 0).
TEST(TextAdvance, SameAsTheFontsWidthForEveryFace)
{
    const QString texts[] = {QStringLiteral("W"), QStringLiteral("NH"), QStringLiteral("2"), QStringLiteral("CO2Me"),
                             QStringLiteral("a long text note that is not kept")};
    for (const DrawingStyle& style : drawingStyleTable()) {
        for (const double factor : {1.0, 0.7}) {
            for (int face = 0; face < 4; ++face) {
                QFont font = styleFont(style, factor);
                font.setBold(face & 1);
                font.setItalic(face & 2);
                for (const QString& text : texts)
                    for (int again = 0; again < 2; ++again)
                        EXPECT_EQ(textAdvance(font, text), QFontMetricsF(font).horizontalAdvance(text))
                            << text.toStdString() << " face " << face << " factor " << factor;
                for (int again = 0; again < 2; ++again) {
                    EXPECT_EQ(capHeight(font), QFontMetricsF(font).capHeight()) << " face " << face << " factor " << factor;
                    EXPECT_EQ(textAdvance(font, QString()), 0.0);
                }
            }
        }
    }
}

// The writer's paths: two decimals without trailing zeros, relative after the first point, a
// closed outline ending in "z"; an outline filled more than once is defined once and used
// where it stands; text stays text, escaped.
TEST(WriteSvg, PathsNumbersSharedOutlinesAndText)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(12);
    const QPainterPath label = outlineAt(QPointF(0, 0), font, QStringLiteral("O"));
    const DrawnScene scene = recordScene(QSizeF(95.4913, 40.2), 72, [&](QPainter& painter) {
        painter.setPen(QPen(Qt::black, 0.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(QPointF(0.004, 10.126), QPointF(-3.5, 7));
        painter.drawLine(QPointF(1, 1), QPointF(2, 2));
        painter.setPen(Qt::NoPen);
        painter.fillPath(label.translated(20, 30), QColor(255, 0, 0));
        painter.fillPath(label.translated(40.5, 30.25), QColor(255, 0, 0));
        painter.setPen(QPen(Qt::blue, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(5, 0), QPointF(5, 5)}));
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(1, 39), QStringLiteral("a <b> & c"));
    });
    const QByteArray svg = writeSvg(scene, false);
    const QStringList elements = svgElements(svg);
    ASSERT_FALSE(elements.isEmpty());
    EXPECT_TRUE(elements[0].startsWith(QStringLiteral("svg width=33.5139mm height=14.1111mm viewBox=0 0 95.4913 40.2")))
        << elements[0].toStdString();
    EXPECT_EQ(elements.filter(QRegularExpression("^path id=")).size(), 1);
    // Each use stands at its outline's first point.
    const QPointF first = label.elementAt(0);
    const QStringList uses = elements.filter(QRegularExpression("^use "));
    ASSERT_EQ(uses.size(), 2) << elements.join('\n').toStdString();
    const auto usedAt = [](const QString& use) {
        const QRegularExpressionMatch m = QRegularExpression("^use xlink:href=#o0 x=(\\S+) y=(\\S+)$").match(use);
        return m.hasMatch() ? QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QPointF(-1e9, -1e9);
    };
    for (const auto& [use, offset] : {std::pair{uses[0], QPointF(20, 30)}, std::pair{uses[1], QPointF(40.5, 30.25)}}) {
        EXPECT_NEAR(usedAt(use).x(), first.x() + offset.x(), 0.005) << use.toStdString();
        EXPECT_NEAR(usedAt(use).y(), first.y() + offset.y(), 0.005) << use.toStdString();
    }
    EXPECT_TRUE(elements.contains(QStringLiteral("path d=M0 10.13l-3.5-3.13M1 1l1 1"))) << elements.join('\n').toStdString();
    EXPECT_TRUE(elements.contains(QStringLiteral("path d=M0 0l5 0 0 5z"))) << elements.join('\n').toStdString();
    EXPECT_TRUE(elements.contains(QStringLiteral(
        "g fill=none stroke=#0000ff stroke-width=1 stroke-linecap=butt stroke-linejoin=miter stroke-miterlimit=2")));
    EXPECT_TRUE(svg.contains(">a &lt;b&gt; &amp; c</text>"));
    EXPECT_TRUE(elements.contains(QStringLiteral("title")));

    const QStringList sized = svgElements(writeSvg(scene, true));
    EXPECT_TRUE(sized[0].startsWith(QStringLiteral("svg width=95 height=40 viewBox=0 0 95.4913 40.2")));
}

// Path numbers are written to two places without trailing zeros, rounded half away from zero,
// with one, two and more digits before the point, either sign.
TEST(WriteSvg, NumbersOfEveryLength)
{
    const double cases[] = {0.005, 0.05, 0.125, 0.5, 1.0, 9.994, 9.995, 10.0, 10.01, 42.1,
                            99.99, 99.996, 100.0, 100.5, 123.45, 1000.07, 98765.4321};
    // What two places of the value read as, by the library's own formatting.
    const auto expected = [](double value) {
        QString text = QString::number(std::round(value * 100.0) / 100.0, 'f', 2);
        while (text.contains('.') && (text.endsWith('0') || text.endsWith('.')))
            text.chop(1);
        return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
    };
    for (const double value : cases) {
        const DrawnScene scene = recordScene(QSizeF(10, 10), 72, [&](QPainter& painter) {
            painter.setPen(QPen(Qt::black, 1.0));
            painter.drawLine(QPointF(value, -value), QPointF(0, 0));
        });
        const QString x = expected(value);
        const QString y = expected(-value);
        const QString start = QStringLiteral("M") + x + (y.startsWith('-') ? QString() : QStringLiteral(" ")) + y;
        const QString dx = expected(-value); // relative to the start: back to the origin
        const QString dy = expected(value);
        const QString move = QStringLiteral("l") + dx + (dy.startsWith('-') ? QString() : QStringLiteral(" ")) + dy;
        EXPECT_TRUE(svgElements(writeSvg(scene, false)).contains(QStringLiteral("path d=") + start + move))
            << value << "\n" << writeSvg(scene, false).toStdString();
    }
}

// A line is written as the text of the path QPainterPath makes of it, whether its ends lie apart,
// coincide, or differ by less than QPointF's tolerance (the path then holds no line at all).
TEST(WriteSvg, LinesAreWrittenAsTheirPaths)
{
    const struct {
        const char* name;
        QPointF a;
        QPointF b;
    } cases[] = {
        {"apart", {1.25, 2.5}, {-3.125, 7.0}},
        {"the same point", {4.0, 4.0}, {4.0, 4.0}},
        {"within the tolerance", {4.0, 4.0}, {4.0 + 1e-13, 4.0}},
        {"at zero", {0.0, 0.0}, {1e-13, 0.0}},
        {"just beyond the tolerance", {4.0, 4.0}, {4.0 + 1e-9, 4.0}},
        {"far off", {1e6, -2e6}, {1e6 + 0.004, -2e6}},
    };
    for (const auto& c : cases) {
        for (const QColor& colour : {QColor(Qt::black), QColor(0, 0, 0, 128)}) { // merged, and alone
            const auto svgOf = [&](const std::function<void(QPainter&)>& draw) {
                return writeSvg(recordScene(QSizeF(10, 10), 72, [&](QPainter& painter) {
                    painter.setPen(QPen(colour, 1.0));
                    painter.drawLine(QPointF(0, 0), QPointF(1, 1));
                    draw(painter);
                    painter.drawLine(QPointF(2, 2), QPointF(3, 1));
                }), false);
            };
            QPainterPath path(c.a);
            path.lineTo(c.b);
            EXPECT_EQ(svgOf([&](QPainter& painter) { painter.drawLine(c.a, c.b); }),
                      svgOf([&](QPainter& painter) { painter.drawPath(path); }))
                << c.name << " alpha " << colour.alpha();
        }
    }
}

// A PNG reads back as the image it was made from, with its resolution and text entries, in the
// fewest channels that hold it: colour with alpha, grey with alpha, grey alone.
TEST(WritePng, ReadsBackAsTheImageInTheFewestChannels)
{
    const struct {
        QColor ground;
        QColor ink;
        int colourType; // byte 25 of the file, in its header
    } cases[] = {
        {Qt::transparent, QColor(200, 30, 30, 180), 6},
        {Qt::transparent, QColor(0, 0, 0), 4},
        {Qt::white, QColor(0, 0, 0), 0},
        {Qt::white, QColor(0, 0, 255), 6},
    };
    for (const auto& c : cases) {
        QImage image(37, 45, QImage::Format_ARGB32_Premultiplied);
        image.fill(c.ground);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(c.ink, 2));
            painter.drawLine(0, 0, 36, 44);
            painter.fillRect(QRect(20, 0, 5, 5), c.ink);
        }
        image.setDotsPerMeterX(11811);
        image.setDotsPerMeterY(2834);
        image.setText(QStringLiteral("dravone"), QStringLiteral("eNpLTEoGAAJNASc=").repeated(5));
        const QByteArray png = writePng(image);
        ASSERT_TRUE(png.startsWith("\x89PNG"));
        EXPECT_EQ(int(png[25]), c.colourType) << c.ink.name().toStdString();
        QImage back = QImage::fromData(png, "PNG");
        ASSERT_FALSE(back.isNull());
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGBA8888), image.convertToFormat(QImage::Format_RGBA8888))
            << c.ink.name().toStdString();
        EXPECT_EQ(back.dotsPerMeterX(), 11811);
        EXPECT_EQ(back.dotsPerMeterY(), 2834);
        EXPECT_EQ(back.text(QStringLiteral("dravone")), QStringLiteral("eNpLTEoGAAJNASc=").repeated(5));
    }
    EXPECT_TRUE(writePng(QImage()).isEmpty());
}

// The frame holds every bit of ink the painting code draws: the bounds computed ahead of
// painting and the recorded items agree, for labels, charges, wedges, stereo labels, brackets
// and arrows in every style.
TEST(RecordScene, InkStaysInsideThePicture)
{
    const char* smiles[] = {"CC(=O)Oc1ccccc1C(=O)O", "C[N+](C)(C)CC(=O)[O-]", "C[C@H](N)C(=O)O",
                            "FC(F)(F)c1ccc(S(=O)(=O)N)cc1", "[2H]C([2H])([2H])O.[Na+].[Cl-]", "O=C1c2ccccc2C(=O)N1CCBr"};
    for (const DrawingStyle& style : drawingStyleTable()) {
        for (const char* s : smiles) {
            std::optional<Document> doc = documentFromSmiles(s);
            ASSERT_TRUE(doc.has_value()) << s;
            doc->style = style.name;
            doc->showStereo = true;
            doc->showAtomNumbers = true;
            doc->arrows.push_back(Arrow{0, 40, 60, 40, ArrowKind::Equilibrium, 0, {}, false});
            doc->brackets.push_back(Bracket{{0, 1}, true, QStringLiteral("n = 10-12")});
            for (const bool sized : {false, true}) {
                ExportOptions options;
                if (sized)
                    options.width = options.height = 200;
                const LaidOutDrawing drawing = layOutDrawing(*doc);
                const PictureGeometry geometry = pictureGeometry(*doc, drawing, options, 1.0);
                const QRectF picture(QPointF(0, 0), geometry.size);
                const DrawnScene scene = recordScene(geometry.size, 72, [&](QPainter& painter) {
                    paintPicture(painter, *doc, drawing, options, picture, geometry.unitsPerPoint);
                });
                EXPECT_TRUE(picture.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(scene.bounds()))
                    << s << " " << style.name.toStdString() << (sized ? " sized" : "");
            }
        }
    }
}
