// SyntheticEcg.h - simple ECG-like test signals for the beat detector tests.
#ifndef TAVIMO_TESTS_SYNTHETICECG_H
#define TAVIMO_TESTS_SYNTHETICECG_H

#include <cmath>
#include <cstdint>
#include <vector>

namespace synth {

/// Beats as narrow Gaussian R waves (sigma 8 ms, amplitude in adu) at the given
/// sample indexes, on a zero baseline, n samples long at rate samples per second.
inline std::vector<int16_t> SpikeTrain(const std::vector<int>& beats, int n, int rate, double amplitude = 1000.0) {
    std::vector<double> s(n, 0.0);
    const double sigma = 0.008 * rate;
    const int reach = static_cast<int>(5 * sigma) + 1;
    for (int b : beats)
        for (int i = b - reach; i <= b + reach; ++i)
            if (i >= 0 && i < n) s[i] += amplitude * std::exp(-0.5 * (i - b) * (i - b) / (sigma * sigma));
    std::vector<int16_t> out(n);
    for (int i = 0; i < n; ++i) out[i] = static_cast<int16_t>(std::lround(s[i]));
    return out;
}

/// Beat indexes from a first index and a repeating pattern of intervals (ms).
inline std::vector<int> BeatsFrom(int first, const std::vector<int>& patternMs, int count, int rate) {
    std::vector<int> beats;
    int at = first;
    for (int k = 0; k < count; ++k) {
        beats.push_back(at);
        at += patternMs[k % patternMs.size()] * rate / 1000;
    }
    return beats;
}

}  // namespace synth

#endif
