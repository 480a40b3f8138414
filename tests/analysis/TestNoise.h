// TestNoise.h - the deterministic noise of the filter tests and of
// oracles/make_oracles.py: s = s * 1664525 + 1013904223 (mod 2^32), seed 12345,
// sample = (s >> 8) / 2^24 - 0.5.
#ifndef TAVIMO_TESTS_TESTNOISE_H
#define TAVIMO_TESTS_TESTNOISE_H

#include <vector>

inline std::vector<float> LcgNoise(int n) {
    std::vector<float> v;
    unsigned s = 12345u;
    for (int i = 0; i < n; ++i) {
        s = s * 1664525u + 1013904223u;
        v.push_back(static_cast<float>(s >> 8) / 16777216.0f - 0.5f);
    }
    return v;
}

#endif
