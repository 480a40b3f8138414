// ExactSums.cpp - sums of a float series in double that are provably exact.
//
// One pass gathers the sums (four lanes, any order) together with what bounds
// them: the largest magnitude, the smallest nonzero one and whether every value
// is a whole number below 2^31; a NaN or an infinity makes a sum not finite.
// The grain is the float spacing at the smallest magnitude, 2^(e - 24) for
// m 2^e with 0.5 <= m < 1, or 1 when that is finer and the values are whole.
#include "ExactSums.h"

#include <cfloat>
#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

struct Bounds {
    float largest = 0.0f;
    float smallest = FLT_MAX;  ///< smallest nonzero magnitude
    bool whole = true;

    void Add(float x) {
        const float a = std::fabs(x);
        largest = std::fmax(largest, a);
        if (a != 0.0f) smallest = std::fmin(smallest, a);
        whole = whole && a < 2147483648.0f && std::trunc(x) == x;
    }
    /// The grain, or 0 with a subnormal value (a NaN or an infinity shows in the sums).
    double Grain() const {
        if (smallest < FLT_MIN) return 0.0;
        int exponent = 0;
        std::frexp(smallest, &exponent);
        const double spacing = std::ldexp(1.0, exponent - 24);
        return whole && spacing < 1.0 ? 1.0 : spacing;
    }
};

/// True when every partial sum of terms, each a multiple of grain with
/// magnitudes adding up to at most total, is exact in double. The limit is
/// 2^52 grains, one bit short of 2^53 for the rounding of total itself.
bool SumIsExact(double total, double grain) { return grain > 0.0 && total < 4503599627370496.0 * grain; }

#ifdef __SSE2__
/// Four lanes of Bounds. An infinity or a NaN shows in the sums instead.
struct Bounds4 {
    __m128 large = _mm_setzero_ps();
    __m128 small = _mm_set1_ps(FLT_MAX);
    __m128 whole = _mm_castsi128_ps(_mm_set1_epi32(-1));

    template <bool kWhole>
    void Add(__m128 x) {
        const __m128 a = _mm_and_ps(x, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
        large = _mm_max_ps(large, a);
        // A zero counts as the largest float here, so it never sets the minimum.
        const __m128 isZero = _mm_cmpeq_ps(a, _mm_setzero_ps());
        small = _mm_min_ps(small, _mm_or_ps(_mm_and_ps(isZero, _mm_set1_ps(FLT_MAX)), _mm_andnot_ps(isZero, a)));
        if constexpr (kWhole) {
            const __m128 truncated = _mm_cvtepi32_ps(_mm_cvttps_epi32(x));
            whole = _mm_and_ps(whole, _mm_and_ps(_mm_cmpeq_ps(truncated, x), _mm_cmplt_ps(a, _mm_set1_ps(2147483648.0f))));
        }
    }
    void Into(Bounds& b, bool withWhole) const {
        float l[4], s[4];
        _mm_storeu_ps(l, large);
        _mm_storeu_ps(s, small);
        for (int k = 0; k < 4; ++k) {
            b.largest = std::fmax(b.largest, l[k]);
            b.smallest = std::fmin(b.smallest, s[k]);
        }
        b.whole = withWhole && b.whole && _mm_movemask_ps(whole) == 0xf;
    }
};

double Total(__m128d a, __m128d b) {
    double part[2];
    _mm_storeu_pd(part, _mm_add_pd(a, b));
    return part[0] + part[1];
}
#endif

/// Sum of x and, per kSquares, of x^2 (whole values looked for: R-R intervals)
/// or of i x (interpolated values, seldom whole); true when both are exact.
template <bool kSquares>
bool ExactSums(const float* v, int count, double& sum, double& second) {
    Bounds bounds;
    double s = 0.0, o = 0.0;
    int i = 0;
#ifdef __SSE2__
    Bounds4 bounds4;
    __m128d s0 = _mm_setzero_pd(), s1 = s0, o0 = s0, o1 = s0;
    __m128d index0 = _mm_set_pd(1.0, 0.0), index1 = _mm_set_pd(3.0, 2.0);
    const __m128d four = _mm_set1_pd(4.0);
    for (; i + 4 <= count; i += 4) {
        const __m128 x = _mm_loadu_ps(v + i);
        bounds4.Add<kSquares>(x);
        const __m128d lo = _mm_cvtps_pd(x), hi = _mm_cvtps_pd(_mm_movehl_ps(x, x));
        s0 = _mm_add_pd(s0, lo);
        s1 = _mm_add_pd(s1, hi);
        if constexpr (kSquares) {
            o0 = _mm_add_pd(o0, _mm_mul_pd(lo, lo));
            o1 = _mm_add_pd(o1, _mm_mul_pd(hi, hi));
        } else {
            o0 = _mm_add_pd(o0, _mm_mul_pd(index0, lo));
            o1 = _mm_add_pd(o1, _mm_mul_pd(index1, hi));
            index0 = _mm_add_pd(index0, four);
            index1 = _mm_add_pd(index1, four);
        }
    }
    bounds4.Into(bounds, kSquares);
    s = Total(s0, s1);
    o = Total(o0, o1);
#endif
    for (; i < count; ++i) {
        bounds.Add(v[i]);
        const double x = v[i];
        s += x;
        o += kSquares ? x * x : static_cast<double>(i) * x;
    }
    const double grain = bounds.Grain(), n = count, largest = bounds.largest;
    sum = s;
    second = o;
    const bool secondExact = kSquares ? SumIsExact(n * largest * largest, grain * grain)
                                      : SumIsExact(n * (n - 1.0) / 2.0 * largest, grain);
    return std::isfinite(s) && std::isfinite(o) && SumIsExact(n * largest, grain) && secondExact;
}

}  // namespace

bool ExactSumAndSquares(const float* values, int count, double& sum, double& squares) {
    return ExactSums<true>(values, count, sum, squares);
}

bool ExactSumAndIndexProducts(const float* y, int count, double& sum, double& products) {
    return ExactSums<false>(y, count, sum, products);
}
