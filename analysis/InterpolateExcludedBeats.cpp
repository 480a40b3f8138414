// InterpolateExcludedBeats.cpp - the R-R series rebuilt around excluded beats.
#include "InterpolateExcludedBeats.h"

#include <algorithm>

std::vector<int16_t> InterpolateExcludedBeats(const std::vector<int16_t>& rrMs,
                                              const std::vector<int32_t>& positions) {
    const size_t n = std::min(rrMs.size(), positions.size());
    std::vector<int16_t> out;
    out.reserve(n);
    size_t i = 0;
    while (i < n) {
        if (positions[i] >= 0 || out.empty()) {
            out.push_back(rrMs[i]);
            ++i;
            continue;
        }
        size_t kept = i;  // first kept beat after the run
        while (kept < n && positions[kept] < 0) ++kept;
        if (kept == n) break;  // the run reaches the end: dropped
        const int32_t prev = out.back();
        const int32_t next = rrMs[kept];
        const int32_t divisor = static_cast<int32_t>(kept - i) + 1;
        for (int32_t m = 1; m < divisor; ++m)
            out.push_back(static_cast<int16_t>(prev + ((next - prev) * m) / divisor));
        out.push_back(rrMs[kept]);
        i = kept + 1;
    }
    return out;
}
