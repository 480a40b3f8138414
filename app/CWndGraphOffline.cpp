// CWndGraphOffline.cpp - set-up, sources, norms, scrolling and hit tests.
#include "CWndGraphOffline.h"

#include "GraphGlyphs.h"
#include "GraphMath.h"
#include "SurfaceWidget.h"

#include <algorithm>
#include <cmath>

// Keeps one plot's geometry, settings and bound data pointers, and turns them into drawings,
// scrolled spans and hit-test answers. Init and SetSettings must come before drawing, because
// every scale derives from the plot rectangle and the value range. Each source setter goes through
// UnbindAll, so two groups are not bound at once; Draw then picks the method by kind and adds the
// labels. The marker list links drawing to editing: the beat hit tests find a mark there, then
// search the beat positions for its sample position.
void CWndGraphOffline::Init(int left, int top, int right, int bottom, SurfaceWidget* owner) {
    m_plot = {left, top, right, bottom};
    const Size glyph = GraphGlyphSize();
    m_valueLabels = {left - 2 - 3 * glyph.cx, top, left - 2, bottom};
    m_timeLabels = {left - glyph.cy, bottom + 2, right, bottom + 2 + glyph.cy};
    m_owner = owner;
    m_markers.clear();
}

void CWndGraphOffline::SetSettings(const GraphSettings& settings) {
    m_settings = settings;
    m_spanStart = settings.StartSeconds;
    m_spanEnd = settings.WindowSeconds;
}

// A leftover marker would let a hit test match one recording's marks against another's beats, so
// the list goes with the pointers. The norms and the power box stay; the bar and balance methods
// check m_results before they read them.
void CWndGraphOffline::UnbindAll() {
    m_samples = nullptr;
    m_rr = nullptr;
    m_beatPositions = nullptr;
    m_sampleRate = 0;
    m_beatTimes = nullptr;
    m_earlierRR = nullptr;
    m_earlierBeatTimes = nullptr;
    m_results = nullptr;
    m_barValue = nullptr;
    m_spectrum = nullptr;
    m_markers.clear();
}

void CWndGraphOffline::SetSignalSource(const std::vector<int16_t>* samples, const std::vector<int16_t>* rr,
                                       std::vector<int32_t>* beatPositions, int sampleRate) {
    UnbindAll();
    m_samples = samples;
    m_rr = rr;
    m_beatPositions = beatPositions;
    m_sampleRate = sampleRate;
}

void CWndGraphOffline::SetRateSource(const std::vector<int16_t>* rr, const std::vector<uint32_t>* beatTimes,
                                     const std::vector<int16_t>* earlierRR,
                                     const std::vector<uint32_t>* earlierBeatTimes) {
    UnbindAll();
    m_rr = rr;
    m_beatTimes = beatTimes;
    m_earlierRR = earlierRR;
    m_earlierBeatTimes = earlierBeatTimes;
}

void CWndGraphOffline::SetResultsSource(const HrvResults* results, const std::optional<NormRanges>& norms,
                                        const LnPowerBox& lnPowerBox) {
    UnbindAll();
    m_results = results;
    m_norms = norms;
    m_lnPowerBox = lnPowerBox;
}

void CWndGraphOffline::SetBarSource(const float* value) {
    UnbindAll();
    m_barValue = value;
}

void CWndGraphOffline::SetSeriesSource(const std::vector<SpectrumPoint>* spectrum) {
    UnbindAll();
    m_spectrum = spectrum;
}

bool CWndGraphOffline::ValueScale(double* scale) const {
    const double range = static_cast<double>(m_settings.ValueMax) - m_settings.ValueMin;
    // The negated comparison also rejects NaN, which "range <= 0" would let through. A plot 200
    // pixels high for values 50 to 150 gives 2 pixels per unit.
    if (!(range > 0.0) || !std::isfinite(range) || m_plot.IsEmpty()) return false;
    *scale = m_plot.Height() / range;
    return true;
}

