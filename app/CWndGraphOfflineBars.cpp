// CWndGraphOfflineBars.cpp - the bar kinds with their norm bands, the stacked
// share, the single values and the balance diagram.
#include "CWndGraphOffline.h"

#include "GraphMath.h"

#include <algorithm>
#include <cmath>

namespace {
// Turns analysis results into filled rectangles, or into a point on a two-axis diagram, inside the
// plot. The bar methods take a pixels-per-unit scale from ValueScale, map values to y with
// ValueToY, inset the sides by a share of the slot width and hand the rectangle to DrawBarRect;
// the balance diagram computes its own scale for each axis. Values that fail IsDrawable are
// skipped, so one missing result does not stop the other bars.
int Inset(double share, int width) { return TruncPixel(share * width + 0.5); }

// Orders the corners, since y grows downwards and a bar may run either way from its base: a
// negative value on the LF/HF bar ends below the zero line, which would otherwise give an inverted
// rectangle.
Rect Normalised(int x1, int y1, int x2, int y2) {
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}
}  // namespace

// The second frame, one pixel further in, makes the border two pixels thick; a bar too small to
// have an inside gets just the outer one.
void CWndGraphOffline::DrawBarRect(DeviceContext& dc, const Rect& bar, COLORREF fill) const {
    if (bar.IsEmpty()) return;
    dc.FillRect(bar, fill);
    dc.FrameRect(bar, m_settings.InkColor);
    const Rect inner = bar.Deflate(1);
    if (!inner.IsEmpty()) dc.FrameRect(inner, m_settings.InkColor);
}

void CWndGraphOffline::DrawNormBars(DeviceContext& dc) {
    if (!m_results) return;
    double scale = 0.0;
    if (!ValueScale(&scale)) return;
    const HrvResults& r = *m_results;
    std::vector<Bar> bars;
    switch (m_settings.Kind) {
    case GRAPH_HR_BAR: bars = {{r.meanHeartRate, 0}}; break;
    case GRAPH_LF_HF_BAR: bars = {{std::log(static_cast<double>(r.lfHfRatio)), 10}}; break;
    case GRAPH_TIME_BARS: bars = {{r.sdnn, 1}, {r.rmssd, 3}}; break;
    default:
        // Powers are plotted as natural logarithms, so the value range and norm entries 4, 5, 6
        // and 8 must be logarithms too. A power of 0 gives minus infinity and loses its bar, but
        // keeps its slot and norm band.
        bars = {{std::log(static_cast<double>(r.totalPower)), 4}, {std::log(static_cast<double>(r.vlfPower)), 5},
                {std::log(static_cast<double>(r.lfPower)), 6}, {std::log(static_cast<double>(r.hfPower)), 8}};
        break;
    }
    const int n = static_cast<int>(bars.size());
    // Whole pixels per slot; the remainder stays blank at the right. Four bars in 203 pixels get
    // 50 each, leaving 3.
    const int w = m_plot.Width() / n;
    const double min = m_settings.ValueMin;
    const COLORREF colours[3] = {m_settings.BarColor1, m_settings.BarColor2, m_settings.BarColor3};
    for (int k = 0; k < n; ++k) {
        const int slotLeft = m_plot.left + k * w;
        const int slotRight = slotLeft + w;
        const Bar& bar = bars[static_cast<size_t>(k)];
        const double low = m_norms ? m_norms->low[bar.normEntry] : 0.0;
        const double high = m_norms ? m_norms->high[bar.normEntry] : 0.0;
        if (m_norms && IsDrawable(low) && IsDrawable(high)) {
            // The band is drawn first and is wider than the bar, so it stays visible on both
            // sides: in a slot of 100 pixels it spans 5 to 95 and the bar 15 to 85.
            const int b = Inset(0.05, w);
            const Rect band = Normalised(slotLeft + b, ValueToY(high, min, scale, m_plot), slotRight - b,
                                         ValueToY(low, min, scale, m_plot));
            if (!band.IsEmpty()) {
                dc.FillRect(band, m_settings.FillColor);
                dc.FrameRect(band, m_settings.FrameColor);
            }
        }
        if (!IsDrawable(bar.value)) continue;
        const int a = Inset(0.15, w);
        const int y = ValueToY(bar.value, min, scale, m_plot);
        // The logarithm of the ratio is 0 when LF and HF are equal, so this bar starts at the zero
        // line: a ratio of 2 rises to about 0.69, a ratio of 0.5 hangs down to about -0.69.
        const int base = m_settings.Kind == GRAPH_LF_HF_BAR ? ValueToY(0.0, min, scale, m_plot) : m_plot.bottom;
        const COLORREF fill = k >= 1 && k <= 3 ? colours[k - 1] : m_settings.TraceColor;
        DrawBarRect(dc, Normalised(slotLeft + a, y, slotRight - a, base), fill);
    }
}

