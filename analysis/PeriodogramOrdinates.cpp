// PeriodogramOrdinates.cpp - periodogram ordinates of a real series by FFT.
#include "PeriodogramOrdinates.h"

#include <fftw3.h>

#include <map>
#include <mutex>

namespace {
/// Buffer from fftwf_malloc (SIMD-aligned, as the plans assume).
template <class T>
struct FftwBuffer {
    explicit FftwBuffer(size_t count) : data(static_cast<T*>(fftwf_malloc(sizeof(T) * count))) {}
    ~FftwBuffer() { fftwf_free(data); }
    FftwBuffer(const FftwBuffer&) = delete;
    FftwBuffer& operator=(const FftwBuffer&) = delete;
    T* data;
};

/// Real-to-complex plans by length. The FFTW planner is not thread-safe:
/// every plan is made and destroyed under the mutex.
class PlanCache {
public:
    ~PlanCache() {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& [n, plan] : m_plans) fftwf_destroy_plan(plan);
    }

    fftwf_plan Get(int n) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_plans.find(n);
        if (it != m_plans.end()) return it->second;
        FftwBuffer<float> in(n);
        FftwBuffer<fftwf_complex> out(n / 2 + 1);
        if (!in.data || !out.data) return nullptr;
        fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, in.data, out.data, FFTW_ESTIMATE);
        if (plan) m_plans.emplace(n, plan);
        return plan;
    }

private:
    std::mutex m_mutex;
    std::map<int, fftwf_plan> m_plans;
};

PlanCache& Plans() {
    static PlanCache cache;
    return cache;
}
}  // namespace

void PeriodogramOrdinates(const float* y, int n, float centre, std::vector<float>& ordinates) {
    ordinates.clear();
    if (n < 1) return;
    fftwf_plan plan = Plans().Get(n);
    if (!plan) return;
    const int h = n / 2;
    FftwBuffer<float> in(n);
    FftwBuffer<fftwf_complex> out(h + 1);
    if (!in.data || !out.data) return;
    for (int t = 0; t < n; ++t) in.data[t] = y[t] - centre;
    fftwf_execute_dft_r2c(plan, in.data, out.data);
    const float scale = 2.0f / static_cast<float>(n);
    ordinates.resize(h + 1);
    for (int k = 0; k <= h; ++k) {
        const float re = out.data[k][0];
        const float im = out.data[k][1];
        ordinates[k] = scale * (re * re + im * im);
    }
}
