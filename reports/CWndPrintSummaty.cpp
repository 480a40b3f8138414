// CWndPrintSummaty.cpp - the progress report page and its trend charts.
#include "CWndPrintSummaty.h"

#include "ProgressTrend.h"
#include "ReportNumbers.h"

#include "TextFormat.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Prints the progress report: a framed page with the client's details and four trend charts, two
// for the time domain and two for the frequency domain. PrintPage creates the fonts, resets the
// point count and holds the source in m_source while DrawPage lays out the page from the line
// height and the device's millimetre scale. Each domain goes through DrawSection, which stacks two
// charts, and DrawTrendChart draws axes, legend and curves for one of them. A series' position in
// its list picks its marker, and its name picks the value to plot, so these lists are more than
// captions.
constexpr int kMaxTests = 50;

void Line(DeviceContext& dc, int x0, int y0, int x1, int y1) {
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
}

}  // namespace

void CWndPrintSummaty::PrintPage(DeviceContext& dc, const ProgressReportSource& source) {
    m_source = &source;
    // The line height has to be known before DrawPage, which derives the page's rows from it.
    m_lineHeight = CreatePrinterFonts(dc);
    m_points = 0;
    DrawPage(dc);
    m_source = nullptr;
}

void CWndPrintSummaty::DrawPage(DeviceContext& dc) {
    const int H = dc.GetDeviceCaps(DeviceCap::HorzRes), V = dc.GetDeviceCaps(DeviceCap::VertRes);
    const int HS = dc.GetDeviceCaps(DeviceCap::HorzSize), VS = dc.GetDeviceCaps(DeviceCap::VertSize);
    // Whole pixels per millimetre, or 0 if the device reports no physical size, which avoids a
    // division by zero. 4800 pixels over 203 mm give 23, and so 230 per centimetre.
    const int mmH = HS > 0 ? H / HS : 0, mmV = VS > 0 ? V / VS : 0;
    m_cmWidth = 10 * mmH;
    m_cmHeight = 10 * mmV;
    const Rect page{m_cmWidth + mmH, m_cmHeight + mmV, H - m_cmWidth - mmH, V - 2 * m_cmHeight - mmV};
    const int L = m_lineHeight;

    SelectFont(dc, 0);
    dc.SetBkMode(BkMode::Transparent);
    // This rectangle lies one millimetre outside the page rectangle on each side, so the two
    // together form a double frame.
    dc.Rectangle(page.left - mmH, page.top - mmV, page.right + mmH, page.bottom + mmV);
    {
        const Brush old = dc.CurrentBrush();
        dc.SelectBrush(m_fillWhenPrinting ? Brush::Solid(m_fillColor) : Brush::Hollow());
        dc.Rectangle(page);
        dc.SelectBrush(old);
    }

    m_currentLine = 2;
    DrawTextBox(dc, page.left, page.top, page.right, page.top + L * 3 / 2, 0, "Resting HRV Test Progress Report",
                kFormatTitle, 4, true);

    // A static object is used so that the reference stays valid; without a source the page is
    // drawn with its labels and charts but no tests.
    static const ProgressReportSource kEmpty;
    const ProgressReportSource& src = m_source ? *m_source : kEmpty;
    const int W = page.Width();
    auto pair = [&](int x, int y, const std::string& label, const std::string& value) {
        SelectFont(dc, 0);
        dc.TextOut(x, y, label);
        // The label is measured before the font changes, because the extent depends on the font
        // selected at that moment.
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
    // The span is taken from the first and last entries and not searched for, so the tests must be
    // in date order. A single test shows its date twice.
    if (!src.tests.empty())
        dates = src.tests.front().date.Format("%m-%d-%Y") + " - " + src.tests.back().date.Format("%m-%d-%Y");
    pair(page.left + 5 * mmH, page.top + 3 * L, "Dates: ", dates);

    m_currentLine = 4;
    const int timeBox = page.top + 4 * L;
    DrawTextBox(dc, page.left, timeBox, page.right, timeBox + L * 11 / 2 - 4 * L, 0, "Time Domain Analysis",
                kFormatTitle, 1, true);
    const int timeTop = page.top + L * 11 / 2;
    // With L = 100 and a page height of 6000, counted from the page's top, the time charts run
    // from 550 to 3250, the second heading to 3450 and the frequency charts to 6000.
    const int timeBottom = timeTop + (page.Height() - 6 * L) / 2;
    DrawTimeDomainTrends(dc, {page.left, timeTop, page.right, timeBottom});
    DrawTextBox(dc, page.left, timeBottom, page.right, timeBottom + 2 * L, 0, "Frequency Domain Analysis",
                kFormatTitle, 1, true);
    DrawFrequencyDomainTrends(dc, {page.left, timeBottom + 2 * L, page.right, page.bottom});
    RestoreFont(dc);
}

void CWndPrintSummaty::DrawSection(DeviceContext& dc, const Rect& area, int indentChars,
                                   const std::vector<std::string>& upper, float upperLow, float upperHigh,
                                   bool upperWhole, const std::vector<std::string>& lower, float lowerLow,
                                   float lowerHigh) {
    // The font must be selected before its metrics are read, since they set the indent and all
    // vertical gaps.
    SelectFont(dc, 2);
    const TextMetrics tm = dc.GetTextMetrics();
    const int h = tm.height, w = tm.aveCharWidth;
    // Each chart keeps one and a half text heights free above for the legend and below for the
    // tick numbers. In an area from 0 to 2700 with h = 60 the charts span 90 to 1260 and 1440 to
    // 2610.
    const int mid = (area.top + area.bottom) / 2;
    const int left = area.left + indentChars * w;
    const int right = area.right - m_cmWidth / 4;
    DrawTrendChart(dc, {left, area.top + h * 3 / 2, right, mid - h * 3 / 2}, tm, upperLow, upperHigh, area.left, upper,
                   upperWhole);
    DrawTrendChart(dc, {left, mid + h * 3 / 2, right, area.bottom - h * 3 / 2}, tm, lowerLow, lowerHigh, area.left,
                   lower, false);
}

void CWndPrintSummaty::DrawTimeDomainTrends(DeviceContext& dc, const Rect& area) {
    // The names after the unit are also the keys that DrawTrendChart passes to GetTrendValue, so a
    // caption can't be changed here alone. The scale ends are fixed, which lets printed reports be
    // compared with each other.
    DrawSection(dc, area, 5, {"bpm", "HRT"}, 40, 140, true, {"ms", "SDNN", "RMS-SD"}, 0, 75);
}

void CWndPrintSummaty::DrawFrequencyDomainTrends(DeviceContext& dc, const Rect& area) {
    DrawSection(dc, area, 6, {"ln(ms^2/Hz)", "Total Power", "VLF", "LF", "HF"}, 0, 10, false, {"ln(n.u)", "LF/HF Ratio"},
                0, 3.5f);
}

void CWndPrintSummaty::DrawTrendChart(DeviceContext& dc, const Rect& chart, const TextMetrics& tm, float lowest,
                                      float highest, int labelLeft, const std::vector<std::string>& series,
                                      bool wholeNumbers) {
    const int mmH = m_cmWidth / 10, mmV = m_cmHeight / 10, h = tm.height;
    DrawFrame(dc, chart);
    const Pen oldPen = dc.SelectPen(Pen{PenStyle::Solid, 1, 0});

    for (int k = 0; k <= kMaxTests; k += 5) {
        // The 11 ticks are rounded from the exact position, so errors don't add up: at a width of
        // 1000 they stand 100 apart. The min keeps the last tick from passing the frame.
        const int x = std::min(chart.right, static_cast<int>(std::floor(chart.left + k * chart.Width() / 50.0 + 0.5)));
        Line(dc, x, chart.bottom, x, chart.bottom + mmV);
        // Half of a tenth of the width makes neighbouring number boxes touch without overlapping.
        const int half = chart.Width() / 20;
        dc.DrawText(FormatText("%d", k), Rect{x - half, chart.bottom + mmV, x + half, chart.bottom + mmV + h},
                    kFormatTitle);
    }
    // An empty or reversed range gets no value labels.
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
    const Brush oldBrush = dc.SelectBrush(Brush::Solid(0));
    int x = chart.left + 5 * mmH;
    // The legend starts at 1 because series[0] is the unit; the same index chooses the marker here
    // and in the plotting loop, which ties each name to its curve.
    for (size_t s = 1; s < series.size(); ++s) {
        const std::string text = " - " + series[s];
        const Size size = dc.GetTextExtent(text);
        dc.TextOut(x, chart.top - size.cy, text);
        // The marker's left edge 1 mm left of the text, over its leading blank.
        DrawMarker(dc, static_cast<int>(s), x - mmH, chart.top - size.cy * 3 / 4);
        x += size.cx + 2 * mmH;
    }
    if (!series.empty()) {
        SelectFont(dc, 3);
        const Size unit = dc.GetTextExtent(series[0]);
        dc.TextOut(labelLeft, chart.top + chart.Height() / 2 + unit.cx / 2, series[0]);
    }

    SelectFont(dc, 2);
    // The conditional yields a temporary copy of the list, and binding it to a const reference
    // keeps that copy alive to the end of the method.
    const std::vector<TestSummary>& tests = m_source ? m_source->tests : std::vector<TestSummary>{};
    // Tests after the 50th are not plotted, though the date line on the page still covers the
    // whole list.
    const int count = std::min<int>(kMaxTests, static_cast<int>(tests.size()));
    for (size_t s = 1; s < series.size(); ++s) {
        // A fresh start for each series, so that no line joins the end of one curve to the start
        // of the next.
        std::optional<Point> previous;
        for (int j = 0; j < count; ++j) {
            const float v = GetTrendValue(tests[static_cast<size_t>(j)].hrv, series[s]);
            const std::optional<int> y = TrendY(v, lowest, highest, chart.top, chart.bottom);
            if (!y) {
                // Forgetting the last point breaks the curve: if the third of five tests has no
                // position, lines join 1 to 2 and 4 to 5 only.
                previous.reset();
                continue;
            }
            const Point p{TrendX(j, chart.left, chart.right), *y};
            // The marker is 2 mm wide and placed by its corner, so one millimetre is taken off
            // each way to centre it on the point.
            DrawMarker(dc, static_cast<int>(s), p.x - mmH, p.y - mmV);
            // The count runs over all series of all four charts: ten tests with every value
            // plottable give 80, from 1 + 2 + 4 + 1 series.
            ++m_points;
            if (previous) Line(dc, previous->x, previous->y, p.x, p.y);
            previous = p;
        }
    }
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

void CWndPrintSummaty::DrawMarker(DeviceContext& dc, int shape, int x, int y) {
    // Sizes are fractions of a centimetre in each direction, so markers keep their shape on
    // devices whose horizontal and vertical resolutions differ.
    const int a = m_cmWidth, d = m_cmHeight;
    switch (shape) {
    case 2: dc.Ellipse(Rect{x, y, x + a / 5, y + d / 5}); break;
    case 3: dc.Polygon({{x + a / 10, y}, {x + a / 5, y + d / 5}, {x, y + d / 5}, {x + a / 10, y}}); break;
    case 4: dc.Polygon({{x + a / 10, y}, {x + a / 5, y + d / 10}, {x + a / 10, y + d / 5}, {x, y + d / 10}, {x + a / 10, y}}); break;
    default: dc.Rectangle(x, y, x + a / 5, y + d / 5); break;
    }
}
