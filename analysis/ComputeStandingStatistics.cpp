// ComputeStandingStatistics.cpp - the measures of the standing part.
#include "ComputeStandingStatistics.h"

#include <algorithm>
#include <cmath>

namespace {

/// Seconds from t0 to t (ms, unsigned 32-bit difference).
double SecondsSince(uint32_t t0Ms, uint32_t tMs) { return static_cast<uint32_t>(tMs - t0Ms) * 0.001; }

}  // namespace

// Works in two passes over the usable standing beats: the first finds the rate extremes and the
// peak, the second starts at that peak and looks for the recovery. The 30:15 ratio is taken
// separately from fixed beat positions. A measure whose condition is not met keeps the 0 set at
// the start.
bool ComputeStandingStatistics(const std::vector<int16_t>& restingRRMs, const std::vector<int16_t>& rrMs,
                               const std::vector<uint32_t>& beatTimesMs, StandingResults& results) {
    results = StandingResults{};
    const size_t n = std::min(rrMs.size(), beatTimesMs.size());
    const auto first = std::find_if(rrMs.begin(), rrMs.begin() + n, [](int16_t rr) { return rr > 0; });
    if (restingRRMs.empty() || first == rrMs.begin() + n) return false;

    double restingSum = 0.0;
    for (int16_t rr : restingRRMs) restingSum += rr;
    const double restingMean = restingSum / restingRRMs.size();

    const size_t f = static_cast<size_t>(first - rrMs.begin());
    // Beat 0 exists here because a usable beat was found below n. It is the time origin even when
    // its own interval is skipped. The unsigned difference survives a counter wrap: from
    // 4294967000 to 704 is 1000 ms.
    const uint32_t t0 = beatTimesMs[0];
    double lowestHr = 60000.0 / rrMs[f], highestHr = lowestHr;
    int shortestRr = rrMs[f], longestRr = rrMs[f];
    size_t peak = f;
    for (size_t i = f; i < n; ++i) {
        if (rrMs[i] <= 0) continue;
        const double hr = 60000.0 / rrMs[i];
        if (hr < lowestHr) lowestHr = hr;
        // The strict comparison keeps the first of several beats that share the highest rate.
        if (hr > highestHr) {
            highestHr = hr;
            results[STND_TIME_TO_MAX_HR] = static_cast<float>(SecondsSince(t0, beatTimesMs[i]));
            peak = i;
        }
        shortestRr = std::min<int>(shortestRr, rrMs[i]);
        longestRr = std::max<int>(longestRr, rrMs[i]);
    }
    results[STND_MIN_HR] = static_cast<float>(lowestHr);
    results[STND_MAX_HR] = static_cast<float>(highestHr);
    results[STND_MIN_RR] = static_cast<float>(shortestRr);
    results[STND_MAX_RR] = static_cast<float>(longestRr);

    // With a resting mean of 1000 ms and a shortest interval of 600 ms the threshold is 1000 -
    // 0.25 x 400 = 900 ms. If even the shortest interval exceeds the mean, the peak beat itself
    // meets the threshold.
    const double threshold = restingMean - 0.25 * std::fabs(restingMean - shortestRr);
    for (size_t k = peak; k < n; ++k) {
        if (rrMs[k] > 0 && rrMs[k] >= threshold) {
            results[STND_RECOVERY_TIME] = static_cast<float>(SecondsSince(t0, beatTimesMs[k]));
            break;
        }
    }

    // This check also keeps the fixed indexes up to 29 inside both arrays.
    if (n >= static_cast<size_t>(kMinIntervals30to15)) {
        int shortest = 0, longest = 0;  // 0: no usable beat in the range yet
        for (size_t i = 10; i < 20; ++i)
            if (rrMs[i] > 0 && (shortest == 0 || rrMs[i] < shortest)) shortest = rrMs[i];
        for (size_t i = 20; i < 30; ++i)
            if (rrMs[i] > 0 && rrMs[i] > longest) longest = rrMs[i];
        if (shortest > 0 && longest > 0) {
            // Intervals of 600 and 900 ms give 1.5; the heart-rate form is the same quotient apart
            // from rounding.
            results[STND_RATIO_30_15] = static_cast<float>(static_cast<double>(longest) / shortest);
            results[STND_RATIO_30_15_HR] = static_cast<float>((60000.0 / shortest) / (60000.0 / longest));
        }
    }
    return true;
}
