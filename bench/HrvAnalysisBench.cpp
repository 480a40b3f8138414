// HrvAnalysisBench.cpp - the analysis of one stored 300 s test part: resampling
// (337 intervals -> 598 values at 2 Hz), detrend, window, periodogram, band
// powers, results and spectrum, in the calling order of a stored-test analysis.
#include "CHrvAnalysis.h"

#include <benchmark/benchmark.h>

#include <fstream>

namespace {
std::vector<float> ReadSeries() {
    std::ifstream in(std::string(TAVIMO_SHARED_DATA) + "/rr/nni-short-300s.txt");
    std::vector<float> rr;
    for (float v; in >> v;) rr.push_back(v);
    return rr;
}

void BM_HrvAnalysis300s(benchmark::State& state) {
    const std::vector<float> rr = ReadSeries();
    if (rr.size() < 16) {
        state.SkipWithError("rr/nni-short-300s.txt not found");
        return;
    }
    std::vector<FrequencyBand> bands;
    AddHrvFrequencyBands(bands);
    std::vector<SpectrumPoint> spectrum;
    for (auto _ : state) {
        CHrvAnalysis analysis(2, 300, true);
        if (analysis.Analyse(rr)) {
            analysis.BandPowers(bands);
            HrvResults results = analysis.GetResults(bands);
            analysis.GetSpectrum(spectrum);
            benchmark::DoNotOptimize(results);
        }
        benchmark::DoNotOptimize(spectrum.data());
    }
    state.counters["intervals"] = static_cast<double>(rr.size());
}
BENCHMARK(BM_HrvAnalysis300s)->Unit(benchmark::kMicrosecond);
}  // namespace