void CWndGraphOffline::Draw(DeviceContext& dc) {
    dc.SaveState();
    const int kind = m_settings.Kind;
    bool timeLabels = false;
    switch (kind) {
    case GRAPH_SIGNAL: DrawSignal(dc), timeLabels = true; break;
    case GRAPH_HEART_RATE: DrawHeartRate(dc), timeLabels = true; break;
    case GRAPH_SPECTRUM: DrawSpectrum(dc), timeLabels = true; break;
    case GRAPH_BALANCE: DrawBalance(dc), timeLabels = true; break;
    case GRAPH_HR_BAR:
    case GRAPH_LF_HF_BAR:
    case GRAPH_TIME_BARS:
    case GRAPH_POWER_BARS: DrawNormBars(dc); break;
    case GRAPH_NU_BAR: DrawNuBar(dc); break;
    default:
        if (kind >= GRAPH_VALUE_BAR && kind <= GRAPH_VALUE_BAR_LAST) {
            DrawValueBar(dc);
            break;
        }
        dc.RestoreState();
        return;  // other kinds draw nothing
    }
    DrawValueLabels(dc);
    if (timeLabels) DrawTimeLabels(dc);
    dc.RestoreState();
}

void CWndGraphOffline::Redraw() {
    if (!m_owner) return;
    std::unique_ptr<DeviceContext> dc = m_owner->GetDC();
    if (dc) Draw(*dc);
}

// From a start of 7 the span becomes 2 to 12; from 3 it would begin at -2, so it stays and only
// the flag drops. After a scroll the span is two steps long, whatever window the settings gave.
void CWndGraphOffline::ScrollBack() {
    if (!m_samples) return;
    const int start = m_spanStart - kScrollStepSeconds;
    if (start >= 0) {
        m_spanStart = start;
        m_spanEnd = start + 2 * kScrollStepSeconds;
        m_canScrollBack = m_canScrollForward = true;
    } else {
        m_canScrollBack = false;
    }
}

void CWndGraphOffline::ScrollForward() {
    if (!m_samples) return;
    // Whole seconds, rounded down; a rate of zero or less counts as length 0 and avoids the
    // division. With 2500 samples at 250 Hz the length is 10, so a start of 0 may move to 5, but 5
    // may not move to 10.
    const int64_t lengthSeconds =
        m_sampleRate > 0 ? static_cast<int64_t>(m_samples->size()) / m_sampleRate : 0;
    const int64_t start = static_cast<int64_t>(m_spanStart) + kScrollStepSeconds;
    if (start < lengthSeconds) {
        m_spanStart = static_cast<int>(start);
        m_spanEnd = m_spanStart + 2 * kScrollStepSeconds;
        m_canScrollBack = m_canScrollForward = true;
    } else {
        m_canScrollForward = false;
    }
}

int CWndGraphOffline::SampleIndexAt(int x) const {
    int64_t first = 0;
    double pxPerSample = 0.0;
    if (!m_samples || !SignalGeometry(&first, &pxPerSample)) return -1;
    const int64_t hitLeft = static_cast<int64_t>(x) + 8;
    const int64_t hitRight = static_cast<int64_t>(x) + 24;
    const int64_t count = static_cast<int64_t>(m_samples->size());
    int best = -1;
    for (int64_t i = 0; i < count; ++i) {
        // The offset is cut to whole milliseconds, then scaled and rounded. At 200 Hz the third
        // sample after first lies 15 ms in; at 0.2 pixels per ms that is 3 pixels right of the
        // plot's left edge.
        const int px = m_plot.left + TruncPixel(static_cast<double>((i - first) * 1000 / m_sampleRate) * pxPerSample + 0.5);
        const bool inside = px >= m_plot.left && px >= hitLeft && px < hitRight;
        // x does not decrease as i grows, so the hits form one run and the scan can stop at the
        // first sample behind it.
        if (best >= 0 && !inside) return best;        // the run ended
        if (px >= m_plot.right) return best;          // right of the plot
        if (!inside) continue;
        if (best < 0 || (*m_samples)[static_cast<size_t>(i)] > (*m_samples)[static_cast<size_t>(best)])
            best = static_cast<int>(i);
    }
    return best;
}

// Shifts the point by 16 both ways before testing, which ToggleBeatAt does not, so the two need
// different coordinates for the same mark. Comparing magnitudes finds a beat whether or not it is
// negated. The first mark hit decides; no later one is tried.
int CWndGraphOffline::BeatIndexAt(int x, int y) const {
    if (!m_beatPositions) return -1;
    const Size mark = GraphMarkSize();
    const int px = x + 16, py = y + 16;
    for (const Marker& m : m_markers) {
        if (!Rect::FromSize(m.x, m.y, mark.cx, mark.cy).Contains(px, py)) continue;
        for (size_t i = 0; i < m_beatPositions->size(); ++i)
            if (Magnitude64((*m_beatPositions)[i]) == m.position) return static_cast<int>(i);
        return -1;
    }
    return -1;
}

