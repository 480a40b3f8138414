// CRRResampler.cpp - R-R intervals onto an even time grid by linear interpolation.
//
// Per grid time t with b(i) <= t < b(i+1), or t the last beat time:
//   v = rr(i) + (t - b(i)) (rr(i+1) - rr(i)) / (b(i+1) - b(i)), or rr(i) + -0 when t is b(i)
// (x + -0 is x for every x). Both ways of finding i below give these same
// operations on the same operands, so their results agree bit for bit.
#include "CRRResampler.h"

#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {
/// The value at grid time t (finite, not before bi) of the interval that
/// starts at beat time bi with interval ri and the given rise and span.
inline float Interpolate(float t, float bi, float ri, float rise, float span) {
    const float dt = t - bi;  // 0 exactly when t is bi
    return dt == 0.0f ? ri + -0.0f : ri + dt * rise / span;
}
}  // namespace

CRRResampler::CRRResampler(float rate) : m_rate(static_cast<int>(rate)) {}

void CRRResampler::Resample(float startSeconds, const std::vector<float>& rr) {
    // The arrays are sized, not emptied first: the same length again costs no fill.
    const std::size_t n = rr.size();
    m_beatTimes.resize(n);
    if (n == 0 || m_rate < 1) {
        m_gridTimes.clear();
        m_values.clear();
    }
    if (n == 0) return;
    float* b = m_beatTimes.data();
    b[0] = startSeconds;
    bool rising = true;  // beat times never fall (false with a NaN)
    for (std::size_t i = 1; i < n; ++i) {
        b[i] = b[i - 1] + rr[i] * 0.001f;
        rising &= b[i] >= b[i - 1];
    }
    if (m_rate < 1) return;
    if (rising && ExactGrid(startSeconds, b[n - 1])) {
        InterpolateOnExactGrid(rr);
    } else {
        RunningGrid(startSeconds, b[n - 1]);
        InterpolateByWalking(rr);
    }
}

// From 0 with a step that is a power of two, every sum of the running grid is
// exact while it stays below 2^24 steps: t(k) = k x step, bit for bit.
bool CRRResampler::ExactGrid(float start, float last) {
    constexpr float kExactSteps = 16777216.0f;  // 2^24
    if ((m_rate & (m_rate - 1)) != 0 || start != 0.0f || !(last >= 0.0f)) return false;
    const float lastStep = last * static_cast<float>(m_rate);  // exact: a power of two
    if (!(lastStep < kExactSteps)) return false;
    const auto count = static_cast<std::int32_t>(lastStep) + 1;
    const float step = 1.0f / static_cast<float>(m_rate);
    // Spare grid times past the end for InterpolateOnExactGrid, which cuts them off.
    const std::int32_t made = count + static_cast<std::int32_t>(kSpare);
    m_gridTimes.resize(static_cast<std::size_t>(made));
    float* t = m_gridTimes.data();
    for (std::int32_t k = 0; k < made; ++k) t[k] = static_cast<float>(k) * step;
    t[0] = start;  // keeps the sign of a start of -0
    return true;
}

void CRRResampler::RunningGrid(float start, float last) {
    m_gridTimes.clear();
    const float step = 1.0f / static_cast<float>(m_rate);
    for (float t = start; t <= last;) {
        m_gridTimes.push_back(t);
        const float next = t + step;
        if (next == t) break;  // the step no longer moves t
        t = next;
    }
}

// On the exact grid, with beat times that never fall, the grid indices of
// interval i (b(i) <= t < b(i+1)) are first(i) .. first(i+1) - 1, first(i) =
// ceil(b(i) x rate), exact in single precision. The last beat holds a grid
// time only when it falls on one. Four grid values are made per interval at
// once: those past the interval's end are made again by the next interval,
// and those past the grid fall into the spare room (kSpare grid times and
// values) cut off at the end.
void CRRResampler::InterpolateOnExactGrid(const std::vector<float>& rr) {
    const std::size_t n = rr.size(), count = m_gridTimes.size() - kSpare;
    const float* b = m_beatTimes.data();
    const float* r = rr.data();
    const float rate = static_cast<float>(m_rate);
    m_first.resize(n);
    std::int32_t* first = m_first.data();
    std::size_t j = 0;
#ifdef __SSE2__
    for (; j + 4 <= n; j += 4) {
        const __m128 x = _mm_mul_ps(_mm_loadu_ps(b + j), _mm_set1_ps(rate));
        const __m128i whole = _mm_cvttps_epi32(x);
        const __m128i below = _mm_castps_si128(_mm_cmplt_ps(_mm_cvtepi32_ps(whole), x));  // -1 where x is not whole
        _mm_storeu_si128(reinterpret_cast<__m128i*>(first + j), _mm_sub_epi32(whole, below));
    }
#endif
    for (; j < n; ++j) {
        const float x = b[j] * rate;  // 0 <= x <= the last grid index + 1
        const auto whole = static_cast<std::int32_t>(x);
        first[j] = whole + (static_cast<float>(whole) < x ? 1 : 0);
    }
    m_values.resize(count + kSpare);
    float* v = m_values.data();
    const float* t = m_gridTimes.data();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const std::int32_t from = first[i], to = first[i + 1];
        const float bi = b[i], ri = r[i], rise = r[i + 1] - r[i], span = b[i + 1] - b[i];
        std::int32_t g = from;
#ifdef __SSE2__
        const __m128 dt = _mm_sub_ps(_mm_loadu_ps(t + from), _mm_set1_ps(bi));
        const __m128 onBeat = _mm_cmpeq_ps(dt, _mm_setzero_ps());  // t is b(i) exactly
        const __m128 r4 = _mm_set1_ps(ri);
        const __m128 atBeat = _mm_add_ps(r4, _mm_set1_ps(-0.0f));
        const __m128 between = _mm_add_ps(r4, _mm_div_ps(_mm_mul_ps(dt, _mm_set1_ps(rise)), _mm_set1_ps(span)));
        _mm_storeu_ps(v + from, _mm_or_ps(_mm_and_ps(onBeat, atBeat), _mm_andnot_ps(onBeat, between)));
        g += static_cast<std::int32_t>(kSpare);  // an interval of more than four grid steps goes on below
#endif
        for (; g < to; ++g) v[g] = Interpolate(t[g], bi, ri, rise, span);
    }
    const std::size_t last = static_cast<std::size_t>(first[n - 1]);
    if (last < count) v[last] = r[n - 1] + -0.0f;
    m_values.resize(count);
    m_gridTimes.resize(count);
}

// Otherwise the beat is found by walking forwards from the previous grid
// time's beat while the next beat is not after t.
void CRRResampler::InterpolateByWalking(const std::vector<float>& rr) {
    const std::size_t n = rr.size(), count = m_gridTimes.size();
    const float* b = m_beatTimes.data();
    m_values.resize(count);
    std::size_t i = 0;
    for (std::size_t g = 0; g < count; ++g) {
        const float t = m_gridTimes[g];
        while (i + 1 < n && b[i + 1] <= t) ++i;
        m_values[g] = i + 1 < n ? Interpolate(t, b[i], rr[i], rr[i + 1] - rr[i], b[i + 1] - b[i]) : rr[i] + -0.0f;
    }
}

int CRRResampler::GetDurationSeconds() const {
    return m_beatTimes.empty() ? 0 : static_cast<int>(m_beatTimes.back() + 0.5f);
}

void CRRResampler::GetValues(std::vector<float>& values) const { values = m_values; }
