// Tests for the main window: composition, caption, navigation, screen
// switch order, exit.
//
// Test organization:
//   Home.*       the composed home screen on a real X server, the caption
//   Switch.*     SwitchTab's call order with spy screens
//   Mouse.*      navigation, the Start and Result checks, the exit button,
//                the close box, a double-click delivered once
#include "CCopyDataCommand.h"
#include "CStatusLine.h"
#include "MainWindowHarness.h"
#include "Resources.h"
#include "TblClient.h"
#include "TestEnv.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Only the names and a birthday are set; the other fields keep their ClientRecord defaults. The
// result is the id that TblClient::Add returns, and the caller checks it to be above 0 before
// selecting with it.
int32_t AddClient(CHrvDatabase& db, const std::string& first, const std::string& last) {
    ClientRecord c;
    c.FirstName = first;
    c.LastName = last;
    c.Birthday = OleDateTime(1970, 5, 1, 0, 0, 0);
    return TblClient(&db).Add(c);
}

}  // namespace

TEST(Home, ComposedFrameHomeBackgroundAndExitButton) {
    MainWindowHarness h;
    QString splashTitle;
    // The callback gets the dialog while Start is still at work, so the title copied here is the
    // bare one, before the protocol is added to it.
    ASSERT_TRUE(h.Start(false, [&](CDlgMain& dlg) { splashTitle = dlg.windowTitle(); }));
    EXPECT_EQ(splashTitle, QString("Orvana"));
    // The initial protocol is the resting test.
    EXPECT_EQ(h.Dlg().windowTitle(), QString("Orvana - Resting HRV Test"));
    EXPECT_EQ(h.Dlg().size(), QSize(666, 590));
    const QImage shot = h.Grab();
    h.SaveShot("main-window-home");
    const QImage frame = LoadBitmapResource(257), home = LoadBitmapResource(139);
    // The navigation column is the frame's; the work area holds background 139 at (8, 7).
    for (QPoint p : {QPoint(600, 160), QPoint(600, 30), QPoint(3, 3)}) EXPECT_EQ(shot.pixel(p), frame.pixel(p));
    // Background pixels are found by taking the work area's origin away: window point (100, 100)
    // is compared with background pixel (92, 93).
    for (QPoint p : {QPoint(100, 100), QPoint(300, 400), QPoint(530, 510)})
        EXPECT_EQ(shot.pixel(p), home.pixel(p - QPoint(8, 7))) << p.x() << "," << p.y();
    // The exit button (slot 0) sits at (561, 465) over the frame.
    const CMaskedBitmap& exit = h.App().Skin().Slot(0);
    ASSERT_TRUE(exit.IsLoaded());
    // The middle is derived from the loaded bitmap, and the same halves index the image below, so
    // the check holds for whatever size the bitmap has.
    const QPoint mid(561 + exit.Width() / 2, 465 + exit.Height() / 2);
    EXPECT_EQ(shot.pixel(mid), exit.Image().pixel(exit.Width() / 2, exit.Height() / 2));
    // What the X server shows above the status line is the composed surface.
    const QRect above(0, 0, 666, 527);
    // QImage equality compares the pixel format too, hence the conversion to RGB32 before the
    // copy. The strip stops above y = 527 and leaves the rest of the 590 rows out.
    EXPECT_EQ(shot.copy(above), h.Dlg().Surface().convertToFormat(QImage::Format_RGB32).copy(above));
}

TEST(Home, CaptionNamesClientAndProtocol) {
    MainWindowHarness h;
    // StartUp comes before Start so that the database can take the client while there is no window
    // yet.
    ASSERT_TRUE(h.StartUp());
    const int32_t id = AddClient(h.App().Database(), "Anna", "Berg");
    ASSERT_GT(id, 0);
    ASSERT_TRUE(h.Start(false));
    h.App().SelectClient(id);
    h.App().SelectProtocol(PROTOCOL_RESTING);
    EXPECT_EQ(h.Dlg().windowTitle(), QString("Orvana - Anna Berg - Resting HRV Test"));
    // Without a protocol its separator goes as well; the caption ends with the client's name.
    h.App().SelectProtocol(PROTOCOL_NONE);
    EXPECT_EQ(h.Dlg().windowTitle(), QString("Orvana - Anna Berg"));
    // A client whose row is gone: no name of the one before, and no start.
    h.App().SelectProtocol(PROTOCOL_RESTING);
    h.App().SelectClient(id + 50);
    EXPECT_EQ(h.Dlg().windowTitle(), QString("Orvana - Resting HRV Test"));
    // The box is announced before the click because it comes up while the click is being handled.
    // A pending count of 0 afterwards proves that it was really shown.
    h.Op().ExpectBox("Client or Protocol is not selected.");
    h.Click(600, 163);
    EXPECT_EQ(h.Op().PendingBoxes(), 0u);
    EXPECT_EQ(h.Dlg().GetScreen(), SCREEN_HOME);
}

