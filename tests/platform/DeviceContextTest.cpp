// Tests for DeviceContext: the drawing rules on a QImage and on a recorded
// (non-raster) device.
//
// Test organization:
//   Rects.*      exclusive right/bottom edges of fill, frame and Rectangle
//   Lines.*      last pixel left out; dotted pen visible at one pixel
//   ColorRef.*   0x00BBGGRR byte order, as one table
//   Fonts.*      cell height and average width of the described fonts
//   Text.*       alignment, opaque background, escapement 900
//   Blt.*        copy/AND/OR on an image; AND/OR on a device without raster ops
//   Printer.*    a PDF page counts in device pixels and fonts are sized in them
//   Surface.*    a window's contexts: nested ones draw too
#include "DeviceContext.h"
#include "SurfaceWidget.h"

#include <QDir>
#include <QImage>
#include <QPdfWriter>
#include <QPicture>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

constexpr COLORREF kWhite = RgbColor(255, 255, 255);
constexpr COLORREF kBlack = RgbColor(0, 0, 0);

QImage Canvas(int w = 40, int h = 30, QRgb fill = qRgb(255, 255, 255)) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

bool Ink(const QImage& image, int x, int y) { return image.pixel(x, y) != qRgb(255, 255, 255); }

/// Bounding box of the non-white pixels (right and bottom exclusive).
Rect InkBounds(const QImage& image) {
    Rect r{image.width(), image.height(), 0, 0};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Ink(image, x, y)) {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
    return r;
}

TEST(Rects, FillCoversLeftTopButNotRightBottom) {
    QImage image = Canvas();
    {
        DeviceContext dc(&image);
        dc.FillRect({2, 3, 10, 8}, kBlack);
    }
    EXPECT_EQ(InkBounds(image), (Rect{2, 3, 10, 8}));
}

TEST(Rects, RectangleOutlineLiesOnTheLastInsidePixels) {
    QImage image = Canvas();
    {
        DeviceContext dc(&image);
        dc.SelectPen({PenStyle::Solid, 1, RgbColor(255, 0, 0)});
        dc.SelectBrush(Brush::Solid(RgbColor(0, 0, 255)));
        dc.Rectangle(2, 3, 10, 8);
    }
    EXPECT_EQ(InkBounds(image), (Rect{2, 3, 10, 8}));
    EXPECT_EQ(image.pixel(9, 7), qRgb(255, 0, 0));  // bottom-right corner of the outline
    EXPECT_EQ(image.pixel(2, 5), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 255));  // brush inside
}

TEST(Rects, NullPenRectangleAndFrameRect) {
    QImage image = Canvas();
    {
        DeviceContext dc(&image);
        dc.SelectPen({PenStyle::Null, 1, kBlack});
        dc.SelectBrush(Brush::Solid(kBlack));
        dc.Rectangle(2, 3, 10, 8);
    }
    EXPECT_EQ(InkBounds(image), (Rect{2, 3, 9, 7}));

    QImage framed = Canvas();
    {
        DeviceContext dc(&framed);
        dc.FrameRect({2, 3, 10, 8}, kBlack);
    }
    EXPECT_EQ(InkBounds(framed), (Rect{2, 3, 10, 8}));
    EXPECT_FALSE(Ink(framed, 5, 5));
}

TEST(Rects, ThreeDFrameInOneColourIsTheFrame) {
    QImage frame = Canvas(), three = Canvas(), two = Canvas();
    {
        DeviceContext a(&frame), b(&three), c(&two);
        a.FrameRect({2, 3, 10, 8}, kBlack);
        b.Draw3dRect({2, 3, 10, 8}, kBlack, kBlack);
        c.Draw3dRect({2, 3, 10, 8}, RgbColor(255, 0, 0), RgbColor(0, 0, 255));
    }
    EXPECT_EQ(three, frame);
    // Top and left edges in the first colour, bottom and right in the second,
    // which takes both corners it shares with the first.
    EXPECT_EQ(two.pixel(2, 3), qRgb(255, 0, 0));
    EXPECT_EQ(two.pixel(8, 3), qRgb(255, 0, 0));
    EXPECT_EQ(two.pixel(9, 3), qRgb(0, 0, 255));
    EXPECT_EQ(two.pixel(2, 7), qRgb(0, 0, 255));
    EXPECT_EQ(two.pixel(9, 7), qRgb(0, 0, 255));
    EXPECT_EQ(InkBounds(two), (Rect{2, 3, 10, 8}));
}

