// Tests for the live graph on a real window, with the fake clock.
//
// Test organization:
//   Rate.*     fixed labels before the window, moving labels after it, the
//              standing case's dotted join, RR 0 and the current rate
//   Signal.*   equal samples get the range [v, v + 1], the secondary series
//   Life.*     failure stops the graph and the timed redraw of all graphs,
//              a resize never restarts a stopped graph, a reset recording,
//              the button release goes to the main window
//   Hostile.*  zero lengths, rates and divisions; starts past the window
#include "CWndGraphLive.h"
#include "DeviceContext.h"
#include "FakeClock.h"
#include "GraphDrawing.h"
#include "GraphGlyphs.h"
#include "GraphImages.h"
#include "NavControlOwner.h"
#include "ScriptedOperator.h"

#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Runs CWndGraphLive in a shown window and compares the pixels it leaves with positions worked out
// from its geometry. A test fills the beat or sample vectors, binds them to the graph and starts
// it, then FrameAt moves the fake clock, fires the redraw by hand and returns the surface. The
// graph is 400 x 150 with its plot from x 28, so the window's time span covers 372 px in the sums
// below. The graphs share one static drawing switch, which the fixture turns on before and after
// each test.
constexpr COLORREF kBack = RgbColor(192, 192, 192);
constexpr COLORREF kPlot = RgbColor(255, 255, 240);
constexpr COLORREF kFrame = RgbColor(0, 100, 0);
constexpr COLORREF kTrace = RgbColor(200, 0, 0);
constexpr COLORREF kMark = RgbColor(90, 90, 90);
// Must not be 0: AddBeats takes a firstBeatTick of 0 as "no beat yet", and a beat at offset 0 has
// exactly this tick.
constexpr uint32_t kT0 = 100000;  // tick of the recording's start

/// The main window stand-in: a surface that takes the graphs' button releases.
class MainWindow : public SurfaceWidget, public NavControlOwner {
public:
    void OnControlKey(int, bool) override {}
    void OnComboSelChange() override {}
    void OnSummaryComboChange() override {}
    void OnEditChange() override {}
    // Stores the point as it arrives, so a test can tell graph coordinates from window
    // coordinates.
    void OnLButtonUp(uint32_t, int x, int y) override { releases.push_back({x, y}); }
    std::vector<Point> releases;
};

// The range 40 to 140 spans 100 units, so the plot height divided by 100 is the number of pixels
// per beat per minute, which the tests use to find a rate's row.
GraphSettings RateSettings(int windowSeconds) {
    GraphSettings s;
    s.Kind = GRAPH_HEART_RATE;
    s.ValueMin = 40;
    s.ValueMax = 140;
    s.WindowSeconds = windowSeconds;
    s.ShowTimeLabels = true;
    s.ShowValueLabels = true;
    s.TimeDivisions = 5;
    s.ValueDivisions = 4;
    s.ShowCurrentValue = true;
    s.RedrawMs = 500;
    s.TimerId = IDT_GRAPH_RATE;
    s.BackColor = kBack;
    s.PlotColor = kPlot;
    s.FrameColor = kFrame;
    s.TraceColor = kTrace;
    s.MarkColor = kMark;
    return s;
}

// The skin, the clock and the operator are declared before the window and therefore outlive it.
// The graph is made as the window's child, so no test deletes it.
class LiveGraph : public ::testing::Test {
protected:
    void SetUp() override {
        // The switch is static and one test makes a graph fail, which turns it off; without this
        // line the result would depend on the order of the tests.
        CWndGraphLive::SetGraphDrawingEnabled(true);
        fake.clock.SetTick(kT0);
        window.resize(666, 590);
        // Created before window.show(), so it appears together with its parent; a graph added
        // later needs its own show().
        graph = new CWndGraphLive(&window);
        graph->setGeometry(20, 200, 400, 150);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        timing.sampleRate = 250;
        timing.startTick = kT0;
    }
    void TearDown() override { CWndGraphLive::SetGraphDrawingEnabled(true); }

