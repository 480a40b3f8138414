// CWndPrintResult.cpp - the resting report page.
#include "CWndPrintResult.h"

#include "BalanceClassification.h"
#include "ReportNumbers.h"
#include "ReportRows.h"

#include "TextFormat.h"

#include <cmath>

namespace {

/// The LF/HF chart's label; none without both powers.
std::string Dominance(const HrvResults& r) {
    // A missing power yields a one-blank label, so the chart still gets a label entry. The
    // comparison is strict, so equal powers read "HF Dominance".
    if (!std::isfinite(r.lfPower) || !std::isfinite(r.hfPower)) return " ";
    return r.lfPower > r.hfPower ? "LF Dominance" : "HF Dominance";
}

// The limit, 268435456, is an eighth of the int range, so adding or subtracting a plot edge to a
// clamped pixel offset cannot overflow.
constexpr int kFar = 1 << 28;

// Natural logs for the charts with a logarithmic axis: 1000 becomes about 6.9. A zero power gives
// minus infinity and a negative one NaN, and both are passed on as they are.
std::vector<float> Ln(std::initializer_list<float> values) {
    std::vector<float> out;
    for (float v : values) out.push_back(std::log(v));
    return out;
}

}  // namespace

// The source is held by pointer only while the page is drawn, since the body callback reads it
// through m_source. Clearing it afterwards keeps no pointer to an object the caller may destroy.
void CWndPrintResult::PrintPage(DeviceContext& dc, const RestingReportSource& source) {
    m_source = &source;
    BeginPage(dc);
    DrawPageHeader(dc, "Resting HRV Test", source.header,
                   [this](DeviceContext& d, const Rect& frame) { DrawBody(d, frame); });
    m_source = nullptr;
}

