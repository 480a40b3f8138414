// CBeatDetector.cpp - live and offline R-wave detection.
#include "CBeatDetector.h"

#include "QrsFiducial.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace {

constexpr float kRefractoryFraction = 0.33333334f;  // s of refractory time per sample rate
constexpr int kSearchBackSeconds = 2;
constexpr size_t kLearnPeaks = 10;      // more than this many peaks give thresholds
constexpr size_t kMaxPeaks = 30;
constexpr size_t kMaxIntervals = 30;
constexpr double kLowThresholdFactor = 0.0625;
constexpr double kHighThresholdFactor = static_cast<double>(1.6f);
constexpr float kInputScale = 0.01f;
constexpr float kSixth = 0.16666667f;
constexpr int kMaxHeartRate = 180;      // beats per minute, for the refractory length
constexpr int kMinHeartRate = 30;       // beats per minute, for the search-back length
constexpr int kMaxIntervalMs = std::numeric_limits<int16_t>::max();
constexpr int kLocalSeconds = 5;        // each side of a second of signal: its offline threshold
constexpr float kOfflineThresholdFactor = 0.0625f;  // of the peaks' upper quartile
constexpr float kLowestThresholdFactor = 1.0f / 4096.0f;  // of the record's: an eighth of its height
constexpr float kSearchBackFactor = 0.0625f;  // of the local threshold (half its slope), for a missed beat
constexpr double kMissedBeatFactor = 1.5;     // x the running interval: a beat was missed
constexpr size_t kRunningIntervals = 8;
constexpr int kLongRun = 3;             // long intervals in a row that are a slower rhythm

// Median as the value at position count / 2 of the ascending values; the
// values are reordered.
template <typename T>
T MedianOf(T* values, size_t count) {
    std::nth_element(values, values + count / 2, values + count);
    return values[count / 2];
}

template <typename T>
T Median(std::vector<T>& values) {
    return MedianOf(values.data(), values.size());
}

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
    // The list follows the recent beats: the oldest goes, so the thresholds
    // follow a falling amplitude.
    if (state.peaks.size() > kMaxPeaks) state.peaks.erase(state.peaks.begin());
    std::array<double, kMaxPeaks> values;
    const size_t n = std::min(state.peaks.size(), kMaxPeaks);
    for (size_t k = 0; k < n; ++k) values[k] = state.peaks[k].value;
    state.medianPeak = MedianOf(values.data(), n);
    state.learned = true;
    state.lowThreshold = state.medianPeak * kLowThresholdFactor;
    state.highThreshold = state.medianPeak * kHighThresholdFactor;
}

bool CBeatDetector::SpansMissedBeat(DetectorState& state, int intervalMs) {
    // A missed beat leaves an interval of about two, which would only make the
    // windows grow; a run of long intervals is a slower rhythm.
    bool missed = false;
    if (state.intervals.size() >= kMaxIntervals && state.longIntervals < kLongRun) {
        // Most intervals are within 1.5 x the shortest: no median needed.
        const int shortest = *std::min_element(state.intervals.begin(), state.intervals.end());
        if (intervalMs > kMissedBeatFactor * shortest) {
            std::array<int, kMaxIntervals> recent;
            std::copy_n(state.intervals.end() - kMaxIntervals, kMaxIntervals, recent.begin());
            missed = intervalMs > kMissedBeatFactor * MedianOf(recent.data(), kMaxIntervals);
        }
    }
    state.longIntervals = missed ? state.longIntervals + 1 : 0;
    return missed;
}

double CBeatDetector::LearningThreshold(const DetectorState& state) {
    double largest = 0.0;
    for (const Peak& p : state.peaks) largest = std::max(largest, p.value);
    return largest * kLowThresholdFactor;
}

int CBeatDetector::PlaceBeat(DetectorState& state) const {
    const int halfWidth = QrsHalfWidth(m_sampleRate);
    const int sign = QrsSign(m_filtered, state.candidateIndex, halfWidth);
    state.peaks.back().sign = sign;
    int votes = 0;
    for (const Peak& p : state.peaks) votes += p.sign;
    const int polarity = votes > 0 ? 1 : votes < 0 ? -1 : sign;
    const int beat = QrsFiducial(m_filtered, state.candidateIndex, halfWidth, polarity);
    // No closer to the last beat than a refractory length.
    return state.lastBeatIndex != 0 ? std::max(beat, state.lastBeatIndex + m_refractoryLength) : beat;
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
    return ConfirmCandidate(s, i);
}