    /// One timer tick at the given time since the start, then the window's image.
    QImage FrameAt(uint32_t msSinceStart) {
        fake.clock.SetTick(kT0 + msSinceStart);
        // Called directly instead of waiting for the real timer, so exactly one redraw happens at
        // the tick just set.
        graph->OnRedrawTimer();
        return graph->Surface().convertToFormat(QImage::Format_RGB32);
    }
    /// The glyph text as the time strip draws it, for comparing a region.
    QImage GlyphText(const std::string& text) {
        const Size glyph = GraphGlyphSize();
        int width = 0;
        for (char c : text) width += GlyphAdvance(c);
        QImage image = Canvas(width, glyph.cy, kBack);
        DeviceContext dc(&image);
        // Drawn on kBack, because TextAt compares whole rectangles, background included: the text
        // matches only where it stands on that colour with nothing else inside its box.
        DrawGlyphString(dc, {0, 0, width, glyph.cy}, text, true, kBack);
        return image;
    }
    /// The glyph text stands with its top-left corner at (x, y).
    bool TextAt(const QImage& image, const std::string& text, int x, int y) {
        const QImage want = GlyphText(text);
        // QImage::copy fills what lies outside the image with zero pixels, so a position partly
        // off the image gives a mismatch instead of an invalid read.
        return image.copy(x, y, want.width(), want.height()) == want;
    }
    // Hands over pointers to the fixture's vectors, so later changes to rr or times show in the
    // next frame without binding again. The earlier vectors must be filled before this call, since
    // an empty one is passed as null.
    void BindRate(GraphSettings s) {
        graph->ApplySettings(s);
        graph->SetValueArrays(&rr, nullptr);
        graph->SetBeatTimeArrays(&times, earlier.empty() ? nullptr : &earlier,
                                 earlierTimes.empty() ? nullptr : &earlierTimes);
        graph->SetTimingSources(&timing, nullptr);
        graph->Start();
    }
    // Adds beats from fromMs up to but not including toMs: 0 to 10000 every 1000 gives ten beats,
    // the last at 9000. Times and intervals grow in step, one of each per beat.
    void AddBeats(uint32_t fromMs, uint32_t toMs, uint32_t everyMs, int16_t interval) {
        for (uint32_t t = fromMs; t < toMs; t += everyMs) {
            // Only the first beat sets the origin, so further calls extend the same recording. A
            // test that puts firstBeatTick back to 0 starts a new one.
            if (timing.firstBeatTick == 0) timing.firstBeatTick = kT0 + t;
            times.push_back(kT0 + t);
            rr.push_back(interval);
        }
    }

    ScopedFakeClock fake;
    GraphSkinScope skin;
    ScriptedOperator op;
    MainWindow window;
    CWndGraphLive* graph = nullptr;
    FixedTiming timing;
    std::vector<int16_t> rr;
    std::vector<uint32_t> times;
    std::vector<int16_t> earlier;
    std::vector<uint32_t> earlierTimes;
};

TEST_F(LiveGraph, RateFixedLabelsBeforeTheFirstBeat) {
    BindRate(RateSettings(300));
    const QImage image = FrameAt(2000);
    EXPECT_TRUE(MatchesGolden(image, "live_rate_before_first_beat"));
    const Rect plot = graph->PlotRect();
    EXPECT_EQ(plot, (Rect{28, 0, 400, 150 - 9 - 5}));
    const int top = graph->TimeLabelRect().top + 5;
    // The label is 25 px wide and centred on its division, hence half a width to the left. "2:00"
    // is the second of five divisions: 28 + 148 = 176, less 12 is 164.
    EXPECT_TRUE(TextAt(image, "0:00", 28 - 25 / 2, top));
    EXPECT_TRUE(TextAt(image, "2:00", 28 + 2 * 372 / 5 - 12, top));
    // Centred on x 400 the last label would run off the graph, so it ends at the right edge
    // instead, starting at 375.
    EXPECT_TRUE(TextAt(image, "5:00", 400 - 25, top));
    EXPECT_EQ(PixelAt(image, 200, 60), kPlot);
    EXPECT_EQ(PixelAt(image, 28, 60), kFrame);
    // The X server shows the window's image.
    QCoreApplication::processEvents();
    EXPECT_EQ(graph->grab().toImage().convertToFormat(QImage::Format_RGB32), image);
}

