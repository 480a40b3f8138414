// CLagrangeResampler.cpp - cubic Lagrange interpolation onto an even grid.
#include "CLagrangeResampler.h"

void CLagrangeResampler::Reset() {
    m_count = 0;
    m_output.clear();
    m_outputTime = 0.0f;
    m_produced = false;
}

void CLagrangeResampler::AddPoint(float value, float time) {
    if (m_count < m_windowSize) {
        m_window[m_count++] = {value, time};
    } else {
        for (int j = 1; j < m_windowSize; ++j) m_window[j - 1] = m_window[j];
        m_window[m_windowSize - 1] = {value, time};
    }
    if (m_count < m_windowSize) return;

    if (!m_produced) m_outputTime = m_window[1].time;
    // Runs only while t <= x2; a window whose times do not rise yields nothing.
    while (m_outputTime <= m_window[2].time) {
        const float t = m_outputTime;
        float sum = 0.0f;
        for (int j = 0; j < m_windowSize; ++j) {
            float numerator = 1.0f;
            float denominator = 1.0f;
            for (int m = 0; m < m_windowSize; ++m) {
                if (m == j) continue;
                numerator *= t - m_window[m].time;
                denominator *= m_window[j].time - m_window[m].time;
            }
            // Equal times give no term rather than a division by zero.
            if (denominator != 0.0f) sum += m_window[j].value * numerator / denominator;
        }
        m_output.push_back({sum, t});
        m_produced = true;
        // A step lost in the float spacing of t would never end the loop.
        const float next = m_outputTime + m_stepSeconds;
        if (!(next > m_outputTime)) break;
        m_outputTime = next;
    }
}
