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
    m_beatTimes.reserve(n);
    m_beatTimes.push_back(startSeconds);
    for (std::size_t i = 1; i < n; ++i) m_beatTimes.push_back(m_beatTimes.back() + rr[i] * 0.001f);
    if (m_rate < 1) return;

    const std::vector<float>& b = m_beatTimes;
    const float step = 1.0f / static_cast<float>(m_rate);
    const float last = b[n - 1];
    std::size_t i = 0;
    // Invariant: b(i) <= t, and t < b(i+1) unless t is the last beat time.
    for (float t = startSeconds; t <= last;) {
        while (i + 1 < n && b[i + 1] <= t) ++i;
        const float v = t == b[i] ? rr[i] : rr[i] + (t - b[i]) * (rr[i + 1] - rr[i]) / (b[i + 1] - b[i]);
        m_gridTimes.push_back(t);
        m_values.push_back(v);
        const float next = t + step;
        if (next == t) break;  // the step no longer moves t
        t = next;
    }
}

int CRRResampler::GetDurationSeconds() const {
    return m_beatTimes.empty() ? 0 : static_cast<int>(m_beatTimes.back() + 0.5f);
}

void CRRResampler::GetValues(std::vector<float>& values) const { values = m_values; }