TEST_F(LiveGraph, RateLabelsMoveWithTheElapsedTimeAfterTheWindow) {
    AddBeats(0, 400000, 1000, 1000);
    BindRate(RateSettings(300));
    const QImage image = FrameAt(400000);
    EXPECT_TRUE(MatchesGolden(image, "live_rate_moving_labels"));
    // The span is 100 s .. 400 s since the first beat; labels every 60 s.
    const Rect strip = graph->TimeLabelRect();
    const double pxPerMs = 372.0 / 300000;
    const int top = strip.bottom - 9;
    for (int minute : {2, 3, 4, 5, 6}) {
        // Minute 2 lies 20 s into the span: 20000 ms at 0.00124 px is 24.8, rounded to 25, so its
        // centre is x 53 and its text starts at 41.
        const int x = 28 + static_cast<int>((minute * 60000 - 100000) * pxPerMs + 0.5);
        EXPECT_TRUE(TextAt(image, FormatMinutesSeconds(minute * 60), x - 12, top)) << minute;
    }
    EXPECT_FALSE(TextAt(image, "0:00", 28 - 12, graph->TimeLabelRect().top + 5));
    // 60 /min across the plot, from its left edge.
    const int y = graph->PlotRect().bottom - static_cast<int>(20 * (graph->PlotRect().Height() / 100.0) + 0.5);
    EXPECT_EQ(PixelAt(image, 30, y), kTrace);
    EXPECT_EQ(PixelAt(image, 390, y), kTrace);
}

TEST_F(LiveGraph, RateStandingPartContinuesBehindTheDottedJoin) {
    // The earlier beats run from tick 5000 to 305000, a base unrelated to kT0; what counts for the
    // join is their length of 300000 ms.
    for (uint32_t t = 0; t <= 300000; t += 1000) earlierTimes.push_back(5000 + t), earlier.push_back(1000);
    AddBeats(0, 60000, 500, 500);
    BindRate(RateSettings(420));
    const QImage image = FrameAt(60000);
    EXPECT_TRUE(MatchesGolden(image, "live_rate_standing"));
    const Rect plot = graph->PlotRect();
    const int join = 28 + static_cast<int>(300000 * 372.0 / 420000 + 0.5);  // 294
    const double scale = plot.Height() / 100.0;
    // Above the jump to 120 /min the join is dotted, 3 on and 3 off.
    const int rows = plot.bottom - static_cast<int>(80 * scale + 0.5) - 1 - (plot.top + 1);
    int dots = 0;
    for (int y = plot.top + 1; y < plot.top + 1 + rows; ++y) dots += PixelAt(image, join, y) == kMark;
    // Here rows is 25, so about 12 dots are expected. The margin of 3 is one dash, which keeps the
    // test independent of where the pattern starts.
    EXPECT_GE(dots, rows / 2 - 3);
    EXPECT_LE(dots, rows / 2 + 3);
    EXPECT_EQ(PixelAt(image, 100, plot.bottom - static_cast<int>(20 * scale + 0.5)), kTrace);   // 60 /min
    EXPECT_EQ(PixelAt(image, join + 20, plot.bottom - static_cast<int>(80 * scale + 0.5)), kTrace);  // 120 /min
    // The 60 s recorded so far take about 53 px right of the join, so 20 px is still on the trace
    // and 80 px is beyond its end.
    EXPECT_EQ(PixelAt(image, join + 80, plot.bottom - static_cast<int>(80 * scale + 0.5)), kPlot);  // not yet recorded
}

TEST_F(LiveGraph, RateZeroIntervalOnTheBottomEdgeAndCurrentRateZero) {
    AddBeats(0, 10000, 1000, 750);
    BindRate(RateSettings(300));
    FrameAt(10000);
    const Rect value = graph->CurrentValueRect();
    EXPECT_EQ(value, (Rect{8 + 169, 7 + 74 - 9, 8 + 169 + 28, 7 + 74}));
    QImage parent = window.Surface().convertToFormat(QImage::Format_RGB32);
    // The current rate is drawn on the parent window's surface, not the graph's. 60000 / 750 is
    // 80, right-aligned with 7 px a digit.
    EXPECT_TRUE(TextAt(parent, "80", value.right - 14, value.top));
    // Changed in place after binding. An interval of 0 has no rate to divide out, and the display
    // has to show 0 for it.
    rr.back() = 0;
    const QImage image = FrameAt(10000);
    parent = window.Surface().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(TextAt(parent, "0", value.right - 7, value.top));
    // The last beat is at 9000 ms, not 10000, because AddBeats leaves out its end: 11.16 px rounds
    // to 11, so x is 39.
    const int x = 28 + static_cast<int>(9000 * 372.0 / 300000 + 0.5);
    EXPECT_EQ(PixelAt(image, x - 1, graph->PlotRect().bottom - 1), kTrace);  // the drop to the bottom edge
}