TEST(Home, InitialisationShowsItsStatusThenClearsIt) {
    MainWindowHarness h;
    std::string statusAtCreateTab;
    // Copies the status text at the moment of CreateTab. Once Start has returned the text is
    // already replaced, so it can't be read from outside.
    class Probe : public CScreenTab {
    public:
        explicit Probe(std::string* seen) : m_seen(seen) {}
        const char* ClassName() const override { return "Probe"; }
        void CreateTab(CDlgMain* dlg) override { *m_seen = dlg->StatusLine()->Text(); }
        std::string* m_seen;
    };
    // The probe has to be placed from the callback: CreateTab is called during Start, and a screen
    // set afterwards would miss it.
    ASSERT_TRUE(h.Start(false, [&](CDlgMain& dlg) { dlg.SetScreen(OBJ_PATIENT, std::make_unique<Probe>(&statusAtCreateTab)); }));
    EXPECT_EQ(statusAtCreateTab, "System initialization. Please wait ...");
    // The cleared status is a single space, not an empty string.
    EXPECT_EQ(h.Dlg().StatusLine()->Text(), " ");
    EXPECT_EQ(h.Dlg().StatusLine()->StatusFont(), (FontSpec{"Arial", 20, 8, 700}));
    EXPECT_EQ(h.Op().waitDepth, 0);
    EXPECT_EQ(h.Dlg().HeaderPosition(), (Point{6, 15}));
}

namespace {

/// A screen that writes every protocol call into a shared log.
class SpyScreen : public CScreenTab {
public:
    // The log is borrowed, not owned. Tests declare it before the harness, so it is destroyed
    // after the dialog that holds the spies.
    SpyScreen(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}
    const char* ClassName() const override { return m_name.c_str(); }
    void CreateTab(CDlgMain*) override { Note("CreateTab"); }
    void OpenTab() override { Note("OpenTab"); }
    void StartTab() override { Note("StartTab"); }
    void StopTab() override { Note("StopTab"); }
    void CloseTab() override { Note("CloseTab"); }
    void OnPaintTab(DeviceContext&, int dx, int dy) override {
        Note("OnPaintTab");
        // Screens are handed the work area's origin, the same (8, 7) at which the home background
        // is drawn.
        EXPECT_EQ(dx, 8);
        EXPECT_EQ(dy, 7);
    }
    void OnLButtonDownTab(uint32_t, int, int) override { Note("Down"); }
    void OnLButtonUpTab(uint32_t, int, int) override { Note("Up"); }
    void OnLButtonDblClkTab(uint32_t, int, int) override { Note("DblClk"); }
    void RedrawGraphs() override { Note("RedrawGraphs"); }

private:
    // Entries read like "Patient::OpenTab". The expected lists and the substring filter of the
    // double-click test depend on this form.
    void Note(const char* what) { m_log->push_back(m_name + "::" + what); }
    std::string m_name;
    std::vector<std::string>* m_log;
};

// Entry i names the spy in slot i, so the order must follow the ScreenObject values. A swapped
// pair would make the expected call lists name the wrong screen.
const char* const kSpyNames[OBJ_COUNT] = {
    "Options", "Patient", "SelectTest", "Baseline", "Breathing", "Standing", "SelectResults",
    "EditData", "ResultBsl", "ResultBrth", "ResultStnd", "Summary", "Tutorial"};

/// Spies in every slot.
std::function<void(CDlgMain&)> AllSpies(std::vector<std::string>* log) {
    // The pointer is captured by value, so the returned function stays usable after AllSpies has
    // ended, as long as the vector itself lives. Each spy is handed over to the dialog.
    return [log](CDlgMain& dlg) {
        for (int i = 0; i < OBJ_COUNT; ++i)
            dlg.SetScreen(static_cast<ScreenObject>(i), std::make_unique<SpyScreen>(kSpyNames[i], log));
    };
}

using Calls = std::vector<std::string>;

}  // namespace

