// CBeatDetector.cpp - live and offline R-wave detection.
#include "CBeatDetector.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Finds R waves by turning the signal into powers of its slope and picking peaks that hold for a
// refractory length. Live, ProcessSample filters, smooths and differentiates a little behind the
// newest sample, then DetectPeak holds a candidate until it is confirmed, while LearnFromPeaks and
// AdaptWindows adjust thresholds and window lengths. DetectOffline works on a copy of the whole
// signal, with PeakAmplitudes supplying the threshold and FindBeats the positions. Both paths
// share the refractory length, which live adaptation changes and Reset restores.
constexpr float kRefractoryFraction = 0.33333334f;  // s of refractory time per sample rate
constexpr int kSearchBackSeconds = 2;
constexpr size_t kLearnPeaks = 10;      // more than this many peaks give thresholds
constexpr size_t kMaxPeaks = 30;
constexpr size_t kMaxIntervals = 30;
// The live working signal is a squared difference, so 1/16 of the median peak means a quarter of
// its slope.
constexpr double kLowThresholdFactor = 0.0625;
constexpr double kHighThresholdFactor = static_cast<double>(1.6f);
constexpr float kInputScale = 0.01f;
constexpr float kSixth = 0.16666667f;
constexpr int kMaxHeartRate = 180;      // beats per minute, for the refractory length
constexpr int kMinHeartRate = 30;       // beats per minute, for the search-back length
constexpr int kMaxIntervalMs = std::numeric_limits<int16_t>::max();

// Intervals are stored in 16 bits: a long gap saturates instead of wrapping.
int16_t Saturate(long long intervalMs) {
    return static_cast<int16_t>(std::clamp<long long>(intervalMs, 0, kMaxIntervalMs));
}

}  // namespace

CBeatDetector::CBeatDetector(int sampleRate) : m_sampleRate(sampleRate) { Reset(); }

void CBeatDetector::Reset() {
    m_refractoryLength = static_cast<int>(static_cast<float>(m_sampleRate) * kRefractoryFraction);
    m_searchBackLength = kSearchBackSeconds * m_sampleRate;
    m_positions.clear();
    m_filtered.clear();
    m_working.clear();
    m_smoothCount = 0;
    m_state = DetectorState{};
    // Butterworth band-pass of order 2, 5 .. 40 Hz.
    FilterParams params;
    params.kind = FILTER_BUTTERWORTH_5;
    params.band = BAND_BAND_PASS;
    params.order = 2;
    params.low = 5.0f;
    params.high = 40.0f;
    params.transition = 0.1f;
    m_filter.SetParameters(params, m_sampleRate);
}

int CBeatDetector::IntervalMs(int fromIndex, int toIndex) const {
    // The product is formed in 64 bits because 1000 times the distance leaves the int range after
    // about 2.1 million samples. The result is truncated: 200 samples at 256 per second give 781
    // ms.
    return static_cast<int>(static_cast<long long>(toIndex - fromIndex) * 1000 / m_sampleRate);
}

int16_t CBeatDetector::ProcessSample(int16_t sample) {
    const double y = m_filter.Filter(static_cast<float>(sample) * kInputScale);
    m_filtered.push_back(y);
    m_working.push_back(y);
    if (m_filtered.size() < 6) return 0;

    const int k = m_smoothCount;
    if (k < 3) {
        ++m_smoothCount;
        return 0;
    }
    // Six-sample mean, three samples before k and two after.
    const double* f = &m_filtered[k - 3];
    m_working[k] = (f[0] + f[1] + f[2] + f[3] + f[4] + f[5]) / 6.0;
    // Differencing trails the smoothing, so the values at m and m - 1 are both still undifferenced
    // when the square replaces the older one. The tested index is therefore 9 behind the newest
    // sample: with 10 samples stored, k is 4, m is 1 and index 0 is tested.
    const int m = k - 3;
    if (m < 1) {
        ++m_smoothCount;
        return 0;
    }
    const double d = m_working[m] - m_working[m - 1];
    m_working[m - 1] = d * d;
    const int interval = DetectPeak(m_state, m - 1, m_working);
    ++m_smoothCount;
    return Saturate(interval);
}

