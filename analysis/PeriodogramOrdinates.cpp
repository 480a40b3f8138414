// PeriodogramOrdinates.cpp - periodogram ordinates of a real series by FFT.
#include "PeriodogramOrdinates.h"

#include <fftw3.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <complex>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

/// Complex factors laid out for two products at a time: (re, re) and (-im, im)
/// per factor, so that a x b = a (re, re) + swap(a) (-im, im), swap(a) = (a.im, a.re).
struct PairFactors {
    std::vector<float> re;  ///< 2 per factor
    std::vector<float> im;

    void Assign(const std::complex<float>* b, int count) {
        re.resize(2 * size_t(count));
        im.resize(2 * size_t(count));
        for (int j = 0; j < count; ++j) {
            re[2 * j] = re[2 * j + 1] = b[j].real();
            im[2 * j] = -b[j].imag();
            im[2 * j + 1] = b[j].imag();
        }
    }
};

/// out[j] = (a[2j] - centre + i (a[2j+1] - centre)) x factor j for j < count,
/// on interleaved complex values; out may be a. A centre of 0 changes no value.
void MultiplyPairs(const float* a, float centre, const PairFactors& f, int count, float* out) {
    const float* re = f.re.data();
    const float* im = f.im.data();
    int j = 0;
#ifdef __SSE2__
    const __m128 c4 = _mm_set1_ps(centre);
    for (; j + 2 <= count; j += 2) {
        const __m128 x = _mm_sub_ps(_mm_loadu_ps(a + 2 * j), c4);
        const __m128 swapped = _mm_shuffle_ps(x, x, _MM_SHUFFLE(2, 3, 0, 1));
        _mm_storeu_ps(out + 2 * j, _mm_add_ps(_mm_mul_ps(x, _mm_loadu_ps(re + 2 * j)),
                                              _mm_mul_ps(swapped, _mm_loadu_ps(im + 2 * j))));
    }
#endif
    for (; j < count; ++j) {
        const float xr = a[2 * j] - centre, xi = a[2 * j + 1] - centre;
        out[2 * j] = xr * re[2 * j] + xi * im[2 * j];
        out[2 * j + 1] = xi * re[2 * j + 1] + xr * im[2 * j + 1];
    }
}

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

/// Smallest 2^a or 5 x 2^a at least n: the complex lengths FFTW runs fastest.
int FastLength(int n) {
    int m = 1;
    while (m < n) m *= 2;
    for (int five = 5; five < m; five *= 2)
        if (five >= n) return five;
    return m;
}

/// Lengths whose factors are all at most this take FFTW's real transform;
/// larger factors make it many times slower than Bluestein's convolution.
constexpr int kLargestDirectFactor = 7;

enum class Method {
    kDirect,    ///< real-to-complex plan of length n
    kHalf,      ///< n even: the n/2 complex values y(2t) + i y(2t+1) by Bluestein, then split
    kBluestein  ///< n odd: the n real values by Bluestein
};

/// What one length needs, made once and read-only afterwards.
/// Bluestein's convolution, length L, lines k = 0 .. K:
///   X(k) = c(k) sum_t a(t) c(t) conj(c(k - t)),  c(t) = exp(-i pi t^2 / L),
/// a cyclic convolution of length m >= K + L done by two complex FFTs.
struct LengthPlan {
    int n = 0;
    Method method = Method::kDirect;
    int length = 0;                    ///< L
    int m = 0;
    fftwf_plan r2c = nullptr;          ///< direct
    fftwf_plan forward = nullptr;      ///< Bluestein, length m, work to spectrum
    fftwf_plan backward = nullptr;     ///< spectrum to work
    PairFactors chirp;                 ///< c(t), t < L
    PairFactors kernel;                ///< FFT of conj(c) laid out cyclically, / m
    PairFactors twiddle;               ///< half: exp(-2 pi i k / n), k <= L/2

    ~LengthPlan() {
        for (fftwf_plan p : {r2c, forward, backward})
            if (p) fftwf_destroy_plan(p);
    }
};

/// exp(-i pi q / d) for whole q, in double precision, rounded to float.
std::complex<float> UnitRoot(long long q, long long d) {
    const double angle = -std::numbers::pi * static_cast<double>(q) / static_cast<double>(d);
    return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
}

