// CWndPrintSummaty.cpp - the progress report page and its trend charts.
#include "CWndPrintSummaty.h"

#include "ProgressTrend.h"
#include "ReportNumbers.h"

#include "TextFormat.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Limits both the points plotted and the tests that may widen a scale. The test axis divides by a
// literal 50 in DrawTrendChart, so the two must change together.
constexpr int kMaxTests = 50;
constexpr int kProtocolBreathing = 1;
constexpr int kProtocolOrthostatic = 2;

/// One chart: the unit label then the series, the value range, whole-number labels.
struct ChartDef {
    // Entry 0 is the unit, so loops over the series start at 1. The other entries are both the
    // legend text and the key given to GetTrendValue; rewording one also changes which value is
    // looked up.
    std::vector<std::string> series;
    // The starting range, which the data can widen for a page; the definition itself stays
    // unchanged.
    float lowest, highest;
    bool whole;
};
}  // namespace

/// Its charts' labels indented by some characters.
struct CWndPrintSummaty::SectionDef {
    const char* title;
    // A minimum, counted in average characters of font 2; wider axis labels push the chart further
    // right.
    int indentChars;
    ChartDef upper, lower;
};

namespace {
using SectionDef = CWndPrintSummaty::SectionDef;

struct PageDef {
    const char* title;
    SectionDef sections[2];
};

// The resting page as specified; the breathing and orthostatic pages follow
// the trend screen's measures of those tests, on its ranges.
const PageDef kResting{"Resting HRV Test Progress Report",
                       {{"Time Domain Analysis", 5, {{"bpm", "HRT"}, 40, 140, true},
                         {{"ms", "SDNN", "RMS-SD"}, 0, 75, false}},
                        {"Frequency Domain Analysis", 6, {{"ln(ms^2/Hz)", "Total Power", "VLF", "LF", "HF"}, 0, 10, false},
                         {{"ln(n.u)", "LF/HF Ratio"}, 0, 3.5f, false}}}};
// Four series is the most that DrawMarker can tell apart: a fifth would get the square of the
// first.
const PageDef kBreathing{"Metronomic Breathing Test Progress Report",
                         {{"Heart Rate", 5, {{"bpm", "HR Min", "HR Max"}, 40, 140, true},
                           {{"bpm", "SD of HR", "Max Variance of HR", "HR max / HR min"}, 0, 30, false}},
                          {"R-R Intervals", 6, {{"ms", "RR Min", "RR Max", "SD of RR", "Max Variance of RR"}, 0, 1500, true},
                           {{"a.u.", "E/I Ratio"}, 0, 5, false}}}};
const PageDef kOrthostatic{"Orthostatic Test Progress Report",
                           {{"Heart Rate", 5, {{"bpm", "HR Min", "HR Max"}, 40, 140, true},
                             {{"s", "Time HR Max", "Time HR - 75%"}, 0, 30, true}},
                            {"R-R Intervals", 6, {{"ms", "RR Min", "RR Max"}, 428, 1500, true},
                             {{"a.u.", "30 : 15 Ratio"}, 0, 5, false}}}};

// Any kind other than breathing or orthostatic falls back to the resting page. The result refers
// to a constant that lives as long as the program.
const PageDef& PageOf(int testKind) {
    return testKind == kProtocolBreathing ? kBreathing : testKind == kProtocolOrthostatic ? kOrthostatic : kResting;
}

void Line(DeviceContext& dc, int x0, int y0, int x1, int y1) {
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
}

}  // namespace

// The fonts come first because their line height sets the whole layout. The point count restarts
// here and not in DrawPage, so calling DrawPage directly adds to the previous count.
void CWndPrintSummaty::PrintPage(DeviceContext& dc, const ProgressReportSource& source) {
    m_source = &source;
    m_lineHeight = CreatePrinterFonts(dc);
    m_points = 0;
    DrawPage(dc);
    m_source = nullptr;
}