void CBeatDetector::LearnFromPeaks(DetectorState& state) {
    if (state.peaks.size() > kMaxPeaks) state.peaks.erase(state.peaks.begin());
    // Exchange sort, ascending; swaps only strictly greater values.
    std::vector<Peak>& p = state.peaks;
    for (size_t a = 0; a + 1 < p.size(); ++a)
        for (size_t b = a + 1; b < p.size(); ++b)
            if (p[a].value > p[b].value) std::swap(p[a], p[b]);
    // With 11 peaks this is the sixth smallest; an even count takes the upper of the two middle
    // ones. A median of 4.0 gives thresholds of 0.25 and 6.4.
    state.medianPeak = p[p.size() / 2].value;
    state.learned = true;
    state.lowThreshold = state.medianPeak * kLowThresholdFactor;
    state.highThreshold = state.medianPeak * kHighThresholdFactor;
}

void CBeatDetector::AdaptWindows(const DetectorState& state) {
    const auto [shortest, longest] = std::minmax_element(state.intervals.begin(), state.intervals.end());
    if (*shortest <= 0) return;
    const int fastest = 60000 / *shortest;
    const int slowest = 60000 / *longest;
    // Intervals from 750 to 1000 ms mean 80 and 60 per minute, widened to 120 and 30; at 250
    // samples per second that gives a refractory length of 125 samples and a search-back length of
    // 500. The rate limits correspond to the lengths set by Reset, about a third of a second and
    // two seconds.
    const int highestRate = std::min(fastest + fastest / 2, kMaxHeartRate);  // beats per minute
    const int lowestRate = std::max(slowest - slowest / 2, kMinHeartRate);
    m_refractoryLength = static_cast<int>((m_sampleRate * 60.0) / highestRate);
    m_searchBackLength = static_cast<int>((m_sampleRate * 60.0) / lowestRate);
}

int CBeatDetector::DetectPeak(DetectorState& s, int i, const std::vector<double>& working) {
    if (i < s.ignoreUntil) return 0;
    const double x = working[i];
    // Once learned, a value above the high threshold never becomes a candidate.
    if (x > s.candidateValue && (!s.learned || x <= s.highThreshold)) {
        s.candidateValue = x;
        s.candidateIndex = i;
        s.refractoryEnd = i + m_refractoryLength;
        s.searchBackEnd = i + m_searchBackLength;
        return 0;
    }
    if (i < s.refractoryEnd) return 0;

    // The candidate has stood for a refractory length without being replaced. Before learning the
    // low threshold is 0, so a positive value is enough.
    if (s.candidateValue > s.lowThreshold) {
        s.ignoreUntil = s.candidateIndex + m_refractoryLength;
        s.peaks.push_back({s.candidateValue, s.candidateIndex});
        if (s.peaks.size() > kLearnPeaks) LearnFromPeaks(s);
        int interval = 0;
        if (s.lastBeatIndex != 0) {
            interval = IntervalMs(s.lastBeatIndex, s.candidateIndex);
            s.intervals.push_back(interval);
            // The windows adapt from the 31st stored interval on. Intervals found by search-back
            // are returned but not stored, so they do not influence the lengths.
            if (s.intervals.size() > kMaxIntervals) {
                s.intervals.erase(s.intervals.begin());
                AdaptWindows(s);
            }
        }
        s.lastBeatIndex = s.candidateIndex;
        // Back to 0, so that the next beat can be smaller than this one and still become a
        // candidate.
        s.candidateValue = 0.0;
        return interval;
    }

    if (i < s.searchBackEnd) return 0;
    // Search-back: take the candidate as a beat and learn again from it.
    s.peaks.clear();
    s.learned = false;
    s.ignoreUntil = s.candidateIndex + m_refractoryLength;
    s.peaks.push_back({s.candidateValue, s.candidateIndex});
    s.candidateValue = 0.0;
    s.medianPeak = s.lowThreshold = s.highThreshold = 0.0;
    const int interval = s.lastBeatIndex != 0 ? IntervalMs(s.lastBeatIndex, s.candidateIndex) : 0;
    s.lastBeatIndex = s.candidateIndex;
    return interval;
}

