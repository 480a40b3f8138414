// HrvAnalysisBench.cpp - the analysis of one stored 300 s test part: resampling
// (337 intervals -> 598 values at 2 Hz), detrend, window, periodogram, band
// powers, results and spectrum, in the calling order of a stored-test analysis.
//   BM_HrvAnalysis300s         a new analysis object per call, as CDataSource runs it
//   BM_HrvAnalysisReused       one object for every call
//   BM_HrvAnalysisGrid/N       the same series stretched to a grid of N values
//                              (599, 601 and 1031 are primes, 600 and 1024 smooth;
//                              598 = 2 x 13 x 23 is the 300 s series' own length)
// allocs_per_call counts the heap allocations of a warm call.
#include "CHrvAnalysis.h"
#include "CRRResampler.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// The counting operator new above takes its memory from malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {
std::vector<float> ReadSeries() {
    std::ifstream in(std::string(TAVIMO_DATA_DIR) + "/rr/nni-short-300s.txt");
    std::vector<float> rr;
    for (float v; in >> v;) rr.push_back(v);
    return rr;
}

/// The series scaled so that its 2 Hz grid holds exactly n values; empty when
/// no scale gives that.
std::vector<float> StretchedTo(const std::vector<float>& rr, int n) {
    double sum = 0;
    for (size_t i = 1; i < rr.size(); ++i) sum += rr[i] * 0.001;
    for (double target = (n - 1) / 2.0 + 0.25; target < (n - 1) / 2.0 + 0.5; target += 0.01) {
        std::vector<float> out;
        for (float v : rr) out.push_back(static_cast<float>(v * target / sum));
        CRRResampler r(2.0f);
        r.Resample(0.0f, out);
        if (static_cast<int>(r.GetGridTimes().size()) == n) return out;
    }
    return {};
}

/// One whole analysis as a stored-test analysis runs it.
void RunOnce(CHrvAnalysis& analysis, const std::vector<float>& rr, std::vector<FrequencyBand>& bands,
             std::vector<SpectrumPoint>& spectrum) {
    if (analysis.Analyse(rr)) {
        analysis.BandPowers(bands);
        HrvResults results = analysis.GetResults(bands);
        analysis.GetSpectrum(spectrum);
        benchmark::DoNotOptimize(results);
    }
    benchmark::DoNotOptimize(spectrum.data());
}

void Measure(benchmark::State& state, const std::vector<float>& rr, bool reuse) {
    if (rr.size() < 16) {
        state.SkipWithError("series not available (rr/nni-short-300s.txt)");
        return;
    }
    std::vector<FrequencyBand> bands;
    AddHrvFrequencyBands(bands);
    std::vector<SpectrumPoint> spectrum;
    CHrvAnalysis kept(2, 300, true);
    RunOnce(kept, rr, bands, spectrum);  // warm: plans, tables, buffers
    const long before = g_allocations.load();
    long calls = 0;
    for (auto _ : state) {
        if (reuse) {
            RunOnce(kept, rr, bands, spectrum);
        } else {
            CHrvAnalysis analysis(2, 300, true);
            RunOnce(analysis, rr, bands, spectrum);
        }
        ++calls;
    }
    state.counters["intervals"] = static_cast<double>(rr.size());
    state.counters["allocs_per_call"] = calls ? double(g_allocations.load() - before) / double(calls) : 0.0;
}

void BM_HrvAnalysis300s(benchmark::State& state) { Measure(state, ReadSeries(), false); }
BENCHMARK(BM_HrvAnalysis300s)->Unit(benchmark::kMicrosecond);

void BM_HrvAnalysisReused(benchmark::State& state) { Measure(state, ReadSeries(), true); }
BENCHMARK(BM_HrvAnalysisReused)->Unit(benchmark::kMicrosecond);

void BM_HrvAnalysisGrid(benchmark::State& state) {
    Measure(state, StretchedTo(ReadSeries(), static_cast<int>(state.range(0))), false);
}
BENCHMARK(BM_HrvAnalysisGrid)
    ->Arg(598)
    ->Arg(599)
    ->Arg(600)
    ->Arg(601)
    ->Arg(1024)
    ->Arg(1031)
    ->Unit(benchmark::kMicrosecond);
}  // namespace