void CWndPrintSummaty::DrawPage(DeviceContext& dc) {
    const int H = dc.GetDeviceCaps(DeviceCap::HorzRes), V = dc.GetDeviceCaps(DeviceCap::VertRes);
    const int HS = dc.GetDeviceCaps(DeviceCap::HorzSize), VS = dc.GetDeviceCaps(DeviceCap::VertSize);
    // Whole pixels per millimetre, rounded down: 4960 pixels over 210 mm give 23, so a centimetre
    // counts as 230. A device reporting size 0 gives 0 instead of a division by zero.
    const int mmH = HS > 0 ? H / HS : 0, mmV = VS > 0 ? V / VS : 0;
    m_cmWidth = 10 * mmH;
    m_cmHeight = 10 * mmV;
    const Rect page{m_cmWidth + mmH, m_cmHeight + mmV, H - m_cmWidth - mmH, V - 2 * m_cmHeight - mmV};
    const int L = m_lineHeight;

    SelectFont(dc, 0);
    dc.SetBkMode(BkMode::Transparent);
    // The outer border, 1 mm outside the page rectangle. It is drawn before the inner one because
    // Rectangle also fills its inside with the current brush.
    dc.Rectangle(page.left - mmH, page.top - mmV, page.right + mmH, page.bottom + mmV);
    {
        const Brush old = dc.CurrentBrush();
        dc.SelectBrush(m_fillWhenPrinting ? Brush::Solid(m_fillColor) : Brush::Hollow());
        // Must come before any text, since a solid fill would cover what is already on the page.
        dc.Rectangle(page);
        dc.SelectBrush(old);
    }

    m_currentLine = 2;
    // Static, so the reference below stays valid when DrawPage runs without a source; the page
    // then has no tests and an empty date span.
    static const ProgressReportSource kEmpty;
    const ProgressReportSource& src = m_source ? *m_source : kEmpty;
    const PageDef& def = PageOf(src.testKind);
    DrawTextBox(dc, page.left, page.top, page.right, page.top + L * 3 / 2, 0, def.title, kFormatTitle, 4, true);

    const int W = page.Width();
    auto pair = [&](int x, int y, const std::string& label, const std::string& value) {
        SelectFont(dc, 0);
        dc.TextOut(x, y, label);
        // The label has to be measured while its own font is still selected; the value starts
        // where the label ends.
        const int vx = x + dc.GetTextExtent(label).cx;
        SelectFont(dc, 1);
        dc.TextOut(vx, y, value);
        return vx + dc.GetTextExtent(value).cx;
    };
    const int y2 = page.top + 2 * L;
    pair(page.left + 5 * mmH, y2, "Name: ", src.clientName);
    pair(page.left + 5 * mmH + W / 3, y2, "Sex: ", src.client.Sex != 0 ? "Female" : "Male");
    pair(page.left + 5 * mmH + 2 * W / 3, y2, "Birthday: ", LocaleDateOnly(src.client.Birthday));
    m_currentLine = 3;
    std::string dates;
    // Takes the first and last list entries, so the tests must be in date order. The span covers
    // the whole list, including tests beyond the 50 plotted, and a single test shows its date
    // twice.
    if (!src.tests.empty())
        dates = src.tests.front().date.Format("%m-%d-%Y") + " - " + src.tests.back().date.Format("%m-%d-%Y");
    pair(page.left + 5 * mmH, page.top + 3 * L, "Dates: ", dates);

    m_currentLine = 4;
    const int timeBox = page.top + 4 * L;
    // The height is the difference of two offsets so that the box ends exactly at timeTop. For L =
    // 101 they are 555 and 404, giving 151.
    DrawTextBox(dc, page.left, timeBox, page.right, timeBox + L * 11 / 2 - 4 * L, 0, def.sections[0].title,
                kFormatTitle, 1, true);
    const int timeTop = page.top + L * 11 / 2;
    // With L = 100 and a page height of 6600, the first section runs from 550 to 3550, its
    // successor's title to 3750, and the second section from there to 6600.
    const int timeBottom = timeTop + (page.Height() - 6 * L) / 2;
    DrawSection(dc, {page.left, timeTop, page.right, timeBottom}, def.sections[0]);
    DrawTextBox(dc, page.left, timeBottom, page.right, timeBottom + 2 * L, 0, def.sections[1].title, kFormatTitle, 1,
                true);
    DrawSection(dc, {page.left, timeBottom + 2 * L, page.right, page.bottom}, def.sections[1]);
    RestoreFont(dc);
}