/// The chirp, the FFT plans and the transformed kernel for length L, lines 0 .. K.
bool MakeBluestein(LengthPlan& p, int length, int lastLine) {
    const int m = FastLength(lastLine + length);
    p.length = length;
    p.m = m;
    FftwBuffer<fftwf_complex> work(m), spectrum(m);
    if (!work.data || !spectrum.data) return false;
    p.forward = fftwf_plan_dft_1d(m, work.data, spectrum.data, FFTW_FORWARD, FFTW_ESTIMATE);
    p.backward = fftwf_plan_dft_1d(m, spectrum.data, work.data, FFTW_BACKWARD, FFTW_ESTIMATE);
    if (!p.forward || !p.backward) return false;
    // From t^2 mod 2L, so that large t lose nothing.
    std::vector<std::complex<float>> chirp(length);
    for (int t = 0; t < length; ++t) chirp[t] = UnitRoot(static_cast<long long>(t) * t % (2LL * length), length);
    p.chirp.Assign(chirp.data(), length);
    // conj(c(j)) for j = -(L-1) .. K, cyclically; c(-j) = c(j).
    for (int j = 0; j < m; ++j) work.data[j][0] = work.data[j][1] = 0.0f;
    for (int j = 0; j < length; ++j) {
        const float re = chirp[j].real(), im = -chirp[j].imag();
        if (j <= lastLine) {
            work.data[j][0] = re;
            work.data[j][1] = im;
        }
        if (j > 0) {
            work.data[m - j][0] = re;
            work.data[m - j][1] = im;
        }
    }
    fftwf_execute(p.forward);
    std::vector<std::complex<float>> kernel(m);
    for (int j = 0; j < m; ++j)
        kernel[j] = {spectrum.data[j][0] / static_cast<float>(m), spectrum.data[j][1] / static_cast<float>(m)};
    p.kernel.Assign(kernel.data(), m);
    return true;
}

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
        const int h = n / 2;
        if (n % 2 == 0) {
            p->method = Method::kHalf;
            if (!MakeBluestein(*p, h, h - 1)) return nullptr;
            std::vector<std::complex<float>> twiddle(h / 2 + 1);
            for (int k = 0; k <= h / 2; ++k) twiddle[k] = UnitRoot(2LL * k, n);
            p->twiddle.Assign(twiddle.data(), h / 2 + 1);
        } else {
            p->method = Method::kBluestein;
            if (!MakeBluestein(*p, n, h)) return nullptr;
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
    FftwBuffer<fftwf_complex> out;       ///< n/2 + 1 (direct) or m (Bluestein: the work)
    FftwBuffer<fftwf_complex> spectrum;  ///< m (Bluestein)
    size_t inSize = 0, outSize = 0, spectrumSize = 0;

    bool Prepare(int n) {
        if (plan && plan->n == n) return true;
        const LengthPlan* p = Plans().Get(n);
        if (!p) return false;
        const bool direct = p->method == Method::kDirect;
        const size_t needIn = direct ? size_t(n) : 0, needOut = direct ? size_t(n / 2 + 1) : size_t(p->m);
        const size_t needSpectrum = direct ? 0 : size_t(p->m);
        if (!Grow(in, inSize, needIn) || !Grow(out, outSize, needOut) || !Grow(spectrum, spectrumSize, needSpectrum))
            return false;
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

/// The cyclic convolution of work[0 .. m) with the plan's kernel, back into work.
void Convolve(const LengthPlan& p, fftwf_complex* work, fftwf_complex* spectrum) {
    fftwf_execute_dft(p.forward, work, spectrum);
    float* s = &spectrum[0][0];
    MultiplyPairs(s, 0.0f, p.kernel, p.m, s);
    fftwf_execute_dft(p.backward, spectrum, work);
}

/// I(k) = scale |x(k)|^2 for k = 0 .. last.
void Magnitudes(const fftwf_complex* x, int last, float scale, float* out) {
    for (int k = 0; k <= last; ++k) out[k] = scale * (x[k][0] * x[k][0] + x[k][1] * x[k][1]);
}

/// The lines k and L - k of the half method from Z (interleaved, length L):
/// E = (Z(k) + conj Z(L-k)) / 2, O = (Z(k) - conj Z(L-k)) / 2i, P = w^k O,
/// out[k] = scale |E + P|^2, out[L-k] = scale |E - P|^2, for k = 0 .. L/2.
void SplitHalves(const float* z, const PairFactors& twiddle, int length, float scale, float* out) {
    const float* wr = twiddle.re.data();
    const float* wi = twiddle.im.data();
    auto pair = [&](int k) {
        const int partner = k == 0 ? 0 : length - k;
        const float zr = z[2 * k], zi = z[2 * k + 1];                  // Z(k)
        const float ur = z[2 * partner], ui = -z[2 * partner + 1];     // conj Z(L-k)
        const float er = 0.5f * (zr + ur), ei = 0.5f * (zi + ui);
        const float orr = 0.5f * (zi - ui), oi = -0.5f * (zr - ur);
        const float pr = orr * wr[2 * k] + oi * wi[2 * k];              // w^k O
        const float pi = oi * wr[2 * k + 1] + orr * wi[2 * k + 1];
        out[k] = scale * ((er + pr) * (er + pr) + (ei + pi) * (ei + pi));
        out[length - k] = scale * ((er - pr) * (er - pr) + (ei - pi) * (ei - pi));
    };
    pair(0);
    int k = 1;
#ifdef __SSE2__
    // Lines k, k + 1 and their partners L - k, L - k - 1, all four distinct.
    const __m128 half = _mm_set1_ps(0.5f), scale4 = _mm_set1_ps(scale);
    const __m128 conjugate = _mm_castsi128_ps(_mm_set_epi32(INT32_MIN, 0, INT32_MIN, 0));  // flips the imaginary parts
    for (; 2 * k + 2 < length; k += 2) {
        const __m128 zk = _mm_loadu_ps(z + 2 * k);
        const __m128 zp = _mm_loadu_ps(z + 2 * (length - k - 1));               // Z(L-k-1), Z(L-k)
        const __m128 u = _mm_xor_ps(_mm_shuffle_ps(zp, zp, _MM_SHUFFLE(1, 0, 3, 2)), conjugate);
        const __m128 e = _mm_mul_ps(half, _mm_add_ps(zk, u));
        const __m128 d = _mm_sub_ps(zk, u);
        // O = (0.5 d.im, -0.5 d.re)
        const __m128 o = _mm_xor_ps(_mm_mul_ps(half, _mm_shuffle_ps(d, d, _MM_SHUFFLE(2, 3, 0, 1))), conjugate);
        const __m128 swapped = _mm_shuffle_ps(o, o, _MM_SHUFFLE(2, 3, 0, 1));
        const __m128 p = _mm_add_ps(_mm_mul_ps(o, _mm_loadu_ps(wr + 2 * k)), _mm_mul_ps(swapped, _mm_loadu_ps(wi + 2 * k)));
        const __m128 plus = _mm_add_ps(e, p), minus = _mm_sub_ps(e, p);
        const __m128 s1 = _mm_mul_ps(plus, plus), s2 = _mm_mul_ps(minus, minus);
        // re^2 + im^2 in lanes 0 and 2
        const __m128 m1 = _mm_mul_ps(scale4, _mm_add_ps(s1, _mm_shuffle_ps(s1, s1, _MM_SHUFFLE(2, 3, 0, 1))));
        const __m128 m2 = _mm_mul_ps(scale4, _mm_add_ps(s2, _mm_shuffle_ps(s2, s2, _MM_SHUFFLE(2, 3, 0, 1))));
        float a[4], b[4];
        _mm_storeu_ps(a, m1);
        _mm_storeu_ps(b, m2);
        out[k] = a[0];
        out[k + 1] = a[2];
        out[length - k] = b[0];
        out[length - k - 1] = b[2];
    }
#endif
    for (; 2 * k <= length; ++k) pair(k);
}

}  // namespace

void PeriodogramOrdinates(const float* y, int n, float centre, std::vector<float>& ordinates) {
    ordinates.clear();
    if (n < 1) return;
    thread_local ThreadBuffers buffers;
    if (!buffers.Prepare(n)) return;
    const LengthPlan& p = *buffers.plan;
    const int h = n / 2;
    const float scale = 2.0f / static_cast<float>(n);
    ordinates.resize(h + 1);
    float* out = ordinates.data();
    fftwf_complex* work = buffers.out.data;
    float* w = &work[0][0];

    if (p.method == Method::kDirect) {
        for (int t = 0; t < n; ++t) buffers.in.data[t] = y[t] - centre;
        fftwf_execute_dft_r2c(p.r2c, buffers.in.data, work);
        Magnitudes(work, h, scale, out);
        return;
    }
    const int length = p.length;
    if (p.method == Method::kBluestein) {
        // |X(k)| is the magnitude of the convolution itself, since |c(k)| = 1.
        for (int t = 0; t < length; ++t) {
            w[2 * t] = y[t] - centre;
            w[2 * t + 1] = 0.0f;
        }
        for (int t = length; t < p.m; ++t) work[t][0] = work[t][1] = 0.0f;
        MultiplyPairs(w, 0.0f, p.chirp, length, w);
        Convolve(p, work, buffers.spectrum.data);
        Magnitudes(work, h, scale, out);
        return;
    }
    // Half: z(t) = y(2t) + i y(2t+1), Z = DFT of z (length L = h), then with
    // E(k) = (Z(k) + conj Z(L-k)) / 2, O(k) = (Z(k) - conj Z(L-k)) / 2i, P = w^k O(k):
    //   X(k) = E(k) + P and X(L-k) = conj(E(k) - P), since w^L = -1.
    MultiplyPairs(y, centre, p.chirp, length, w);
    for (int t = length; t < p.m; ++t) work[t][0] = work[t][1] = 0.0f;
    Convolve(p, work, buffers.spectrum.data);
    MultiplyPairs(w, 0.0f, p.chirp, length, w);
    SplitHalves(w, p.twiddle, length, scale, out);
}
