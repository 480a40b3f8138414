// Tests of the resting, breathing and standing recording screens on the real
// main window, with the simulator and the fake clock.
//
// Test organization:
//   Protocols.*  each protocol end to end: trace order, stored rows, result
//                screen reached, pictures mid-recording
//   Progress.*   fill widths, a length of 0
//   Buttons.*    Start released outside, Start without acquisition, Abort, Reset
//   Graphs.*     graph set-up by device kind; the standing axis and stand-up line
//   Leaving.*    a side button during a timed part asks first; no device
//                ticked; a device not found, said over the composed screen
#include "CWndBaseline.h"
#include "CWndGraphLive.h"
#include "CWndBreathing.h"
#include "CWndStandingTest.h"
#include "RecordingScreen.h"
#include "RecordingSupport.h"
#include "Resources.h"
#include "ScreenTestSupport.h"
#include "TblData.h"

#include <QTest>

#include <algorithm>

using namespace recording;

namespace {

// Records whole protocols on the main window and checks call order, stored rows, pictures and the
// screen that follows. OpenOnSimulator prepares options and simulator files, starts the harness,
// reports the device and selects client and protocol. A click on Start in the side column then
// opens the recording screen and its acquisition, while the Start button on the screen itself
// begins the timed part. Record lets time pass up to a limit or until a condition holds. The
// result screen comes through the event queue, so Pump has to run before it is checked.
constexpr int kNavStartX = 600, kNavStartY = 163;

// Reads the table afresh on each call, so a list taken earlier does not change when a later part
// is stored.
std::vector<TestRecord> Rows(MainWindowHarness& h) {
    std::vector<TestRecord> rows;
    TblData(&h.App().Database()).ListAll(rows);
    return rows;
}

/// Opens the window with the simulator as the ECG device and the protocol selected.
void OpenOnSimulator(MainWindowHarness& h, int protocol, uint16_t flags = OPT_ECG_DEVICE, int16_t baseline = 300) {
    PrepareOptions(flags, baseline);
    WriteSimulatorFiles();
    // Options and simulator files are written before this, the device report comes after it
    // because it needs the window that Start makes. A failed ASSERT leaves only this helper, not
    // the test that called it.
    ASSERT_TRUE(h.Start());
    ReportSimulator(h.Dlg());
    SelectClientAndProtocol(h, protocol);
    // Allowed and not expected: tests that abort or leave early never get as far as these boxes
    // and still check that no expected box is pending.
    h.Op().AllowBox("Test is completed");
    h.Op().AllowBox("paced breathing");
}

/// Runs until the current screen's part is stored (or max ms have passed).
template <typename Screen>
uint32_t RunPart(MainWindowHarness& h, Screen* s, uint32_t maxMs) {
    // The limit only stops a part that does not end by itself, so callers check the screen or the
    // stored rows afterwards.
    return Record(h, maxMs, [&] { return !s->IsRunning(); });
}

void ExpectRow(const TestRecord& r, int protocol, int part, int seconds) {
    EXPECT_EQ(r.TestType, protocol);
    EXPECT_EQ(r.PartType, part);
    EXPECT_EQ(r.DeviceType, DEVICE_SIMULATOR);
    EXPECT_EQ(r.SampleRate, 62);
    EXPECT_EQ(r.Time, seconds);
}

/// Redraws both graphs of a screen now (their own timers run on real time).
void RedrawGraphs(GraphRecordingScreen* s) {
    if (s->RateGraph()) s->RateGraph()->Redraw();
    if (s->SignalGraph()) s->SignalGraph()->Redraw();
}

}  // namespace

