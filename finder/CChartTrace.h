// CChartTrace.h - the raw-signal trace: the last values, scaled and drawn.
//
// Holds at most capacity - 1 values, oldest first; a full list drops its
// oldest value for each new one. Render draws, in the area's bitmap: the
// background, the grid (7 vertical, 3 horizontal lines in the grid colour),
// the trace with two green shadows (+2 and +1 pixels right and down), and a
// frame (outer grey 64; inside it grey 96 left and top, grey 192 right and
// bottom).
//
// Scale: range = 1.2 x (maximum - minimum), at least 0.1, and bottom =
// (maximum + minimum) / 2 - range / 2, from the values held; when they are all
// equal (or none) the previous scale stays (at first range 0: every point one
// pixel below the top). Non-finite values are never held.
#ifndef TAVIMO_FINDER_CCHARTTRACE_H
#define TAVIMO_FINDER_CCHARTTRACE_H

#include <vector>

#include "CChartArea.h"
#include "CColumnPolyline.h"
#include "ColorRef.h"

class CChartTrace : public CChartArea {
public:
    static constexpr int kMinCapacity = 2;
    static constexpr COLORREF kGridColor = RgbColor(128, 128, 128);
    static constexpr COLORREF kMiddleShadow = RgbColor(0, 128, 0);
    static constexpr COLORREF kFarShadow = RgbColor(0, 64, 0);

    CChartTrace();

    /// Empties the list and makes room for n values (at least kMinCapacity).
    void SetCapacity(int n);
    /// Appends v (dropping the oldest when capacity - 1 are held); a
    /// non-finite v is ignored.
    void AddValue(float v);
    /// A colour that differs from the current one gets a new pen of width 1.
    void SetColours(COLORREF trace, COLORREF second, COLORREF third);
    /// Draws the trace into rect on the target.
    void Render(DeviceContext& target, const Rect& rect);

    void AutoScale();
    /// x of value i in a plot of width w: centre of its slot, within 1..w-1.
    int IndexToX(int i, int w) const;
    /// y of v in a plot of height h, within 1..h-1 (1 while the range is 0).
    int ValueToY(float v, int h) const;

    int capacity() const { return m_capacity; }
    int count() const { return m_count; }
    float value(int i) const { return m_values[i]; }
    float range() const { return m_range; }
    float bottom() const { return m_bottom; }
    const Pen& tracePen() const { return m_tracePen; }
    /// The folded points of the last pass (the trace itself).
    const std::vector<Point>& lastPolyline() const { return m_lastFolded; }

private:
    std::vector<float> m_values;
    int m_capacity = 100;
    int m_count = 0;
    bool m_scroll = true;
    float m_range = 0.0f;
    float m_bottom = 0.0f;
    Pen m_tracePen{PenStyle::Solid, 2, RgbColor(255, 0, 0)};
    Pen m_secondPen{PenStyle::Solid, 1, RgbColor(0, 0, 0)};
    Pen m_thirdPen{PenStyle::Solid, 1, RgbColor(0, 0, 0)};
    CColumnPolyline m_polyline;
    std::vector<Point> m_points;
    std::vector<Point> m_lastFolded;
};

#endif
