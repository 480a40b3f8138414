// CSignalChart.h - the finder's raw-signal chart.
//
// Holds one trace and the chart rectangle (client coordinates of the window
// it draws on). Draw sets the colours and rectangle and renders; AddSamples
// appends a batch and renders again. Everything reaches the window as one
// block copy of the off-screen bitmap.
#ifndef TAVIMO_FINDER_CSIGNALCHART_H
#define TAVIMO_FINDER_CSIGNALCHART_H

#include <vector>

#include "CChartTrace.h"

class CSignalChart {
public:
    static constexpr COLORREF kFillColor = RgbColor(128, 128, 128);

    void SetPointCount(int n) { m_trace.SetCapacity(n); }
    /// background and frame: kept, not drawn (the fill is always grey 128).
    void Draw(DeviceContext& dc, const Rect& rect, COLORREF background, COLORREF trace, COLORREF second, COLORREF third,
              COLORREF frame);
    /// Appends the values (non-finite ones dropped) and renders.
    void AddSamples(DeviceContext& dc, const std::vector<float>& values, bool flag);

    CChartTrace& trace() { return m_trace; }
    const Rect& rect() const { return m_rect; }

private:
    CChartTrace m_trace;
    Rect m_rect;
    COLORREF m_background = kFillColor;
    COLORREF m_frame = kFillColor;
};

#endif