// Climbs with a running maximum c and records it when nothing greater lies within reach on either
// side. With lookLength 3, the values 0 4 2 6 1 0 0 first hold 4, find 6 ahead and record only 6.
// lookLength must be at least 1, since the scan advances by it.
std::vector<float> CBeatDetector::PeakAmplitudes(const std::vector<float>& x, int lookLength) {
    std::vector<float> amplitudes;
    const int n = static_cast<int>(x.size());
    if (n == 0) return amplitudes;
    const int r = lookLength;
    float c = x[0];
    int i = 1;
    while (i < n) {
        if (x[i] > c) {
            c = x[i];
            ++i;
            continue;
        }
        // A greater value ahead takes over; the scan goes on after it, so the
        // running peak always sits just before i.
        int ahead = -1;
        for (int j = i + 1; j <= i + r - 1 && j < n; ++j)
            if (x[j] > c) {
                ahead = j;
                break;
            }
        if (ahead >= 0) {
            c = x[ahead];
            i = ahead + 1;
            continue;
        }
        bool greaterBehind = false;
        for (int j = i - 2; j >= i - r && j >= 0; --j)
            if (x[j] > c) {
                greaterBehind = true;
                break;
            }
        // A flat stretch gives amplitude 0, which is no peak.
        if (!greaterBehind && c > 0.0f) amplitudes.push_back(c);
        if (!greaterBehind) c = 0.0f;
        i += r;
    }
    return amplitudes;
}

void CBeatDetector::FindBeats(std::vector<float>& x, std::vector<int>& positions) const {
    const int n = static_cast<int>(x.size());
    const int r = m_refractoryLength;
    std::vector<float> amplitudes = PeakAmplitudes(x, r);
    if (amplitudes.empty()) return;
    std::sort(amplitudes.begin(), amplitudes.end());
    // On fourth powers, 1/16 of the median amplitude corresponds to half its slope.
    const float threshold = amplitudes[amplitudes.size() / 2] * 0.0625f;

    for (int i = 0; i < n; ++i) {
        // Below the threshold, and never a value of 0 (flat stretches).
        if (!(x[i] >= threshold) || x[i] <= 0.0f) {
            x[i] = 0.0f;
            continue;
        }
        bool laterGreater = false;
        // Clearing the followers keeps accepted beats at least r samples apart, and the strict
        // comparison lets the first of equal values win. With r = 4 and a low threshold, 3 5 2 1
        // drops 3 for the greater 5, which then clears 2 and 1 and becomes the beat.
        for (int j = i + 1; j <= i + r - 1 && j < n; ++j) {
            if (x[j] > x[i]) {
                x[i] = 0.0f;
                laterGreater = true;
                break;
            }
            x[j] = 0.0f;
        }
        if (!laterGreater) {
            x[i] = 1000.0f;
            positions.push_back(i);
        }
    }
}

void CBeatDetector::DetectOffline(const std::vector<float>& signal, std::vector<int16_t>& rrIntervals,
                                  std::vector<int>& beatPositions) {
    rrIntervals.clear();
    beatPositions.clear();
    m_positions.clear();
    std::vector<float> x(signal);
    const int n = static_cast<int>(x.size());
    if (n == 0) return;

    // Six-sample mean in place: the window already holds the smoothed values before i.
    for (int i = 3; i <= n - 4; ++i)
        x[i] = (x[i - 3] + x[i - 2] + x[i - 1] + x[i] + x[i + 1] + x[i + 2]) * kSixth;
    // Fourth power of the first difference.
    for (int i = 0; i <= n - 2; ++i) x[i] = x[i + 1] - x[i];
    x[n - 1] = 0.0f;
    for (float& v : x) v = (v * v) * (v * v);

    FindBeats(x, m_positions);
    for (size_t k = 1; k < m_positions.size(); ++k) {
        const float ms = static_cast<float>(m_positions[k] - m_positions[k - 1]) * 1000.0f /
                         static_cast<float>(m_sampleRate);
        rrIntervals.push_back(Saturate(static_cast<long long>(ms)));
    }
    // The first beat ends no interval, so leaving it out keeps both outputs the same length; a
    // single beat leaves both empty.
    if (m_positions.size() > 1) beatPositions.assign(m_positions.begin() + 1, m_positions.end());
}

int CBeatDetector::FindSteepestRise(const std::vector<int16_t>& window) {
    const int n = static_cast<int>(window.size());
    if (n <= 1) return 0;
    std::vector<int16_t> d(window);
    for (int i = 0; i < n - 1; ++i) d[i] = static_cast<int16_t>(window[i + 1] - window[i]);
    d[n - 1] = 0;
    // The values 10 12 20 21 have differences 2 8 1 and give index 1. The 0 stored at the end
    // takes part too, so a strictly falling window gives its last index.
    return static_cast<int>(std::max_element(d.begin(), d.end()) - d.begin());
}
