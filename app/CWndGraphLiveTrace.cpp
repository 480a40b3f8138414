// CWndGraphLiveTrace.cpp - one frame of the live graph: frame, labels, traces.
#include "CWndGraphLive.h"

#include "Clock.h"
#include "GraphDrawing.h"
#include "GraphGlyphs.h"
#include "GraphMath.h"

#include <algorithm>
#include <cmath>

namespace {
/// Longest window whose length in ms fits the 32-bit tick scale, s.
constexpr int kLongestWindowSeconds = 4294967;

// 4294967 s is 4294967000 ms and still fits 32 bits; one second more would wrap. Zero is refused
// as well, since the window length is used as a divisor.
bool UsableWindow(int seconds) { return seconds > 0 && seconds <= kLongestWindowSeconds; }

/// a is before b on the wrapping tick scale.
bool TickBefore(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }

// Turns an R-R interval in ms into beats per minute: 800 gives 75. Callers must handle 0
// themselves before calling.
double RateOf(int16_t rr) { return 60000.0 / rr; }
}  // namespace

// Takes one snapshot of the clock, so all points placed with the result share the same time base.
// The heart rate counts from the first beat, other kinds from the start tick, and a missing timing
// counts from 0.
CWndGraphLive::Window CWndGraphLive::WindowOf(const GraphTiming* timing, uint32_t origin) const {
    Window w{};
    w.ms = static_cast<uint32_t>(std::max(m_windowSeconds, 0)) * 1000u;
    w.now = GetClock().TickCount();
    const uint32_t reference = !timing ? 0
                              : m_settings.Kind == GRAPH_HEART_RATE ? timing->FirstBeatTick()
                                                                    : timing->StartTick();
    // Unsigned subtraction stays right when the tick counter wraps: from 4294967000 to 704 it
    // gives 1000 ms.
    w.elapsed = w.now - reference > w.ms;
    w.origin = origin;
    w.windowStart = w.now - w.ms;
    return w;
}

// Until the window has elapsed, x is measured from the origin and the trace grows to the right;
// afterwards it is measured from windowStart and the trace scrolls. w.ms must not be 0, which
// DrawTrace checks beforehand.
bool CWndGraphLive::PlaceX(uint32_t t, const Window& w, int offset, int* x) const {
    const uint32_t fromLeft = w.elapsed ? t - w.windowStart : t - w.origin;
    // With a 60000 ms window on 600 px, a tick 30000 ms in lands 300 px from the left. A tick
    // before the left edge wraps to a huge distance and fails the test below. Staying in double
    // until then avoids overflowing int.
    const double px = m_plot.left + std::trunc(static_cast<double>(fromLeft) * m_plot.Width() / w.ms + 0.5) + offset;
    if (px >= m_plot.right) return false;
    *x = std::max(static_cast<int>(px), m_plot.left);
    return true;
}

void CWndGraphLive::DrawFrame(DeviceContext& dc, bool fullPaint) {
    dc.FillRect(m_client, m_settings.BackColor);
    dc.FillRect(m_plot, m_settings.PlotColor);
    dc.Draw3dRect(m_plot, m_settings.FrameColor, m_settings.FrameColor);
    if (!m_settings.ShowTimeLabels) return;
    const uint32_t start = m_firstTiming ? m_firstTiming->StartTick() : 0;
    const uint32_t w = static_cast<uint32_t>(std::max(m_windowSeconds, 0)) * 1000u;
    const bool withinWindow = GetClock().TickCount() - start <= w;
    // Fixed labels fit a time axis that stands still. For the heart rate they are left out once
    // the window has passed since the start tick, unless this is a full paint;
    // DrawMovingTimeLabels has labels for the scrolling axis.
    if (m_settings.Kind == GRAPH_SIGNAL || fullPaint || withinWindow) DrawFixedTimeLabels(dc);
}

