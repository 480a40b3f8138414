// Tests for the options screen on the real main window.
//
// Test organization:
//   Update.*       what the Update button stores, byte for byte
//   Load.*         a stored length that is neither 5 nor 10 minutes
//   BackupDays.*   the edit's text as a 16-bit number
//   Restore.*      a restored file brings its options and no client
#include "ButtonBar.h"
#include "CWndOptions.h"
#include "MainWindowHarness.h"
#include "ScreenTestSupport.h"
#include "TblClient.h"
#include "TblInfo.h"
#include "TestEnv.h"

#include <QTest>

#include <gtest/gtest.h>

using screentest::Centre;
using screentest::MaskedBitmapAt;

namespace {

// Window position of the navigation entry for the options screen; every window test in this file
// opens the screen by clicking here.
constexpr Point kNavOptions{600, 388};

// Shifts the rectangle by (8, 7) before clicking its centre, because the CWndOptions rectangles
// don't include the panel's place in the window. The bitmap checks below add the same 8 and 7.
void ClickOffset(MainWindowHarness& h, const Rect& r) {
    const Point c = Centre(r.Offset(8, 7));
    h.Click(c.x, c.y);
}

// For the button bar, whose rectangles are already in window coordinates and need no shift.
void ClickButton(MainWindowHarness& h, const Rect& r) {
    const Point c = Centre(r);
    h.Click(c.x, c.y);
}

// Reads the row back from the database, so it shows what was stored and not the options held in
// memory.
std::vector<uint8_t> StoredData1(MainWindowHarness& h) {
    InfoRecord info;
    EXPECT_TRUE(TblInfo(&h.App().Database()).Read(info));
    const auto bytes = info.GetData1();
    return {bytes.begin(), bytes.end()};
}

// Builds the expected bytes from pairs of value and width, low byte first: {600, 2} gives 0x58,
// 0x02. A width may be at most 4, since the value has 32 bits.
std::vector<uint8_t> Le(std::initializer_list<std::pair<uint32_t, int>> values) {
    std::vector<uint8_t> out;
    for (auto [v, n] : values)
        for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return out;
}

}  // namespace

TEST(OptionsScreen, UpdateStoresTheTwentyBytes) {
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    h.Click(kNavOptions.x, kNavOptions.y);
    ASSERT_EQ(h.Dlg().GetScreen(), SCREEN_OPTIONS);
    // Both clicks change only the pending options; the row is written by the Update click further
    // down.
    ClickOffset(h, CWndOptions::kRadio10);
    ClickOffset(h, CWndOptions::kBoxes[3]);  // PPG
    const QImage before = h.Grab();
    EXPECT_TRUE(MaskedBitmapAt(before, 261, 47 + 8, 82 + 7));   // 10-minute selected
    EXPECT_TRUE(MaskedBitmapAt(before, 259, 44 + 8, 297 + 7));  // PPG ticked
    EXPECT_TRUE(MaskedBitmapAt(before, 263, BarButtonFromLeft(1).left, BarButtonFromLeft(1).top));  // Update enabled
    h.SaveShot("options-screen");
    ClickButton(h, BarButtonFromLeft(1));
    const int protocol = h.App().GetProtocol();
    // The widths add up to 4 + 4 + 6 * 2 = 20 bytes. The 600 is the 10-minute choice in seconds,
    // and the closing 5 is the backup days at offsets 18 and 19.
    EXPECT_EQ(StoredData1(h), Le({{static_cast<uint32_t>(protocol), 4}, {0, 4}, {600, 2}, {60, 2}, {300, 2},
                                  {120, 2}, {0x0C, 2}, {5, 2}}));
    EXPECT_TRUE(MaskedBitmapAt(h.Grab(), 264, BarButtonFromLeft(1).left, BarButtonFromLeft(1).top));  // disabled again
}

TEST(OptionsScreen, DefaultRedrawsTheMarks) {
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    h.Click(kNavOptions.x, kNavOptions.y);
    ClickOffset(h, CWndOptions::kRadio10);
    // Moves the screen away from its defaults first, so that the marks checked after the click on
    // Default must have been redrawn.
    ClickOffset(h, CWndOptions::kBoxes[2]);  // reminder off: the edit is disabled
    ASSERT_FALSE(h.Dlg().findChild<CNavEdit*>("BackupDays")->isEnabled());
    ClickButton(h, BarButtonFromLeft(0));
    const QImage shot = h.Grab();
    EXPECT_TRUE(MaskedBitmapAt(shot, 261, 47 + 8, 55 + 7));
    EXPECT_TRUE(MaskedBitmapAt(shot, 259, 36 + 8, 232 + 7));
    EXPECT_TRUE(h.Dlg().findChild<CNavEdit*>("BackupDays")->isEnabled());
    EXPECT_EQ(h.Dlg().GetOptions().BaselineLength, 300);
}

