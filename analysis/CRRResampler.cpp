// CRRResampler.cpp - R-R intervals onto an even time grid by linear interpolation.
#include "CRRResampler.h"

#include <cstddef>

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
    m_values.resize(m_gridTimes.size());
    std::size_t i = 0;
    // Invariant: b(i) <= t, and t < b(i+1) unless t is the last beat time.
    for (std::size_t g = 0; g < m_gridTimes.size(); ++g) {
        const float t = m_gridTimes[g];
        while (i + 1 < n && b[i + 1] <= t) ++i;
        m_values[g] = t == b[i] ? rr[i] : rr[i] + (t - b[i]) * (rr[i + 1] - rr[i]) / (b[i + 1] - b[i]);
    }
}

int CRRResampler::GetDurationSeconds() const {
    return m_beatTimes.empty() ? 0 : static_cast<int>(m_beatTimes.back() + 0.5f);
}

void CRRResampler::GetValues(std::vector<float>& values) const { values = m_values; }
