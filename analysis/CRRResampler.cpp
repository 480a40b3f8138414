// CRRResampler.cpp - R-R intervals onto an even time grid by linear interpolation.
#include "CRRResampler.h"

#include <cstddef>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

CRRResampler::CRRResampler(float rate) : m_rate(static_cast<int>(rate)) {}

void CRRResampler::Resample(float startSeconds, const std::vector<float>& rr) {
    m_values.clear();
    m_beatTimes.clear();
    m_gridTimes.clear();
    const std::size_t n = rr.size();
    if (n == 0) return;
    m_beatTimes.resize(n);
    float* b = m_beatTimes.data();
    b[0] = startSeconds;
    for (std::size_t i = 1; i < n; ++i) b[i] = b[i - 1] + rr[i] * 0.001f;
    if (m_rate < 1) return;

    // The grid first (its times are a running sum), then the values, each on
    // its own, so that the divisions need not wait for one another.
    const float step = 1.0f / static_cast<float>(m_rate);
    const float last = b[n - 1];
    for (float t = startSeconds; t <= last;) {
        m_gridTimes.push_back(t);
        const float next = t + step;
        if (next == t) break;  // the step no longer moves t
        t = next;
    }
    // Per grid time: v = rr(i) + (t - b(i)) (rr(i+1) - rr(i)) / (b(i+1) - b(i)),
    // or rr(i) itself when t is the beat time. The operands are gathered first
    // and the divisions done afterwards, four at a time; the arithmetic is the
    // same as written (x + -0 is x for every x).
    const std::size_t count = m_gridTimes.size();
    m_values.resize(count);
    m_numerator.resize(count);
    m_denominator.resize(count);
    float* v = m_values.data();
    float* num = m_numerator.data();
    float* den = m_denominator.data();
    std::size_t i = 0;
    // Invariant: b(i) <= t, and t < b(i+1) unless t is the last beat time.
    for (std::size_t g = 0; g < count; ++g) {
        const float t = m_gridTimes[g];
        // Mostly one step or none: taken without a branch, the rare rest in the loop.
        i += static_cast<std::size_t>(i + 1 < n && b[i + 1] <= t);
        while (i + 1 < n && b[i + 1] <= t) ++i;
        v[g] = rr[i];
        if (t == b[i]) {
            num[g] = -0.0f;
            den[g] = 1.0f;
        } else {
            num[g] = (t - b[i]) * (rr[i + 1] - rr[i]);
            den[g] = b[i + 1] - b[i];
        }
    }
    std::size_t g = 0;
#ifdef __SSE2__
    for (; g + 4 <= count; g += 4)
        _mm_storeu_ps(v + g, _mm_add_ps(_mm_loadu_ps(v + g), _mm_div_ps(_mm_loadu_ps(num + g), _mm_loadu_ps(den + g))));
#endif
    for (; g < count; ++g) v[g] = v[g] + num[g] / den[g];
}

int CRRResampler::GetDurationSeconds() const {
    return m_beatTimes.empty() ? 0 : static_cast<int>(m_beatTimes.back() + 0.5f);
}

void CRRResampler::GetValues(std::vector<float>& values) const { values = m_values; }