TEST(Lines, LineToLeavesOutItsLastPixel) {
    QImage image = Canvas();
    {
        DeviceContext dc(&image);
        dc.MoveTo(3, 5);
        dc.LineTo(12, 5);
        dc.MoveTo(20, 2);
        dc.LineTo(20, 9);
        EXPECT_EQ(dc.CurrentPosition(), (Point{20, 9}));
    }
    EXPECT_TRUE(Ink(image, 3, 5));
    EXPECT_TRUE(Ink(image, 11, 5));
    EXPECT_FALSE(Ink(image, 12, 5));
    EXPECT_TRUE(Ink(image, 20, 8));
    EXPECT_FALSE(Ink(image, 20, 9));
}

TEST(Lines, DottedPenOfOnePixelIsVisibleWithGaps) {
    for (BkMode mode : {BkMode::Transparent, BkMode::Opaque}) {
        QImage image = Canvas(40, 10, qRgb(200, 200, 200));
        {
            DeviceContext dc(&image);
            dc.SetBkMode(mode);
            dc.SetBkColor(RgbColor(255, 255, 0));
            dc.SelectPen({PenStyle::Dot, 1, RgbColor(0, 0, 255)});  // blue, 0xFF0000
            dc.MoveTo(0, 4);
            dc.LineTo(36, 4);
        }
        int dots = 0, gaps = 0;
        for (int x = 0; x < 36; ++x) {
            const QRgb p = image.pixel(x, 4);
            if (p == qRgb(0, 0, 255)) ++dots;
            else ++gaps;
            if (p != qRgb(0, 0, 255)) {
                EXPECT_EQ(p, mode == BkMode::Opaque ? qRgb(255, 255, 0) : qRgb(200, 200, 200)) << x;
            }
        }
        EXPECT_GE(dots, 15);
        EXPECT_GE(gaps, 15);
        EXPECT_EQ(image.pixel(0, 4), qRgb(0, 0, 255));  // starts with a dot
        EXPECT_EQ(image.pixel(3, 4), mode == BkMode::Opaque ? qRgb(255, 255, 0) : qRgb(200, 200, 200));
    }
}

struct ColorCase {
    COLORREF value;
    int r, g, b;
};

TEST(ColorRef, RedIsTheLowestByte) {
    const ColorCase cases[] = {
        {0xF9F4FD, 253, 244, 249}, {0x0000FF, 255, 0, 0}, {0x00FF00, 0, 255, 0},
        {0xFF0000, 0, 0, 255},     {0xE4BE60, 96, 190, 228}, {0x45558F, 143, 85, 69},
    };
    for (const ColorCase& c : cases) {
        EXPECT_EQ(RgbColor(c.r, c.g, c.b), c.value);
        EXPECT_EQ(RedOf(c.value), c.r);
        EXPECT_EQ(BlueOf(c.value), c.b);
        QImage image = Canvas(2, 2);
        {
            DeviceContext dc(&image);
            dc.FillRect({0, 0, 2, 2}, c.value);
            EXPECT_EQ(dc.GetPixel(1, 1), c.value);
        }
        EXPECT_EQ(image.pixel(0, 0), qRgb(c.r, c.g, c.b)) << std::hex << c.value;
    }
}

struct FontCase {
    const char* face;
    int height, width, weight;
};

