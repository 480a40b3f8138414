// PeriodogramOrdinates.cpp - periodogram ordinates of a real series by FFT.
#include "PeriodogramOrdinates.h"

#include <fftw3.h>

#include <cmath>
#include <complex>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>

namespace {

/// Buffer from fftwf_malloc (SIMD-aligned, as the plans assume).
template <class T>
struct FftwBuffer {
    FftwBuffer() = default;
    explicit FftwBuffer(size_t count) : data(static_cast<T*>(fftwf_malloc(sizeof(T) * count))) {}
    ~FftwBuffer() { fftwf_free(data); }
    FftwBuffer(const FftwBuffer&) = delete;
    FftwBuffer& operator=(const FftwBuffer&) = delete;
    T* data = nullptr;
};

/// Largest prime factor of n (1 for n = 1).
int LargestPrimeFactor(int n) {
    int largest = 1;
    for (int d = 2; d * d <= n; ++d)
        while (n % d == 0) {
            largest = d;
            n /= d;
        }
    return n > 1 ? n : largest;
}

/// Smallest m >= n with no prime factor above 7.
int SmoothLength(int n) {
    for (int m = n;; ++m) {
        int r = m;
        for (int p : {2, 3, 5, 7})
            while (r % p == 0) r /= p;
        if (r == 1) return m;
    }
}

/// Lengths whose largest prime factor is above this go through Bluestein's
/// convolution: FFTW's real transform of them is many times slower.
constexpr int kLargestDirectFactor = 23;

/// What one length needs, made once and read-only afterwards.
///   direct:    a real-to-complex plan of length n
///   Bluestein: X(k) = c(k) sum_t x(t) c(t) conj(c(k - t)), c(t) = exp(-i pi t^2 / n),
///              the sum a cyclic convolution of length m >= 2n - 1 done by two
///              complex FFTs; |X(k)| = |sum| since |c(k)| = 1.
struct LengthPlan {
    int n = 0;
    int m = 0;                         ///< 0: direct
    fftwf_plan r2c = nullptr;          ///< direct
    fftwf_plan forward = nullptr;      ///< Bluestein, in place, length m
    fftwf_plan backward = nullptr;
    std::vector<std::complex<float>> chirp;  ///< c(t), t < n
    FftwBuffer<fftwf_complex> kernel;        ///< FFT of conj(c) laid out cyclically, / m

    ~LengthPlan() {
        for (fftwf_plan p : {r2c, forward, backward})
            if (p) fftwf_destroy_plan(p);
    }
};

/// Plans by length for the whole process. The FFTW planner is not
/// thread-safe: every plan is made and destroyed under the mutex; a finished
/// plan is only read and runs on each thread's own buffers.
class PlanCache {
public:
    const LengthPlan* Get(int n) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_plans.find(n);
        if (it != m_plans.end()) return it->second.get();
        auto plan = Make(n);
        if (!plan) return nullptr;
        return m_plans.emplace(n, std::move(plan)).first->second.get();
    }
    ~PlanCache() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_plans.clear();
    }