TEST(Protocols, RestingTestRecordedStoredAndShown) {
    MainWindowHarness h;
    OpenOnSimulator(h, PROTOCOL_RESTING);
    CDlgMain& dlg = h.Dlg();
    auto* s = dlg.ScreenAs<CWndBaseline>(OBJ_BASELINE);
    ASSERT_NE(s, nullptr);
    h.Click(kNavStartX, kNavStartY);
    ASSERT_EQ(dlg.GetScreen(), SCREEN_TEST);
    ASSERT_EQ(h.App().GetMode(), MODE_BASELINE);
    ASSERT_TRUE(dlg.IsAcquisitionRunning());
    // The full list is compared, so the order counts: the tab is opened, then the data source
    // starts, and StartTab comes last.
    EXPECT_EQ(TraceLines({"CWndBaseline", "CDataSource"}),
              (std::vector<std::string>{"CWndBaseline::CreateTab", "CWndBaseline::OpenTab",
                                        "CDataSource::StartCollectData", "CWndBaseline::StartTab"}));
    EXPECT_FALSE(s->IsRunning()) << "graphs run, the part is not timed before Start";

    ClickIn(h, s->StartRect());
    ASSERT_TRUE(s->IsRunning());
    // Half of the 300 s part, so the pictures below are those of a part under way.
    Record(h, 150000);
    RedrawGraphs(s);
    h.Pump();
    // Bitmap 194 is Start while it cannot be used and 133 is Abort while a part runs. Other tests
    // look for 141 on a usable Start and 191 on Abort once the timing has stopped.
    EXPECT_TRUE(screentest::MaskedBitmapAt(dlg.Surface(), 194, s->StartRect().left, s->StartRect().top));
    EXPECT_TRUE(screentest::MaskedBitmapAt(dlg.Surface(), 133, s->AbortRect().left, s->AbortRect().top));
    EXPECT_FALSE(h.SaveShot("resting-recording").empty());

    // 150 s are already recorded, so 200 s more are enough for the rest of the part and leave some
    // 50 s to spare.
    RunPart(h, s, 200000);
    EXPECT_FALSE(dlg.IsAcquisitionRunning());
    const std::vector<TestRecord> rows = Rows(h);
    ASSERT_EQ(rows.size(), 1u);
    ExpectRow(rows[0], PROTOCOL_RESTING, PART_BASELINE, 300);
    // Checked before Pump: the row is stored and selected while the recording screen is still up,
    // so the result screen finds its data when it opens.
    EXPECT_EQ(h.App().GetSelectedDataId(), rows[0].DataID);
    EXPECT_EQ(dlg.GetScreen(), SCREEN_TEST) << "the result comes through the queue";
    h.Pump();
    EXPECT_EQ(dlg.GetScreen(), SCREEN_RESULT);
    EXPECT_EQ(h.App().GetMode(), MODE_RESULT_BASELINE);
    const std::vector<std::string> trace = TraceLines({"CWndBaseline"});
    // The end of the part and the later change of screen must together leave a single StopTab in
    // the trace, with CloseTab after it.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "CWndBaseline::StopTab"), 1);
    EXPECT_EQ(trace.back(), "CWndBaseline::CloseTab");
}

TEST(Protocols, BreathingTestRestingPartThenPacedPart) {
    MainWindowHarness h;
    OpenOnSimulator(h, PROTOCOL_BREATHING);
    CDlgMain& dlg = h.Dlg();
    auto* rest = dlg.ScreenAs<CWndBaseline>(OBJ_BASELINE);
    auto* s = dlg.ScreenAs<CWndBreathing>(OBJ_BREATHING);
    ASSERT_TRUE(rest && s);
    h.Click(kNavStartX, kNavStartY);
    ClickIn(h, rest->StartRect());
    // The part lasts 300 s counted from the first beat, so the limit leaves 20 s for that beat to
    // arrive.
    RunPart(h, rest, 320000);
    ASSERT_EQ(Rows(h).size(), 1u);
    ASSERT_EQ(h.App().GetMode(), MODE_BREATHING) << "the resting screen goes on to the breathing part";
    ASSERT_TRUE(dlg.IsAcquisitionRunning());
    // Runs whatever the resting part queued; without it the next check would pass even if a result
    // screen were on its way.
    h.Pump();
    EXPECT_EQ(dlg.GetScreen(), SCREEN_TEST) << "no result after the resting part";

    // Start waits for two intervals of the new recording.
    const Rect start = s->StartRect();
    EXPECT_FALSE(s->IsReady());
    EXPECT_TRUE(screentest::MaskedBitmapAt(dlg.Surface(), 194, start.left, start.top));
    ClickIn(h, start);
    EXPECT_FALSE(s->IsRunning()) << "Start is disabled before beats arrive";
    // Ends as soon as the screen is ready, so the 10 s are only an upper limit.
    Record(h, 10000, [&] { return s->IsReady(); });
    ASSERT_TRUE(s->IsReady());
    EXPECT_GE(h.App().Primary().GetRRIntervals().size(), 2u);
    h.Pump();
    EXPECT_TRUE(screentest::MaskedBitmapAt(dlg.Surface(), 141, start.left, start.top));

    ClickIn(h, start);
    ASSERT_TRUE(s->IsRunning());
    Record(h, 30000);
    h.Pump();
    EXPECT_FALSE(h.SaveShot("breathing-recording").empty());
    // 30 s of the 60 s part have passed, so a limit of 40 s covers the rest.
    RunPart(h, s, 40000);
    EXPECT_FALSE(s->IsRunning());
    EXPECT_FALSE(s->IsReady()) << "nothing of the screen runs after the part is stored";
    const std::vector<TestRecord> rows = Rows(h);
    ASSERT_EQ(rows.size(), 2u);
    ExpectRow(rows[0], PROTOCOL_BREATHING, PART_BASELINE, 300);
    ExpectRow(rows[1], PROTOCOL_BREATHING, PART_TEST, 60);
    EXPECT_EQ(h.App().GetSelectedDataId(), rows[1].DataID);
    h.Pump();
    EXPECT_EQ(dlg.GetScreen(), SCREEN_RESULT);
    EXPECT_EQ(h.App().GetMode(), MODE_RESULT_BREATHING);
    const std::vector<std::string> trace = TraceLines({"CWndBreathing", "CDataSource"});
    // The resting part has left data source lines of its own in the trace, so the order is checked
    // from the opening of the breathing tab onwards.
    const auto open = std::find(trace.begin(), trace.end(), "CWndBreathing::OpenTab");
    ASSERT_NE(open, trace.end());
    // Guards the reads of open[1] to open[3], which together with OpenTab itself need four lines.
    ASSERT_GE(trace.end() - open, 4);
    EXPECT_EQ(open[1], "CDataSource::StartCollectData");
    EXPECT_EQ(open[2], "CWndBreathing::StartTab");
    EXPECT_EQ(open[3], "CWndBreathing::StopTab");
    EXPECT_EQ(trace.back(), "CWndBreathing::CloseTab");
}

