// GraphBench.cpp - drawing cost of the graphs at the size of a recording.
//   BM_LiveFrameBothGraphs   one frame of the signal graph (10 s of a 300-s,
//                            250 Hz recording) and of the heart-rate graph
//                            (400 beats over 300 s), each composed and shown
//   BM_RestingViewOffline    the eight graphs of the resting result view
//                            (trend, spectrum, six bar and balance kinds)
//                            drawn offline into the main window's image
#include "CSkinBitmapSet.h"
#include "CWndGraphLive.h"
#include "CWndGraphOffline.h"
#include "Clock.h"
#include "DeviceContext.h"
#include "GraphGlyphs.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Measures graph drawing without a display, on made-up recordings. The main function creates the
// Qt application and loads the skin before a benchmark runs, since the graphs draw with both in
// place. The live benchmark redraws two widgets against this hand-set clock, whose ticks move only
// by assignment or Sleep, so the frames show the same moment. The offline benchmark paints eight
// graphs into one image through a device context.
class BenchClock : public Clock {
public:
    uint32_t TickCount() override { return tick; }
    double OleNow() override { return 46000.5; }
    void Sleep(uint32_t ms) override { tick += ms; }
    uint32_t tick = 1000;
};

// Gives the look that the graphs share; callers add the value range, the window length and, for
// live graphs, the timer.
GraphSettings Common(int kind) {
    GraphSettings s;
    s.Kind = kind;
    s.ShowTimeLabels = true;
    s.ShowValueLabels = true;
    s.TimeDivisions = 5;
    s.ValueDivisions = 4;
    s.BackColor = RgbColor(192, 192, 192);
    s.PlotColor = RgbColor(255, 255, 240);
    s.FillColor = RgbColor(200, 230, 255);
    s.FrameColor = RgbColor(0, 0, 128);
    s.TraceColor = RgbColor(200, 0, 0);
    s.AccentColor = RgbColor(255, 200, 0);
    s.BarColor1 = RgbColor(0, 160, 0);
    s.InkColor = 0;
    s.MarkColor = RgbColor(90, 90, 90);
    return s;
}

void BM_LiveFrameBothGraphs(benchmark::State& state) {
    BenchClock clock;
    SetClock(&clock);
    const uint32_t start = 1000;
    std::vector<int16_t> signal(300 * 250);
    // 0.03 rad per sample makes a period of about 209 samples, or 0.84 s at 250 Hz.
    for (size_t i = 0; i < signal.size(); ++i) signal[i] = static_cast<int16_t>(800 * std::sin(i * 0.03));
    std::vector<int16_t> rr;
    std::vector<uint32_t> times;
    // The comma keeps both arrays the same length. The last beat lies at 399 * 750 = 299,250 ms,
    // inside the 300 s; the intervals themselves cycle through 700 to 799.
    for (uint32_t t = 0; rr.size() < 400; t += 750) rr.push_back(static_cast<int16_t>(700 + (t / 750) % 100)), times.push_back(start + t);
    FixedTiming timing;
    timing.sampleRate = 250;
    timing.startTick = start;
    timing.firstBeatTick = start;
    // Sets the clock to the end of the recording: 75,000 samples at 250 Hz are 300 s after the
    // start.
    clock.tick = start + 300000;

    QWidget window;
    window.resize(666, 590);
    // Declared after the window and the data arrays, so the graphs are destroyed first. A Qt
    // parent that went first would delete its children, which must not happen to objects on the
    // stack.
    CWndGraphLive signalGraph(&window), rateGraph(&window);
    signalGraph.setGeometry(20, 100, 620, 140);
    rateGraph.setGeometry(20, 260, 620, 140);
    GraphSettings s = Common(GRAPH_SIGNAL);
    s.WindowSeconds = 10, s.AutoRange = true, s.TimerId = IDT_GRAPH_SIGNAL, s.RedrawMs = 55;
    signalGraph.ApplySettings(s);
    signalGraph.SetValueArrays(&signal, nullptr);
    signalGraph.SetTimingSources(&timing, nullptr);
    signalGraph.Start();
    GraphSettings r = Common(GRAPH_HEART_RATE);
    // As rates, the intervals span 60000 / 799 = 75 to 60000 / 700 = 86 per minute, well inside
    // this fixed range.
    r.WindowSeconds = 300, r.ValueMin = 40, r.ValueMax = 140, r.TimerId = IDT_GRAPH_RATE, r.RedrawMs = 500;
    rateGraph.ApplySettings(r);
    rateGraph.SetValueArrays(&rr, nullptr);
    rateGraph.SetBeatTimeArrays(&times, nullptr, nullptr);
    rateGraph.SetTimingSources(&timing, nullptr);
    rateGraph.Start();
    // One iteration is one frame of each graph, although their redraw settings differ (55 and 500
    // ms), so the result is the sum of two frames and not a share of running time.
    for (auto _ : state) {
        signalGraph.Redraw();
        rateGraph.Redraw();
    }
    signalGraph.Stop();
    rateGraph.Stop();
    // The clock is a local object, so it must be uninstalled before the function returns.
    SetClock(nullptr);
}
BENCHMARK(BM_LiveFrameBothGraphs)->Unit(benchmark::kMicrosecond);

