// Tests for the skin artwork and resources by id.
//
// Test organization:
//   Table.*      every row renders at its size; shaped images keyed at (0, 0)
//   Layout.*     the skin sizes fit the layouts the screens compute
//   Override.*   a PNG of the image's size in the override folder replaces it;
//                anything else (FIFO, folder, other or huge sizes) does not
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

#include <cstdio>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

namespace {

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
        EXPECT_TRUE(seen.insert({static_cast<int>(e.type), e.id}).second) << "duplicate " << e.id;
        const QImage image = RenderSkinImage(e);
        ASSERT_FALSE(image.isNull()) << e.id;
        EXPECT_EQ(image.size(), QSize(e.width, e.height)) << e.id;
        if (e.type != ResourceType::Bitmap) continue;
        EXPECT_EQ(image.format(), QImage::Format_RGB32) << e.id;
        if (!Shaped(e.kind)) continue;
        // The mask rule takes the top-left pixel; the shape must use other colours.
        const QRgb key = image.pixel(0, 0);
        int shape = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) shape += image.pixel(x, y) != key;
        EXPECT_GT(shape, e.width * e.height / 20) << e.id << " " << e.caption;
    }
}

TEST(Table, EverySlotAndDialogImageHasARow) {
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
    const int saveL = barL + W / 4, insertL = saveL + W + W / 4, removeL = insertL + W + W / 4;
    const int resetL = barR - W / 4 - W, searchL = resetL - W / 4 - W, nextL = searchL - W / 4 - W;
    const int prevL = nextL - W / 4 - W;
    EXPECT_LT(removeL + W, prevL);
    const int top = barT + (barB - barT - H) / 2 + hy / 4;
    EXPECT_LE(top + H, barB);
    // Result view: Print button top with its extra offset of 5.
    EXPECT_LE(barT + (barB - barT - H) / 2 + 5 + H, barB);
    // Progress frame: right-aligned after three buttons, holding its fill (3, 16) - (139, 29).
    const QSize frame = BitmapResourceSize(198);
    EXPECT_GE(frame.width(), 140);
    EXPECT_GE(frame.height(), 30);
    EXPECT_LT(barL + W / 4 + 3 * W + 2 * (W / 4), barR - W / 4 - frame.width());
    EXPECT_LE(frame.height(), barB - barT);
    EXPECT_EQ(BitmapResourceSize(210), QSize(496, 31));  // breathing image rectangle
    EXPECT_EQ(BitmapResourceSize(237), QSize(666, 590));
    EXPECT_EQ(BitmapResourceSize(241), QSize(534, 517));
    EXPECT_EQ(BitmapResourceSize(240), QSize(655, 56));
}

namespace {

void PutU32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
    PutU32(out, static_cast<uint32_t>(data.size()));
    const std::string body = type + data;
    out += body;
    PutU32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

/// A black RGB PNG of w x h written row by row (never whole in memory): a
/// small file that would decode into w * h * 4 bytes.
bool WriteBlankPng(const std::string& path, int w, int h) {
    std::string ihdr;
    PutU32(ihdr, static_cast<uint32_t>(w));
    PutU32(ihdr, static_cast<uint32_t>(h));
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bit RGB
    z_stream z{};
    if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK) return false;
    const std::string row(1 + static_cast<size_t>(w) * 3, '\0');  // filter 0, black
    std::string idat, buf(1 << 16, '\0');
    for (int y = 0; y < h; ++y) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        z.avail_in = static_cast<uInt>(row.size());
        const int flush = y + 1 == h ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buf.data());
            z.avail_out = static_cast<uInt>(buf.size());
            deflate(&z, flush);
            idat.append(buf.data(), buf.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    PutChunk(png, "IHDR", ihdr);
    PutChunk(png, "IDAT", idat);
    PutChunk(png, "IEND", "");
    return testenv::WriteFile(path, png);
}

}  // namespace

