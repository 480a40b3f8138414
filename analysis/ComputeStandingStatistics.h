// ComputeStandingStatistics.h - the measures of the standing part of the
// orthostatic test, against the intervals of its resting part.
//
// Heart rate HR(i) = 60000 / RR(i) in floating point; beats whose interval is
// not positive are left out. Times count from the first standing beat (beat
// times as unsigned 32-bit differences, in s).
//   time to max HR = t(peak) - t(0), the peak being the first beat of the
//                    highest heart rate
//   recovery       = t(k) - t(0), k the first beat from the peak on whose RR
//                    reaches resting mean - 0.25 x |resting mean - shortest RR|
//                    (75 % of the drop below the resting mean regained)
//   30:15 ratio    = longest RR of beats 20..29 / shortest RR of beats 10..19,
//                    also from heart rates; needs 30 standing intervals
#ifndef TAVIMO_ANALYSIS_COMPUTESTANDINGSTATISTICS_H
#define TAVIMO_ANALYSIS_COMPUTESTANDINGSTATISTICS_H

#include "StandingResults.h"

#include <cstdint>
#include <vector>

/// Fewest standing intervals for the 30:15 ratio.
constexpr int kMinIntervals30to15 = 30;

/// Sets results to 0, then fills them. restingRRMs: the kept resting
/// intervals (ms); rrMs and beatTimesMs: the standing part's intervals (ms)
/// and beat times (ms), used over the beats below both counts. False, results
/// all 0, when the resting or the standing part has no usable interval.
bool ComputeStandingStatistics(const std::vector<int16_t>& restingRRMs, const std::vector<int16_t>& rrMs,
                               const std::vector<uint32_t>& beatTimesMs, StandingResults& results);

#endif