void BM_RestingViewOffline(benchmark::State& state) {
    std::vector<int16_t> rr;
    std::vector<uint32_t> times;
    uint32_t t = 0;
    // Each time is stored before its own interval is added, so it is the sum of the earlier ones:
    // 0, 750, 1514.
    for (int i = 0; i < 400; ++i) rr.push_back(static_cast<int16_t>(750 + 50 * std::sin(i * 0.3))), times.push_back(t), t += rr.back();
    std::vector<SpectrumPoint> spectrum;
    for (int k = 0; k < 512; ++k) spectrum.push_back({static_cast<float>(1000 * std::exp(-k / 40.0)), k * 2.0f / 512});
    HrvResults results;
    results.meanHeartRate = 78, results.sdnn = 45, results.rmssd = 30, results.totalPower = 2500;
    // The derived values agree with the powers: 800 / (800 + 600) is 57 % and 800 / 600 is 1.33.
    results.vlfPower = 900, results.lfPower = 800, results.hfPower = 600, results.lfNormalised = 57;
    results.lfHfRatio = 1.33f;

    struct Graph { int kind; Rect plot; float min, max; int window; };
    // Eight rows, matching the literal 8 used below; the rectangles fit inside the 666 x 590
    // image.
    const Graph layout[] = {
        {GRAPH_HEART_RATE, {40, 60, 620, 180}, 40, 140, 300}, {GRAPH_SPECTRUM, {40, 210, 620, 330}, 0, 0, 5},
        {GRAPH_HR_BAR, {40, 370, 110, 500}, 0, 150, 0},       {GRAPH_LF_HF_BAR, {140, 370, 210, 500}, -3, 3, 0},
        {GRAPH_TIME_BARS, {240, 370, 330, 500}, 0, 150, 0},   {GRAPH_POWER_BARS, {360, 370, 480, 500}, 0, 10, 0},
        {GRAPH_NU_BAR, {510, 370, 560, 500}, 0, 100, 0},      {GRAPH_BALANCE, {40, 510, 140, 580}, 0, 10, 10},
    };
    std::vector<CWndGraphOffline> graphs(8);
    for (size_t i = 0; i < 8; ++i) {
        GraphSettings s = Common(layout[i].kind);
        s.ValueMin = layout[i].min, s.ValueMax = layout[i].max, s.WindowSeconds = layout[i].window;
        // The spectrum's range of 0 to 0 in the table is only a filler, as it scales itself.
        s.AutoRange = layout[i].kind == GRAPH_SPECTRUM;
        graphs[i].Init(layout[i].plot.left, layout[i].plot.top, layout[i].plot.right, layout[i].plot.bottom, nullptr);
        graphs[i].SetSettings(s);
        if (layout[i].kind == GRAPH_HEART_RATE) graphs[i].SetRateSource(&rr, &times);
        else if (layout[i].kind == GRAPH_SPECTRUM) graphs[i].SetSeriesSource(&spectrum);
        else graphs[i].SetResultsSource(&results);
    }
    QImage surface(666, 590, QImage::Format_RGB32);
    // A new QImage has undefined pixels. It is filled once, outside the loop, so later passes
    // paint over the previous drawing.
    surface.fill(Qt::white);
    for (auto _ : state) {
        DeviceContext dc(&surface);
        for (CWndGraphOffline& g : graphs) g.Draw(dc);
    }
}
BENCHMARK(BM_RestingViewOffline)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Must come before the application object, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CSkinBitmapSet skin;
    {
        QImage scratch(1, 1, QImage::Format_RGB32);
        DeviceContext dc(&scratch);
        skin.LoadAll(&dc);
    }
    SetGraphSkin(&skin);
    // Runs after QApplication has taken its own options out of argc and argv.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Drops the pointer before the local skin is destroyed.
    SetGraphSkin(nullptr);
    return 0;
}