TEST(Protocols, OrthostaticTestRestingThenStandingWithTheWholeTestOnTheAxis) {
    MainWindowHarness h;
    OpenOnSimulator(h, PROTOCOL_ORTHOSTATIC);
    CDlgMain& dlg = h.Dlg();
    auto* rest = dlg.ScreenAs<CWndBaseline>(OBJ_BASELINE);
    auto* s = dlg.ScreenAs<CWndStandingTest>(OBJ_STANDING);
    ASSERT_TRUE(rest && s);
    h.Click(kNavStartX, kNavStartY);
    ClickIn(h, rest->StartRect());
    RunPart(h, rest, 320000);
    ASSERT_EQ(h.App().GetMode(), MODE_STANDING);
    ASSERT_TRUE(dlg.IsAcquisitionRunning());
    EXPECT_EQ(TraceLines({"CWndStandingTest", "CDataSource"}).back(), "CWndStandingTest::StartTab");

    ASSERT_NE(s->RateGraph(), nullptr);
    const GraphSettings& rate = s->RateGraph()->Settings();
    // 300 s of resting and 120 s of standing share one axis.
    EXPECT_EQ(rate.WindowSeconds, 420);
    EXPECT_EQ(rate.MarkColor, RgbColor(0, 0, 255));
    ClickIn(h, s->StartRect());
    ASSERT_TRUE(s->IsRunning());
    Record(h, 60000);
    // The fake clock has moved on by a minute while the graphs' own timers hardly ran, so the
    // picture is brought up to date by hand.
    RedrawGraphs(s);
    h.Pump();
    EXPECT_FALSE(h.SaveShot("standing-recording").empty());

    // The stand-up line: blue dots in the column of the last resting beat, at 300 s of 420.
    const CWndGraphLive& g = *s->RateGraph();
    const Rect plot = g.PlotRect();
    const std::vector<uint32_t>& times = h.App().Primary().GetRestingBeatTimes();
    // Also keeps front and back below from being read on an empty list.
    ASSERT_GT(times.size(), 100u);
    // Beat times are in milliseconds, and 420000 of them span the plot. With a plot 420 px wide, a
    // last beat 299.6 s after the first gives 299.6 + 0.5, cut to 300 px from the left edge.
    const int x = plot.left + static_cast<int>((times.back() - times.front()) * plot.Width() / 420000.0 + 0.5);
    // The last resting beat falls a little short of 300 s, so the column may differ by up to 3 px.
    EXPECT_NEAR(x, plot.left + plot.Width() * 300 / 420, 3);
    int blue = 0;
    for (int y = plot.top; y < plot.bottom; ++y) blue += FromQRgb(g.Surface().pixel(x, y)) == RgbColor(0, 0, 255);
    EXPECT_GT(blue, plot.Height() / 4) << "dotted line at x " << x;
    EXPECT_LT(blue, plot.Height()) << "dotted, not solid";

    RunPart(h, s, 80000);
    const std::vector<TestRecord> rows = Rows(h);
    ASSERT_EQ(rows.size(), 2u);
    ExpectRow(rows[0], PROTOCOL_ORTHOSTATIC, PART_BASELINE, 300);
    ExpectRow(rows[1], PROTOCOL_ORTHOSTATIC, PART_TEST, 120);
    // Here the resting row is the selected one and the standing row the second; the breathing test
    // selects its last row instead.
    EXPECT_EQ(h.App().GetSelectedDataId(), rows[0].DataID);
    EXPECT_EQ(h.App().GetSecondDataId(), rows[1].DataID);
    h.Pump();
    EXPECT_EQ(dlg.GetScreen(), SCREEN_RESULT);
    EXPECT_EQ(h.App().GetMode(), MODE_RESULT_BASELINE);
}

