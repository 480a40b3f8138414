// CLagrangeResampler.h - cubic Lagrange interpolation of an uneven series onto
// an even time grid.
//
// AddPoint() slides a window of four points; each full window yields the grid
// points between its second and third time. The grid starts at the second time
// of the first full window that yields a point and is never reset afterwards.
#ifndef TAVIMO_ANALYSIS_CLAGRANGERESAMPLER_H
#define TAVIMO_ANALYSIS_CLAGRANGERESAMPLER_H

#include <vector>

struct LagrangePoint {
    float value = 0.0f;
    float time = 0.0f;  // s
};

/// Lives for one series; owns its window and output list. Single-threaded.
class CLagrangeResampler {
public:
    CLagrangeResampler() = default;
    virtual ~CLagrangeResampler() = default;

    /// Empties the window and the output list; the grid starts again.
    void Reset();
    /// Adds one point (time in s); appends the grid points it completes.
    void AddPoint(float value, float time);

    void SetStep(float stepSeconds) { m_stepSeconds = stepSeconds; }
    /// Points produced since the caller last emptied the list.
    std::vector<LagrangePoint>& Output() { return m_output; }

private:
    static constexpr int kWindowSize = 4;

    int m_count = 0;                    // points in the window
    int m_windowSize = kWindowSize;
    float m_stepSeconds = 0.2f;         // output grid step
    float m_outputTime = 0.0f;          // next grid time, s
    bool m_produced = false;            // a grid point was produced since Reset
    LagrangePoint m_window[kWindowSize];
    std::vector<LagrangePoint> m_output;
};

#endif