TEST(Fonts, CellHeightAndAverageWidthMatchTheDescription) {
    const FontCase cases[] = {
        {"Arial", 20, 8, 700},        // status line
        {"Arial", 15, 6, 700},        // client form
        {"Arial", 19, 8, 700},        // options edit
        {"Arial", 12, 0, 400},
        {"Courier New", 50, 25, 400}, // printer text
        {"Courier New", 33, 15, 700},
    };
    QImage image = Canvas(10, 10);
    DeviceContext dc(&image);
    for (const FontCase& c : cases) {
        dc.SelectFont(FontSpec{c.face, c.height, c.width, c.weight});
        const TextMetrics tm = dc.GetTextMetrics();
        EXPECT_EQ(tm.height, c.height) << c.face << " " << c.height;
        if (c.width > 0) {
            EXPECT_NEAR(tm.aveCharWidth, c.width, 1) << c.face << " " << c.height;
        }
        EXPECT_EQ(dc.GetTextExtent("Hg").cy, tm.height);
    }
    EXPECT_EQ(ResolveFamily("Arial"), "Liberation Sans");
    EXPECT_EQ(ResolveFamily("Courier New"), "Liberation Mono");
}

TEST(Fonts, AverageWidthIsTheLowerCaseAverageAndSqueezesOnlyThatMuch) {
    // The average width is that of lower-case text (the older font tables'
    // average, which "Arial" and its metric twin agree on), not the average
    // over all glyphs: described widths then narrow the text only a little.
    struct Natural {
        FontSpec font;
        int average;  // px, with the face's own proportions
    };
    const Natural cases[] = {
        {{"Arial", 20, 0, 700}, 9},
        {{"Arial", 15, 0, 700}, 6},
        {{"Arial", 19, 0, 700}, 8},
        {{"Arial", 16, 0, 400}, 6},
        {{"Courier New", 50, 0, 400}, 26},
    };
    QImage image = Canvas(10, 10);
    DeviceContext dc(&image);
    const std::string text = "the quick brown fox jumps over the lazy dog";
    for (const Natural& c : cases) {
        dc.SelectFont(c.font);
        EXPECT_EQ(dc.GetTextMetrics().aveCharWidth, c.average) << c.font.face << " " << c.font.height;
        const double natural = dc.GetTextExtent(text).cx;
        FontSpec narrow = c.font;
        narrow.width = c.average - 1;
        dc.SelectFont(narrow);
        const double squeezed = dc.GetTextExtent(text).cx;
        // A width one pixel below the natural average narrows the text by
        // about that share.
        EXPECT_NEAR(squeezed / natural, (c.average - 1.0) / c.average, 0.07) << c.font.face << " " << c.font.height;
    }
}

TEST(Text, DrawTextAlignsInTheRectangle) {
    const Rect box{10, 5, 150, 35};
    for (unsigned format : {0x24u, 0x25u, 0x26u}) {
        QImage image = Canvas(160, 40);
        {
            DeviceContext dc(&image);
            dc.SelectFont(FontSpec{"Arial", 16, 0, 700});
            dc.SetBkMode(BkMode::Transparent);
            dc.DrawText("Norm", box, format);
        }
        const Rect ink = InkBounds(image);
        ASSERT_FALSE(ink.IsEmpty());
        const int mid = (ink.top + ink.bottom) / 2;
        EXPECT_NEAR(mid, (box.top + box.bottom) / 2, 3) << format;
        if ((format & 3) == DtLeft) {
            EXPECT_LE(ink.left, box.left + 2);
        } else if ((format & 3) == DtRight) {
            EXPECT_GE(ink.right, box.right - 2);
        } else {
            EXPECT_NEAR((ink.left + ink.right) / 2, (box.left + box.right) / 2, 2);
        }
    }
}

