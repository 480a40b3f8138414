// CWndGraphOfflineTraces.cpp - the signal with its beat marks, the heart-rate
// trend and the power spectrum.
#include "CWndGraphOffline.h"

#include "GraphDrawing.h"
#include "GraphGlyphs.h"
#include "GraphMath.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kSlotBeatMark = 75;
constexpr int kSlotExcludedBeatMark = 76;
}  // namespace

// Gives the first sample of the shown span and the horizontal scale. It returns false with both
// outputs untouched when the rate, window or plot allows no scale, so after a true result callers
// can divide by m_sampleRate.
bool CWndGraphOffline::SignalGeometry(int64_t* firstSample, double* pxPerSample) const {
    if (m_sampleRate <= 0 || m_settings.WindowSeconds <= 0 || m_plot.IsEmpty()) return false;
    *firstSample = static_cast<int64_t>(m_sampleRate) * m_spanStart;
    *pxPerSample = m_plot.Width() / (m_settings.WindowSeconds * 1000.0);  // px per ms
    return true;
}

// The unsigned subtraction wraps modulo 2^32, so a beat after the tick counter rolls over still
// lies right of t0: t0 = 4294967040 and t = 256 give 512 ms.
int CWndGraphOffline::TrendX(uint32_t t, uint32_t t0, double pxPerMs) const {
    const uint32_t offset = t - t0;
    return m_plot.left + TruncPixel(offset * pxPerMs + 0.5);
}

// An interval in ms becomes beats per minute, 800 giving 75. Zero has no rate and goes to the
// plot's bottom instead of into the division.
int CWndGraphOffline::TrendY(int16_t rr, double scale) const {
    if (rr == 0) return m_plot.bottom;
    return ValueToY(60000.0 / rr, m_settings.ValueMin, scale, m_plot);
}

void CWndGraphOffline::DrawSignal(DeviceContext& dc) {
    // Cleared before the early returns, so a draw without samples keeps no marks from an earlier
    // one.
    m_markers.clear();
    if (!m_samples || m_samples->empty()) return;
    const std::vector<int16_t>& samples = *m_samples;
    dc.FillRect(m_plot, m_settings.PlotColor);
    if (m_settings.AutoRange) {
        // High starts one above the first sample so that a flat signal still gets a range.
        float low = samples[0], high = samples[0] + 1.0f;
        for (int16_t s : samples) low = std::min<float>(low, s), high = std::max<float>(high, s);
        // Samples from 12 to 97 with 5 divisions give an axis from 10 to 110. A range that reaches
        // below zero stays as measured.
        if (low >= 0.0f && high >= 0.0f) CalcNiceAxisRange(&low, &high, m_settings.ValueDivisions);
        m_settings.ValueMin = low;
        m_settings.ValueMax = high;
        // Measured once: later draws keep this range until AutoRange is set again.
        m_settings.AutoRange = false;
    }
    double scale = 0.0;
    int64_t first = 0;
    double pxPerMs = 0.0;
    if (!ValueScale(&scale) || !SignalGeometry(&first, &pxPerMs)) return;

    const Size mark = GraphMarkSize();
    const size_t rrCount = m_rr ? m_rr->size() : 0;
    const size_t beatCount = m_beatPositions ? m_beatPositions->size() : 0;
    size_t beat = 0;
    while (beat < beatCount && Magnitude64((*m_beatPositions)[beat]) < first) ++beat;

    std::vector<Point> trace;
    std::vector<bool> excluded;
    const int64_t count = static_cast<int64_t>(samples.size());
    for (int64_t i = std::max<int64_t>(first, 0); i < count && i / m_sampleRate <= m_spanEnd; ++i) {
        // The offset is cut to whole ms before scaling: 125 samples at 250 Hz are 500 ms, which at
        // 0.05 px per ms puts x 25 px right of the plot's left edge.
        const int x = m_plot.left + TruncPixel(static_cast<double>((i - first) * 1000 / m_sampleRate) * pxPerMs + 0.5);
        if (x >= m_plot.right) continue;
        // Beats behind this sample (unsorted after editing) are passed over.
        while (beat < beatCount && Magnitude64((*m_beatPositions)[beat]) < i) ++beat;
        // Positions are compared by magnitude because a negative sign only marks the beat as
        // excluded. The same index must also exist in m_rr.
        if (beat < beatCount && beat < rrCount && Magnitude64((*m_beatPositions)[beat]) == i) {
            const int16_t rr = (*m_rr)[beat];
            const double rate = rr == 0 ? INFINITY : 60000.0 / rr;
            // Marks have their own fixed scale, 1 % of the plot height per beat per minute above
            // 40: a rate of 75 in a 200 px plot lies 70 px up. The infinite rate of a zero
            // interval saturates in TruncPixel and is then held near the top.
            int my = m_plot.bottom - TruncPixel(m_plot.Height() * 0.01 * (rate - 40.0) + 0.5);
            if (my >= m_plot.bottom) my = m_plot.bottom - mark.cy;
            else if (my <= m_plot.top) my = m_plot.top + mark.cy;
            const int mx = std::max(m_plot.left, std::min(x - mark.cx / 2, m_plot.right - mark.cx));
            m_markers.push_back({static_cast<int32_t>(i), mx, my});
            // Filled in step with m_markers, so index k means the same beat in both when the marks
            // are drawn.
            excluded.push_back((*m_beatPositions)[beat] < 0);
            ++beat;
        }
        trace.push_back({std::max(x, m_plot.left), ValueToY(samples[static_cast<size_t>(i)], m_settings.ValueMin, scale, m_plot)});
    }
    dc.SelectPen({PenStyle::Solid, 1, m_settings.TraceColor});
    DrawLongPolyline(dc, trace);
    for (size_t k = 0; k < m_markers.size(); ++k)
        DrawSkinSlot(dc, excluded[k] ? kSlotExcludedBeatMark : kSlotBeatMark, m_markers[k].x, m_markers[k].y);
}