TEST(Switch, CreateTabInOrderThenEachSwitchInItsOrder) {
    Calls log;
    MainWindowHarness h;
    ASSERT_TRUE(h.Start(false, AllSpies(&log)));
    Calls created(log.begin(), log.begin() + OBJ_COUNT);
    for (int i = 0; i < OBJ_COUNT; ++i) EXPECT_EQ(created[i], std::string(kSpyNames[i]) + "::CreateTab");

    CDlgMain& dlg = h.Dlg();
    // The simulator as the ECG device, with a file to play.
    ASSERT_TRUE(testenv::WriteFile("nf", "800\r\n"));
    dlg.OptionsHolder().Edit().Flags |= OPT_ECG_DEVICE;
    const uint32_t simulator[3] = {5, 0, 1};
    (void)dlg.OnCopyData(CopyDataStruct{COPYDATA_DEVICE_REPORT, sizeof simulator, simulator});
    log.clear();
    struct Case {
        int screen, mode;
        Calls calls;
    };
    const Case cases[] = {
        {SCREEN_PATIENT, MODE_PATIENT, {"Patient::OpenTab", "Patient::OnPaintTab", "Patient::StartTab"}},
        // The same screen and mode: nothing at all.
        {SCREEN_PATIENT, MODE_PATIENT, {}},
        // A recording screen: acquisition (and with it the test timer and
        // StartTab) starts once the new screen is composed, so that a box
        // about the devices comes over it.
        {SCREEN_TEST, MODE_BASELINE,
         {"Patient::CloseTab", "Baseline::OpenTab", "Baseline::OnPaintTab", "Baseline::StartTab"}},
        // Leaving it stops acquisition (StopTab) before CloseTab.
        {SCREEN_TEST, MODE_BREATHING,
         {"Baseline::StopTab", "Baseline::CloseTab", "Breathing::OpenTab", "Breathing::OnPaintTab",
          "Breathing::StartTab"}},
        // The breathing screen stops its timer once more before closing.
        {SCREEN_RESULT, MODE_RESULT_BASELINE,
         {"Breathing::StopTab", "Breathing::StopTab", "Breathing::CloseTab", "ResultBsl::OpenTab",
          "ResultBsl::OnPaintTab", "ResultBsl::RedrawGraphs", "ResultBsl::StartTab"}},
        {SCREEN_SUMMARY, MODE_SUMMARY,
         {"ResultBsl::CloseTab", "Summary::OpenTab", "Summary::OnPaintTab", "Summary::RedrawGraphs",
          "Summary::StartTab"}},
        {SCREEN_HOME, MODE_HOME, {"Summary::CloseTab"}},
    };
    for (const Case& c : cases) {
        log.clear();
        dlg.SwitchTab(c.screen, c.mode);
        EXPECT_EQ(log, c.calls) << "switch to " << c.screen << "/" << c.mode;
        EXPECT_EQ(dlg.GetScreen(), c.screen);
        EXPECT_EQ(h.App().GetMode(), c.mode);
        EXPECT_EQ(dlg.IsAcquisitionRunning(), c.screen == SCREEN_TEST);
    }
}

TEST(Switch, BreathingStartsItsTimerEvenWhenNoDeviceOpens) {
    Calls log;
    MainWindowHarness h;
    ASSERT_TRUE(h.Start(false, AllSpies(&log)));
    AppOptions o = h.Dlg().GetOptions();
    o.Flags |= OPT_ECG_DEVICE;  // the initial ECG kind has no driver here
    h.Dlg().OptionsHolder().Edit() = o;
    log.clear();
    h.Op().ExpectBox("ECG device is not found.");
    h.Dlg().SwitchTab(SCREEN_TEST, MODE_BREATHING);
    // StartTab comes after the painting here, as on a screen that doesn't record. With acquisition
    // running it would come before OnPaintTab, as in the Breathing row of the previous test.
    EXPECT_EQ(log, (Calls{"Breathing::OpenTab", "Breathing::OnPaintTab", "Breathing::StartTab"}));
    EXPECT_FALSE(h.Dlg().IsAcquisitionRunning());
    EXPECT_TRUE(h.Dlg().IsTestTimerRunning());
    EXPECT_EQ(h.Op().PendingBoxes(), 0u);
}

TEST(Mouse, NavigationButtonsSwitchWithoutScreens) {
    MainWindowHarness h;
    ASSERT_TRUE(h.Start(false));
    struct Case {
        QPoint at;
        int screen, mode;
    };
    // Order matters at the end. The last point is level with the Tutorial button at y = 433, so if
    // x = 661 counted as inside, the screen would change to Tutorial. The click on Home before it
    // makes such a switch visible.
    const Case cases[] = {
        {{600, 73}, SCREEN_PATIENT, MODE_PATIENT},       {{600, 118}, SCREEN_SELECT_TEST, MODE_SELECT_TEST},
        {{552, 187}, SCREEN_SELECT_RESULTS, MODE_SELECT_RESULTS},  // top-left corner is inside
        {{600, 253}, SCREEN_EDIT_DATA, MODE_EDIT_DATA},  {{600, 343}, SCREEN_SUMMARY, MODE_SUMMARY},
        {{600, 388}, SCREEN_OPTIONS, MODE_OPTIONS},      {{600, 433}, SCREEN_TUTORIAL, MODE_TUTORIAL},
        {{600, 28}, SCREEN_HOME, MODE_HOME},
        {{661, 433}, SCREEN_HOME, MODE_HOME},  // the right edge is outside
    };
    for (const Case& c : cases) {
        h.Click(c.at.x(), c.at.y());
        EXPECT_EQ(h.Dlg().GetScreen(), c.screen) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(h.App().GetMode(), c.mode);
    }
    EXPECT_TRUE(h.Op().boxes.empty());
}