TEST(Text, OpaqueTextPaintsItsCellTransparentDoesNot) {
    QImage opaque = Canvas(100, 30, qRgb(0, 128, 0));
    QImage clear = Canvas(100, 30, qRgb(0, 128, 0));
    for (QImage* image : {&opaque, &clear}) {
        DeviceContext dc(image);
        dc.SelectFont(FontSpec{"Arial", 20, 0, 400});
        dc.SetBkColor(RgbColor(255, 255, 255));
        if (image == &clear) dc.SetBkMode(BkMode::Transparent);
        dc.TextOut(5, 4, "ii");
    }
    // A point of the cell between the glyphs' strokes: white only when opaque.
    EXPECT_EQ(opaque.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(clear.pixel(5, 5), qRgb(0, 128, 0));
}

TEST(Text, EscapementNineHundredWritesUpwardsFromTheOrigin) {
    QImage image = Canvas(60, 120);
    {
        DeviceContext dc(&image);
        dc.SelectFont(FontSpec{"Arial", 16, 0, 400, 900});
        dc.SetBkMode(BkMode::Transparent);
        const Size extent = dc.GetTextExtent("BPM");
        dc.TextOut(10, 100, "BPM");
        const Rect ink = InkBounds(image);
        EXPECT_GE(ink.left, 10);
        EXPECT_LE(ink.right, 10 + extent.cy + 1);
        EXPECT_LE(ink.bottom, 101);
        EXPECT_GE(ink.top, 100 - extent.cx - 1);
        EXPECT_GT(ink.Height(), ink.Width());  // runs vertically
    }
}

TEST(Blt, RasterOpsAreBitwiseOnImages) {
    QImage target = Canvas(3, 1);
    target.setPixel(0, 0, qRgb(0x12, 0x34, 0x56));
    target.setPixel(1, 0, qRgb(0xF0, 0x0F, 0xFF));
    target.setPixel(2, 0, qRgb(0, 0, 0));
    QImage source = Canvas(3, 1, qRgb(0x0F, 0xF0, 0x33));
    QImage anded = target, ored = target, copied = target, xored = target;
    const std::pair<QImage*, RasterOp> ops[] = {
        {&anded, RasterOp::SrcAnd}, {&ored, RasterOp::SrcPaint}, {&copied, RasterOp::SrcCopy}, {&xored, RasterOp::SrcInvert}};
    for (auto [image, op] : ops) {
        DeviceContext dc(image);
        EXPECT_TRUE(dc.HasExactRasterOps());
        dc.BitBlt(0, 0, 3, 1, source, 0, 0, op);
    }
    for (int x = 0; x < 3; ++x) {
        const QRgb t = target.pixel(x, 0) & 0xFFFFFF, s = source.pixel(x, 0) & 0xFFFFFF;
        EXPECT_EQ(anded.pixel(x, 0) & 0xFFFFFF, t & s);
        EXPECT_EQ(ored.pixel(x, 0) & 0xFFFFFF, t | s);
        EXPECT_EQ(copied.pixel(x, 0) & 0xFFFFFF, s);
        EXPECT_EQ(xored.pixel(x, 0) & 0xFFFFFF, t ^ s);
    }
}

TEST(Blt, MaskAndImageWithoutRasterOpsStillComposeTransparently) {
    // A mask (white = transparent) ANDed, then its image (black there) ORed,
    // recorded on a device without raster operations and played back.
    QImage mask = Canvas(4, 1);
    QImage image = Canvas(4, 1, qRgb(0, 0, 0));
    mask.setPixel(1, 0, qRgb(0, 0, 0));
    image.setPixel(1, 0, qRgb(200, 10, 10));
    mask.setPixel(2, 0, qRgb(0, 0, 0));  // an opaque black pixel of the shape
    QPicture picture;
    {
        DeviceContext dc(&picture);
        EXPECT_FALSE(dc.HasExactRasterOps());
        EXPECT_FALSE(dc.IsPrinting());
        dc.BitBlt(0, 0, 4, 1, mask, 0, 0, RasterOp::SrcAnd);
        dc.BitBlt(0, 0, 4, 1, image, 0, 0, RasterOp::SrcPaint);
    }
    QImage out = Canvas(4, 1, qRgb(50, 100, 150));
    QPainter p(&out);
    picture.play(&p);
    p.end();
    EXPECT_EQ(out.pixel(0, 0), qRgb(50, 100, 150));
    EXPECT_EQ(out.pixel(1, 0), qRgb(200, 10, 10));
    EXPECT_EQ(out.pixel(2, 0), qRgb(0, 0, 0));
    EXPECT_EQ(out.pixel(3, 0), qRgb(50, 100, 150));
}

TEST(Printer, PdfPageCountsInDevicePixelsAndFontsFollow) {
    // Reports draw in printer pixels: 600 dpi A4, Courier New at 1/8 inch.
    QPdfWriter pdf(QDir::current().absoluteFilePath("page.pdf"));
    pdf.setResolution(600);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    DeviceContext dc(&pdf);
    EXPECT_TRUE(dc.IsPrinting());
    EXPECT_FALSE(dc.HasExactRasterOps());
    EXPECT_EQ(dc.GetDeviceCaps(DeviceCap::LogPixelsY), 600);
    EXPECT_NEAR(dc.GetDeviceCaps(DeviceCap::HorzRes), 4960, 2);
    EXPECT_NEAR(dc.GetDeviceCaps(DeviceCap::VertSize), 297, 1);
    dc.SelectFont(FontSpec{"Courier New", 75, 37, 400});
    const TextMetrics tm = dc.GetTextMetrics();
    EXPECT_EQ(tm.height, 75);
    EXPECT_NEAR(tm.aveCharWidth, 37, 1);
    EXPECT_NEAR(dc.GetTextExtent("0123456789").cx, 370, 10);  // monospaced
    dc.TextOut(600, 600, "Resting HRV Test");
}

TEST(Blt, StateIsSavedAndRestored) {
    QImage image = Canvas(4, 4);
    DeviceContext dc(&image);
    dc.SaveState();
    dc.SelectPen({PenStyle::Dot, 2, kWhite});
    dc.SetTextColor(RgbColor(1, 2, 3));
    dc.MoveTo(3, 3);
    dc.RestoreState();
    EXPECT_EQ(dc.CurrentPen(), Pen{});
    EXPECT_EQ(dc.SetTextColor(0), 0u);
    EXPECT_EQ(dc.CurrentPosition(), (Point{0, 0}));
}

TEST(Surface, NestedContextsOfOneWindowAllDraw) {
    // A paint composes the window on one context while the graphs and the
    // status text take contexts of the same window of their own.
    SurfaceWidget window;
    window.resize(30, 20);
    {
        auto outer = window.GetDC();
        outer->FillRect({0, 0, 10, 10}, RgbColor(255, 0, 0));
        {
            auto inner = window.GetDC();
            inner->SelectPen({PenStyle::Dot, 1, kBlack});
            inner->FillRect({10, 0, 20, 10}, RgbColor(0, 255, 0));
        }
        outer->FillRect({20, 0, 30, 10}, RgbColor(0, 0, 255));
        EXPECT_EQ(outer->CurrentPen(), Pen{});  // the inner selection stays with the inner context
        auto third = window.GetDC();
        third->FillRect({0, 10, 30, 20}, kBlack);
    }
    const QImage& s = window.Surface();
    EXPECT_EQ(s.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(s.pixel(15, 5), qRgb(0, 255, 0));
    EXPECT_EQ(s.pixel(25, 5), qRgb(0, 0, 255));
    EXPECT_EQ(s.pixel(15, 15), qRgb(0, 0, 0));
    window.resize(40, 20);
    {
        auto dc = window.GetDC();
        dc->FillRect({30, 0, 40, 20}, RgbColor(0, 255, 0));
    }
    EXPECT_EQ(window.Surface().size(), QSize(40, 20));
    EXPECT_EQ(window.Surface().pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(window.Surface().pixel(35, 5), qRgb(0, 255, 0));
}

}  // namespace