void CWndGraphLive::DrawFixedTimeLabels(DeviceContext& dc) {
    const int divisions = m_settings.TimeDivisions;
    // More divisions than pixels are refused, which also bounds the loop.
    if (divisions <= 0 || divisions > std::max(m_plot.Width(), 1)) return;
    const Size glyph = GraphGlyphSize();
    const long long span = static_cast<long long>(m_windowSeconds) - m_startSeconds;
    for (int k = 0; k <= divisions; ++k) {
        int x;
        // The two ends take the plot edges directly, so rounding cannot shift them.
        if (k == 0) x = m_plot.left;
        else if (k == divisions) x = m_plot.right;
        else x = m_plot.left + TruncPixel(static_cast<double>(k) * m_plot.Width() / divisions);
        // From 0 to 60 s in 6 divisions, the labels read 10 s apart.
        const long long seconds = m_startSeconds + span / divisions * k;
        const std::string text =
            m_settings.Kind == GRAPH_HEART_RATE ? FormatMinutesSeconds(seconds) : FormatInteger(seconds);
        // A colon takes 3 px less: four characters of 10 px, one of them a colon, are 37 px wide.
        const int width = static_cast<int>(text.size()) * glyph.cx - (text.find(':') != std::string::npos ? 3 : 0);
        // The last label ends at the plot's right edge instead of being centred on it, so it is
        // not cut off.
        const int left = k == divisions ? m_plot.right - width : x - width / 2;
        const int top = m_timeLabels.top + 5;
        DrawGlyphString(dc, {left, top, left + width, top + glyph.cy}, text, true, m_settings.BackColor);
    }
}

// Labels multiples of the time step since the first beat, so each label travels left with the
// trace instead of changing its text.
void CWndGraphLive::DrawMovingTimeLabels(DeviceContext& dc) {
    if (!m_settings.ShowTimeLabels || m_settings.Kind != GRAPH_HEART_RATE || !m_firstTiming) return;
    const uint32_t first = m_firstTiming->FirstBeatTick();
    if (first == 0 || !UsableWindow(m_windowSeconds) || m_settings.TimeDivisions <= 0 ||
        m_settings.TimeDivisions > std::max(m_plot.Width(), 1))
        return;
    const uint32_t w = static_cast<uint32_t>(m_windowSeconds) * 1000u;
    const uint32_t now = GetClock().TickCount();
    const size_t count = m_primary ? m_primary->size() : 0;
    const bool held = count > 0 && m_primaryTimes && !m_primaryTimes->empty();
    const uint32_t newest = held ? m_primaryTimes->back() : now;
    // Nothing is drawn until the newest beat, or the clock when no beat times are held, lies more
    // than one window after the first beat. Up to then the trace does not scroll.
    if (!(newest - first > w) && !(!held && now - first > w)) return;
    // In ms, to keep fractions of a second: 60 s in 8 divisions gives 7500.
    const long long stepMs = (static_cast<long long>(m_windowSeconds) - m_startSeconds) * 1000 / m_settings.TimeDivisions;
    if (stepMs <= 0) return;
    const uint32_t base = now - first > w ? now - w : first;
    const double pxPerMs = static_cast<double>(m_plot.Width()) / w;
    const Size glyph = GraphGlyphSize();
    // The first multiple of the step at or after base, then every step up to now.
    const long long fromFirst = static_cast<uint32_t>(base - first);
    const long long spanMs = static_cast<uint32_t>(now - base);
    // Rounds up to a multiple of the step. With a 60 s window, a 10 s step and now 75 s after the
    // first beat, fromFirst is 15000 and t starts at 20000; on a 600 px plot that label sits 50 px
    // in, and the last one, 70000, at 550 px.
    for (long long t = (fromFirst + stepMs - 1) / stepMs * stepMs; t - fromFirst <= spanMs; t += stepMs) {
        const int x = m_plot.left + TruncPixel((t - fromFirst) * pxPerMs + 0.5);
        const std::string text = FormatMinutesSeconds(t / 1000);
        const int width = static_cast<int>(text.size()) * glyph.cx - 3;
        const Rect rect{x - width / 2, m_timeLabels.bottom - glyph.cy, x - width / 2 + width, m_timeLabels.bottom};
        DrawGlyphString(dc, rect, text, true, m_settings.BackColor);
    }
}

