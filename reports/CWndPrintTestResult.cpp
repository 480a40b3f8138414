// CWndPrintTestResult.cpp - the breathing and orthostatic report pages.
#include "CWndPrintTestResult.h"

#include "ReportRows.h"

namespace {

// Prints the page for one of two tests, chosen by the source's protocol number: breathing or
// orthostatic. PrintPage stores the source and has the page header call back into the matching
// body method, which relies on that pointer being set. Both bodies follow the same course:
// DrawTables draws two tables and returns the lower edge of the chart row, the charts are fitted
// above that edge, and DrawSummary fills the space below it with one bar chart per result. A note
// field closes the page.
constexpr int kProtocolBreathing = 1;
constexpr int kProtocolOrthostatic = 2;

}  // namespace

void CWndPrintTestResult::PrintPage(DeviceContext& dc, const TestReportSource& source) {
    m_source = &source;
    BeginPage(dc);
    m_normsShown = false;
    // Any other protocol number gives an empty title, and the callback below then draws no body
    // under the header.
    const char* title = source.protocol == kProtocolBreathing     ? "Metronomic Breathing Test"
                        : source.protocol == kProtocolOrthostatic ? "Orthostatic Test"
                                                                  : "";
    DrawPageHeader(dc, title, source.header, [this](DeviceContext& d, const Rect& frame) {
        if (m_source->protocol == kProtocolBreathing) DrawBreathingBody(d, frame);
        else if (m_source->protocol == kProtocolOrthostatic) DrawOrthostaticBody(d, frame);
    });
    // The source is the caller's and is only borrowed for this call.
    m_source = nullptr;
}

int CWndPrintTestResult::DrawTables(DeviceContext& dc, const Rect& frame, const std::vector<std::string>& left,
                                    const std::vector<std::string>& right) {
    const int L = frame.left, T = frame.top, R = frame.right, B = frame.bottom;
    const int W = R - L, lh = m_lineHeight;
    m_currentLine = 7;
    m_currentLine = 8;
    SelectFont(dc, 2);
    // Style and font are set afresh for each table, so the second doesn't depend on what drawing
    // the first left behind.
    m_tableStyle = TableStyle{};
    DrawTable(dc, {L, T + 8 * lh - lh / 2, L + W / 2, T + 17 * lh - lh / 2}, left, 2);
    SelectFont(dc, 2);
    m_tableStyle = TableStyle{};
    DrawTable(dc, {L + W / 2, T + 8 * lh - lh / 2, R, T + 17 * lh - lh / 2}, right, 2);
    m_currentLine = 15;
    // Font 0 is left selected for the chart titles that the callers draw next.
    SelectFont(dc, 0);
    m_currentLine = 18;
    // The chart row starts 18 lines down and takes about half of what remains. With T = 0, B =
    // 4800 and lh = 100 the result is 1500 + 2999 / 2 = 2999, so the charts run from 1800 to 2999.
    return T + 15 * lh + (B - T - 18 * lh - 1) / 2;
}

void CWndPrintTestResult::DrawSummary(DeviceContext& dc, const Rect& frame, int g, const std::vector<Chart>& charts,
                                      bool shift) {
    const int L = frame.left, R = frame.right, B = frame.bottom;
    const int W = R - L, lh = m_lineHeight, N = 3 * m_cmHeight / 2;
    DrawTitle(dc, {L, g, R, g + 2 * lh - lh / 2}, "Summary");
    const int n = static_cast<int>(charts.size());
    BarChartOptions options;
    options.niceStepForSmallScale = true;
    options.shiftPlot = shift;
    for (int k = 0; k < n; ++k) {
        const Chart& c = charts[static_cast<size_t>(k)];
        // Multiplying before dividing makes neighbouring charts share an edge and the last one end
        // exactly at the frame: W = 1000 with six charts gives 0, 166, 333, 500, 666, 833 and
        // 1000. An empty list never reaches the division.
        DrawBarChart(dc, {L + k * W / n, g + 2 * lh - lh / 2, L + (k + 1) * W / n, B - N}, {c.value}, {}, {}, c.min,
                     c.max, c.title, {}, {c.colour}, false, options);
    }
}

void CWndPrintTestResult::DrawBreathingBody(DeviceContext& dc, const Rect& frame) {
    const TestReportSource& src = *m_source;
    const BreathingResults& r = src.breathing;
    const int L = frame.left, T = frame.top, R = frame.right, W = R - L, lh = m_lineHeight;
    // This must come first, because g places everything that follows.
    const int g = DrawTables(dc, frame, BreathingHeartRateRows(r), BreathingIntervalRows(r));
    DrawTitle(dc, {L, T + 17 * lh - lh / 2, R - W / 3, T + 18 * lh}, "R-R Interval Tachogram");
    DrawTitle(dc, {R - W / 3, T + 17 * lh - lh / 2, R, T + 18 * lh}, "Power Spectrum");
    // These are pointers into the source, not copies, so they hold only while the page is being
    // printed.
    TachogramData data{&src.rrIntervals, &src.beatTimes, &src.cycles};
    DrawTachogram(dc, {L, T + 18 * lh, R - W / 3, g}, data);
    DrawSpectrum(dc, {R - W / 3, T + 18 * lh, R, g}, src.spectrum);
    // The lowest and highest heart rate share one scale, so their bars can be compared by height.
    DrawSummary(dc, frame, g,
                {{"HR min", r[BRTH_MIN_HR], 40, 140, 0x292993},
                 {"HR max", r[BRTH_MAX_HR], 40, 140, 0x679B66},
                 {"SD of HR", r[BRTH_SD_HR], 5, 30, 0xC9A1B3},
                 {"Max Variance of HR", r[BRTH_MAX_HR_SWING], 5, 30, 0x9C9B63},
                 {"Mean Variance of HR", r[BRTH_MEAN_HR_SWING], 0, 30, 0x292993},
                 {"E / I Ratio", r[BRTH_EI_RATIO], 0, 5, 0x399CA0}},
                false);
    DrawNoteField(dc, frame, "Test note: ");
}

void CWndPrintTestResult::DrawOrthostaticBody(DeviceContext& dc, const Rect& frame) {
    const TestReportSource& src = *m_source;
    const StandingResults& r = src.standing;
    const int L = frame.left, T = frame.top, R = frame.right, lh = m_lineHeight;
    const int g = DrawTables(dc, frame, OrthostaticHeartRateRows(r), OrthostaticIntervalRows(r));
    DrawTitle(dc, {L, T + 17 * lh - lh / 2, R, T + 18 * lh}, "R-R Interval Tachogram");
    // There are no breathing cycles in this test, so the third pointer is null.
    TachogramData data{&src.rrIntervals, &src.beatTimes, nullptr};
    // With no spectrum on this page the tachogram takes the full width.
    DrawTachogram(dc, {L, T + 18 * lh, R, g}, data);
    // Five charts share the width here, and the last argument turns on the shifted plot that the
    // breathing page leaves off.
    DrawSummary(dc, frame, g,
                {{"HR min", r[STND_MIN_HR], 40, 140, 0x292993},
                 {"HR max", r[STND_MAX_HR], 40, 140, 0x679B66},
                 {"Time HR Max", r[STND_TIME_TO_MAX_HR], 0, 30, 0xC9A1B3},
                 {"Time HR - 75%", r[STND_RECOVERY_TIME], 0, 30, 0x9C9B63},
                 {"30 : 15 Ratio", r[STND_RATIO_30_15_HR], 0, 2, 0x399C9A}},
                true);
    DrawNoteField(dc, frame, "Trial note: ");
}
