// Tests for the protocol selection screen on the real main window.
#include "CWndSelectTest.h"
#include "MainWindowHarness.h"
#include "ScreenTestSupport.h"
#include "TblInfo.h"

#include <gtest/gtest.h>

using screentest::MaskedBitmapAt;

namespace {

// Drives the protocol screen by clicks on the real main window and checks each one three ways: the
// application's state, the marks in a screen grab and the stored info record. SelectedRows packs
// the marks into bits, so one comparison with 1 << protocol shows that the right row is marked and
// the other two are not.
constexpr Point kNavProtocol{600, 118};

/// Which rows show the selected mark (bit per row).
int SelectedRows(MainWindowHarness& h) {
    const QImage shot = h.Grab();
    int rows = 0;
    for (int r = 0; r < 3; ++r) {
        const Point p = CWndSelectTest::kMarks[static_cast<size_t>(r)];
        // A row without bitmap 261 must show 262, so a blank row fails instead of passing as
        // unselected.
        if (MaskedBitmapAt(shot, 261, p.x + 8, p.y + 7)) rows |= 1 << r;
        else EXPECT_TRUE(MaskedBitmapAt(shot, 262, p.x + 8, p.y + 7)) << "row " << r;
    }
    return rows;
}

}  // namespace

TEST(SelectTestScreen, ClickingRowsSelectsProtocolsAndClearsTheTestIds) {
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    h.Click(kNavProtocol.x, kNavProtocol.y);
    ASSERT_EQ(h.Dlg().GetScreen(), SCREEN_SELECT_TEST);
    EXPECT_EQ(SelectedRows(h), 1 << h.App().GetProtocol());

    // The second 0 clicks a row that is already selected; that must clear both ids just as a
    // change does.
    for (int protocol : {2, 1, 0, 0}) {
        h.App().SetSelectedDataId(7);
        (void)h.App().SetSecondDataId(8);
        const Point c = screentest::Centre(CWndSelectTest::kRows[static_cast<size_t>(protocol)].Offset(8, 7));
        h.Click(c.x, c.y);
        EXPECT_EQ(h.App().GetProtocol(), protocol);
        EXPECT_EQ(h.App().GetSelectedDataId(), 0);
        EXPECT_EQ(h.App().GetSecondDataId(), 0);
        EXPECT_EQ(SelectedRows(h), 1 << protocol);
        InfoRecord info;
        ASSERT_TRUE(TblInfo(&h.App().Database()).Read(info));
        EXPECT_EQ(info.LastProtocol, protocol);
    }
    h.SaveShot("protocol-screen");
    EXPECT_EQ(h.Dlg().windowTitle().toStdString(), "Orvana - Resting HRV Test");
}

TEST(SelectTestScreen, AClickBetweenRowsChangesNothing) {
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    h.Click(kNavProtocol.x, kNavProtocol.y);
    h.Click(200, 225);  // breathing
    // A non-zero id shows whether the stray click clears it, as a click on a row would.
    h.App().SetSelectedDataId(5);
    h.Click(200, 203);  // between the first two rows
    EXPECT_EQ(h.App().GetProtocol(), 1);
    EXPECT_EQ(h.App().GetSelectedDataId(), 5);
    EXPECT_EQ(SelectedRows(h), 1 << 1);
}
