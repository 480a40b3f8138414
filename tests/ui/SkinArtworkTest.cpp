// Tests for the skin artwork and resources by id.
//
// Test organization:
//   Table.*      every row renders at its size; shaped images keyed at (0, 0)
//   Layout.*     the skin sizes fit the layouts the screens compute
//   Override.*   a PNG in the override folder replaces an image
//   Sheet.*      contact sheet and skin folder written into the build folder
#include "CSkinBitmapSet.h"
#include "Resources.h"
#include "SkinArtwork.h"
#include "SkinSheet.h"
#include "SkinTable.h"
#include "TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

#include <set>

namespace {

// Checks the skin images from the table row to the file on disk. Table rows are rendered directly
// and compared with their declared size, while other tests ask for images by resource id, as
// screens do, and check that the sizes fit the screen layout. The override folder is a
// process-wide setting that changes what an id returns, so the test that sets it also puts it
// back. The last test writes the whole skin to a folder and reads it back. The function here picks
// the kinds drawn as a shape on a key colour, which get an extra check.
bool Shaped(SkinKind k) {
    switch (k) {
    case SkinKind::Button:
    case SkinKind::ExitButton:
    case SkinKind::Glyph:
    case SkinKind::BeatMark:
    case SkinKind::CheckBox:
    case SkinKind::RadioMark:
    case SkinKind::ProgressFrame:
    case SkinKind::ResultTab:
    case SkinKind::InfoIcon: return true;
    default: return false;
    }
}

TEST(Table, EveryRowRendersAtItsSizeOnce) {
    std::set<std::pair<int, int>> seen;
    for (const SkinEntry& e : SkinTable()) {
        // Type and id together form the key, so a cursor and a bitmap may share a number. insert()
        // reports false in second when the pair was already there.
        EXPECT_TRUE(seen.insert({static_cast<int>(e.type), e.id}).second) << "duplicate " << e.id;
        const QImage image = RenderSkinImage(e);
        ASSERT_FALSE(image.isNull()) << e.id;
        EXPECT_EQ(image.size(), QSize(e.width, e.height)) << e.id;
        // The checks below concern bitmaps, so icons and cursors stop here.
        if (e.type != ResourceType::Bitmap) continue;
        EXPECT_EQ(image.format(), QImage::Format_RGB32) << e.id;
        if (!Shaped(e.kind)) continue;
        // The mask rule takes the top-left pixel; the shape must use other colours.
        const QRgb key = image.pixel(0, 0);
        int shape = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) shape += image.pixel(x, y) != key;
        // More than a twentieth of the area must differ from the key colour, or the image would be
        // nearly all transparent. For 56 x 32 that is 1792 / 20 = 89, so at least 90 pixels.
        EXPECT_GT(shape, e.width * e.height / 20) << e.id << " " << e.caption;
    }
}

TEST(Table, EverySlotAndDialogImageHasARow) {
    // A lookup is enough here, since the test above renders each row that the table holds.
    for (int id : CSkinBitmapSet::kSlotResources) EXPECT_NE(FindSkinEntry(ResourceType::Bitmap, id), nullptr) << id;
    const int dialog[] = {237, 257, 224, 139, 154, 168, 242, 298, 249, 272, 258, 276, 269, 270, 271, 301, 303, 302,
                          305, 304, 250, 277, 248, 247, 240, 241, 279, 278, 299, 198, 209, 210, 165, 156, 225, 274,
                          259, 260, 261, 262};
    for (int id : dialog) EXPECT_NE(FindSkinEntry(ResourceType::Bitmap, id), nullptr) << id;
    EXPECT_NE(FindSkinEntry(ResourceType::Cursor, 312), nullptr);
    EXPECT_NE(FindSkinEntry(ResourceType::Icon, 128), nullptr);
}

