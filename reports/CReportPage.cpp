// CReportPage.cpp - page header, tables, bar charts, tachogram and spectrum.
#include "CReportPage.h"

#include "CDibImage.h"
#include "ReportNumbers.h"
#include "ReportTable.h"

#include "OperatorInterface.h"
#include "TextFormat.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr COLORREF kBlack = 0;
constexpr COLORREF kWhite = RgbColor(255, 255, 255);
/// Far enough off any page to be harmless, near enough to stay an int.
constexpr int kFar = 1 << 28;

// Used for the breathing marks, which may leave the plot; RateY holds its result at the plot's
// edge instead.
int Unlimited(double v) { return PlotPixel(v, -kFar, kFar, kFar); }

void Line(DeviceContext& dc, int x0, int y0, int x1, int y1) {
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
}

/// y of a heart rate on a plot of 40..140 beats/min (0.01 of the height per
/// beat/min), limited to the plot; +0.5 rounds unless told otherwise.
int RateY(double rate, const Rect& plot, bool round) {
    // With a plot 200 px high, a rate of 90 gives (90 - 40) * 200 * 0.01 = 100 px above the
    // bottom; 40 lies on the bottom edge and 140 on the top.
    const double inner = (rate - 40.0) * plot.Height() * 0.01 + (round ? 0.5 : 0.0);
    return plot.bottom - PlotPixel(inner, 0, plot.Height(), 0);
}

std::string TimeLabel(int seconds) {
    // Whole days are dropped and the hour part appears only when it is not 0: 90 s gives 01:30,
    // 3661 s gives 01:01:01, and exactly 86400 s gives 00:00.
    const int h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    if (h % 24 != 0) return FormatText("%02d:%02d:%02d", h % 24, m, s);
    return FormatText("%02d:%02d", m, s);
}

}  // namespace

// Must run before the rest of the page: DrawPageHeader and DrawTachogram space their text by
// m_lineHeight, and SelectFont needs the fonts made here.
void CReportPage::BeginPage(DeviceContext& dc) { m_lineHeight = CreatePrinterFonts(dc); }

void CReportPage::DrawTitle(DeviceContext& dc, const Rect& r, const std::string& text) {
    DrawTextBox(dc, r.left, r.top, r.right, r.bottom, 0, text, kFormatTitle, 1, true);
}

