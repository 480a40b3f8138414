// Tests for the DIB class on Qt images: the framed bar bitmap, one-to-one and
// stretched painting, DIBs of RGB and indexed images, refused blocks.
#include "CDibImage.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

constexpr COLORREF kBar = 0x45558F;  // RGB(143, 85, 69)

QImage White(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

/// True when the rectangle's outline is black and its inside the bar colour.
void ExpectFramedBar(const QImage& image, const Rect& r) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const bool edge = x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1;
            ASSERT_EQ(image.pixel(x, y), edge ? qRgb(0, 0, 0) : ToQRgb(kBar)) << x << "," << y;
        }
    EXPECT_EQ(image.pixel(r.right, r.top), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(r.left, r.bottom), qRgb(255, 255, 255));
}

TEST(DibImage, FilledRectOneToOneAndStretched) {
    QImage page = White(120, 240);
    {
        DeviceContext dc(&page);
        CDibImage dib;
        dib.PaintFilledRect(dc, 30, 100, Rect::FromSize(5, 7, 31, 101), kBar, 1, 0);
        dib.Free();
        // The bars' own case: a bitmap one pixel larger than the bar, shrunk.
        CDibImage shrunk;
        shrunk.PaintFilledRect(dc, 30, 100, Rect::FromSize(60, 7, 30, 100), kBar, 1, 0);
    }
    ExpectFramedBar(page, Rect::FromSize(5, 7, 31, 101));
    ExpectFramedBar(page, Rect::FromSize(60, 7, 30, 100));
}

TEST(DibImage, DibsOfRgbAndIndexedImagesRoundTrip) {
    QImage rgb = White(10, 3);
    rgb.setPixel(0, 0, qRgb(1, 2, 3));  // top-left
    rgb.setPixel(9, 2, qRgb(200, 100, 50));
    const auto dib = BitmapToDib(rgb);
    ASSERT_TRUE(dib);
    EXPECT_EQ(DibBitCount(*dib), 24);
    EXPECT_EQ(DibPaletteSize(*dib), 0u);
    EXPECT_EQ(dib->size(), 40u + 32u * 3u);  // rows of 30 bytes padded to 32
    // Bottom-up: the image's top row is the last row of the block.
    EXPECT_EQ((*dib)[40 + 2 * 32 + 0], 3);  // blue of (0, 0)
    EXPECT_EQ(DibToImage(*dib), rgb.convertToFormat(QImage::Format_RGB32));

    QImage indexed(4, 2, QImage::Format_Indexed8);
    indexed.setColorCount(256);
    for (int i = 0; i < 256; ++i) indexed.setColor(i, qRgb(i, 255 - i, 7));
    indexed.fill(9);
    indexed.setPixel(0, 0, 200);
    const auto dib8 = BitmapToDib(indexed);
    ASSERT_TRUE(dib8);
    EXPECT_EQ(DibBitCount(*dib8), 8);
    EXPECT_EQ(DibPaletteSize(*dib8), 1024u);
    EXPECT_EQ(DibBitsOffset(*dib8), 1064u);
    EXPECT_EQ((*dib8)[1064 + 4], 200);  // top row stored second
    const QImage back = DibToImage(*dib8);
    EXPECT_EQ(back.pixel(0, 0), qRgb(200, 55, 7));
    EXPECT_EQ(back.pixel(3, 1), qRgb(9, 246, 7));
}

TEST(DibImage, RefusedDibsPaintNothing) {
    QImage page = White(20, 20);
    DibBlock dib = *BitmapToDib(White(4, 4));
    DibBlock truncated(dib.begin(), dib.end() - 1);
    {
        DeviceContext dc(&page);
        EXPECT_EQ(PaintDib(dc, {0, 0, 4, 4}, truncated, {0, 0, 4, 4}), 0);
        CDibImage image;
        DibBlock topDown = dib;
        topDown[8] = 0xF6;  // height -10 as a 32-bit field
        topDown[9] = topDown[10] = topDown[11] = 0xFF;
        image.Attach(topDown);
        image.InitDibData();
        EXPECT_EQ(image.Height(), 0);
        image.Draw(dc, 0, 0, 10, 10, true);
    }
    EXPECT_EQ(page, White(20, 20));
}

}  // namespace