void CWndGraphOffline::DrawNuBar(DeviceContext& dc) {
    double scale = 0.0;
    if (!m_results || !ValueScale(&scale) || !IsDrawable(m_results->lfNormalised)) return;
    const int a = Inset(0.15, m_plot.Width());
    const int b = Inset(0.15, m_plot.Width() - a);
    const int y = ValueToY(m_results->lfNormalised, m_settings.ValueMin, scale, m_plot);
    DrawBarRect(dc, {m_plot.left + a, y, m_plot.right - b, m_plot.bottom}, m_settings.TraceColor);
    // Shares the edge y with the lower block and fills the rest up to the plot's top, so the two
    // together read as parts of one whole.
    DrawBarRect(dc, {m_plot.left + a, m_plot.top, m_plot.right - b, y}, m_settings.BarColor1);
}

void CWndGraphOffline::DrawValueBar(DeviceContext& dc) {
    double scale = 0.0;
    if (!m_barValue || !ValueScale(&scale) || !IsDrawable(*m_barValue)) return;
    const int a = Inset(0.15, m_plot.Width());
    const int y = ValueToY(*m_barValue, m_settings.ValueMin, scale, m_plot);
    // The bound float is read through its pointer at each draw, so a changed value shows at the
    // next redraw without binding again.
    DrawBarRect(dc, {m_plot.left + a, y, m_plot.right - a, m_plot.bottom}, m_settings.TraceColor);
}

void CWndGraphOffline::DrawBalance(DeviceContext& dc) {
    if (!m_results || m_plot.IsEmpty()) return;
    const double range = static_cast<double>(m_settings.ValueMax) - m_settings.ValueMin;
    if (!(range > 0.0) || !std::isfinite(range)) return;
    const double sx = m_plot.Width() / range;
    const double sy = m_plot.Height() / range;
    const double h1 = m_lnPowerBox.hfLow, h2 = m_lnPowerBox.hfHigh, f1 = m_lnPowerBox.lfLow,
                 f2 = m_lnPowerBox.lfHigh;
    // The box needs all four limits; without them the point below is still drawn.
    if (IsDrawable(h1) && IsDrawable(h2) && IsDrawable(f1) && IsDrawable(f2)) {
        const auto limitX = [&](double l) { return m_plot.left + TruncPixel(l * sx + 0.5); };
        const auto limitY = [&](double l) { return m_plot.bottom - TruncPixel(l * sy + 0.5); };
        dc.SaveState();
        dc.SetBkMode(BkMode::Transparent);
        dc.SelectPen({PenStyle::Dot, 1, m_settings.FillColor});
        for (double h : {h1, h2}) {
            dc.MoveTo(m_plot.left, limitY(h));
            dc.LineTo(m_plot.right, limitY(h));
        }
        for (double f : {f1, f2}) {
            dc.MoveTo(limitX(f), m_plot.top);
            dc.LineTo(limitX(f), m_plot.bottom);
        }
        // Limits outside the value range would put the filled box over the labels, so its corners
        // are held to the plot.
        const auto cx = [&](int x) { return ClampInt(x, m_plot.left, m_plot.right); };
        const auto cy = [&](int y) { return ClampInt(y, m_plot.top, m_plot.bottom); };
        dc.SelectBrush(Brush::Solid(m_settings.FillColor));
        dc.Rectangle(Normalised(cx(limitX(f1)), cy(limitY(h1)), cx(limitX(f2)), cy(limitY(h2))));
        dc.RestoreState();
    }
    const double lnLf = std::log(static_cast<double>(m_results->lfPower));
    const double lnHf = std::log(static_cast<double>(m_results->hfPower));
    if (!IsDrawable(lnLf) || !IsDrawable(lnHf)) return;
    const double X = (lnLf - m_settings.ValueMin) * sx + 0.5;
    const double Y = (lnHf - m_settings.ValueMin) * sy + 0.5;
    // A circle about 6 pixels wide around the point. With values 0 to 10 on a 200-pixel plot at x
    // = 0, a logarithm of 5 gives X = 100.5 and the sides 97 and 103.
    const Rect circle{m_plot.left + TruncPixel(X - 3), TruncPixel(m_plot.bottom - Y - 3),
                      TruncPixel(m_plot.left + X + 3), TruncPixel(m_plot.bottom - Y + 3)};
    // A circle that would cross the plot's edge is left out whole, not clipped.
    if (circle.left < m_plot.left || circle.top < m_plot.top || circle.right > m_plot.right ||
        circle.bottom > m_plot.bottom)
        return;
    dc.SaveState();
    dc.SelectPen({PenStyle::Solid, 1, m_settings.TraceColor});
    dc.SelectBrush(Brush::Solid(m_settings.TraceColor));
    dc.Ellipse(circle);
    dc.RestoreState();
}