void CWndPrintResult::DrawBody(DeviceContext& dc, const Rect& frame) {
    if (!m_source) return;
    const RestingReportSource& src = *m_source;
    const HrvResults& res = src.results;
    const int L = frame.left, T = frame.top, R = frame.right, B = frame.bottom;
    const int W = R - L, lh = m_lineHeight;
    // Width of the left two thirds, which the five summary charts share. It is derived from R - W
    // / 3, the same expression as the column edge below, so integer rounding leaves no gap between
    // the columns.
    const int S = (R - W / 3) - L;
    const NormRanges* norms = src.norms ? &*src.norms : nullptr;
    m_normsShown = norms != nullptr;

    m_currentLine = 7;
    DrawTitle(dc, {L, T + 7 * lh, L + W / 2, T + 9 * lh - lh / 2}, "Time Domain Analysis");
    DrawTitle(dc, {L + W / 2, T + 7 * lh, R, T + 9 * lh - lh / 2}, "Frequency Domain Analysis");

    m_currentLine = 8;
    m_currentLine = 9;
    if (m_normsShown) SelectFont(dc, 2);
    const int cellFont = m_normsShown ? 2 : 0;
    m_tableStyle = TableStyle{};
    DrawTable(dc, {L, T + 9 * lh - lh / 2, L + W / 2, T + 18 * lh - lh / 2}, RestingTimeRows(res, norms), cellFont);
    SelectFont(dc, m_normsShown ? 2 : 1);  // both tables are measured in the same font
    m_tableStyle = TableStyle{};
    DrawTable(dc, {L + W / 2, T + 9 * lh - lh / 2, R, T + 18 * lh - lh / 2}, RestingFrequencyRows(res, norms), cellFont);

    m_currentLine = 16;
    SelectFont(dc, 0);
    DrawTitle(dc, {L, T + 18 * lh - lh / 2, R - W / 3, T + 19 * lh}, "R-R Interval Tachogram");
    DrawTitle(dc, {R - W / 3, T + 18 * lh - lh / 2, R, T + 19 * lh}, "Power Spectrum");

    m_currentLine = 19;
    // G ends the two graphs and starts the summary band. With T = 0, lh = 100 and B = 6000 it is
    // 1600 + 4099 / 2 = 3649, so the graphs run from 1900 to 3649 and the rest is left to the
    // summary and the note field.
    const int G = T + 16 * lh + (B - T - 19 * lh - 1) / 2;
    // The series is copied into the member because Intervals() still serves it after m_source is
    // cleared; the tachogram then reads that copy.
    m_intervals = src.rrIntervals;
    TachogramData byIndex;
    byIndex.rr = &m_intervals;
    DrawTachogram(dc, {L, T + 19 * lh, R - W / 3, G}, byIndex);
    DrawSpectrum(dc, {R - W / 3, T + 19 * lh, R, G}, src.spectrum);

    DrawTitle(dc, {R - W / 3, G, R, G + 2 * lh - lh / 2}, "Autonomic Balance Diagram");
    DrawTitle(dc, {L, G, R - W / 3, G + 2 * lh - lh / 2}, "Summary");
    // 1.5 cm, the height the note field takes above the frame bottom. Multiplying before halving
    // keeps the half centimetre when m_cmHeight is odd.
    const int N = 3 * m_cmHeight / 2;
    (void)DrawBalanceDiagram(dc, {R - W / 3, G + 2 * lh - lh / 2, R, B - N});  // the note field takes its place

    const int top = G + 2 * lh - lh / 2, bottom = B - N;
    // The split between the last two charts lies at 7.5 ninths of S. For S = 900 the chart edges
    // are at 0, 100, 300, 600, 750 and 900 from L.
    const int x5 = L + static_cast<int>(S * 0.8333333 + 0.5);
    const BarChartOptions plain;
    // Without norms both lambdas give NAN, so the low and high vectors keep one entry per bar.
    auto norm = [&](int entry) { return norms ? norms->low[entry] : NAN; };
    auto high = [&](int entry) { return norms ? norms->high[entry] : NAN; };
    DrawBarChart(dc, {L, top, L + S / 9, bottom}, {res.meanHeartRate}, {norm(NORM_HEART_RATE)},
                 {high(NORM_HEART_RATE)}, 40, 120, "", {"HR"}, {0x45558F}, false, plain);
    DrawBarChart(dc, {L + S / 9, top, L + 3 * S / 9, bottom}, {res.sdnn, res.rmssd},
                 {norm(NORM_SDNN), norm(NORM_RMSSD)}, {high(NORM_SDNN), high(NORM_RMSSD)}, 0, 120, "",
                 {"SDNN", "RMS-SD"}, {0xDCDBAF, 0xBF9DC2}, false, plain);
    // Only the measured powers go through Ln; the norm limits are passed as stored, so these
    // entries must already be logarithms. The same holds for LF/HF below.
    DrawBarChart(dc, {L + 3 * S / 9, top, L + 6 * S / 9, bottom},
                 Ln({res.totalPower, res.vlfPower, res.lfPower, res.hfPower}),
                 {norm(NORM_TOTAL_POWER), norm(NORM_VLF), norm(NORM_LF), norm(NORM_HF)},
                 {high(NORM_TOTAL_POWER), high(NORM_VLF), high(NORM_LF), high(NORM_HF)}, 0, 10, "",
                 {"TP", "VLF", "LF", "HF"}, {0x6996ED, 0xE4BE60, 0x73DDC0, 0x9698EC}, false, plain);
    // The two shares are stacked in one bar on a 0 to 100 scale and have no norm limits, hence the
    // empty vectors.
    DrawBarChart(dc, {L + 6 * S / 9, top, x5, bottom}, {res.lfNormalised, res.hfNormalised}, {}, {}, 0, 100,
                 "HF norm", {"LF norm"}, {0x73DDC0, 0x9698EC}, true, plain);
    // On this log axis a ratio of 1 lies at 0, a fifth of the way up from -1 to 4.
    DrawBarChart(dc, {x5, top, R - W / 3, bottom}, Ln({res.lfHfRatio}), {norm(NORM_LF_HF)}, {high(NORM_LF_HF)}, -1,
                 4, "LF/HF Ratio", {Dominance(res)}, {0xC9A1B3}, false,
                 plain);

    DrawNoteField(dc, frame, "Test note: ");
}

