// Tests for CMaskedBitmap, DrawMaskedBitmap and CSkinBitmapSet on images.
//
// Test organization:
//   Mask.*     mask rule from the top-left colour, the AND/OR draw, missing resources,
//              an image that cannot be copied
//   Number.*   glyph positions of DrawNumber for the alignments, as one table
//   Skin.*     all 100 slots loaded, reference sizes, no drawing without owner
#include "CMaskedBitmap.h"
#include "CSkinBitmapSet.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr QRgb kKey = 0xFFFF00FF;

QImage Filled(int w, int h, QRgb c) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(c);
    return image;
}

/// A 4 x 3 shape on the key colour; the key colour also occurs at (2, 1),
/// inside the shape, and (1, 1) is black ink.
QImage Shape() {
    QImage image = Filled(4, 3, kKey);
    image.setPixel(1, 0, qRgb(10, 20, 30));
    image.setPixel(2, 0, qRgb(10, 20, 30));
    image.setPixel(1, 1, qRgb(0, 0, 0));
    image.setPixel(3, 1, qRgb(250, 250, 250));
    image.setPixel(1, 2, qRgb(40, 50, 60));
    return image;
}

TEST(Mask, TopLeftColourIsTransparentEverywhereItOccurs) {
    CMaskedBitmap bitmap;
    ASSERT_TRUE(bitmap.Load(Shape()));
    EXPECT_EQ(bitmap.Width(), 4);
    EXPECT_EQ(bitmap.Height(), 3);
    EXPECT_EQ(bitmap.Image().size(), bitmap.Mask().size());
    // Transparent: mask white, image black; the inner key pixel (2, 1) too.
    for (QPoint p : {QPoint(0, 0), QPoint(2, 1), QPoint(3, 2)}) {
        EXPECT_EQ(bitmap.Mask().pixel(p), qRgb(255, 255, 255));
        EXPECT_EQ(bitmap.Image().pixel(p), qRgb(0, 0, 0));
    }
    for (QPoint p : {QPoint(1, 0), QPoint(1, 1), QPoint(3, 1)}) EXPECT_EQ(bitmap.Mask().pixel(p), qRgb(0, 0, 0));
}

TEST(Mask, AndThenOrDrawsTheShapeOverTheTarget) {
    CMaskedBitmap bitmap;
    bitmap.Load(Shape());
    QImage target = Filled(8, 6, qRgb(90, 140, 190));
    target.setPixel(3, 3, qRgb(1, 2, 3));  // lies under the inner key pixel
    {
        DeviceContext dc(&target);
        DrawMaskedBitmap(1, 2, dc, &bitmap);
    }
    EXPECT_EQ(target.pixel(1, 2), qRgb(90, 140, 190));  // key at (0, 0)
    EXPECT_EQ(target.pixel(2, 2), qRgb(10, 20, 30));
    EXPECT_EQ(target.pixel(2, 3), qRgb(0, 0, 0));       // black ink stays black
    EXPECT_EQ(target.pixel(3, 3), qRgb(1, 2, 3));       // inner key: see-through
    EXPECT_EQ(target.pixel(4, 3), qRgb(250, 250, 250));
    EXPECT_EQ(target.pixel(2, 4), qRgb(40, 50, 60));
    EXPECT_EQ(target.pixel(5, 2), qRgb(90, 140, 190));  // right of the shape
}

TEST(Mask, MissingResourceDrawsNothingAndFreeEmpties) {
    CMaskedBitmap missing;
    EXPECT_FALSE(missing.Load(99999));
    EXPECT_FALSE(missing.IsLoaded());
    QImage target = Filled(4, 4, qRgb(7, 8, 9));
    const QImage before = target;
    {
        DeviceContext dc(&target);
        DrawMaskedBitmap(0, 0, dc, &missing);
        DrawMaskedBitmap(0, 0, dc, nullptr);
    }
    EXPECT_EQ(target, before);
    CMaskedBitmap button;
    EXPECT_TRUE(button.Load(133));
    button.Free();
    EXPECT_FALSE(button.IsLoaded());
    EXPECT_EQ(button.Width(), 0);
}