TEST_F(LiveGraph, SignalOfEqualSamplesGetsARangeOfOne) {
    GraphSettings s = RateSettings(10);
    s.Kind = GRAPH_SIGNAL;
    s.AutoRange = true;
    s.ShowCurrentValue = false;
    s.TimerId = IDT_GRAPH_SIGNAL;
    s.RedrawMs = 55;
    std::vector<int16_t> samples(250 * 20, 700), second(250 * 20, -3);
    // A square wave with a period of one second at 250 Hz, half at 0 and half at 100, so the
    // secondary trace spends long runs on both edges of the plot.
    for (size_t i = 0; i < second.size(); ++i) second[i] = static_cast<int16_t>(i % 250 < 125 ? 0 : 100);
    graph->ApplySettings(s);
    graph->SetValueArrays(&samples, &second);
    graph->SetTimingSources(&timing, &timing);
    graph->Start();
    const QImage image = FrameAt(20000);
    EXPECT_TRUE(MatchesGolden(image, "live_signal_equal_samples"));
    EXPECT_EQ(graph->Settings().ValueMin, 700.0f);
    // Equal samples would leave a span of zero to scale by; the maximum becomes the minimum plus
    // one and replaces the 140 from the settings.
    EXPECT_EQ(graph->Settings().ValueMax, 701.0f);
    const Rect plot = graph->PlotRect();
    EXPECT_EQ(PixelAt(image, 200, plot.bottom), kTrace);  // every sample at the minimum
    // The secondary series has its own range 0..100: its top and bottom.
    int top = 0, bottom = 0;
    for (int x = plot.left; x < plot.right; ++x)
        top += PixelAt(image, x, plot.top) == CWndGraphLive::kSecondaryTraceColor,
            bottom += PixelAt(image, x, plot.bottom) == CWndGraphLive::kSecondaryTraceColor;
    // Ten seconds fill 372 px, so each level holds about 186 of them. The bounds stay well below
    // that, and lower at the bottom, where the primary trace runs along the same row.
    EXPECT_GT(top, 100);
    EXPECT_GT(bottom, 50);
    // Value labels in mV: 0.70 at the bottom.
    EXPECT_TRUE(TextAt(image, "0.70", 28 - (4 * 7 - 3), plot.bottom - 9));
}

TEST_F(LiveGraph, LifeFailureStopsAndDisablesTimedRedrawButPaintStillDraws) {
    AddBeats(0, 10000, 1000, 750);
    BindRate(RateSettings(300));
    CWndGraphLive* other = new CWndGraphLive(&window);
    other->setGeometry(20, 360, 400, 150);
    other->show();
    other->ApplySettings(RateSettings(300));
    other->SetValueArrays(&rr, nullptr);
    other->SetBeatTimeArrays(&times, nullptr, nullptr);
    other->SetTimingSources(&timing, nullptr);
    other->Start();
    ASSERT_TRUE(graph->IsTimerRunning());

    graph->SetStepObserver([](int step) {
        if (step == 23) throw std::out_of_range("index");
    });
    // Registered before the frame, since the box comes up while the graph is being drawn.
    op.ExpectBox("DisplayGraph() = 23");
    FrameAt(10000);
    ASSERT_EQ(op.boxes.size(), 1u);
    EXPECT_EQ(op.boxes[0].caption, "EXCEPTION EXECUTE HANDLER");
    EXPECT_FALSE(CWndGraphLive::GraphDrawingEnabled());
    EXPECT_FALSE(graph->IsTimerRunning());
    // The failure stops only the failing graph's timer. The other's keeps running, and it is the
    // shared switch that keeps its ticks from drawing.
    EXPECT_TRUE(other->IsTimerRunning());

    // The other graph no longer draws on its timer ...
    const QImage before = other->Surface().copy();
    // New beats at 120 /min make sure a redraw would change the picture; without them the equality
    // below would prove nothing.
    AddBeats(10000, 20000, 1000, 500);
    fake.clock.SetTick(kT0 + 20000);
    other->OnRedrawTimer();
    EXPECT_EQ(other->Surface(), before);
    // ... but a paint still does.
    {
        std::unique_ptr<DeviceContext> dc = other->GetDC();
        other->Paint(*dc);
    }
    EXPECT_NE(other->Surface(), before);
    EXPECT_EQ(op.boxes.size(), 1u);
}