int CBeatDetector::ConfirmCandidate(DetectorState& s, int i) {
    // While learning, a candidate far below the beats so far (a T wave) is none.
    const double low = s.learned ? s.lowThreshold : LearningThreshold(s);
    if (s.candidateValue > low) {
        s.ignoreUntil = s.candidateIndex + m_refractoryLength;
        s.peaks.push_back({s.candidateValue, s.candidateIndex});
        const int beat = PlaceBeat(s);
        if (s.peaks.size() > kLearnPeaks) LearnFromPeaks(s);
        int interval = 0;
        if (s.lastBeatIndex != 0) {
            interval = IntervalMs(s.lastBeatIndex, beat);
            if (!SpansMissedBeat(s, interval)) {
                s.intervals.push_back(interval);
                if (s.intervals.size() > kMaxIntervals) {
                    s.intervals.erase(s.intervals.begin());
                    AdaptWindows(s);
                }
            }
        }
        s.lastBeatIndex = beat;
        s.candidateValue = 0.0;
        return interval;
    }

    // Without any candidate there is nothing to search back for.
    if (i < s.searchBackEnd || s.candidateValue <= 0.0) return 0;
    // Search-back: take the candidate as a beat. Thresholds that missed it are
    // learnt again from it; while learning, it joins the peaks so far.
    if (s.learned) {
        s.peaks.clear();
        s.learned = false;
        s.medianPeak = s.lowThreshold = s.highThreshold = 0.0;
    }
    s.ignoreUntil = s.candidateIndex + m_refractoryLength;
    s.peaks.push_back({s.candidateValue, s.candidateIndex});
    const int beat = PlaceBeat(s);
    if (s.peaks.size() > kLearnPeaks) LearnFromPeaks(s);
    s.candidateValue = 0.0;
    const int interval = s.lastBeatIndex != 0 ? IntervalMs(s.lastBeatIndex, beat) : 0;
    s.lastBeatIndex = beat;
    return interval;
}

std::vector<float> CBeatDetector::PeakAmplitudes(const std::vector<float>& x, int lookLength) {
    std::vector<float> amplitudes;
    for (const Peak& p : PeakScan(x, lookLength)) amplitudes.push_back(static_cast<float>(p.value));
    return amplitudes;
}