TEST(Mouse, StartAndResultNeedTheirSelection) {
    MainWindowHarness h;
    ASSERT_TRUE(h.Start(false));
    // The initial protocol is the resting test, so it is the client that is missing here; one
    // message serves both cases.
    h.Op().ExpectBox("Client or Protocol is not selected.");
    h.Click(600, 163);
    h.Op().ExpectBox("Test data is not selected.");
    h.Click(600, 298);
    EXPECT_EQ(h.Op().PendingBoxes(), 0u);
    // The count must be exact: one box for each click and no second one. The loop then finds the
    // error icon on both.
    ASSERT_EQ(h.Op().boxes.size(), 2u);
    for (const auto& b : h.Op().boxes) EXPECT_EQ(b.icon, MsgIcon::Error);
    EXPECT_EQ(h.Dlg().GetScreen(), SCREEN_HOME);
}

TEST(Mouse, ExitAsksOnlyForAReleaseInsideTheButton) {
    MainWindowHarness h;
    ASSERT_TRUE(h.Start(false));
    const CMaskedBitmap& released = h.App().Skin().Slot(0);
    const CMaskedBitmap& pressed = h.App().Skin().Slot(1);
    const QPoint mid(released.Width() / 2, released.Height() / 2);
    // Reads the composed surface anew on each call, at the button's middle in window coordinates,
    // so the same expression shows the pressed and the released state.
    auto surfaceAt = [&] { return h.Dlg().Surface().pixel(QPoint(561, 465) + mid); };
    // If both bitmaps had the same colour at this point, the checks below couldn't tell pressed
    // from released.
    ASSERT_NE(released.Image().pixel(mid), pressed.Image().pixel(mid));

    h.Press(590, 490);
    EXPECT_EQ(surfaceAt(), pressed.Image().pixel(mid));
    h.Release(300, 300);  // outside: the button comes back, nothing is asked
    h.Pump();
    EXPECT_EQ(surfaceAt(), released.Image().pixel(mid));
    EXPECT_TRUE(h.Op().boxes.empty());

    // Answering No must leave the dialog both running and visible, so that the next click can ask
    // again.
    h.Op().ExpectBox("Are you sure to exit ? ", MsgResult::No);
    h.Click(590, 490);
    EXPECT_FALSE(h.Dlg().HasEnded());
    EXPECT_TRUE(h.Dlg().isVisible());

    h.Op().ExpectBox("Are you sure to exit ? ", MsgResult::Yes);
    // The offset from the button's corner (561, 465) is (71, 48).
    h.Click(632, 513);  // the last pixel inside
    EXPECT_TRUE(h.Dlg().HasEnded());
    EXPECT_EQ(h.Op().boxes.back().icon, MsgIcon::Question);
}

TEST(Mouse, CloseBoxTakesTheExitWay) {
    MainWindowHarness h;
    ASSERT_TRUE(h.Start(false));
    h.Op().ExpectBox("Are you sure to exit ? ", MsgResult::No);
    // close() has to end in the same question as the exit button, and No must cancel the closing.
    // The second round answers Yes, and the window then disappears.
    h.Dlg().close();
    h.Pump();
    EXPECT_TRUE(h.Dlg().isVisible());
    h.Op().ExpectBox("Are you sure to exit ? ", MsgResult::Yes);
    h.Dlg().close();
    h.Pump();
    EXPECT_TRUE(h.Dlg().HasEnded());
    EXPECT_FALSE(h.Dlg().isVisible());
}

TEST(Mouse, DoubleClickIsDeliveredOnceNotAsASecondPress) {
    Calls log;
    MainWindowHarness h;
    ASSERT_TRUE(h.Start(false, AllSpies(&log)));
    h.Dlg().SwitchTab(SCREEN_SUMMARY, MODE_SUMMARY);
    h.Pump();
    // Drops what the switch and its painting have logged, so that only the mouse sequence remains.
    log.clear();
    // As the X server delivers it: press, release, double-click, release.
    h.Press(200, 200);
    h.Release(200, 200);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(200, 200), QPointF(200, 200), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once and doesn't take ownership, so the event may live on the stack.
    QApplication::sendEvent(&h.Dlg(), &dbl);
    h.Release(200, 200);
    h.Pump();
    // Releases and repaints are left out. A double-click that was also passed on as a press would
    // show up as a second "Summary::Down".
    Calls mouse;
    for (const auto& c : log)
        if (c.find("Down") != std::string::npos || c.find("DblClk") != std::string::npos) mouse.push_back(c);
    EXPECT_EQ(mouse, (Calls{"Summary::Down", "Summary::DblClk"}));
}
