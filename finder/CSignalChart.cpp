// CSignalChart.cpp - the raw-signal chart.
#include "CSignalChart.h"

void CSignalChart::Draw(DeviceContext& dc, const Rect& rect, COLORREF background, COLORREF trace, COLORREF second,
                        COLORREF third, COLORREF frame) {
    m_background = background;
    m_frame = frame;
    m_trace.SetColours(trace, second, third);
    m_rect = rect;
    // The empty rectangle is already stored, so AddSamples also stops rendering until Draw gets a
    // usable one.
    if (rect.IsEmpty()) return;
    dc.FillRect(rect, kFillColor);
    m_trace.Render(dc, rect);
}

void CSignalChart::AddSamples(DeviceContext& dc, const std::vector<float>& values, bool /*flag*/) {
    // Values are added even while there is no rectangle, so a later Draw can show them.
    for (float v : values) m_trace.AddValue(v);
    if (!m_rect.IsEmpty()) m_trace.Render(dc, m_rect);
}