// Works without a source too, on a default box and default results. The three text lines kept free
// under the plot hold the tick numbers and the axis title.
std::string CWndPrintResult::DrawBalanceDiagram(DeviceContext& dc, const Rect& area) {
    const int l = area.left, t = area.top, r = area.right, b = area.bottom;
    const int w = area.Width(), h = area.Height(), lh = m_lineHeight;
    DrawAreaBorder(dc, area);
    const Rect plot{l + 3 * w / 28, t + (h - 1) / 15, r - w / 28, b - 3 * lh - 1};
    DrawPlotBox(dc, plot);
    const int pw = plot.Width(), ph = plot.Height();

    SelectFont(dc, 2);
    for (int k = 0; k <= 12; k += 2) {
        const int y = plot.bottom - ph * k / 12;
        dc.MoveTo(plot.left - MmH(), y);
        dc.LineTo(plot.left, y);
        dc.DrawText(FormatText("%d", k), Rect{l, y - lh / 2, plot.left - MmH(), y + lh / 2}, kFormatRight);
    }
    SelectFont(dc, 3);
    // The upright font runs up the page, so the text starts half its length below the middle of
    // the axis to end up centred.
    dc.TextOut(l, plot.top + ph / 2 + dc.GetTextExtent("High Frequency (Ln)").cx / 2, "High Frequency (Ln)");
    SelectFont(dc, 2);
    const int s = pw / 12;
    for (int k = 0; k <= 12; k += 2) {
        const int x = plot.left + k * s;
        dc.MoveTo(x, plot.bottom);
        dc.LineTo(x, plot.bottom + MmV());
        // The right edge is written as x - s / 2 + s so that the cell stays s wide when s is odd:
        // 81 gives 40 pixels to the left and 41 to the right.
        dc.DrawText(FormatText("%d", k), Rect{x - s / 2, plot.bottom + MmV(), x - s / 2 + s, plot.bottom + MmV() + lh},
                    kFormatTitle);
    }
    dc.DrawText("Low Frequency (Ln)", Rect{plot.left, plot.bottom + MmV() + lh, plot.right, plot.bottom + MmV() + 2 * lh},
                kFormatTitle);

    const LnPowerBox box = m_source ? m_source->lnPowerBox : LnPowerBox{};
    // The point is not limited to the plot; only to a range that stays an int.
    auto X = [&](double v) { return plot.left + PlotPixel(v * pw / 12.0 + 0.5, -kFar, kFar, 0); };
    // Subtracted from the bottom edge because device y grows downwards; ln 6 of 12 lands half way
    // up the plot.
    auto Y = [&](double v) { return plot.bottom - PlotPixel(v * ph / 12.0 + 0.5, -kFar, kFar, 0); };
    const Pen dashed{PenStyle::Dash, 1, 0}, solid{PenStyle::Solid, 1, 0};
    const Pen old = dc.CurrentPen();
    auto segment = [&](const Pen& pen, int x0, int y0, int x1, int y1) {
        dc.SelectPen(pen);
        dc.MoveTo(x0, y0);
        dc.LineTo(x1, y1);
    };
    // Each limit becomes one line across the whole plot, solid only along the box. With the
    // vertical lines of the next loop, the solid parts close the norm rectangle and the dashed
    // parts divide the plot into nine fields.
    for (float hf : {box.hfHigh, box.hfLow}) {
        const int y = Y(hf);
        segment(dashed, plot.left, y, X(box.lfLow), y);
        segment(solid, X(box.lfLow), y, X(box.lfHigh), y);
        segment(dashed, X(box.lfHigh), y, plot.right, y);
    }
    for (float lf : {box.lfLow, box.lfHigh}) {
        const int x = X(lf);
        segment(dashed, x, plot.bottom, x, Y(box.hfLow));
        segment(solid, x, Y(box.hfLow), x, Y(box.hfHigh));
        segment(dashed, x, Y(box.hfHigh), x, plot.top);
    }
    dc.SelectPen(old);

    const HrvResults res = m_source ? m_source->results : HrvResults{};
    const float lnLf = std::log(res.lfPower), lnHf = std::log(res.hfPower);
    // A power of zero or less has no finite logarithm, and then no marker is drawn.
    if (std::isfinite(lnLf) && std::isfinite(lnHf)) {
        const int x = X(lnLf), y = Y(lnHf);
        const Brush oldBrush = dc.SelectBrush(Brush::Solid(0xC0C0C0));
        dc.Rectangle(x - MmH(), y - MmV(), x + 2 * MmH(), y + 2 * MmV());
        dc.SelectBrush(oldBrush);
    }
    // Called even when the marker was left out, so the logarithms passed here may be infinite or
    // NaN.
    return ClassifyBalance(lnLf, lnHf, box).sentence;
}
