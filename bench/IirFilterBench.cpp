// IirFilterBench.cpp - the beat detector's band-pass (Butterworth order 2,
// 5-40 Hz, two sections) over one hour of 250 Hz samples.
#include "CIirFilter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {
// Builds 900,000 samples of a sine with pseudo-random noise once, then times one filter object
// over the whole array, so an iteration is one recorded hour.
void BM_DetectorBandPassOneHour(benchmark::State& state) {
    const int rate = 250;
    const int count = rate * 3600;
    std::vector<float> samples(count);
    unsigned s = 12345u;
    for (int i = 0; i < count; ++i) {
        // Unsigned overflow wraps, so each run gets the same noise; the shift by 20 keeps the top
        // 12 bits, 0 to 4095.
        s = s * 1664525u + 1013904223u;
        samples[i] = 100.0f * std::sin(0.05f * static_cast<float>(i % 1000)) + static_cast<float>(s >> 20);
    }
    CIirFilter filter;
    filter.SetParameters(FilterParams{FILTER_BUTTERWORTH_5, BAND_BAND_PASS, 2, 5.0f, 40.0f, 0.1f}, rate);
    for (auto _ : state) {
        double sum = 0.0;
        for (float x : samples) sum += filter.Filter(x * 0.01f);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}
BENCHMARK(BM_DetectorBandPassOneHour)->Unit(benchmark::kMillisecond);
}  // namespace
