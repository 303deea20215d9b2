#include "render/blank_image.h"

#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

using namespace dravone;

namespace {

// Sizes on the heap and mapped (36 MB and more), with widths and heights that are no round
// number of pages.
const QSize kSizes[] = {{1, 1}, {371, 222}, {3000, 3000}, {4097, 2311}};

// Antialiased curves, text and a translucent fill over the whole image, as a picture paints.
void paintSample(QImage& image)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF whole(QPointF(0, 0), QSizeF(image.size()));
    QPainterPath path;
    path.moveTo(whole.topLeft());
    path.cubicTo(whole.topRight(), whole.bottomLeft(), whole.bottomRight());
    painter.setPen(QPen(Qt::black, 1.7));
    painter.drawPath(path);
    painter.fillRect(whole.adjusted(whole.width() / 3, 0, 0, -whole.height() / 3), QColor(200, 30, 30, 90));
    painter.drawText(whole.center(), QStringLiteral("CH3"));
}

bool allTransparent(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (pixels[x] != 0)
                return false;
    }
    return true;
}

} // namespace

TEST(BlankImage, IsTransparentAndPaintsAsAFilledQtImage)
{
    for (const QSize& size : kSizes) {
        QImage image = blankImage(size);
        ASSERT_FALSE(image.isNull()) << size.width() << "x" << size.height();
        EXPECT_EQ(image.size(), size);
        EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_TRUE(allTransparent(image)) << size.width() << "x" << size.height();
        QImage expected(size, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        paintSample(image);
        paintSample(expected);
        EXPECT_TRUE(image == expected) << size.width() << "x" << size.height();
    }
}

TEST(BlankImage, CopiesKeepTheirPixelsAfterTheFirstIsGone)
{
    QImage copy;
    {
        QImage image = blankImage(kSizes[2]);
        paintSample(image);
        copy = image;
        QImage changed = image;
        changed.fill(Qt::white); // detaches: the other two keep the painting
        EXPECT_TRUE(image == copy);
        EXPECT_NE(changed.pixel(0, image.height() - 1), image.pixel(0, image.height() - 1));
    }
    // The shared pixels outlive the first image; painting on the copy touches only its own.
    QImage expected(kSizes[2], QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    paintSample(expected);
    EXPECT_TRUE(copy == expected);
    paintSample(copy);
    EXPECT_FALSE(copy == expected);
}

TEST(BlankImage, EmptySizeIsNull)
{
    for (const QSize& size : {QSize(0, 5), QSize(5, 0), QSize(-1, -1)})
        EXPECT_TRUE(blankImage(size).isNull());
}