TEST_F(LiveGraph, LifeResizeKeepsAStoppedGraphStoppedAndAResetRecordingIsSafe) {
    AddBeats(0, 400000, 1000, 1000);
    BindRate(RateSettings(300));
    FrameAt(400000);
    // The recording restarts: the arrays empty while the graph runs.
    rr.clear(), times.clear();
    // With the origin cleared, the next AddBeats makes its first beat, at 500000 ms, the start of
    // the new recording.
    timing.firstBeatTick = 0;
    FrameAt(400100);
    AddBeats(500000, 501000, 500, 600);
    FrameAt(501000);
    graph->Stop();
    graph->resize(300, 120);
    EXPECT_FALSE(graph->IsTimerRunning());
    EXPECT_TRUE(graph->BackBuffer().isNull());
    // The plot follows the new size even while stopped: right edge 300, and 120 less the 14 px for
    // the time labels is 106 at the bottom.
    EXPECT_EQ(graph->PlotRect(), (Rect{28, 0, 300, 120 - 14}));
    const QImage stopped = graph->Surface().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(PixelAt(stopped, 100, 50), kPlot);  // the frame without data
    graph->Start();
    EXPECT_TRUE(graph->IsTimerRunning());
}

TEST_F(LiveGraph, LifeButtonReleaseGoesToTheMainWindowInGraphCoordinates) {
    BindRate(RateSettings(300));
    QTest::mouseRelease(graph, Qt::LeftButton, Qt::NoModifier, QPoint(33, 44));
    ASSERT_EQ(window.releases.size(), 1u);
    // The graph stands at (20, 200), so a point converted to window coordinates would have been
    // (53, 244).
    EXPECT_EQ(window.releases[0], (Point{33, 44}));
}

TEST_F(LiveGraph, HostileSettingsDrawTheFrameWithoutFault) {
    AddBeats(0, 30000, 700, 700);
    std::vector<int16_t> samples(5000);
    // Grows past the 16-bit range and wraps: sample 886 would be 32782 and becomes -32754, so the
    // signal jumps between both extremes.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(i * 37);
    struct Case { int kind, window, start, timeDivisions, valueDivisions, rate; float min, max; bool autoRange; };
    // One graph runs through the whole table, so each case also meets what the previous one left.
    // The huge division counts would make a loop over every division practically endless, and
    // -3e38 to 3e38 has a span that overflows a float.
    const Case cases[] = {
        {GRAPH_HEART_RATE, 0, 0, 5, 4, 250, 40, 140, false},  {GRAPH_HEART_RATE, 300, 300, 5, 4, 250, 40, 140, false},
        {GRAPH_HEART_RATE, 300, 400, 0, 0, 250, 40, 140, true}, {GRAPH_HEART_RATE, 10, 0, 1, 1, 250, 50, 50, false},
        {GRAPH_SIGNAL, 10, 0, 5, 4, 0, 0, 100, true},         {GRAPH_SIGNAL, 0, 0, 0, 0, -5, 100, 0, false},
        {GRAPH_SIGNAL, 10, 0, 2000000000, 2000000000, 1, -3e38f, 3e38f, false},
        {GRAPH_HEART_RATE, 2000000000, -5, 2000000000, 4, 250, 40, 140, false},
        {GRAPH_HEART_RATE, 1, 0, 2000000000, 4, 250, 40, 140, false},
        {GRAPH_CURRENT_VALUE, 10, 0, 5, 4, 250, 0, 0, false}, {7, 10, 0, 5, 4, 250, 0, 1, false},
    };
    for (const Case& c : cases) {
        GraphSettings s = RateSettings(c.window);
        s.Kind = c.kind;
        s.StartSeconds = c.start;
        s.TimeDivisions = c.timeDivisions;
        s.ValueDivisions = c.valueDivisions;
        s.ValueMin = c.min;
        s.ValueMax = c.max;
        s.AutoRange = c.autoRange;
        timing.sampleRate = c.rate;
        graph->ApplySettings(s);
        if (c.kind == GRAPH_SIGNAL) {
            // The two series differ greatly in length, 5000 samples against 43 intervals, so an
            // index valid in one can be far outside the other.
            graph->SetValueArrays(&samples, &rr);
        } else {
            graph->SetValueArrays(&rr, &rr);
            // The earlier times come without earlier values, an incomplete pair.
            graph->SetBeatTimeArrays(&times, nullptr, &times);
        }
        graph->SetTimingSources(&timing, &timing);
        graph->Start();
        // The last offset is about 46 days: kT0 plus it still fits 32 unsigned bits, but the
        // elapsed time no longer fits a signed 32-bit integer.
        for (uint32_t t : {0u, 5000u, 31000u, 4000000000u}) FrameAt(t);
        graph->Stop();
    }
    // An exception while drawing is caught by the graph and would not fail the test by itself; it
    // shows only as the switch turned off and a message box.
    EXPECT_TRUE(CWndGraphLive::GraphDrawingEnabled());
    EXPECT_TRUE(op.boxes.empty());
}

}  // namespace