// Lays out the border, the title and the client rows, then hands the inner frame to body. It also
// sets m_cmWidth, m_cmHeight and m_duration, which the other drawing methods read, so those
// methods belong inside body. When body starts, the bold font of the last value is still selected;
// a method that measures text on entry depends on what body selects first.
void CReportPage::DrawPageHeader(DeviceContext& dc, const std::string& title, const ReportHeader& header,
                                 const std::function<void(DeviceContext&, const Rect&)>& body) {
    const int H = dc.GetDeviceCaps(DeviceCap::HorzRes), V = dc.GetDeviceCaps(DeviceCap::VertRes);
    const int HS = dc.GetDeviceCaps(DeviceCap::HorzSize), VS = dc.GetDeviceCaps(DeviceCap::VertSize);
    // Whole pixels per millimetre: 4960 px over 210 mm gives 23, so a centimetre counts as 230 px.
    // A device that reports a size of 0 gets margins of 0 instead of a division by zero.
    const int mmH = HS > 0 ? H / HS : 0, mmV = VS > 0 ? V / VS : 0;
    m_cmWidth = 10 * mmH;
    m_cmHeight = 10 * mmV;
    const int cmW = m_cmWidth, cmH = m_cmHeight;
    // The inner frame lies 1 mm inside the outer rectangle drawn below, which makes a double
    // border. The bottom margin is 2 cm, the other three 1 cm.
    const Rect frame{cmW + mmH, cmH + mmV, H - cmW - mmH, V - 2 * cmH - mmV};
    const int L = m_lineHeight;

    SelectFont(dc, 0);
    dc.SetBkMode(BkMode::Transparent);
    dc.Rectangle(cmW, cmH, H - cmW, V - 2 * cmH);
    DrawAreaBorder(dc, frame);

    m_currentLine = 1;
    m_currentLine = 2;
    // The box is one and a half lines high, so half a line stays free above the first client row,
    // which starts two lines below the frame's top.
    DrawTextBox(dc, frame.left, frame.top, frame.right, frame.top + 2 * L - L / 2, 0, title, kFormatTitle, 4, true);

    // The width must be measured in the font the labels are drawn in, not in the title's font. The
    // longest label, with its trailing space, sets the value column for all rows.
    SelectFont(dc, 0);
    const int labelWidth = dc.GetTextExtent("Date of Birth: ").cx;
    const int half = frame.Width() / 2;
    const int labelLeft = frame.left + cmW / 2, labelRight = frame.left + half + cmW / 2;
    const int valueLeft = frame.left + cmW + labelWidth, valueRight = labelRight + labelWidth;
    // Writes one label in the normal font and its value in bold, at a row counted in line heights
    // from the frame's top. Each call leaves font 1 selected.
    auto item = [&](int line, int labelX, const std::string& label, int valueX, const std::string& value) {
        const int y = frame.top + line * L;
        SelectFont(dc, 0);
        dc.TextOut(labelX, y, label);
        SelectFont(dc, 1);
        dc.TextOut(valueX, y, value);
    };
    const TestRecord* test = header.test ? &*header.test : nullptr;
    // Without a test, or with a negative time, the duration is 0. DrawTachogram then labels its
    // whole time axis 00:00 and draws no curve from beat times.
    m_duration = test ? std::max<int>(0, test->Time) : 0;
    item(2, labelLeft, "Name:", valueLeft, header.clientName);
    item(3, labelLeft, "Date:", valueLeft, test ? test->DateCreate.Format("%m-%d-%Y") : std::string());
    item(3, labelRight, "Time:", valueRight, test ? test->DateCreate.Format("%H:%M") : std::string());
    item(4, labelLeft, "Sex:", valueLeft, header.client.Sex != 0 ? "Female" : "Male");
    // Minutes are not carried into hours here, unlike in TimeLabel: 3900 s prints as 65:00.
    item(4, labelRight, "Duration:", valueRight,
         test ? FormatText("%02d:%02d", m_duration / 60, m_duration % 60) : std::string());
    item(5, labelLeft, "Date of Birth:", valueLeft, LocaleDateOnly(header.client.Birthday));

    m_currentLine = 6;
    // The body has to run before RestoreFont, while the page's fonts are still in use. An empty
    // function leaves a page with only the header.
    if (body) body(dc, frame);
    RestoreFont(dc);
}

// Rectangle paints the inside with the current brush, so the fill colour is selected only when
// m_fill is set; otherwise the caller's brush shows. The old brush is put back in both cases.
void CReportPage::DrawAreaBorder(DeviceContext& dc, const Rect& area) {
    const Brush old = dc.CurrentBrush();
    if (m_fill) dc.SelectBrush(Brush::Solid(m_fillColor));
    dc.Rectangle(area);
    dc.SelectBrush(old);
}

void CReportPage::DrawPlotBox(DeviceContext& dc, const Rect& plot) {
    dc.Rectangle(plot);
    // The fill covers the outline just drawn, so the frame has to be drawn again after it.
    if (m_fill) {
        dc.FillRect(plot, m_fillColor);
        DrawFrame(dc, plot);
    }
}

