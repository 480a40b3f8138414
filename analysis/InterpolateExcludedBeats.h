// InterpolateExcludedBeats.h - the R-R series rebuilt around excluded beats.
//
// A negative beat position marks a beat excluded from analysis. A run of
// excluded beats between two written intervals prev and next (the kept beat
// after the run) is replaced by the straight line between them:
//   RR(m) = prev + ((next - prev) x m) / (c + 1),  m = 1 .. c, c excluded beats,
// in integer arithmetic, the division truncated toward zero. An excluded beat
// before anything was written keeps its interval; a run that reaches the end
// of the data is dropped, so the result can be shorter than the positions.
#ifndef TAVIMO_ANALYSIS_INTERPOLATEEXCLUDEDBEATS_H
#define TAVIMO_ANALYSIS_INTERPOLATEEXCLUDEDBEATS_H

#include <cstdint>
#include <vector>

/// The rebuilt series over the beats below both counts. rrMs: intervals in ms;
/// positions: beat positions (samples, negative = excluded).
std::vector<int16_t> InterpolateExcludedBeats(const std::vector<int16_t>& rrMs,
                                              const std::vector<int32_t>& positions);

#endif
