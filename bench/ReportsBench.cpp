// ReportsBench.cpp - one report page drawn to a PDF file (Letter, 600 dpi),
// file written included; the counter pdf_bytes gives the file's size.
//   BM_RestingPage       300-s resting test, its spectrum, norms shown
//   BM_BreathingPage     60-s breathing part with 6 cycles and its spectrum
//   BM_OrthostaticPage   120-s standing part
//   BM_ProgressPage      50 tests of a client
// Runs offscreen; the PDFs go to a temporary folder, removed at exit.
#include "CHrvAnalysis.h"
#include "CWndPrintResult.h"
#include "CWndPrintSummaty.h"
#include "CWndPrintTestResult.h"
#include "ReportPrinting.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Draws four kinds of report page from synthetic data and times each drawing together with
// creating and closing its PDF. Each benchmark fills its source structure once, before timing
// starts, and hands PrintPages a lambda that draws it. PrintPages brings up the Qt application,
// then makes, draws and releases one device per iteration. The benchmarks share one application
// object and one file path, so they have to run one after another, and the size reported is that
// of the file left by the last iteration.
QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "reports_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return app;
}

std::string TempPdf() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("reports-bench-" + std::to_string(::getpid()));
        fs::create_directories(d);
        // atexit takes a plain function, so the handler cannot capture d and builds the path again
        // from the process id. It must not use the static dir either: that is destroyed before
        // this handler runs.
        std::atexit([] { fs::remove_all(fs::temp_directory_path() / ("reports-bench-" + std::to_string(::getpid()))); });
        return d;
    }();
    return (dir / "page.pdf").string();
}

// Steps through time beat by beat: each interval is computed at the sum of the earlier ones,
// starting with 800 ms at t = 0 and staying within 730 to 870. The last beat may pass the
// requested length by less than one interval.
std::vector<int16_t> Intervals(double seconds) {
    std::vector<int16_t> rr;
    for (double t = 0; t < seconds;) {
        const double v = 800 + 40 * std::sin(2 * M_PI * 0.1 * t) + 30 * std::sin(2 * M_PI * 0.25 * t);
        rr.push_back(static_cast<int16_t>(std::lround(v)));
        // Adds the rounded value, so t stays in step with the sum of the stored intervals.
        t += rr.back() * 0.001;
    }
    return rr;
}

// Running sum from 1000 ms: intervals 800 and 804 give 1800 and 2604. The starting point itself is
// not stored, which keeps one time per interval.
std::vector<uint32_t> Times(const std::vector<int16_t>& rr) {
    std::vector<uint32_t> t;
    uint32_t ms = 1000;
    for (int16_t v : rr) t.push_back(ms += static_cast<uint32_t>(v));
    return t;
}

ReportHeader Header(int16_t seconds) {
    ReportHeader h;
    h.clientName = "Anna Berg";
    h.client.Birthday = OleDateTime(1961, 3, 5, 0, 0, 0);
    TestRecord row;
    row.Time = seconds;
    row.DateCreate = OleDateTime(2026, 11, 3, 9, 41, 0);
    h.test = row;
    return h;
}

// If the analysis fails, both outputs keep what the caller passed in. BandPowers has to see the
// bands before GetResults takes the results from them.
void Analyse(const std::vector<int16_t>& rr, int seconds, HrvResults& results, std::vector<SpectrumPoint>& spectrum) {
    CHrvAnalysis analysis(2, seconds, true);
    if (!analysis.Analyse(std::vector<float>(rr.begin(), rr.end()))) return;
    std::vector<FrequencyBand> bands;
    AddHrvFrequencyBands(bands);
    analysis.BandPowers(bands);
    results = analysis.GetResults(bands);
    analysis.GetSpectrum(spectrum);
}

template <typename Draw>
void PrintPages(benchmark::State& state, Draw draw) {
    App();
    const std::string path = TempPdf();
    for (auto _ : state) {
        auto device = MakePdfPage(QString::fromStdString(path), "test");
        const Status status = PrintOnePage(*device, draw);
        // Releasing the device inside the loop counts its cleanup in the timing and comes before
        // the file size is read.
        device.reset();
        if (!status.ok()) state.SkipWithError("page failed");
    }
    state.counters["pdf_bytes"] = static_cast<double>(fs::file_size(path));
}

void BM_RestingPage(benchmark::State& state) {
    RestingReportSource src;
    src.header = Header(300);
    src.rrIntervals = Intervals(300);
    Analyse(src.rrIntervals, 300, src.results, src.spectrum);
    NormRanges norms;
    for (int e = 0; e < NORM_ENTRY_COUNT; ++e) { norms.low[e] = 1; norms.high[e] = 8; }
    src.norms = norms;
    CWndPrintResult report;
    PrintPages(state, [&](DeviceContext& dc) { report.PrintPage(dc, src); });
}
BENCHMARK(BM_RestingPage)->Unit(benchmark::kMillisecond);

void BM_BreathingPage(benchmark::State& state) {
    TestReportSource src;
    src.header = Header(60);
    src.protocol = 1;
    src.rrIntervals = Intervals(60);
    src.beatTimes = Times(src.rrIntervals);
    // Analyse fills both outputs, but this page takes only the spectrum.
    HrvResults unused;
    Analyse(src.rrIntervals, 60, unused, src.spectrum);
    for (int i = 0; i < BreathingResults::kCount; ++i) src.breathing[i] = 10.0f + i;
    // Cycles start 12 apart: the first has 0 and 6, the last 60 and 66.
    for (int c = 0; c < 6; ++c) src.cycles.push_back({80, 70, 12 * c, 12 * c + 6});
    CWndPrintTestResult report;
    PrintPages(state, [&](DeviceContext& dc) { report.PrintPage(dc, src); });
}
BENCHMARK(BM_BreathingPage)->Unit(benchmark::kMillisecond);

void BM_OrthostaticPage(benchmark::State& state) {
    TestReportSource src;
    src.header = Header(120);
    src.protocol = 2;
    src.rrIntervals = Intervals(120);
    src.beatTimes = Times(src.rrIntervals);
    for (int i = 0; i < StandingResults::kCount; ++i) src.standing[i] = 1.0f + i;
    CWndPrintTestResult report;
    PrintPages(state, [&](DeviceContext& dc) { report.PrintPage(dc, src); });
}
BENCHMARK(BM_OrthostaticPage)->Unit(benchmark::kMillisecond);

void BM_ProgressPage(benchmark::State& state) {
    ProgressReportSource src;
    src.clientName = "Anna Berg";
    for (int k = 0; k < 50; ++k) {
        TestSummary t;
        std::vector<SpectrumPoint> spectrum;
        Analyse(Intervals(120), 120, t.hrv, spectrum);
        // Every test analyses the same intervals, so without this shift of 0 to 6 all 50 would
        // have equal heart rates.
        t.hrv.meanHeartRate += static_cast<float>(k % 7);
        // OLE dates count in days, so adding k puts the tests on 50 successive days.
        t.date = OleDateTime(OleDateTime(2026, 1, 1, 0, 0, 0).m_dt + k);
        src.tests.push_back(t);
    }
    CWndPrintSummaty report;
    PrintPages(state, [&](DeviceContext& dc) { report.PrintPage(dc, src); });
}
BENCHMARK(BM_ProgressPage)->Unit(benchmark::kMillisecond);

}  // namespace