private:
    static std::unique_ptr<LengthPlan> Make(int n) {
        auto p = std::make_unique<LengthPlan>();
        p->n = n;
        if (LargestPrimeFactor(n) <= kLargestDirectFactor) {
            FftwBuffer<float> in(n);
            FftwBuffer<fftwf_complex> out(n / 2 + 1);
            if (!in.data || !out.data) return nullptr;
            p->r2c = fftwf_plan_dft_r2c_1d(n, in.data, out.data, FFTW_ESTIMATE);
            return p->r2c ? std::move(p) : nullptr;
        }
        const int m = SmoothLength(2 * n - 1);
        p->m = m;
        FftwBuffer<fftwf_complex> work(m);
        p->kernel.data = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * m));
        if (!work.data || !p->kernel.data) return nullptr;
        p->forward = fftwf_plan_dft_1d(m, work.data, work.data, FFTW_FORWARD, FFTW_ESTIMATE);
        p->backward = fftwf_plan_dft_1d(m, work.data, work.data, FFTW_BACKWARD, FFTW_ESTIMATE);
        if (!p->forward || !p->backward) return nullptr;
        // The chirp from t^2 mod 2n in double precision, so that large t lose nothing.
        p->chirp.resize(n);
        for (int t = 0; t < n; ++t) {
            const long long q = static_cast<long long>(t) * t % (2LL * n);
            const double angle = -std::numbers::pi * static_cast<double>(q) / n;
            p->chirp[t] = {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
        }
        // The kernel conj(c(j)) for j = -(n-1) .. n-1, cyclically, transformed and scaled by 1/m.
        for (int j = 0; j < m; ++j) work.data[j][0] = work.data[j][1] = 0.0f;
        for (int t = 0; t < n; ++t) {
            const float re = p->chirp[t].real(), im = -p->chirp[t].imag();
            work.data[t][0] = re;
            work.data[t][1] = im;
            if (t > 0) {
                work.data[m - t][0] = re;
                work.data[m - t][1] = im;
            }
        }
        fftwf_execute_dft(p->forward, work.data, work.data);
        for (int j = 0; j < m; ++j) {
            p->kernel.data[j][0] = work.data[j][0] / static_cast<float>(m);
            p->kernel.data[j][1] = work.data[j][1] / static_cast<float>(m);
        }
        return p;
    }

    std::mutex m_mutex;
    std::map<int, std::unique_ptr<LengthPlan>> m_plans;
};

PlanCache& Plans() {
    static PlanCache cache;
    return cache;
}

/// One thread's buffers, as large as the largest length it has run; the plan
/// of the length it ran last.
struct ThreadBuffers {
    const LengthPlan* plan = nullptr;
    FftwBuffer<float> in;
    FftwBuffer<fftwf_complex> out;  ///< n/2 + 1 (direct) or m (Bluestein, in place)
    size_t inSize = 0, outSize = 0;

    bool Prepare(int n) {
        if (plan && plan->n == n) return true;
        const LengthPlan* p = Plans().Get(n);
        if (!p) return false;
        const size_t needIn = p->m ? 0 : size_t(n), needOut = p->m ? size_t(p->m) : size_t(n / 2 + 1);
        if (!Grow(in, inSize, needIn) || !Grow(out, outSize, needOut)) return false;
        plan = p;
        return true;
    }

    template <class T>
    static bool Grow(FftwBuffer<T>& buffer, size_t& size, size_t need) {
        if (need <= size) return true;
        FftwBuffer<T> larger(need);
        if (!larger.data) return false;
        std::swap(buffer.data, larger.data);
        size = need;
        return true;
    }
};

}  // namespace

void PeriodogramOrdinates(const float* y, int n, float centre, std::vector<float>& ordinates) {
    ordinates.clear();
    if (n < 1) return;
    thread_local ThreadBuffers buffers;
    if (!buffers.Prepare(n)) return;
    const LengthPlan& p = *buffers.plan;
    const int h = n / 2;
    fftwf_complex* out = buffers.out.data;
    if (!p.m) {
        for (int t = 0; t < n; ++t) buffers.in.data[t] = y[t] - centre;
        fftwf_execute_dft_r2c(p.r2c, buffers.in.data, out);
    } else {
        for (int t = 0; t < n; ++t) {
            const float v = y[t] - centre;
            out[t][0] = v * p.chirp[t].real();
            out[t][1] = v * p.chirp[t].imag();
        }
        for (int t = n; t < p.m; ++t) out[t][0] = out[t][1] = 0.0f;
        fftwf_execute_dft(p.forward, out, out);
        for (int j = 0; j < p.m; ++j) {
            const float ar = out[j][0], ai = out[j][1];
            const float br = p.kernel.data[j][0], bi = p.kernel.data[j][1];
            out[j][0] = ar * br - ai * bi;
            out[j][1] = ar * bi + ai * br;
        }
        fftwf_execute_dft(p.backward, out, out);
    }
    const float scale = 2.0f / static_cast<float>(n);
    ordinates.resize(h + 1);
    for (int k = 0; k <= h; ++k) {
        const float re = out[k][0];
        const float im = out[k][1];
        ordinates[k] = scale * (re * re + im * im);
    }
}