void CWndGraphOffline::DrawHeartRate(DeviceContext& dc) {
    // Reset before the early returns; it stays 0 unless an earlier recording is drawn in front of
    // this one.
    m_trendOffset = 0;
    if (!m_rr || !m_beatTimes || m_rr->empty() || m_beatTimes->empty()) return;
    dc.FillRect(m_plot, m_settings.PlotColor);
    double scale = 0.0;
    if (m_settings.WindowSeconds <= 0 || !ValueScale(&scale)) return;
    const double pxPerMs = m_plot.Width() / (m_settings.WindowSeconds * 1000.0);

    std::vector<Point> trace;
    if (m_earlierRR && m_earlierBeatTimes) {
        const size_t n = std::min(m_earlierRR->size(), m_earlierBeatTimes->size());
        int lastX = m_plot.left;
        for (size_t i = 0; i < n; ++i) {
            // Held one pixel inside the right edge, so the dotted join and the offset taken from
            // lastX stay within the plot.
            lastX = std::min(TrendX((*m_earlierBeatTimes)[i], (*m_earlierBeatTimes)[0], pxPerMs), m_plot.right - 1);
            trace.push_back({lastX, TrendY((*m_earlierRR)[i], scale)});
        }
        if (n > 0) {
            DrawDottedVertical(dc, lastX, m_plot, m_settings.MarkColor);
            m_trendOffset = lastX - m_plot.left;
        }
    }
    const size_t n = std::min(m_rr->size(), m_beatTimes->size());
    const uint32_t t0 = (*m_beatTimes)[0];
    for (size_t i = 0; i < n; ++i) {
        // The current trend starts where the earlier one ended: with an offset of 100, a beat 30
        // px after t0 lands 130 px from the left. Both share one trace, so a line connects them.
        const int x = TrendX((*m_beatTimes)[i], t0, pxPerMs) + m_trendOffset;
        if (x >= m_plot.right) continue;
        trace.push_back({std::max(x, m_plot.left), TrendY((*m_rr)[i], scale)});
    }
    dc.SelectPen({PenStyle::Solid, 2, m_settings.TraceColor});
    DrawLongPolyline(dc, trace);
}

void CWndGraphOffline::DrawSpectrum(DeviceContext& dc) {
    if (!m_spectrum || m_spectrum->size() < 2 || m_plot.IsEmpty()) return;
    const std::vector<SpectrumPoint>& points = *m_spectrum;
    // Counts the leading points up to 0.5; the first one above it ends the search.
    size_t m = 0;
    while (m < points.size() && !(points[m].frequency > 0.5f)) ++m;
    double reference = points[0].power;
    if (m_settings.AutoRange) {
        reference = 0.0;
        // AutoRange stays set here, so the largest finite power is looked up again at each draw.
        for (size_t k = 0; k < m; ++k)
            if (std::isfinite(points[k].power)) reference = std::max<double>(reference, points[k].power);
    }
    const double step = GetAxisStep(reference, m_settings.ValueDivisions);
    m_settings.ValueMax = static_cast<float>(step * m_settings.ValueDivisions);
    double scale = 0.0;
    if (!ValueScale(&scale)) return;
    // Includes the first point above 0.5 when there is one, so the curve runs on past the limit.
    const size_t last = std::min(m, points.size() - 1);
    // Points are spaced by index, not by their frequency: m = 9 in a 500 px plot gives 50 px each.
    const double dx = m_plot.Width() / static_cast<double>(m + 1);
    std::vector<Point> curve;
    int lastX = m_plot.left;
    for (size_t k = 0; k <= last; ++k) {
        // A non-finite power is left out, and the curve joins its neighbours directly.
        if (!IsDrawable(points[k].power)) continue;
        lastX = m_plot.left + TruncPixel(k * dx + 0.5);
        curve.push_back({lastX, ValueToY(points[k].power, m_settings.ValueMin, scale, m_plot)});
    }
    if (curve.empty()) return;
    std::vector<Point> area;
    area.reserve(curve.size() + 2);
    // The two bottom corners close the curve into an area standing on the plot's lower edge.
    area.push_back({m_plot.left, m_plot.bottom});
    area.insert(area.end(), curve.begin(), curve.end());
    area.push_back({lastX, m_plot.bottom});
    dc.SelectPen({PenStyle::Solid, 1, m_settings.AccentColor});
    dc.SelectBrush(Brush::Solid(m_settings.AccentColor));
    dc.Polygon(area);
    dc.SelectPen({PenStyle::Solid, 1, m_settings.TraceColor});
    DrawLongPolyline(dc, curve);
}