// Measures all cells first, then shares the spare room as equal gaps around columns and rows.
// Widths and row height come from the font selected on entry, while the text is drawn in cellFont,
// so the caller must select a font of the same size beforehand. No rows draw nothing, rows that
// cannot be parsed give a message and no table, and zero columns leave just the border.
void CReportPage::DrawTable(DeviceContext& dc, const Rect& area, const std::vector<std::string>& rows, int cellFont) {
    if (rows.empty()) return;
    const std::optional<TableCells> table = ParseTable(rows);
    if (!table) {
        (void)Operator().MessageBox("Error Table Format.", MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    DrawAreaBorder(dc, area);
    if (table->columns == 0) return;

    std::vector<int> widths(static_cast<size_t>(table->columns), 0);
    int rowHeight = 0, sum = 0;
    for (int c = 0; c < table->columns; ++c) {
        for (int r = 0; r < table->rows; ++r) {
            const Size s = dc.GetTextExtent(table->Cell(c, r));
            widths[static_cast<size_t>(c)] = std::max(widths[static_cast<size_t>(c)], s.cx);
            if (c == 0) rowHeight = std::max(rowHeight, s.cy);
        }
        sum += widths[static_cast<size_t>(c)];
    }
    // Two columns with a total width of 700 px in an area of 1000 px get three gaps of 100 px.
    // When the texts are wider than the area the gap stays 0, so the columns run past the right
    // edge instead of overlapping.
    const int hGap = std::max(0, (area.Width() - sum) / (table->columns + 1));
    const int vGap = (area.Height() - table->rows * rowHeight) / (table->rows + 1);
    int left = area.left;
    for (int c = 0; c < table->columns; ++c) {
        const int x = left + (c + 1) * hGap;
        for (int r = 0; r < table->rows; ++r) {
            const int y = area.top + (r + 1) * vGap + r * rowHeight;
            DrawTextBox(dc, x, y, x + widths[static_cast<size_t>(c)], y + rowHeight, 0, table->Cell(c, r), kFormatCell,
                        cellFont, false);
        }
        // Only the widths are summed in left; the gaps are added through (c + 1) * hGap above.
        left += widths[static_cast<size_t>(c)];
    }
    if (m_tableStyle.separator) {
        const int row = m_tableStyle.separatorRow;
        // The line runs through the middle of the gap above separatorRow. With a gap of 20, rows
        // 30 px high and row 1, y is 40 - 10 + 30 = 60, halfway between the end of row 0 at 50 and
        // the start of row 1 at 70.
        const int y = area.top + (row + 1) * vGap - vGap / 2 + row * rowHeight;
        const Pen old = dc.SelectPen(Pen{PenStyle::Solid, 1, kBlack});
        Line(dc, area.left, y, area.right, y);
        dc.SelectPen(old);
    }
}

// Draws the axis first, then one bar per value, either side by side or piled up in one column when
// stacked. The lists may differ in length: a bar without a colour is white, one without both norm
// limits gets no norm mark, and surplus labels are ignored. Leaves font 2 selected for the caller.
void CReportPage::DrawBarChart(DeviceContext& dc, const Rect& area, const std::vector<float>& values,
                               const std::vector<float>& lows, const std::vector<float>& highs, float min, float max,
                               const std::string& title, const std::vector<std::string>& labels,
                               const std::vector<COLORREF>& colours, bool stacked, const BarChartOptions& options) {
    const int l = area.left, t = area.top, r = area.right, b = area.bottom;
    const int w = area.Width(), h = area.Height();
    DrawAreaBorder(dc, area);
    SelectFont(dc, 2);
    const TextMetrics tm = dc.GetTextMetrics();
    const int cw = tm.aveCharWidth, L = tm.height;
    // The left margin of four character widths holds the scale labels, the tenth above the plot
    // the title, and the tenth below it the bar labels.
    Rect plot{l + 4 * cw + (options.shiftPlot ? cw : 0), t + h / 10, r - w / 20, b - h / 10};
    DrawPlotBox(dc, plot);
    dc.DrawText(title, Rect{l, t, r, plot.top}, kFormatTitle);

    // A value beyond the scale widens it, as the screen does: no bar is cut
    // off or left out.
    if (!stacked) WidenBarScale(values, &min, &max);
    // Scale: six labels; the bars use the range the labels show.
    double scaleMin = min, scaleMax = max;
    double labelStep = (static_cast<double>(max) - min) * 0.2;
    int decimals = 0;
    if (options.niceStepForSmallScale && labelStep < 1.0) {
        labelStep = NiceAxisStep(max, 5, &decimals);
        // The top of the scale moves to the last label, so bars and labels keep the same range. A
        // step of 0.2 from a minimum of 0 ends the scale at 1.0, whatever max was.
        scaleMax = scaleMin + 5 * labelStep;
    }
    const int ph = plot.Height();
    for (int k = 0; k <= 5; ++k) {
        // Multiplying before dividing puts the last tick exactly on the plot's top: with a height
        // of 203, 203 * 5 / 5 is 203, while 203 / 5 * 5 would give 200.
        const int y = plot.bottom - ph * k / 5;
        Line(dc, plot.left - MmH(), y, plot.left, y);
        const std::string text = FormatTruncated(static_cast<float>(scaleMin + k * labelStep), decimals);
        dc.DrawText(text, Rect{l, y - L / 2, plot.left - MmH(), y + L / 2}, kFormatRight);
    }

    const double range = scaleMax - scaleMin;
    // Written as a negation so that a NaN range also stops here. The test guards the divisions by
    // the range and by the number of values; title and axis are already drawn, but the bar labels
    // are left out.
    if (!(range > 0) || !std::isfinite(range) || values.empty()) return;
    const double ppu = ph / range;
    const int barWidth = stacked ? plot.Width() : plot.Width() / static_cast<int>(values.size());
    // Height of v above the scale's bottom, truncated and limited to the plot.
    auto rise = [&](double v) { return PlotPixel((v - scaleMin) * ppu + 0.5, 0, ph, 0); };
    auto barTop = [&](double v) { return plot.bottom - rise(v); };
    // Base line of a scale that goes below zero. For -50..100 on 300 px it lies 100 px above the
    // bottom; a scale wholly above zero puts it on the bottom edge.
    const int zero = barTop(0.0);
    int previousTop = plot.bottom;
    for (size_t i = 0; i < values.size(); ++i) {
        const double v = values[i];
        // A value that is not finite leaves its slot empty; the later bars keep their places
        // because x follows the index.
        if (!std::isfinite(v)) continue;
        Rect bar;
        const int x0 = plot.left + static_cast<int>(i) * barWidth;
        if (stacked) {
            // Each piece stands on the top of the one before. On a 0..100 scale 200 px high, 30
            // and then 20 end 60 and 100 px above the bottom. A pile that is too high is cut at
            // the plot's top.
            const int top = i == 0 ? barTop(v) : std::max(plot.top, previousTop - rise(v));
            bar = {plot.left + MmH(), top, plot.right - MmH(), i == 0 ? plot.bottom : previousTop};
            previousTop = top;
        } else if (scaleMin >= 0) {
            bar = {x0 + MmH(), barTop(v), x0 + barWidth - MmH(), plot.bottom};
        } else if (v >= 0) {
            // Positive bars are scaled to the room above the zero line: on -50..100 with 200 px
            // above it, 50 rises 100 px. A scale without a positive part gives height 0 and avoids
            // the division.
            const int up = scaleMax > 0 ? PlotPixel(v * (zero - plot.top) / scaleMax + 0.5, 0, zero - plot.top, 0) : 0;
            bar = {x0 + MmH(), zero - up, x0 + barWidth - MmH(), zero};
        } else {
            // Negative bars hang from the zero line, scaled to the room below it: on the same
            // scale with 100 px below, -25 reaches down 50 px.
            const int down = PlotPixel(-v * (plot.bottom - zero) / -scaleMin + 0.5, 0, plot.bottom - zero, 0);
            bar = {x0 + MmH(), zero, x0 + barWidth - MmH(), zero + down};
        }
        if (i < colours.size() && m_colouredBars) {
            CDibImage dib;
            dib.PaintFilledRect(dc, bar.Width(), bar.Height(), bar, colours[i], 1, kBlack);
            dib.Free();
        } else {
            const Brush old = dc.SelectBrush(Brush::Solid(kWhite));
            dc.Rectangle(bar);
            dc.SelectBrush(old);
        }
        // The norm range is drawn after the bar so that it stays visible on top of it: a vertical
        // line from low to high with a short cap at each end, both held inside the plot.
        if (m_normsShown && i < lows.size() && i < highs.size() && std::isfinite(lows[i]) && std::isfinite(highs[i])) {
            const int cx = (bar.left + bar.right) / 2;
            const int y0 = barTop(lows[i]), y1 = barTop(highs[i]);
            const Pen old = dc.SelectPen(Pen{PenStyle::Solid, 1, kBlack});
            Line(dc, cx, y0, cx, y1);
            Line(dc, cx - 5, y0, cx + 5, y0);
            Line(dc, cx - 5, y1, cx + 5, y1);
            dc.SelectPen(old);
        }
    }
    // A single label is centred under the whole area; otherwise each label is centred under its
    // own bar's slot.
    if (labels.size() == 1) {
        dc.DrawText(labels[0], Rect{l, plot.bottom, r, b}, kFormatTitle);
    } else {
        for (size_t i = 0; i < labels.size() && i < values.size(); ++i) {
            const int x0 = plot.left + static_cast<int>(i) * barWidth;
            dc.DrawText(labels[i], Rect{x0, plot.bottom, x0 + barWidth, b}, kFormatTitle);
        }
    }
}

// The text extent ignores the font's rotation, so the height measured here is the width an upright
// title takes on the page. Font 3 stays selected, which is why callers select font 2 again before
// measuring labels.
int CReportPage::UprightTitleHeight(DeviceContext& dc, const std::vector<std::string>& titles) {
    SelectFont(dc, 3);
    int height = 0;
    for (const std::string& t : titles) height = std::max(height, dc.GetTextExtent(t).cy);
    return height;
}

// Measures in the font selected at the call, so that must already be the one the labels are drawn
// in. No texts give 0.
int CReportPage::WidestText(DeviceContext& dc, const std::vector<std::string>& texts) {
    int width = 0;
    for (const std::string& t : texts) width = std::max(width, dc.GetTextExtent(t).cx);
    return width;
}

// Plots heart rate against time, with beats/min on the left and the matching intervals on the
// right. With beat times each beat sits at its time within m_duration; without them the beats are
// spaced evenly. A null rr counts as no beats.
void CReportPage::DrawTachogram(DeviceContext& dc, const Rect& area, const TachogramData& data) {
    const int l = area.left, t = area.top, r = area.right, b = area.bottom;
    const int h = area.Height();
    const int L = m_lineHeight;
    const int cw = dc.GetTextMetrics().aveCharWidth;
    DrawAreaBorder(dc, area);
    std::vector<std::string> rates, intervals;
    for (int k = 0; k <= 5; ++k) {
        const int rate = 40 + 20 * k;
        rates.push_back(FormatTruncated(static_cast<float>(rate), 0));
        // The interval that belongs to the rate at the same height, rounded: 60 gives 1000 ms and
        // 140 gives 429 ms. The right axis therefore falls as the left one rises.
        intervals.push_back(FormatText("%d", static_cast<int>(60000.0 / rate + 0.5)));
    }
    // The axis titles stand beside the labels, never over them.
    const int titles = UprightTitleHeight(dc, {"BPM", "Milliseconds"});
    SelectFont(dc, 2);
    Rect plot{l + 4 * cw, t + h / 15, r - 5 * cw, b - MmV() - L - 1};
    // The larger of the usual margin and the room really needed: title, 1 mm, widest label, then 2
    // mm for the tick and a gap. The right edge is moved in the same way.
    plot.left = std::max(plot.left, l + titles + MmH() + WidestText(dc, rates) + 2 * MmH());
    plot.right = std::min(plot.right, r - titles - MmH() - WidestText(dc, intervals) - MmH());
    DrawPlotBox(dc, plot);

    const int ph = plot.Height(), pw = plot.Width();
    for (int k = 0; k <= 5; ++k) {
        const int y = plot.bottom - static_cast<int>(ph * 0.2 * k + 0.5);
        Line(dc, plot.left - MmH(), y, plot.left, y);
        Line(dc, plot.right, y, plot.right + MmH(), y);
        dc.DrawText(rates[static_cast<size_t>(k)], Rect{l, y - L / 2, plot.left - 2 * MmH(), y + L / 2}, kFormatRight);
        dc.DrawText(intervals[static_cast<size_t>(k)], Rect{plot.right + MmH(), y - L / 2, r, y + L / 2}, kFormatCell);
    }
    for (int k = 0; k <= 10; ++k) {
        const int x = plot.left + static_cast<int>(pw * 0.1 * k + 0.5);
        Line(dc, x, plot.bottom, x, plot.bottom + MmV());
        const std::string text = TimeLabel(k * (m_duration / 10));
        // The text is left-aligned in a box of its own width plus 5 px, centred on the tick.
        const int tw = dc.GetTextExtent(text).cx + 5;
        dc.DrawText(text, Rect{x - tw / 2, plot.bottom + MmV(), x - tw / 2 + tw, plot.bottom + MmV() + L}, kFormatCell);
    }

    const std::vector<int16_t> none;
    const std::vector<int16_t>& rr = data.rr ? *data.rr : none;
    if (!data.beatTimes) {
        // By index: x step = plot width / n.
        dc.MoveTo(plot.left, rr.empty() ? plot.bottom : RateY(BeatRate(rr[0]), plot, false));
        // With 250 beats on 500 px each step is 2 px, so the last beat lies one step before the
        // right edge. An empty list must not reach the division.
        const double step = rr.empty() ? 0.0 : static_cast<double>(pw) / rr.size();
        for (size_t i = 0; i < rr.size(); ++i)
            dc.LineTo(plot.left + PlotPixel(i * step + 0.5, 0, pw, 0), RateY(BeatRate(rr[i]), plot, true));
    } else if (m_duration > 0 && !rr.empty() && !data.beatTimes->empty()) {
        // At the beat times: x scale = plot width / (D x 1000) px per ms.
        const std::vector<uint32_t>& times = *data.beatTimes;
        // For 300 s on 600 px the scale is 0.002 px per ms, so a beat 150000 ms after the first
        // lies 300 px from the left edge.
        const double xScale = pw / (m_duration * 1000.0);
        dc.MoveTo(plot.left, RateY(BeatRate(rr[0]), plot, false));
        const size_t n = std::min(rr.size(), times.size());
        for (size_t i = 0; i < n; ++i) {
            // Times count from the first beat. The subtraction is unsigned, so a time before the
            // first becomes a huge value, which PlotPixel holds at the right edge.
            const uint32_t dt = times[i] - times[0];
            dc.LineTo(plot.left + PlotPixel(dt * xScale + 0.5, 0, pw, 0), RateY(BeatRate(rr[i]), plot, true));
        }
        // The range must match the fixed 40..140 of RateY, or the marks would not lie on the
        // curve.
        DrawCycleMarks(dc, plot, 40.0f, 140.0f, m_duration, data);
    }

    SelectFont(dc, 3);
    const int mid = plot.top + ph / 2;
    // Upright text runs upwards from its starting point, so it starts half its length below the
    // plot's middle.
    dc.TextOut(l, mid + dc.GetTextExtent("BPM").cx / 2, "BPM");
    const Size ms = dc.GetTextExtent("Milliseconds");
    dc.TextOut(r - ms.cy, mid + ms.cx / 2, "Milliseconds");
}

// Draws a short vertical stroke at the lowest and the highest beat of each breathing cycle.
// Returns before any division when the duration or the rate range is not positive, or when a list
// it needs is absent.
void CReportPage::DrawCycleMarks(DeviceContext& dc, const Rect& plot, float minHr, float maxHr, int duration,
                                 const TachogramData& data) {
    if (!data.cycles || data.cycles->empty() || !data.rr || !data.beatTimes || duration <= 0 || !(maxHr > minHr)) return;
    const std::vector<int16_t>& rr = *data.rr;
    const std::vector<uint32_t>& times = *data.beatTimes;
    const double yScale = plot.Height() / static_cast<double>(maxHr - minHr);
    const double xScale = plot.Width() / (duration * 1000.0);
    const Pen old = dc.SelectPen(Pen{PenStyle::Solid, 1, kBlack});
    const auto inside = [&](int i) { return i >= 0 && static_cast<size_t>(i) < rr.size() && static_cast<size_t>(i) < times.size(); };
    for (const BreathingCycle& c : *data.cycles) {
        // Both beats must exist in both lists, otherwise the whole cycle is left unmarked.
        if (!inside(c.lowestIndex) || !inside(c.highestIndex)) continue;
        for (int beat : {c.lowestIndex, c.highestIndex}) {
            const uint32_t dt = times[static_cast<size_t>(beat)] - times[0];
            const int x = plot.left + Unlimited(dt * xScale + 0.5);
            // A rate off the scale puts its mark outside the plot, while the curve stays at the
            // edge: at 150 on a plot 100 px high for 40..140, the mark is centred 10 px above the
            // top.
            const int y = plot.bottom - Unlimited((BeatRate(rr[static_cast<size_t>(beat)]) - minHr) * yScale + 0.5);
            Line(dc, x, y - MmV(), x, y + MmV());
        }
    }
    dc.SelectPen(old);
}

// Draws the first half of the points, spread by index over an axis labelled 0 to 0.5 Hz; this fits
// the labels only if the points are evenly spaced and the half ends at 0.5 Hz. Margins come from
// the font selected on entry.
void CReportPage::DrawSpectrum(DeviceContext& dc, const Rect& area, const std::vector<SpectrumPoint>& spectrum) {
    const int l = area.left, t = area.top, r = area.right, b = area.bottom;
    const int w = area.Width();
    const TextMetrics tm = dc.GetTextMetrics();
    const int L = tm.height, cw = tm.aveCharWidth;
    DrawAreaBorder(dc, area);
    constexpr float kLowest = 0.0033f;
    const size_t half = spectrum.size() / 2;
    double maximum = 0.0;
    // Points below the lowest frequency are left out here as they are from the curve, so a large
    // value near 0 Hz cannot flatten the rest.
    for (size_t i = 0; i < half; ++i)
        if (spectrum[i].frequency >= kLowest && std::isfinite(spectrum[i].power))
            maximum = std::max(maximum, static_cast<double>(spectrum[i].power));
    int decimals = 0;
    const float step = NiceAxisStep(static_cast<float>(maximum), 10, &decimals);
    std::vector<std::string> powers;
    for (int k = 0; k <= 10; k += 2) powers.push_back(FormatTruncated(k * step, decimals));

    // The axis title stands left of the labels, never over them.
    const int title = UprightTitleHeight(dc, {"PSD (ms2/Hz)"});
    SelectFont(dc, 2);
    // Below the plot there is room for the ticks and two text lines, the frequencies and the axis
    // title; the line above it holds the band names.
    Rect plot{l + 4 * cw, t + L, r - w / 28, b - 1 - 2 * L - MmV()};
    plot.left = std::max(plot.left, l + title + MmH() + WidestText(dc, powers) + 2 * MmH());
    DrawPlotBox(dc, plot);
    const int ph = plot.Height(), pw = plot.Width();

    for (int k = 0; k <= 10; k += 2) {
        const int y = plot.bottom - ph * k / 10;
        Line(dc, plot.left - MmH(), y, plot.left, y);
        dc.DrawText(powers[static_cast<size_t>(k / 2)], Rect{l, y - L / 2, plot.left - 2 * MmH(), y + L / 2},
                    kFormatRight);
    }
    SelectFont(dc, 3);
    dc.TextOut(l, plot.top + ph / 2 + dc.GetTextExtent("PSD (ms2/Hz)").cx / 2, "PSD (ms2/Hz)");
    SelectFont(dc, 2);
    for (int k = 0; k <= 5; ++k) {
        const int x = plot.left + pw * k / 5;
        Line(dc, x, plot.bottom, x, plot.bottom + MmV());
        const std::string text = k == 0 ? std::string("0") : FormatText("%2.1f", k * 0.1);
        dc.DrawText(text, Rect{x - pw / 5, plot.bottom + MmV(), x + pw / 5, plot.bottom + MmV() + L}, kFormatTitle);
    }
    dc.DrawText("Frequency (Hz)", Rect{plot.left, plot.bottom + MmV() + L, plot.right, b}, kFormatTitle);

    // This keeps the caller's pen. The later change to the solid curve pen must not overwrite it,
    // because the last line restores it.
    const Pen old = dc.SelectPen(Pen{PenStyle::Dash, 1, kBlack});
    int bandX[3];
    const double bands[3] = {0.04, 0.15, 0.4};
    for (int i = 0; i < 3; ++i) {
        // The full width stands for 0.5 Hz, hence the factor 2: on 500 px the limits 0.04, 0.15
        // and 0.4 lie at 40, 150 and 400 px.
        bandX[i] = plot.left + static_cast<int>(2.0 * pw * bands[i] + 0.5);
        Line(dc, bandX[i], plot.bottom, bandX[i], plot.top);
    }
    dc.DrawText("VLF", Rect{plot.left, t, bandX[0], plot.top}, kFormatTitle);
    dc.DrawText("LF", Rect{bandX[0], t, bandX[1], plot.top}, kFormatTitle);
    dc.DrawText("HF", Rect{bandX[1], t, bandX[2], plot.top}, kFormatTitle);

    // The curve: line index n/2 maps to the right edge; with step 0 it lies on the bottom.
    dc.SelectPen(Pen{PenStyle::Solid, 2, kBlack});
    size_t i0 = 0;
    while (i0 < half && spectrum[i0].frequency < kLowest) ++i0;
    auto y = [&](size_t i) {
        if (step <= 0.0f) return plot.bottom;
        // The plot's height stands for ten steps: with step 5 and 400 px, a power of 25 lies 200
        // px above the bottom.
        return plot.bottom - PlotPixel(spectrum[i].power * ph / (10.0 * step) + 0.5, 0, ph, 0);
    };
    if (half >= 2 && i0 < half) {
        // False while the pen is lifted. A power that is not finite breaks the curve, and the next
        // finite point starts a new piece with MoveTo instead of being joined across the gap.
        bool drawing = std::isfinite(spectrum[i0].power);
        // The first point shown is placed on the left edge, not at the x of its index.
        dc.MoveTo(plot.left, drawing ? y(i0) : plot.bottom);
        for (size_t i = i0 + 1; i < half; ++i) {
            if (!std::isfinite(spectrum[i].power)) {
                drawing = false;
                continue;
            }
            const int x = plot.left + PlotPixel(static_cast<double>(i) * pw / half + 0.5, 0, pw, 0);
            if (drawing) dc.LineTo(x, y(i));
            else dc.MoveTo(x, y(i));
            drawing = true;
        }
    }
    dc.SelectPen(old);
}

// Writes a label with two ruled lines for handwriting in the bottom 1.5 cm of the frame. Needs
// m_cmHeight from DrawPageHeader and leaves font 2 selected.
void CReportPage::DrawNoteField(DeviceContext& dc, const Rect& frame, const std::string& label) {
    const int N = 3 * m_cmHeight / 2;
    SelectFont(dc, 1);
    const int x = frame.left + MmH();
    dc.TextOut(x, frame.bottom - N, label);
    // Measured while the label's bold font is still selected, so the lines start right after the
    // label.
    const int from = x + dc.GetTextExtent(label).cx;
    const Pen old = dc.SelectPen(Pen{PenStyle::Solid, 1, kBlack});
    Line(dc, from, frame.bottom - N + N / 3, frame.right - MmH(), frame.bottom - N + N / 3);
    Line(dc, from, frame.bottom - N + 2 * N / 3, frame.right - MmH(), frame.bottom - N + 2 * N / 3);
    dc.SelectPen(old);
    SelectFont(dc, 2);
}