// The width is 136 * elapsed / length, rounded and held at 136: 75000 of 300000 gives 34, and 1103
// gives 0.50003 and so 1 px, where cutting off would give 0. A length of 0 counts as a full bar,
// even with nothing elapsed.
TEST(Progress, FillWidths) {
    struct Case {
        uint32_t elapsed, length;
        int width;
    } cases[] = {
        {0, 300000, 0},       {75000, 300000, 34},  {150000, 300000, 68}, {300000, 300000, 136},
        {900000, 300000, 136}, {5, 0, 136},          {0, 0, 136},          {1103, 300000, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordingScreen::ProgressWidth(136, c.elapsed, c.length), c.width) << c.elapsed << " of " << c.length;
}

TEST(Progress, BarOnTheWindowAndALengthOfZero) {
    MainWindowHarness h;
    OpenOnSimulator(h, PROTOCOL_RESTING);
    CDlgMain& dlg = h.Dlg();
    auto* s = dlg.ScreenAs<CWndBaseline>(OBJ_BASELINE);
    h.Click(kNavStartX, kNavStartY);
    ClickIn(h, s->StartRect());
    Record(h, 3000);
    const Rect fill = s->ProgressFillRect();
    EXPECT_EQ(fill.Width(), 136);
    // Half of the part since the first beat: 68 px.
    h.Clock().SetTick(h.App().Primary().GetFirstBeatTick() + 150000);
    // The clock was set by hand, so the timer call that redraws the bar is made by hand as well.
    dlg.OnTimer(IDT_TEST);
    const int y = fill.top + fill.Height() / 2;
    // 68 filled pixels are the offsets 0 to 67, so 67 is the last coloured one and 68 the first
    // clear one.
    EXPECT_EQ(SurfaceColor(dlg, fill.left + 67, y), RecordingScreen::kProgressColor);
    EXPECT_EQ(SurfaceColor(dlg, fill.left + 68, y), RecordingScreen::kProgressClearColor);
    h.Pump();
    EXPECT_FALSE(h.SaveShot("resting-progress-half").empty());

    // Reset: grey again, the part restarts.
    ClickIn(h, s->ResetRect());
    dlg.OnTimer(IDT_TEST);
    EXPECT_EQ(SurfaceColor(dlg, fill.left + 10, y), RecordingScreen::kProgressClearColor);
    EXPECT_TRUE(s->IsRunning());
    EXPECT_TRUE(Rows(h).empty());

    // A resting length of 0: the part ends at the first tick, nothing divides.
    ClickIn(h, s->AbortRect());
    // The part is aborted first, so the screen is left with nothing being timed.
    dlg.SwitchTab(SCREEN_HOME, MODE_HOME);
    // Changed while the home screen is up; the next opening of the recording screen takes the new
    // length, as its graph window of 0 s shows.
    dlg.OptionsHolder().Edit().BaselineLength = 0;
    h.Click(kNavStartX, kNavStartY);
    EXPECT_EQ(s->RateGraph()->Settings().WindowSeconds, 0);
    ClickIn(h, s->StartRect());
    s->RateGraph()->Redraw();  // a window of 0 s draws the frame only
    Record(h, 600);
    const std::vector<TestRecord> rows = Rows(h);
    // A part without length is still stored, as one row with a time of 0.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Time, 0);
}

TEST(Buttons, StartReleasedOutsideAbortAndStartWithoutAcquisition) {
    MainWindowHarness h;
    OpenOnSimulator(h, PROTOCOL_RESTING);
    CDlgMain& dlg = h.Dlg();
    auto* s = dlg.ScreenAs<CWndBaseline>(OBJ_BASELINE);
    h.Click(kNavStartX, kNavStartY);
    Record(h, 5000);
    const Rect start = s->StartRect();

    // Pressed on Start, released outside: the recording restarted, not timed.
    h.Press(start.left + 5, start.top + 5);
    EXPECT_TRUE(h.App().Primary().GetRRIntervals().empty()) << "the press restarts the recording";
    // 30 px above the top edge of Start, so the release does not count as a click on it.
    h.Release(start.left + 5, start.top - 30);
    h.Pump();
    EXPECT_FALSE(s->IsRunning());
    EXPECT_FALSE(s->IsStartBlocked());
    EXPECT_TRUE(screentest::MaskedBitmapAt(dlg.Surface(), 141, start.left, start.top)) << "Start usable again";
    // Longer than the 300 s of a resting part, so a timing begun by mistake would end within it
    // and leave a row. The same span is used after Abort.
    Record(h, 310000);
    EXPECT_TRUE(Rows(h).empty()) << "an untimed part never ends";

    // Start at once, then Abort: timing stops, acquisition and graphs go on.
    ClickIn(h, start);
    ASSERT_TRUE(s->IsRunning());
    Record(h, 2000);
    ClickIn(h, s->AbortRect());
    EXPECT_FALSE(s->IsRunning());
    EXPECT_TRUE(dlg.IsAcquisitionRunning());
    EXPECT_TRUE(s->RateGraph()->IsTimerRunning());
    EXPECT_TRUE(screentest::MaskedBitmapAt(dlg.Surface(), 191, s->AbortRect().left, s->AbortRect().top));
    Record(h, 310000);
    EXPECT_TRUE(Rows(h).empty()) << "nothing is stored after Abort";

    // The device cannot be opened: Start retries, and no timing starts.
    dlg.SwitchTab(SCREEN_HOME, MODE_HOME);
    // Switched while the home screen is up, so that the next opening looks for the other device
    // and fails.
    dlg.OptionsHolder().Edit().Flags = OPT_PPG_DEVICE;  // the driver-library sensor is not there
    h.Op().ExpectBox("PPG device is not found.");
    h.Click(kNavStartX, kNavStartY);
    ASSERT_FALSE(dlg.IsAcquisitionRunning());
    // Queued a second time, because the click on Start tries to open the device again and the box
    // comes up once for each attempt.
    h.Op().ExpectBox("PPG device is not found.");
    ClickIn(h, start);
    EXPECT_EQ(h.Op().PendingBoxes(), 0u);
    EXPECT_FALSE(s->IsRunning()) << "no part is timed without acquisition";
    EXPECT_TRUE(screentest::MaskedBitmapAt(dlg.Surface(), 141, start.left, start.top));

    // The device is there now: the press starts acquisition, a release outside still redraws Start.
    dlg.OptionsHolder().Edit().Flags = OPT_ECG_DEVICE;
    // With the device available, the press alone starts the acquisition; the timing would begin
    // only with a release on the button.
    h.Press(start.left + 5, start.top + 5);
    EXPECT_TRUE(dlg.IsAcquisitionRunning());
    h.Release(start.left + 5, start.top - 30);
    h.Pump();
    EXPECT_FALSE(s->IsRunning());
    EXPECT_TRUE(screentest::MaskedBitmapAt(dlg.Surface(), 141, start.left, start.top)) << "not left pressed";
}

TEST(Buttons, StandingStartReleaseRestartsTheEngineRecording) {
    MainWindowHarness h;
    OpenOnSimulator(h, PROTOCOL_ORTHOSTATIC);
    CDlgMain& dlg = h.Dlg();
    auto* s = dlg.ScreenAs<CWndStandingTest>(OBJ_STANDING);
    // Goes straight to the standing part, with no resting part recorded before it.
    dlg.SwitchTab(SCREEN_TEST, MODE_STANDING);
    ASSERT_TRUE(dlg.IsAcquisitionRunning());
    Record(h, 5000);
    h.Press(s->StartRect().left + 3, s->StartRect().top + 3);
    // Lets 3 s pass with the button held, so that the start tick set by the press and the one set
    // by the release differ.
    Record(h, 3000);
    const uint32_t pressed = h.App().Primary().GetStartTick();
    EXPECT_LT(pressed, h.Clock().TickCount());
    h.Release(s->StartRect().left + 3, s->StartRect().top + 3);
    EXPECT_TRUE(s->IsRunning());
    // Equal and not merely close: the fake clock does not move between the release and this check.
    EXPECT_EQ(h.App().Primary().GetStartTick(), h.Clock().TickCount()) << "the release restarts the recording";
}

TEST(Graphs, SignalRangeAndTitleByDeviceKind) {
    MainWindowHarness h;
    PrepareOptions(OPT_ECG_DEVICE);
    ASSERT_TRUE(h.Start());
    CDlgMain& dlg = h.Dlg();
    auto* rest = dlg.ScreenAs<CWndBaseline>(OBJ_BASELINE);
    auto* stand = dlg.ScreenAs<CWndStandingTest>(OBJ_STANDING);
    // Both screens are listed for each kind because they do not agree: for DEVICE_SERIAL_ECG the
    // resting screen shows 0 to 1024 under the ECG title, while the standing one uses 500 to 506
    // and PPG. For the simulator the resting screen has an empty title and a range of 0 to 0.
    struct Case {
        int kind;
        float restMin, restMax;
        const char* restTitle;
        float standMin, standMax;
        const char* standTitle;
    } cases[] = {
        {DEVICE_SERIAL_PULSE, 500, 506, "PPG", 500, 506, "PPG"},
        {DEVICE_ECG_DRIVER_A, -2000, 2000, "Electrocardiograph (mV)", -2000, 2000, "Electrocardiograph (mV)"},
        {DEVICE_SERIAL_ECG, 0, 1024, "Electrocardiograph (mV)", 500, 506, "PPG"},
        {DEVICE_SIMULATOR, 0, 0, "", 500, 506, "PPG"},
    };
    for (const Case& c : cases) {
        // The kind is recorded whether the device opens or not.
        (void)h.App().Primary().OpenDevice(c.kind, 6);
        h.App().Primary().CloseDevice();
        const GraphSettings r = rest->InitGraphSettings(GRAPH_SIGNAL);
        const GraphSettings t = stand->InitGraphSettings(GRAPH_SIGNAL);
        EXPECT_EQ(r.ValueMin, c.restMin) << c.kind;
        EXPECT_EQ(r.ValueMax, c.restMax) << c.kind;
        EXPECT_STREQ(r.Title.data(), c.restTitle) << c.kind;
        EXPECT_EQ(t.ValueMin, c.standMin) << c.kind;
        EXPECT_EQ(t.ValueMax, c.standMax) << c.kind;
        EXPECT_STREQ(t.Title.data(), c.standTitle) << c.kind;
        EXPECT_TRUE(r.AutoRange && t.AutoRange);
        EXPECT_EQ(r.WindowSeconds, 10);
        EXPECT_EQ(t.TimerId, IDT_GRAPH_SIGNAL);
    }
    // The signal settings above are read without setting a mode; the rate graph is asked for in
    // the resting mode, where its window is the 300 s of that part.
    h.App().SetMode(MODE_BASELINE);
    const GraphSettings hr = rest->InitGraphSettings(GRAPH_HEART_RATE);
    EXPECT_EQ(hr.WindowSeconds, 300);
    EXPECT_STREQ(hr.Title.data(), "Heart Rate (beats/min): ");
    EXPECT_EQ(hr.TimerId, IDT_GRAPH_RATE);
    EXPECT_EQ(hr.ValueMin, 40);
    EXPECT_EQ(hr.ValueMax, 140);
}

namespace {
constexpr Point kNavHome{600, 28};
const char* const kAbortQuestion = "Abort the test?";
}  // namespace

TEST(Leaving, ASideButtonDuringATimedPartAsksFirst) {
    MainWindowHarness h;
    OpenOnSimulator(h, PROTOCOL_RESTING);
    CDlgMain& dlg = h.Dlg();
    auto* s = dlg.ScreenAs<CWndBaseline>(OBJ_BASELINE);
    h.Click(kNavStartX, kNavStartY);
    Record(h, 3000);
    // Not timed yet: a side button leaves at once, as before.
    h.Click(kNavHome.x, kNavHome.y);
    EXPECT_EQ(dlg.GetScreen(), SCREEN_HOME);
    // boxes lists what has come up so far, so an empty list shows that leaving an untimed
    // recording raised no question at all.
    EXPECT_TRUE(h.Op().boxes.empty());

    h.Click(kNavStartX, kNavStartY);
    ClickIn(h, s->StartRect());
    ASSERT_TRUE(s->IsRunning());
    Record(h, 5000);
    // Every side button that leaves the screen asks; No keeps recording.
    const Point leaving[] = {{600, 28},  {600, 73},  {600, 118}, {600, 208},
                             {600, 253}, {600, 343}, {600, 388}, {600, 433}};
    // The points are side buttons, one below the other. Start at y 163 is left out, as it does not
    // leave this screen, and is clicked after the loop.
    for (const Point& p : leaving) {
        SCOPED_TRACE(p.y);
        // Counted before the click, so that growth afterwards proves that data still comes in and
        // not just that a flag is set.
        const size_t beats = h.App().Primary().GetRRIntervals().size();
        h.Op().ExpectBox(kAbortQuestion, MsgResult::No);
        h.Click(p.x, p.y);
        // An ASSERT, so that the reads of boxes.back() below look at the question just asked and
        // not at an older box.
        ASSERT_EQ(h.Op().PendingBoxes(), 0u);
        EXPECT_EQ(h.Op().boxes.back().buttons, MsgButtons::YesNo);
        EXPECT_EQ(h.Op().boxes.back().icon, MsgIcon::Question);
        EXPECT_EQ(dlg.GetScreen(), SCREEN_TEST);
        EXPECT_TRUE(dlg.IsAcquisitionRunning());
        EXPECT_TRUE(s->IsRunning());
        // Eight rounds of 2 s, the 5 s before and the 30 s after make 51 s, well within the 300 s
        // part, so it cannot end by itself during the test.
        Record(h, 2000);
        EXPECT_GT(h.App().Primary().GetRRIntervals().size(), beats) << "still recording";
    }
    // Start on the side column keeps the screen: nothing to ask.
    const size_t asked = h.Op().boxes.size();
    h.Click(kNavStartX, kNavStartY);
    EXPECT_EQ(h.Op().boxes.size(), asked);

    // The question as the operator sees it, answered No.
    Record(h, 30000);
    RedrawGraphs(s);
    h.SaveShot("resting-recording-before-abort-question");
    // The real operator stands in for the scripted one during this click, so the question needs no
    // ExpectBox and its text comes back as the return value.
    EXPECT_EQ(h.ShotOfRealBox("resting-recording-abort-question", MsgResult::No,
                              [&] { h.Click(kNavHome.x, kNavHome.y); }),
              kAbortQuestion);
    EXPECT_EQ(dlg.GetScreen(), SCREEN_TEST);
    EXPECT_TRUE(s->IsRunning());

    // Yes: stopped, nothing stored, the home screen.
    h.Op().ExpectBox(kAbortQuestion, MsgResult::Yes);
    h.Click(kNavHome.x, kNavHome.y);
    EXPECT_EQ(dlg.GetScreen(), SCREEN_HOME);
    EXPECT_FALSE(dlg.IsAcquisitionRunning());
    // The answer Yes drops the part: about 51 s were recorded and none of it may reach the table.
    EXPECT_TRUE(Rows(h).empty());
    EXPECT_EQ(h.Op().PendingBoxes(), 0u);
}

TEST(Leaving, TheStandingPartAsksToo) {
    MainWindowHarness h;
    OpenOnSimulator(h, PROTOCOL_ORTHOSTATIC);
    CDlgMain& dlg = h.Dlg();
    auto* s = dlg.ScreenAs<CWndStandingTest>(OBJ_STANDING);
    dlg.SwitchTab(SCREEN_TEST, MODE_STANDING);
    ClickIn(h, s->StartRect());
    ASSERT_TRUE(s->IsRunning());
    Record(h, 3000);
    // Start on the side column would open the resting part instead.
    for (const Point& p : {kNavHome, Point{kNavStartX, kNavStartY}}) {
        h.Op().ExpectBox(kAbortQuestion, MsgResult::No);
        h.Click(p.x, p.y);
        ASSERT_EQ(h.Op().PendingBoxes(), 0u);
        // The mode is compared, because the resting and standing parts share SCREEN_TEST and the
        // screen number would not tell them apart.
        EXPECT_EQ(h.App().GetMode(), MODE_STANDING);
        EXPECT_TRUE(s->IsRunning());
    }
}

TEST(Leaving, NoDeviceTickedSaysWhereToTickOne) {
    // Each round makes its own harness, so the program starts anew with the other flags. Neither
    // value contains a device flag; with OPT_BREATHING_ONLY the breathing screen opens in place of
    // the resting one.
    for (const bool breathingOnly : {false, true}) {
        SCOPED_TRACE(breathingOnly);
        MainWindowHarness h;
        OpenOnSimulator(h, PROTOCOL_BREATHING, breathingOnly ? OPT_BREATHING_ONLY : 0);
        CDlgMain& dlg = h.Dlg();
        std::string shown;
        // Keeps the text as the box shows it, so that the word Options can be looked for apart
        // from the comparison with kNoDeviceText.
        h.Op().onBox = [&](const std::string& text) { shown = text; };
        h.Op().ExpectBox(CDlgMain::kNoDeviceText);
        h.Click(kNavStartX, kNavStartY);
        ASSERT_EQ(h.Op().PendingBoxes(), 0u);
        EXPECT_EQ(h.Op().boxes.back().icon, MsgIcon::Error);
        EXPECT_NE(shown.find("Options"), std::string::npos) << shown;
        ASSERT_EQ(dlg.GetScreen(), SCREEN_TEST);
        EXPECT_FALSE(dlg.IsAcquisitionRunning());
        EXPECT_FALSE(dlg.IsTestTimerRunning());
        EXPECT_TRUE(h.App().Primary().IsStopped() || !h.App().Primary().IsDeviceOpen());
        // Start on the screen (the resting one retries the acquisition) times nothing.
        auto* s = dlg.ScreenAs<RecordingScreen>(breathingOnly ? OBJ_BREATHING : OBJ_BASELINE);
        // Only the resting screen tries the acquisition again on Start and so shows the box once
        // more; on the breathing screen the click must bring up nothing.
        if (!breathingOnly) h.Op().ExpectBox(CDlgMain::kNoDeviceText);
        ClickIn(h, s->StartRect());
        EXPECT_EQ(h.Op().PendingBoxes(), 0u);
        EXPECT_FALSE(s->IsRunning());
        Record(h, 5000);
        // 5 s have passed on the clock, so a device running unnoticed would have left samples
        // here.
        EXPECT_TRUE(h.App().Primary().GetSignal16().empty());
        if (!breathingOnly) {
            dlg.SwitchTab(SCREEN_HOME, MODE_HOME);
            EXPECT_EQ(h.ShotOfRealBox("no-device-ticked", MsgResult::Ok, [&] { h.Click(kNavStartX, kNavStartY); }),
                      CDlgMain::kNoDeviceText);
        }
    }
}

TEST(Leaving, DeviceNotFoundComesOverTheComposedScreen) {
    MainWindowHarness h;
    PrepareOptions(OPT_ECG_DEVICE);
    ASSERT_TRUE(h.Start());  // no device report: the ECG driver is looked for, and is not there
    SelectClientAndProtocol(h, PROTOCOL_RESTING);
    CDlgMain& dlg = h.Dlg();
    // At the box, the work area is the resting screen's and both graph
    // windows are grey, not white.
    bool composed = false;
    // The checks run inside the hook, while the box is being raised, because the state at that
    // moment is what counts. An ASSERT in here leaves only the hook.
    h.Op().onBox = [&](const std::string&) {
        auto* s = dlg.ScreenAs<CWndBaseline>(OBJ_BASELINE);
        const QImage background = LoadBitmapResource(269);
        composed = dlg.GetScreen() == SCREEN_TEST;
        // The background bitmap has its corner at (8, 7) of the window, so the point (20, 480) is
        // compared with pixel (12, 473) of the bitmap.
        for (QPoint p : {QPoint(20, 480), QPoint(300, 350), QPoint(530, 500)})
            composed = composed && dlg.Surface().pixel(p) == background.pixel(p - QPoint(8, 7));
        for (CWndGraphLive* g : {s->RateGraph(), s->SignalGraph()}) {
            ASSERT_NE(g, nullptr);
            const QImage& img = g->Surface();
            // The graph's picture must already have the size of its window, otherwise the middle
            // point below would not be the middle of the graph.
            EXPECT_EQ(img.size(), g->size());
            for (QPoint p : {QPoint(0, 0), QPoint(img.width() / 2, img.height() / 2)})
                EXPECT_EQ(FromQRgb(img.pixel(p)), CWndGraphLive::kInitialBackColor);
        }
    };
    h.Op().ExpectBox("ECG device is not found.");
    h.Click(kNavStartX, kNavStartY);
    EXPECT_EQ(h.Op().PendingBoxes(), 0u);
    EXPECT_TRUE(composed);
    h.Op().onBox = nullptr;

    // What the operator sees: the box over the recording screen.
    dlg.SwitchTab(SCREEN_HOME, MODE_HOME);
    QImage client;
    EXPECT_EQ(h.ShotOfRealBox("ecg-not-found-over-resting-screen", MsgResult::Ok,
                              [&] { h.Click(kNavStartX, kNavStartY); }, &client),
              "ECG device is not found.");
    ASSERT_FALSE(client.isNull());
    // Window coordinates can be used as they are, since ShotOfRealBox cuts the picture at the
    // corner of the client area. Unlike the hook above, this reads what the X server shows and not
    // the program's own surfaces.
    for (QPoint p : {QPoint(40, 100), QPoint(40, 400), QPoint(500, 455)})
        EXPECT_EQ(FromQRgb(client.pixel(p)), CWndGraphLive::kInitialBackColor) << p.x() << "," << p.y();
}
