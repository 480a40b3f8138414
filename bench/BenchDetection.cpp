// BenchDetection.cpp - live and offline beat detection over one hour of ECG.
#include "CBeatDetector.h"
#include "WfdbReader.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Times CBeatDetector on the same hour of samples in two ways: one sample at a time through
// ProcessSample, and as a whole through DetectOffline. Both benchmarks take the signal from
// OneHour, which builds it on the first call and keeps it. Each iteration makes a new detector, so
// construction is timed and no state carries over.
constexpr int kRate = 250;               // samples per second
constexpr int kSeconds = 3600;           // one hour
constexpr int kRecordRate = 360;
constexpr int kAdcZero = 1024;

// Record 100 (MLII) at 250 Hz, repeated to one hour; a synthetic pulse train
// when the reference data is not there.
const std::vector<int16_t>& OneHour() {
    static const std::vector<int16_t> signal = [] {
        std::vector<int16_t> out;
        // The fill loop at the end runs up to the capacity, so this call also sets the length: at
        // least 900,000 samples.
        out.reserve(static_cast<size_t>(kRate) * kSeconds);
        const auto channels = wfdb::ReadFormat212(std::string(TAVIMO_DATA_DIR) + "/ecg/100.dat", 2);
        std::vector<int16_t> base;
        if (!channels.empty()) {
            const std::vector<int>& x = channels[0];
            // Stops early enough that x[i + 1] exists: 361 input samples give n = 250, and the
            // last k, 249, falls at 358.56 and reads x[358] and x[359].
            const size_t n = static_cast<size_t>((x.size() - 1) * static_cast<double>(kRate) / kRecordRate);
            for (size_t k = 0; k < n; ++k) {
                const double pos = static_cast<double>(k) * kRecordRate / kRate;
                const size_t i = static_cast<size_t>(pos);
                const double f = pos - static_cast<double>(i);
                base.push_back(static_cast<int16_t>(std::lround((x[i] - kAdcZero) * (1 - f) + (x[i + 1] - kAdcZero) * f)));
            }
        } else {
            for (int k = 0; k < kRate * 60; ++k) {
                // One pulse per 200 samples (0.8 s), 1000 high at its centre and about 607 two
                // samples away.
                const double d = (k % 200) - 100.0;
                base.push_back(static_cast<int16_t>(std::lround(1000.0 * std::exp(-0.5 * d * d / 4.0))));
            }
        }
        while (out.size() < out.capacity()) out.push_back(base[out.size() % base.size()]);
        return out;
    }();
    return signal;
}

void SetCounters(benchmark::State& state, size_t samples) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(samples));
    // Seconds of ECG handled per second of run time; one iteration over 900,000 samples counts as
    // 3600.
    state.counters["realtime"] =
        benchmark::Counter(static_cast<double>(samples) / kRate * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void BM_LiveDetection(benchmark::State& state) {
    const std::vector<int16_t>& signal = OneHour();
    for (auto _ : state) {
        CBeatDetector detector(kRate);
        int beats = 0;
        for (int16_t s : signal) beats += detector.ProcessSample(s) != 0;
        benchmark::DoNotOptimize(beats);
    }
    SetCounters(state, signal.size());
}
BENCHMARK(BM_LiveDetection)->Unit(benchmark::kMillisecond);

void BM_OfflineDetection(benchmark::State& state) {
    const std::vector<int16_t>& raw = OneHour();
    // Converted before the loop, so the copy to float is not timed.
    const std::vector<float> signal(raw.begin(), raw.end());
    std::vector<int16_t> rr;
    std::vector<int> positions;
    for (auto _ : state) {
        CBeatDetector detector(kRate);
        detector.DetectOffline(signal, rr, positions);
        benchmark::DoNotOptimize(positions.data());
    }
    SetCounters(state, signal.size());
}
BENCHMARK(BM_OfflineDetection)->Unit(benchmark::kMillisecond);

}  // namespace