// Both scales are settled before anything is drawn, because the widest axis label of either chart
// decides the left edge they share. That keeps the same test at the same x in the upper and the
// lower chart.
void CWndPrintSummaty::DrawSection(DeviceContext& dc, const Rect& area, const SectionDef& def) {
    // A value beyond a chart's range widens it, so that no test sits on an edge.
    struct Scale {
        float lowest, highest;
    };
    // Mixing a member with a temporary in the conditional makes a copy of the list, and the
    // reference keeps that copy alive to the end of the method.
    const std::vector<TestSummary>& tests = m_source ? m_source->tests : std::vector<TestSummary>{};
    auto scaleOf = [&](const ChartDef& c) {
        Scale r{c.lowest, c.highest};
        std::vector<float> values;
        for (size_t j = 0; j < tests.size() && j < static_cast<size_t>(kMaxTests); ++j)
            for (size_t k = 1; k < c.series.size(); ++k) values.push_back(GetTrendValue(tests[j], c.series[k]));
        WidenBarScale(values, &r.lowest, &r.highest);
        return r;
    };
    const Scale upper = scaleOf(def.upper), lower = scaleOf(def.lower);

    // The unit titles stand left of the axis labels, never over them.
    int room = 0;
    for (const ChartDef* c : {&def.upper, &def.lower}) {
        SelectFont(dc, 3);
        // In the upright font the text's line height, cy, is what it takes up horizontally.
        const int unit = dc.GetTextExtent(c->series.empty() ? std::string() : c->series[0]).cy;
        SelectFont(dc, 2);
        const Scale sc = c == &def.upper ? upper : lower;
        for (int k = 0; k <= 5; ++k) {
            const double v = TrendLabelValue(sc.lowest, sc.highest, k);
            // Must match the label formatting in DrawTrendChart, or the room measured here is not
            // that of the text printed there.
            const std::string text = c->whole ? FormatText("%d", static_cast<int>(v)) : FormatText("%3.1f", v);
            // Unit, 1 mm, label, 1 mm. A unit 40 high, a label 60 wide and 23 pixels per mm need
            // 146.
            room = std::max(room, unit + m_cmWidth / 10 + dc.GetTextExtent(text).cx + m_cmWidth / 10);
        }
    }
    // Read while font 2, the axis label font, is still selected by the loop above.
    const TextMetrics tm = dc.GetTextMetrics();
    const int h = tm.height, w = tm.aveCharWidth;
    const int mid = (area.top + area.bottom) / 2;
    const int left = std::max(area.left + def.indentChars * w, area.left + room);
    const int right = area.right - m_cmWidth / 4;
    // One and a half text heights stay free above each chart for the legend and below it for the
    // test numbers.
    DrawTrendChart(dc, {left, area.top + h * 3 / 2, right, mid - h * 3 / 2}, tm, upper.lowest, upper.highest, area.left,
                   def.upper.series, def.upper.whole);
    DrawTrendChart(dc, {left, mid + h * 3 / 2, right, area.bottom - h * 3 / 2}, tm, lower.lowest, lower.highest,
                   area.left, def.lower.series, def.lower.whole);
}

// Uses the resting definition whatever the source's test kind is. Without a source the axes and
// legends appear but no points.
void CWndPrintSummaty::DrawTimeDomainTrends(DeviceContext& dc, const Rect& area) {
    DrawSection(dc, area, kResting.sections[0]);
}

void CWndPrintSummaty::DrawFrequencyDomainTrends(DeviceContext& dc, const Rect& area) {
    DrawSection(dc, area, kResting.sections[1]);
}