// Finds the first beat inside the window by advancing an index kept between frames, so old beats
// are not scanned again each time. This needs beat times in ascending order.
size_t CWndGraphLive::FirstVisibleIndex(const std::vector<uint32_t>* times, size_t count, const GraphTiming* timing,
                                        size_t* remembered) {
    if (*remembered > count) *remembered = 0;  // the recording was reset
    if (!times || !timing) return *remembered;
    // The origin is irrelevant here, as only elapsed and windowStart are read.
    const Window w = WindowOf(timing, 0);
    if (!w.elapsed) return *remembered;
    // The two arrays may differ in length; the shorter one limits the search.
    const size_t n = std::min(count, times->size());
    while (*remembered < n && TickBefore(times->at(*remembered), w.windowStart)) ++*remembered;
    return *remembered;
}

// Draws whatever m_points holds. The list is shared by both traces, so the caller clears it before
// filling it.
void CWndGraphLive::DrawPoints(DeviceContext& dc, COLORREF color) {
    dc.SelectPen({PenStyle::Solid, 1, color});
    DrawLongPolyline(dc, m_points);
}

// Draws in the order time labels, earlier series, primary trace, secondary trace. The first and
// last series are optional. DisplayGraph has already checked that m_primary is set. The step
// numbers mark how far a frame got, for the failure message.
void CWndGraphLive::DrawTrace(DeviceContext& dc) {
    SetStep(21);
    DrawMovingTimeLabels(dc);
    SetStep(22);
    const std::vector<int16_t>& values = *m_primary;
    const size_t count = values.size();
    if (count == 0) return;
    const bool rate = m_settings.Kind == GRAPH_HEART_RATE;
    // The heart rate is placed by beat times and the signal by sample index and rate, so each
    // needs its own source before it can be drawn.
    if (!m_firstTiming || (rate && (!m_primaryTimes || m_primaryTimes->empty()))) return;
    const int sampleRate = m_firstTiming->SampleRate();
    if (!rate && sampleRate <= 0) return;
    size_t first;
    if (rate) {
        first = FirstVisibleIndex(m_primaryTimes, count, m_firstTiming, &m_firstPrimary);
    } else {
        // The signal needs no search: at 200 samples per second and a 10 s window, 5000 samples
        // start at index 3000. Signed 64-bit arithmetic lets a short recording go negative and be
        // raised to 0.
        const long long visible = static_cast<long long>(sampleRate) * std::max(m_windowSeconds, 0);
        first = static_cast<size_t>(std::max<long long>(static_cast<long long>(count) - visible, 0));
    }
    if (m_settings.AutoRange && first < count) {
        // The heart rate ranges over the rates drawn, not the intervals.
        const auto valueOf = [&](size_t i) { return rate ? (values.at(i) > 0 ? RateOf(values.at(i)) : 0.0) : values.at(i); };
        // Starting high one above the first value keeps the range from being empty: a flat signal
        // of 500 gets 500 to 501.
        double low = valueOf(first), high = valueOf(first) + 1.0;
        for (size_t i = first; i < count; ++i) low = std::min(low, valueOf(i)), high = std::max(high, valueOf(i));
        float min = static_cast<float>(low), max = static_cast<float>(high);
        if (rate) CalcNiceAxisRange(&min, &max, m_settings.ValueDivisions);
        // Written back into the settings because DrawValueLabels prints its labels from them later
        // in the frame.
        m_settings.ValueMin = min;
        m_settings.ValueMax = max;
    }
    const double range = static_cast<double>(m_settings.ValueMax) - m_settings.ValueMin;
    // Written as a negated comparison so that NaN is refused too. This return protects the
    // divisions below and those in PlaceX.
    if (!(range > 0.0) || !std::isfinite(range) || !UsableWindow(m_windowSeconds) || m_plot.IsEmpty()) return;
    const double scale = m_plot.Height() / range;
    const double pxPerMs = m_plot.Width() / (m_windowSeconds * 1000.0);
    const auto yOf = [&](double value, double min, double s) { return ValueToY(value, min, s, m_plot); };
    // An interval of 0 has no rate and goes to the bottom edge, which avoids a division by zero.
    const auto rateY = [&](int16_t rr) { return rr == 0 ? m_plot.bottom : yOf(RateOf(rr), m_settings.ValueMin, scale); };

    m_points.clear();
    int offset = 0;
    // The earlier series is placed by its own first beat and put in front of the live trace. Its
    // points stay in m_points, so one polyline joins both.
    if (rate && m_earlierRR && m_secondTimes && !m_secondTimes->empty()) {
        const size_t n = std::min(m_earlierRR->size(), m_secondTimes->size());
        const uint32_t b0 = m_secondTimes->at(0);
        for (size_t j = 0; j < n; ++j) {
            const int16_t rr = m_earlierRR->at(j);
            if (rr <= 0) continue;
            const uint32_t fromStart = m_secondTimes->at(j) - b0;
            // Beats beyond the window gather in the last column instead of being dropped, so the
            // mark below stays inside the plot.
            const int x = std::min(m_plot.left + TruncPixel(fromStart * pxPerMs + 0.5), m_plot.right - 1);
            m_points.push_back({x, rateY(rr)});
        }
        if (!m_points.empty()) {
            DrawDottedVertical(dc, m_points.back().x, m_plot, m_settings.MarkColor);
            // The live trace starts where the earlier one ended: if its last point is 100 px into
            // the plot, live points move right by 100 px.
            offset = m_points.back().x - m_plot.left;
        }
    }

    SetStep(23);
    const uint32_t startTick = m_firstTiming->StartTick();
    // The origin is the first beat or the first sample, which therefore starts at the left edge
    // until the window has elapsed.
    const Window w = WindowOf(m_firstTiming, rate ? m_primaryTimes->at(0) : startTick);
    const size_t n = rate ? std::min(count, m_primaryTimes->size()) : count;
    for (size_t i = first; i < n; ++i) {
        const int16_t v = values.at(i);
        const int y = rate ? rateY(v) : yOf(v, m_settings.ValueMin, scale);
        // A beat has its own tick; a sample's tick follows from its index, so number 500 at 200
        // per second is 2500 ms after the start. The product is taken in 64 bits because a 32-bit
        // one would wrap in long recordings.
        const uint32_t t = rate ? m_primaryTimes->at(i)
                                : static_cast<uint32_t>(static_cast<uint64_t>(i) * 1000u / static_cast<uint64_t>(sampleRate)) + startTick;
        int x;
        if (PlaceX(t, w, offset, &x)) m_points.push_back({x, y});
    }
    SetStep(24);
    DrawPoints(dc, m_settings.TraceColor);

    SetStep(25);
    if (m_secondary) {
        m_points.clear();
        const std::vector<int16_t>& second = *m_secondary;
        // Without a timing of its own, the second series runs on the first one's.
        const GraphTiming* timing = m_secondTiming ? m_secondTiming : m_firstTiming;
        SetStep(251);
        if (!rate) {
            double low = 0.0, high = 100.0;
            // A second signal is stretched to the full plot height by its own minimum and maximum,
            // independent of the value labels. Equal values get a range of 1, so the scale below
            // never divides by zero.
            if (!second.empty()) {
                const auto [lo, hi] = std::minmax_element(second.begin(), second.end());
                low = *lo, high = *hi;
                if (high == low) high = low + 1.0;
            }
            const double secondScale = m_plot.Height() / (high - low);
            const int secondRate = timing->SampleRate();
            const Window w2 = WindowOf(timing, timing->StartTick());
            // Starts at index 0 in each frame; samples older than the window are rejected by
            // PlaceX. The rate test keeps the division in the loop from seeing 0.
            for (size_t i = 0; secondRate > 0 && i < second.size(); ++i) {
                SetStep(2511);
                const int y = yOf(second.at(i), low, secondScale);
                SetStep(2512);
                const uint32_t t = static_cast<uint32_t>(static_cast<uint64_t>(i) * 1000u / static_cast<uint64_t>(secondRate)) +
                                   timing->StartTick();
                int x;
                SetStep(2513);
                if (PlaceX(t, w2, 0, &x)) m_points.push_back({x, y});
            }
        } else if (m_secondTimes && !m_secondTimes->empty()) {
            // Second heart rates are placed from their own first beat without the offset, but
            // share the primary's value scale through rateY.
            const Window w2 = WindowOf(timing, m_secondTimes->at(0));
            const size_t n2 = std::min(second.size(), m_secondTimes->size());
            for (size_t i = 0; i < n2; ++i) {
                SetStep(2511);
                const int y = rateY(second.at(i));
                SetStep(2512);
                int x;
                SetStep(2513);
                if (PlaceX(m_secondTimes->at(i), w2, 0, &x)) m_points.push_back({x, y});
            }
        }
        SetStep(252);
        DrawPoints(dc, kSecondaryTraceColor);
    }
    SetStep(26);
}