TEST(Layout, SevenBeatEditingButtonsFitTheButtonBar) {
    // Button bar 17, 477, 530, 521; header position y 15.
    const int barL = 17, barT = 477, barR = 530, barB = 521, hy = 15;
    const QSize b = BitmapResourceSize(133);
    const int W = b.width(), H = b.height();
    // Buttons are spaced a quarter of their width apart, three from the left and four from the
    // right. With W = 56 the gap is 14: save 31, insert 101, remove 171, ending at 227; then reset
    // 460, search 390, next 320 and prev 250. So 227 < 250 leaves 23 pixels between the groups,
    // and a wider button image would soon close them.
    const int saveL = barL + W / 4, insertL = saveL + W + W / 4, removeL = insertL + W + W / 4;
    const int resetL = barR - W / 4 - W, searchL = resetL - W / 4 - W, nextL = searchL - W / 4 - W;
    const int prevL = nextL - W / 4 - W;
    EXPECT_LT(removeL + W, prevL);
    // Centred in the bar and then moved down a little: 477 + (44 - 32) / 2 + 15 / 4 = 477 + 6 + 3
    // = 486, so the button ends at 518, within 521.
    const int top = barT + (barB - barT - H) / 2 + hy / 4;
    EXPECT_LE(top + H, barB);
    // Result view: Print button top with its extra offset of 5.
    EXPECT_LE(barT + (barB - barT - H) / 2 + 5 + H, barB);
    // Progress frame: right-aligned after three buttons, holding its fill (3, 16) - (139, 29).
    const QSize frame = BitmapResourceSize(198);
    // The fill's last pixel is at (139, 29) counted from 0, so the frame needs at least 140 x 30.
    EXPECT_GE(frame.width(), 140);
    EXPECT_GE(frame.height(), 30);
    // Three buttons and their gaps end at 17 + 14 + 168 + 28 = 227 and the frame's right edge is
    // at 516, so the frame must be narrower than 289.
    EXPECT_LT(barL + W / 4 + 3 * W + 2 * (W / 4), barR - W / 4 - frame.width());
    EXPECT_LE(frame.height(), barB - barT);
    EXPECT_EQ(BitmapResourceSize(210), QSize(496, 31));  // breathing image rectangle
    EXPECT_EQ(BitmapResourceSize(237), QSize(666, 590));
    EXPECT_EQ(BitmapResourceSize(241), QSize(534, 517));
    EXPECT_EQ(BitmapResourceSize(240), QSize(655, 56));
}

TEST(Override, PngInTheOverrideFolderReplacesTheImage) {
    const QString folder = QDir::current().absoluteFilePath("myskin");
    QDir().mkpath(folder);
    QImage red(10, 6, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    // The file name is the resource id, which is how the loader finds the replacement.
    ASSERT_TRUE(red.save(folder + "/133.png"));
    // This file exists under the right name but cannot be decoded, unlike 134 below, which has no
    // file at all. Both must fall back to the built-in 72 x 49 image.
    ASSERT_TRUE(testenv::WriteFile((folder + "/135.png").toStdString(), "not a png"));
    SetSkinOverrideFolder(folder.toStdString());
    const QImage replaced = LoadBitmapResource(133);
    // The replacement keeps its own 10 x 6 size and is not scaled to the 56 x 32 of the image it
    // replaces.
    EXPECT_EQ(replaced.size(), QSize(10, 6));
    EXPECT_EQ(replaced.pixel(3, 3), qRgb(255, 0, 0));
    EXPECT_EQ(LoadBitmapResource(135).size(), QSize(72, 49));  // unreadable file: own image
    EXPECT_EQ(LoadBitmapResource(134).size(), QSize(72, 49));
    SetSkinOverrideFolder("");
    // Back to the built-in size, so a change of folder takes effect on the next load; an image
    // kept from the load above would still be 10 x 6.
    EXPECT_EQ(LoadBitmapResource(133).size(), QSize(56, 32));
    // An id that has no image gives a null QImage, which callers can test for.
    EXPECT_TRUE(LoadBitmapResource(4242).isNull());
}

TEST(Override, CursorHotSpotAndIcon) {
    const QCursor pick = LoadCursorResource(312);
    EXPECT_EQ(pick.hotSpot(), QPoint(0, 0));
    EXPECT_EQ(pick.pixmap().size(), QSize(32, 32));
    EXPECT_GT(qAlpha(pick.pixmap().toImage().pixel(16, 16)), 0);  // the tip
    // The corner must be fully transparent, or the cursor would show as a solid square.
    EXPECT_EQ(qAlpha(pick.pixmap().toImage().pixel(1, 1)), 0);
    EXPECT_FALSE(LoadIconResource(128).isNull());
    // This id still gives a usable cursor, the standard arrow.
    EXPECT_EQ(LoadCursorResource(1).shape(), Qt::ArrowCursor);
}

TEST(Sheet, ContactSheetAndSkinFolderAreWrittenForPeopleToLookAt) {
    const std::string folder = testenv::BuildDir() + "/ui-artifacts/skin";
    std::string error;
    ASSERT_TRUE(WriteSkinFolder(folder, &error)) << error;
    // Read back from disk, so this also proves that the file was written and can be decoded.
    const QImage sheet(QString::fromStdString(folder + "/contact-sheet.png"));
    ASSERT_FALSE(sheet.isNull());
    EXPECT_GE(sheet.width(), 1200);
    EXPECT_GE(sheet.height(), 1500);
    for (const SkinEntry& e : SkinTable()) {
        const QString path = QString::fromStdString(folder + "/" + SkinFileName(e.type, e.id));
        // QImage reports a size of 0 x 0 for a file that is absent or unreadable, so this one
        // comparison covers existence, format and size.
        EXPECT_EQ(QImage(path).size(), QSize(e.width, e.height)) << path.toStdString();
    }
    std::printf("contact sheet: %s/contact-sheet.png\n", folder.c_str());
}

}  // namespace