void CWndPrintSummaty::DrawTrendChart(DeviceContext& dc, const Rect& chart, const TextMetrics& tm, float lowest,
                                      float highest, int labelLeft, const std::vector<std::string>& series,
                                      bool wholeNumbers) {
    const int mmH = m_cmWidth / 10, mmV = m_cmHeight / 10, h = tm.height;
    DrawFrame(dc, chart);
    const Pen oldPen = dc.SelectPen(Pen{PenStyle::Solid, 1, 0});

    for (int k = 0; k <= kMaxTests; k += 5) {
        // The axis spans 0 to 50 tests however few there are. Positions are rounded, so 25 on a
        // width of 1003 is 502 from the left, and min keeps the last tick on the frame.
        const int x = std::min(chart.right, static_cast<int>(std::floor(chart.left + k * chart.Width() / 50.0 + 0.5)));
        Line(dc, x, chart.bottom, x, chart.bottom + mmV);
        // Ticks are a tenth of the width apart and each number box is two twentieths wide, so
        // neighbouring boxes meet without overlapping.
        const int half = chart.Width() / 20;
        dc.DrawText(FormatText("%d", k), Rect{x - half, chart.bottom + mmV, x + half, chart.bottom + mmV + h},
                    kFormatTitle);
    }
    // An empty or NaN range has no value steps, so the value axis is left without ticks and
    // labels.
    if (lowest < highest) {
        for (int k = 0; k <= 5; ++k) {
            const double v = TrendLabelValue(lowest, highest, k);
            const int y = TrendY(v, lowest, highest, chart.top, chart.bottom).value_or(chart.bottom);
            Line(dc, chart.left - mmH, y, chart.left, y);
            m_workText = wholeNumbers ? FormatText("%d", static_cast<int>(v)) : FormatText("%3.1f", v);
            dc.DrawText(m_workText, Rect{labelLeft, y - h, chart.left - mmH, y + h}, kFormatRight);
        }
    }

    SelectFont(dc, 1);
    // Black fill for the markers, both in the legend and at the points.
    const Brush oldBrush = dc.SelectBrush(Brush::Solid(0));
    int x = chart.left + 5 * mmH;
    for (size_t s = 1; s < series.size(); ++s) {
        const std::string text = " - " + series[s];
        const Size size = dc.GetTextExtent(text);
        dc.TextOut(x, chart.top - size.cy, text);
        // The marker's left edge 1 mm left of the text, over its leading blank.
        DrawMarker(dc, static_cast<int>(s), x - mmH, chart.top - size.cy * 3 / 4);
        // The next marker starts 1 mm left of its text, so advancing by 2 mm leaves a 1 mm gap
        // after this entry.
        x += size.cx + 2 * mmH;
    }
    if (!series.empty()) {
        SelectFont(dc, 3);
        const Size unit = dc.GetTextExtent(series[0]);
        dc.TextOut(labelLeft, chart.top + chart.Height() / 2 + unit.cx / 2, series[0]);
    }

    SelectFont(dc, 2);
    const std::vector<TestSummary>& tests = m_source ? m_source->tests : std::vector<TestSummary>{};
    const int count = std::min<int>(kMaxTests, static_cast<int>(tests.size()));
    for (size_t s = 1; s < series.size(); ++s) {
        // Holds the last point only while the series is unbroken. For 60, NaN, 62, 63 three
        // markers are drawn but just one line, from 62 to 63.
        std::optional<Point> previous;
        for (int j = 0; j < count; ++j) {
            const float v = GetTrendValue(tests[static_cast<size_t>(j)], series[s]);
            const std::optional<int> y = TrendY(v, lowest, highest, chart.top, chart.bottom);
            if (!y) {
                previous.reset();
                continue;
            }
            const Point p{TrendX(j, chart.left, chart.right), *y};
            // Moved back by 1 mm both ways so that the 2 mm marker is centred on the point the
            // lines join.
            DrawMarker(dc, static_cast<int>(s), p.x - mmH, p.y - mmV);
            ++m_points;
            if (previous) Line(dc, previous->x, previous->y, p.x, p.y);
            previous = p;
        }
    }
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

// Sizes are fractions of a centimetre, taken separately across and down, so the shape keeps its
// proportions on printers whose two resolutions differ. Outline and fill come from the pen and
// brush the caller has selected.
void CWndPrintSummaty::DrawMarker(DeviceContext& dc, int shape, int x, int y) {
    const int a = m_cmWidth, d = m_cmHeight;
    switch (shape) {
    case 2: dc.Ellipse(Rect{x, y, x + a / 5, y + d / 5}); break;
    case 3: dc.Polygon({{x + a / 10, y}, {x + a / 5, y + d / 5}, {x, y + d / 5}, {x + a / 10, y}}); break;
    case 4: dc.Polygon({{x + a / 10, y}, {x + a / 5, y + d / 10}, {x + a / 10, y + d / 5}, {x, y + d / 10}, {x + a / 10, y}}); break;
    default: dc.Rectangle(x, y, x + a / 5, y + d / 5); break;
    }
}