std::vector<CBeatDetector::Peak> CBeatDetector::PeakScan(const std::vector<float>& x, int lookLength) {
    std::vector<Peak> amplitudes;
    const int n = static_cast<int>(x.size());
    if (n == 0) return amplitudes;
    const int r = lookLength;
    float c = x[0];
    int at = 0;  // index of c
    int i = 1;
    while (i < n) {
        if (x[i] > c) {
            c = x[i];
            at = i;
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
            at = ahead;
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
        if (!greaterBehind && c > 0.0f) amplitudes.push_back({c, at});
        if (!greaterBehind) c = 0.0f;
        i += r;
    }
    return amplitudes;
}

std::vector<float> CBeatDetector::LocalThresholds(const std::vector<Peak>& peaks, int n) const {
    // One threshold per second of signal, from the peaks within kLocalSeconds
    // on either side of it. The scan finds about two peaks a beat (the R wave
    // and a P or T wave or noise): the upper quartile is the R waves' level.
    // It follows the record down to an eighth of its height, not into noise.
    auto threshold = [](std::vector<float>& values) {
        auto q = values.begin() + static_cast<std::ptrdiff_t>(values.size() * 3 / 4);
        std::nth_element(values.begin(), q, values.end());
        return *q * kOfflineThresholdFactor;
    };
    std::vector<float> values;
    for (const Peak& p : peaks) values.push_back(static_cast<float>(p.value));
    const float lowest = threshold(values) * kLowestThresholdFactor;

    const int block = std::max(m_sampleRate, 1);
    const long long reach = static_cast<long long>(kLocalSeconds) * block;
    std::vector<float> thresholds((n + block - 1) / block, lowest);
    size_t first = 0, end = 0;
    for (size_t b = 0; b < thresholds.size(); ++b) {
        const long long centre = static_cast<long long>(b) * block + block / 2;
        while (first < peaks.size() && peaks[first].index < centre - reach) ++first;
        end = std::max(end, first);
        while (end < peaks.size() && peaks[end].index <= centre + reach) ++end;
        if (first == end) continue;
        values.clear();
        for (size_t k = first; k < end; ++k) values.push_back(static_cast<float>(peaks[k].value));
        thresholds[b] = std::max(threshold(values), lowest);
    }
    return thresholds;
}

void CBeatDetector::FindBeats(const std::vector<float>& x, std::vector<int>& positions) const {
    const int n = static_cast<int>(x.size());
    const int r = std::max(m_refractoryLength, 1);
    const std::vector<Peak> peaks = PeakScan(x, r);
    if (peaks.empty()) return;
    const std::vector<float> thresholds = LocalThresholds(peaks, n);
    const int block = std::max(m_sampleRate, 1);

    // A beat is a value at or above its threshold with none greater in the
    // following refractory length, which it then covers.
    std::vector<int> found;
    int i = 0;
    while (i < n) {
        // Never a value of 0 (flat stretches).
        if (!(x[i] >= thresholds[i / block]) || x[i] <= 0.0f) {
            ++i;
            continue;
        }
        const int end = std::min(i + r, n);
        int j = i + 1;
        while (j < end && !(x[j] > x[i])) ++j;
        if (j < end) {
            i = j;
            continue;
        }
        found.push_back(i);
        i = end;
    }

    // Search-back: a gap longer than 1.5 x the running interval hides a beat
    // when its largest value clears a lower threshold; the gaps on either side
    // of a beat found so are searched again.
    std::vector<int> recent;  // samples, the intervals so far
    std::vector<std::pair<int, int>> gaps;
    std::vector<int> added;
    auto fill = [&](int from, int to, double missed) {
        added.clear();
        gaps.assign(1, {from, to});
        while (!gaps.empty()) {
            const auto [a, b] = gaps.back();
            gaps.pop_back();
            if (b - a <= missed || b - a < 2 * r) continue;
            const int best = static_cast<int>(std::max_element(x.begin() + a + r, x.begin() + b - r + 1) - x.begin());
            if (!(x[best] > 0.0f && x[best] >= thresholds[best / block] * kSearchBackFactor)) continue;
            added.push_back(best);
            gaps.push_back({a, best});
            gaps.push_back({best, b});
        }
        std::sort(added.begin(), added.end());
        for (int p : added) {
            recent.push_back(p - positions.back());
            positions.push_back(p);
        }
    };
    for (int beat : found) {
        if (!positions.empty()) {
            if (!recent.empty()) {
                std::vector<int> last(recent.end() - static_cast<std::ptrdiff_t>(std::min(recent.size(), kRunningIntervals)),
                                      recent.end());
                fill(positions.back(), beat, kMissedBeatFactor * Median(last));
            }
            recent.push_back(beat - positions.back());
        }
        positions.push_back(beat);
    }
}

std::vector<double> CBeatDetector::BandPassZeroPhase(const std::vector<float>& signal) const {
    // The detector's band-pass run forwards and backwards: no delay, no phase.
    CIirFilter filter = m_filter;
    filter.Reset();
    const size_t n = signal.size();
    std::vector<double> y(n);
    const float level = n > 0 ? signal[0] : 0.0f;  // no step at the start
    for (size_t i = 0; i < n; ++i) y[i] = filter.Filter(signal[i] - level);
    filter.Reset();
    for (size_t i = n; i-- > 0;) y[i] = filter.Filter(static_cast<float>(y[i]));
    return y;
}

void CBeatDetector::PlaceOnFiducials(const std::vector<double>& bp, std::vector<int>& positions) const {
    if (positions.empty()) return;
    const int halfWidth = QrsHalfWidth(m_sampleRate);
    int votes = 0;
    for (int p : positions) votes += QrsSign(bp, p, halfWidth);
    const int sign = votes >= 0 ? 1 : -1;
    // Two beats moved closer than a refractory length are one: the higher stays.
    std::vector<int> placed;
    for (int p : positions) {
        const int f = QrsFiducial(bp, p, halfWidth, sign);
        if (!placed.empty() && f - placed.back() < m_refractoryLength) {
            if (sign * bp[f] > sign * bp[placed.back()]) placed.back() = f;
            continue;
        }
        placed.push_back(f);
    }
    positions.swap(placed);
}

void CBeatDetector::DetectOffline(const std::vector<float>& signal, std::vector<int16_t>& rrIntervals,
                                  std::vector<int>& beatPositions) {
    rrIntervals.clear();
    beatPositions.clear();
    m_positions.clear();
    // The search runs on the band-passed signal, where P and T waves and the
    // baseline stay well below the QRS.
    const std::vector<double> bp = BandPassZeroPhase(signal);
    std::vector<float> x(bp.begin(), bp.end());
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
    PlaceOnFiducials(bp, m_positions);
    for (size_t k = 1; k < m_positions.size(); ++k) {
        const float ms = static_cast<float>(m_positions[k] - m_positions[k - 1]) * 1000.0f /
                         static_cast<float>(m_sampleRate);
        rrIntervals.push_back(Saturate(static_cast<long long>(ms)));
    }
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