#if !defined(__SANITIZE_ADDRESS__)  // ASan cannot run under an address-space cap
// Memory runs out while the mask is built: the image still shared with its
// source cannot get a private copy (scanLine gives null). Nothing is loaded
// and nothing is written through the null line. In a child process with a cap.
TEST(Mask, ImageThatCannotBeCopiedLeavesNothingLoaded) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        long pages = 0;
        if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        // Room for the source and the mask (about 125 MB each), not for a third copy.
        const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (300u << 20);
        const rlimit cap{limit, limit};
        ::setrlimit(RLIMIT_AS, &cap);
        const QImage source = Filled(5600, 5600, kKey);
        if (source.isNull()) ::_exit(2);
        CMaskedBitmap bitmap;
        const bool loaded = bitmap.Load(source);
        ::_exit(loaded ? 3 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif

class SkinFixture : public ::testing::Test {
protected:
    void SetUp() override {
        QImage scratch = Filled(1, 1, 0);
        DeviceContext dc(&scratch);
        skin.LoadAll(&dc);
        skin.SetOwner(&owner);
        w = skin.GlyphSize().cx;
    }
    /// Canvas with the number drawn, and one with the glyphs drawn one by one.
    std::pair<QImage, QImage> Draw(const Rect& r, const std::string& text, int align,
                                   const std::vector<std::pair<int, char>>& expected) {
        QImage got = Filled(120, 20, qRgb(0, 90, 0)), want = got;
        {
            DeviceContext dc(&got);
            skin.DrawNumber(dc, r.left, r.top, r.right, r.bottom, text, align);
        }
        {
            DeviceContext dc(&want);
            dc.FillRect(r, skin.GetBackColor());
            for (auto [x, c] : expected) skin.DrawGlyph(dc, {x, r.top}, c);
        }
        return {got, want};
    }
    CSkinBitmapSet skin;
    QWidget owner;
    int w = 0;
};

TEST_F(SkinFixture, NumberGlyphsSitWhereTheRulesPlaceThem) {
    const Rect r{20, 4, 100, 13};
    struct Case {
        std::string text;
        int align;
        std::vector<std::pair<int, char>> glyphs;
    };
    const int L = r.left, R = r.right;
    const std::vector<Case> cases = {
        {"12.5", 0, {{L, '1'}, {L + w, '2'}, {L + 2 * w, '.'}, {L + 3 * w - 3, '5'}}},
        {"-1", 2, {{R - w, '1'}, {R - 2 * w + 3, '-'}}},
        {"1:05", 0, {{L, '1'}, {L + w, ':'}, {L + 2 * w - 3, '0'}, {L + 3 * w - 3, '5'}}},
        {"4.25", 2, {{R - w, '5'}, {R - 2 * w, '2'}, {R - 3 * w + 3, '.'}, {R - 4 * w + 3, '4'}}},
        {"72", 1, {{L + (80 - 2 * w) / 2, '7'}, {L + (80 - 2 * w) / 2 + w, '2'}}},
        {"(1.0-2.5)", 1, {{L + (80 - 9 * w) / 2 + w, '1'}, {L + (80 - 9 * w) / 2 + 2 * w, '.'},
                          {L + (80 - 9 * w) / 2 + 3 * w - 3, '0'}, {L + (80 - 9 * w) / 2 + 4 * w - 3, '-'},
                          {L + (80 - 9 * w) / 2 + 5 * w - 3, '2'}, {L + (80 - 9 * w) / 2 + 6 * w - 3, '.'},
                          {L + (80 - 9 * w) / 2 + 7 * w - 6, '5'}}},
    };
    skin.SetBackColor(RgbColor(255, 255, 230));
    for (const Case& c : cases) {
        auto [got, want] = Draw(r, c.text, c.align, c.glyphs);
        EXPECT_EQ(got, want) << c.text << " align " << c.align;
    }
}

TEST_F(SkinFixture, RightAlignedNumberNeverStartsLeftOfItsRectangle) {
    const Rect r{30, 2, 30 + 2 * w, 11};  // room for two glyphs, four characters
    auto [got, want] = Draw(r, "1234", 2, {{r.right - w, '4'}, {r.left, '3'}, {r.left, '2'}, {r.left, '1'}});
    EXPECT_EQ(got, want);
    for (int y = 0; y < got.height(); ++y) EXPECT_EQ(got.pixel(r.left - 1, y), qRgb(0, 90, 0));
}

TEST_F(SkinFixture, OtherCharactersAndNoOwnerDrawNothing) {
    QImage target = Filled(40, 20, qRgb(0, 90, 0));
    const QImage before = target;
    {
        DeviceContext dc(&target);
        skin.DrawGlyph(dc, {3, 3}, '/');
        skin.DrawGlyph(dc, {3, 3}, ',');
        skin.SetOwner(nullptr);
        skin.DrawGlyph(dc, {3, 3}, '5');
        skin.DrawNumber(dc, 0, 0, 40, 20, "12.5", 0);  // not even the fill
    }
    EXPECT_EQ(target, before);
}

TEST_F(SkinFixture, EverySlotIsLoadedWithTheReferenceSizes) {
    for (int i = 0; i < CSkinBitmapSet::kSlotCount; ++i) EXPECT_TRUE(skin.Slot(i).IsLoaded()) << "slot " << i;
    EXPECT_EQ(skin.ButtonSize(), (Size{56, 32}));
    EXPECT_EQ(skin.GlyphSize(), (Size{7, 9}));
    EXPECT_EQ(skin.MarkSize(), (Size{11, 11}));
    EXPECT_EQ(skin.Slot(0).Width(), 72);  // exit button
    // Buttons of one screen share one size.
    for (int slot : {3, 6, 9, 12, 18, 21, 42, 45, 48, 54, 57, 60, 63, 66, 69, 72, 77, 80, 83})
        EXPECT_EQ(skin.Slot(slot).Width(), 56) << "slot " << slot;
    skin.FreeAll();
    EXPECT_FALSE(skin.Slot(50).IsLoaded());
}

TEST(Skin, LoadAllWithoutContextLoadsNothing) {
    CSkinBitmapSet skin;
    skin.LoadAll(nullptr);
    EXPECT_FALSE(skin.Slot(86).IsLoaded());
    EXPECT_EQ(skin.GlyphSize(), (Size{0, 0}));
}

}  // namespace
