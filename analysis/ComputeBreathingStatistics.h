// ComputeBreathingStatistics.h - the measures of a metronomic breathing part.
//
// Heart rate HR(i) = 60000 / RR(i) in floating point; beats whose interval is
// not positive are left out of every measure. Breathing cycles come from one
// pass that alternates between a minimum and a maximum search: an extreme is
// confirmed when the beats i, i+1 and i+2 all exist and none of them moves it;
// a confirmed maximum closes a cycle. Each cycle's minimum is then the one that
// follows its maximum (the last cycle's: the lowest rate after its maximum).
//   E/I ratio = max over cycles of (maximum / minimum) + 0.0005
//   breathing frequency = the strongest spectral line below 0.5 Hz
// Cycle beat indexes are indexes into rrMs.
#ifndef TAVIMO_ANALYSIS_COMPUTEBREATHINGSTATISTICS_H
#define TAVIMO_ANALYSIS_COMPUTEBREATHINGSTATISTICS_H

#include "BreathingCycle.h"
#include "BreathingResults.h"
#include "SpectrumPoint.h"

#include <cstdint>
#include <vector>

/// Sets results to 0 and empties cycles, then fills them from the R-R
/// intervals (ms) and the spectrum of the part. Without a usable interval
/// everything stays 0; without a complete cycle only the means, the deviations
/// and the breathing frequency are set. The deviations (divisor n - 1) need
/// two beats and stay 0 with one.
void ComputeBreathingStatistics(const std::vector<int16_t>& rrMs, const std::vector<SpectrumPoint>& spectrum,
                                BreathingResults& results, std::vector<BreathingCycle>& cycles);

#endif