bool CWndGraphOffline::ToggleBeatAt(int x, int y) {
    if (!m_beatPositions) return false;
    const Size mark = GraphMarkSize();
    for (const Marker& m : m_markers) {
        if (!Rect::FromSize(m.x, m.y, mark.cx, mark.cy).Contains(x, y)) continue;
        for (int32_t& position : *m_beatPositions) {
            // INT32_MIN has no positive counterpart, so negating it would overflow. Matching by
            // magnitude lets a second call on the same mark turn the sign back.
            if (Magnitude64(position) != m.position || position == INT32_MIN) continue;
            position = -position;
            return true;
        }
        return false;
    }
    return false;
}

void CWndGraphOffline::DrawCycleMarks(const std::vector<BreathingCycle>& cycles) const {
    if (!m_owner) return;
    std::unique_ptr<DeviceContext> dc = m_owner->GetDC();
    if (dc) DrawCycleMarks(*dc, cycles);
}

void CWndGraphOffline::DrawCycleMarks(DeviceContext& dc, const std::vector<BreathingCycle>& cycles) const {
    if (m_settings.Kind != GRAPH_HEART_RATE || !m_rr || !m_beatTimes || m_beatTimes->empty()) return;
    double scale = 0.0;
    if (m_settings.WindowSeconds <= 0 || !ValueScale(&scale)) return;
    const double pxPerMs = m_plot.Width() / (m_settings.WindowSeconds * 1000.0);
    // The arrays may differ in length, so an index must exist in both; one bad index drops both
    // ticks of its cycle.
    const size_t count = std::min(m_rr->size(), m_beatTimes->size());
    const uint32_t t0 = (*m_beatTimes)[0];
    dc.SaveState();
    dc.SelectPen({PenStyle::Solid, 1, RgbColor(0, 0, 0)});
    for (const BreathingCycle& cycle : cycles) {
        const int beats[2] = {cycle.highestIndex, cycle.lowestIndex};
        if (beats[0] < 0 || beats[1] < 0 || static_cast<size_t>(beats[0]) >= count ||
            static_cast<size_t>(beats[1]) >= count)
            continue;
        for (int beat : beats) {
            const size_t b = static_cast<size_t>(beat);
            // Measured from the first beat time and shifted like the main trend, so the tick stays
            // on its beat when an earlier part is drawn before it.
            const int x = TrendX((*m_beatTimes)[b], t0, pxPerMs) + m_trendOffset;
            const int y = TrendY((*m_rr)[b], scale);
            dc.MoveTo(x, y - 3);
            dc.LineTo(x, y + 5);
        }
    }
    dc.RestoreState();
}

// Cuts max / (divisions - 1) to its leading digit, then widens the step until the divisions cover
// max. For 95 and 6 divisions, 19 gives d = 1 and a first step of 10; 6 * 10 falls short, so it
// grows by 5 to 15 and then 20, where 120 is enough. For 100 and 5 divisions, the first step of 20
// already fits.
double CWndGraphOffline::GetAxisStep(double max, int divisions, int* decimals) {
    if (decimals) *decimals = 0;
    if (!std::isfinite(max) || max <= 0.0) return 1.0;
    if (divisions < 2) divisions = 2;
    const double r = max / (divisions - 1);
    double scaled = r;
    int u = 0, d = 0;
    while (scaled >= 10.0) scaled /= 10.0, ++d;
    while (scaled < 1.0) scaled *= 10.0, ++u;
    double step = std::trunc(r / std::pow(10.0, d) + 9.0 / std::pow(10.0, d + 1)) * std::pow(10.0, d);
    if (u > 0) step *= std::pow(10.0, -u);
    const double grow = u > 0 ? 5.0 * std::pow(10.0, -u) : 5.0 * std::pow(10.0, d - 1);
    while (step * divisions < max) step += grow;
    if (decimals) *decimals = u;
    return step;
}
