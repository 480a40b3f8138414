// SumCases.h - series for the sums of MeanSD and the detrending line: some
// whose sums are exact in double (whole milliseconds, interpolated values of a
// few hundred), some whose sums are not (a wide range, tiny, subnormal and huge
// values), with lengths that leave every remainder of four.
#ifndef TAVIMO_TESTS_ANALYSIS_SUMCASES_H
#define TAVIMO_TESTS_ANALYSIS_SUMCASES_H

#include "TestNoise.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

struct Series {
    std::string name;
    std::vector<float> values;
};
inline std::vector<Series> SumCases() {
    const std::vector<float> noise = LcgNoise(2000);
    auto make = [&](const std::string& name, int n, auto value) {
        std::vector<float> v;
        for (int i = 0; i < n; ++i) v.push_back(value(i, noise[i]));
        return Series{name, v};
    };
    return {
        make("whole ms", 337, [](int, float r) { return std::round(850.0f + 300.0f * r); }),
        make("whole ms with zeros", 338, [](int i, float r) { return i % 50 == 0 ? 0.0f : std::round(800.0f + 200.0f * r); }),
        make("negative whole", 339, [](int, float r) { return std::round(-500.0f + 900.0f * r); }),
        make("large whole", 340, [](int, float r) { return std::round(1.0e6f * (1.0f + r)); }),
        make("interpolated", 598, [](int, float r) { return 870.0f + 120.0f * r; }),
        make("interpolated with a zero", 599, [](int i, float r) { return i == 300 ? 0.0f : 700.0f + 90.0f * r; }),
        make("wide range", 601, [](int i, float r) { return i % 7 == 0 ? 1.0e-3f * r : 1.0e5f * r; }),
        make("tiny", 20, [](int, float r) { return 1.0e-30f * (1.0f + r); }),
        make("a subnormal", 21, [](int i, float r) { return i == 5 ? FLT_MIN / 8.0f : 100.0f * r; }),
        make("huge", 22, [](int, float r) { return 1.0e30f * (1.0f + r); }),
        make("whole beyond 2^31", 23, [](int i, float) { return 4.0e9f + 512.0f * static_cast<float>(i); }),
        {"short", {800.0f, 812.0f, 790.0f}},
    };
}

inline bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

#endif