TEST(OptionsScreen, LoadAStoredLengthOfSevenAndAHalfMinutes) {
    // The row has to be in place before the window starts and loads its options.
    MainWindowHarness::PrepareDatabase([](CHrvDatabase& db) {
        TblInfo table(&db);
        InfoRecord info;
        ASSERT_TRUE(table.Read(info));
        info.Options.BaselineLength = 450;
        ASSERT_TRUE(table.Write(info));
    });
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    h.Click(kNavOptions.x, kNavOptions.y);
    EXPECT_TRUE(MaskedBitmapAt(h.Grab(), 261, 47 + 8, 82 + 7));  // shown as 10 minutes
    // The test length is asked for in baseline mode; afterwards the mode goes back to the one
    // matching the open screen.
    h.App().SetMode(MODE_BASELINE);
    EXPECT_EQ(h.Dlg().GetTestLength(false), 450);  // recorded as stored
    h.App().SetMode(MODE_OPTIONS);
}

TEST(OptionsScreen, BackupDaysParseClampThenWrap) {
    // Only the low 16 bits are kept: 70000 - 65536 = 4464, and -1 becomes 65535. The twenty nines
    // are first clamped to a larger limit whose low 16 bits are all ones, hence 65535 too.
    const std::pair<const char*, uint16_t> cases[] = {
        {"70000", 4464}, {"-1", 65535}, {"abc", 0}, {"", 0}, {"12", 12}, {"99999999999999999999", 65535}};
    for (auto [text, days] : cases) EXPECT_EQ(CWndOptions::ParseBackupDays(text), days) << text;

    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    h.Click(kNavOptions.x, kNavOptions.y);
    auto* edit = h.Dlg().findChild<CNavEdit*>("BackupDays");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetText(), "5");
    edit->Editor()->setFocus();
    // Typing at the end turns the default "5" into "50000", a value above 32767 that must survive
    // as unsigned.
    QTest::keyClick(edit->Editor(), Qt::Key_End);
    QTest::keyClicks(edit->Editor(), "0000");
    h.Pump();
    // The options in memory follow the typing before Update is clicked.
    EXPECT_EQ(h.Dlg().GetOptions().BackupDays, static_cast<uint16_t>(50000));
    ClickButton(h, BarButtonFromLeft(1));
    // 50000 is 0xC350, so byte 18 holds 0x50 and byte 19 holds 0xC3.
    EXPECT_EQ(StoredData1(h)[18] | (StoredData1(h)[19] << 8), 50000);
}

TEST(OptionsScreen, BackupDaysEditTakesOnlyDigitsOfASixteenBitNumber) {
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    h.Click(kNavOptions.x, kNavOptions.y);
    auto* edit = h.Dlg().findChild<CNavEdit*>("BackupDays");
    ASSERT_NE(edit, nullptr);
    // Keys are judged one by one and a refused key leaves the text as it was: "7000" stays because
    // another 0 would exceed 65535, while "1a2b" loses just its letters.
    const std::pair<const char*, const char*> cases[] = {
        {"abc", ""}, {"1a2b", "12"}, {"-3", "3"}, {"65535", "65535"}, {"70000", "7000"}, {"123456", "12345"}};
    for (auto [typed, shown] : cases) {
        edit->Editor()->setFocus();
        // Empties the edit so that no digits of the previous case count towards the limit.
        QTest::keyClick(edit->Editor(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit->Editor(), Qt::Key_Delete);
        QTest::keyClicks(edit->Editor(), typed);
        h.Pump();
        EXPECT_EQ(edit->GetText(), shown) << typed;
        EXPECT_EQ(h.Dlg().GetOptions().BackupDays, CWndOptions::ParseBackupDays(shown)) << typed;
    }
}

TEST(OptionsScreen, RestoreReloadsOptionsAndClearsTheClient) {
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    h.Click(kNavOptions.x, kNavOptions.y);
    const std::string archive = testenv::WorkDir() + "/before.hrv";
    // The answers are queued before the click, which runs through the question, the file choice
    // and the closing message in one go.
    h.Op().ExpectBox("Are you sure you want to backup database?", MsgResult::Yes);
    h.Op().QueueFile(archive);
    h.Op().ExpectBox("Database backup complete.");
    ClickButton(h, BarButtonFromRight(1));
    ASSERT_EQ(h.Op().PendingBoxes(), 0u);

    // After the backup: a client, selected, with a test id, and other options in memory.
    ClientRecord c;
    // Added after the backup, so the archive can't contain this client.
    c.Alias = "late";
    c.FirstName = "Lena";
    const int id = TblClient(&h.App().Database()).Add(c);
    ASSERT_GT(id, 0);
    h.App().SelectClient(id);
    h.App().SetSelectedDataId(33);
    // Sets 600 seconds in memory without storing it; the 300 expected after the restore can then
    // only come from reloading the options.
    ClickOffset(h, CWndOptions::kRadio10);

    h.Op().ExpectBox("Are you sure you want to restore database from backup file?", MsgResult::Yes);
    h.Op().QueueFile(archive);
    h.Op().ExpectBox("Database restore complete.");
    ClickButton(h, BarButtonFromRight(0));
    ASSERT_EQ(h.Op().PendingBoxes(), 0u);
    EXPECT_EQ(h.App().GetClientId(), 0);
    EXPECT_EQ(h.App().GetSelectedDataId(), 0);
    EXPECT_EQ(h.App().GetSecondDataId(), 0);
    EXPECT_EQ(h.Dlg().GetOptions().BaselineLength, 300);
    ClientRecord gone;
    // The lookup must fail, which shows that the database contents were replaced and not merely
    // the selection cleared.
    EXPECT_FALSE(TblClient(&h.App().Database()).FindById(id, gone));
}