void CWndGraphLive::DrawCurrentValueText(DeviceContext& dc) {
    if (!m_primary || m_primary->empty()) return;
    const std::string text = FormatInteger(m_primary->back());
    // Saving and restoring the state keeps this font and colour away from DrawValueLabels, which
    // uses the same context next.
    dc.SaveState();
    dc.SelectFont(m_settings.LabelFont);
    dc.SetTextColor(m_settings.InkColor);
    dc.SetBkMode(BkMode::Transparent);
    const int h = dc.GetTextExtent(text).cy;
    dc.DrawText(text, {m_plot.left, m_plot.top - h / 2, m_plot.right, m_plot.top - h / 2 + h}, DtCenter | DtVCenter | DtSingleLine);
    dc.RestoreState();
}

void CWndGraphLive::DrawValueLabels(DeviceContext& dc) {
    const int divisions = m_settings.ValueDivisions;
    if (!m_settings.ShowValueLabels || divisions <= 0 || divisions > std::max(m_plot.Height(), 1)) return;
    const double min = m_settings.ValueMin, max = m_settings.ValueMax;
    // The limit keeps the conversions to long long below within range.
    if (!std::isfinite(min) || !std::isfinite(max) || std::fabs(min) > 1e15 || std::fabs(max) > 1e15) return;
    // From 40 to 160 in 4 divisions the step is 30, giving 40, 70, 100, 130 and 160.
    const long long step = static_cast<long long>(std::trunc((max - min) / divisions));
    const int gh = GraphGlyphSize().cy;
    for (int k = 0; k <= divisions; ++k) {
        const long long value = static_cast<long long>(std::trunc(static_cast<double>(k) * step + min));
        int y;
        // The lowest and highest labels are moved inside the plot; those between are centred on
        // their height.
        if (k == 0) y = m_plot.bottom - gh;
        else if (k == divisions) y = m_plot.top;
        else y = m_plot.bottom - TruncPixel(static_cast<double>(k) * m_plot.Height() / divisions) - gh / 2;
        // Signal values are shown in thousandths with two decimals: 1500 prints as 1.50.
        const std::string text =
            m_settings.Kind == GRAPH_SIGNAL ? FormatReal("%3.2f", value * 0.001) : FormatInteger(value);
        DrawGlyphString(dc, {m_valueLabels.left, y, m_valueLabels.right, y + gh}, text, true, m_settings.BackColor);
    }
}

void CWndGraphLive::DrawCurrentHeartRate() {
    if (m_settings.Kind != GRAPH_HEART_RATE || !m_settings.ShowCurrentValue || !m_primary || m_primary->empty()) return;
    // The text belongs to a rectangle of the parent, so a parent of another type means there is
    // nowhere to draw it.
    SurfaceWidget* parent = qobject_cast<SurfaceWidget*>(parentWidget());
    if (!parent) return;
    const int16_t rr = m_primary->back();
    // Cut to whole beats: an interval of 850 ms is 70.6 and shows 70.
    const std::string text = rr == 0 ? "0" : FormatInteger(static_cast<long long>(RateOf(rr)));
    std::unique_ptr<DeviceContext> dc = parent->GetDC();
    DrawGlyphString(*dc, m_currentValue, text, true, m_settings.BackColor);
}