// Only a plain file with the image's own size replaces it; everything else
// leaves the skin's own image, at once (a FIFO is never waited on).
TEST(Override, OnlyAPlainFileOfTheOwnSizeReplacesTheImage) {
    const QString folder = QDir::current().absoluteFilePath("myskin");
    QDir().mkpath(folder);
    const auto path = [&](int id) { return (folder + "/" + QString::number(id) + ".png").toStdString(); };
    QImage red(56, 32, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    ASSERT_TRUE(red.save(QString::fromStdString(path(133))));
    ASSERT_TRUE(red.copy(0, 0, 10, 6).save(QString::fromStdString(path(138))));
    ASSERT_TRUE(testenv::WriteFile(path(135), "not a png"));
    ASSERT_EQ(::mkfifo(path(257).c_str(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path(139))));
    ASSERT_TRUE(WriteBlankPng(path(237), 5600, 5600));
    SetSkinOverrideFolder(folder.toStdString());
    const QImage replaced = LoadBitmapResource(133);
    EXPECT_EQ(replaced.size(), QSize(56, 32));
    EXPECT_EQ(replaced.pixel(3, 3), qRgb(255, 0, 0));
    struct Case {
        int id;
        QSize own;
    } kept[] = {{138, {56, 32}}, {135, {72, 49}}, {134, {72, 49}}, {257, {666, 590}}, {139, {533, 516}},
                {237, {666, 590}}};
    for (const Case& c : kept) {
        SCOPED_TRACE(c.id);
        const QImage own = LoadBitmapResource(c.id);
        EXPECT_EQ(own.size(), c.own);
        EXPECT_NE(own.pixel(3, 3), qRgb(255, 0, 0));
    }
    SetSkinOverrideFolder("");
    EXPECT_EQ(LoadBitmapResource(133).size(), QSize(56, 32));
    EXPECT_NE(LoadBitmapResource(133).pixel(3, 3), qRgb(255, 0, 0));
    EXPECT_TRUE(LoadBitmapResource(4242).isNull());
}

// Huge images in the skin folder (small files, 5600 x 5600 each): loading every
// slot, as a start does, stays small. Measured in a child process (its peak
// resident size); memory there is capped, so that a program that decodes them
// fails instead of taking the machine.
TEST(Override, HugeImagesCostNoMemory) {
    const QString folder = QDir::current().absoluteFilePath("bigskin");
    QDir().mkpath(folder);
    for (int id : {133, 138, 191, 141, 135, 223})
        ASSERT_TRUE(WriteBlankPng((folder + "/" + QString::number(id) + ".png").toStdString(), 5600, 5600));
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
#if !defined(__SANITIZE_ADDRESS__)
        // 1 GB more address space than now (ASan reserves its shadow up front).
        long pages = 0;
        if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (1ull << 30);
        rlimit cap{limit, limit};
        ::setrlimit(RLIMIT_AS, &cap);
#endif
        SetSkinOverrideFolder(folder.toStdString());
        QImage scratch(1, 1, QImage::Format_RGB32);
        DeviceContext dc(&scratch);
        CSkinBitmapSet skin;
        skin.LoadAll(&dc);
        const bool own = skin.Slot(3).Width() == 56 && skin.GlyphSize().cx > 0 && skin.GlyphSize().cx < 100;
        ::_exit(own ? 0 : 3);
    }
    int status = 0;
    rusage used{};
    ASSERT_EQ(::wait4(child, &status, 0, &used), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the skin's own images are not in the slots";
    const long growthKb = used.ru_maxrss - self.ru_maxrss;
    RecordProperty("peak_growth_kb", std::to_string(growthKb));
    std::printf("peak resident size of the loading child: %ld KB, %ld KB above the test process\n", used.ru_maxrss,
                growthKb);
    EXPECT_LT(growthKb, 64 * 1024) << "the images were decoded";
}

TEST(Override, CursorHotSpotAndIcon) {
    const QCursor pick = LoadCursorResource(312);
    EXPECT_EQ(pick.hotSpot(), QPoint(0, 0));
    EXPECT_EQ(pick.pixmap().size(), QSize(32, 32));
    EXPECT_GT(qAlpha(pick.pixmap().toImage().pixel(16, 16)), 0);  // the tip
    EXPECT_EQ(qAlpha(pick.pixmap().toImage().pixel(1, 1)), 0);
    EXPECT_FALSE(LoadIconResource(128).isNull());
    EXPECT_EQ(LoadCursorResource(1).shape(), Qt::ArrowCursor);
}

TEST(Sheet, ContactSheetAndSkinFolderAreWrittenForPeopleToLookAt) {
    const std::string folder = testenv::BuildDir() + "/ui-artifacts/skin";
    std::string error;
    ASSERT_TRUE(WriteSkinFolder(folder, &error)) << error;
    const QImage sheet(QString::fromStdString(folder + "/contact-sheet.png"));
    ASSERT_FALSE(sheet.isNull());
    EXPECT_GE(sheet.width(), 1200);
    EXPECT_GE(sheet.height(), 1500);
    for (const SkinEntry& e : SkinTable()) {
        const QString path = QString::fromStdString(folder + "/" + SkinFileName(e.type, e.id));
        EXPECT_EQ(QImage(path).size(), QSize(e.width, e.height)) << path.toStdString();
    }
    std::printf("contact sheet: %s/contact-sheet.png\n", folder.c_str());
}

}  // namespace
