// CChartTrace.cpp - scaling and drawing the raw-signal trace.
#include "CChartTrace.h"

#include <algorithm>
#include <cmath>

namespace {

/// A pixel from a double: clamped to lo..hi before it becomes an int.
int ToPixel(double v, int lo, int hi) {
    // clamp hands NaN back unchanged, and turning NaN into an int is undefined; infinities become
    // lo as well.
    if (!std::isfinite(v)) return lo;
    return int(std::clamp(v, double(lo), double(hi)));
}

}  // namespace

CChartTrace::CChartTrace() { SetCapacity(100); }

void CChartTrace::SetCapacity(int n) {
    m_capacity = std::max(n, kMinCapacity);
    m_count = 0;
    m_values.assign(size_t(m_capacity), 0.0f);
}

void CChartTrace::AddValue(float v) {
    if (!std::isfinite(v)) return;
    // One slot stays free: with capacity 100, values fill slots 0..98, and the 100th value shifts
    // the list left and takes slot 98.
    if (m_count < m_capacity - 1) {
        m_values[size_t(m_count++)] = v;
    } else if (m_scroll) {
        std::move(m_values.begin() + 1, m_values.begin() + m_count, m_values.begin());
        m_values[size_t(m_count - 1)] = v;
    }
}

void CChartTrace::SetColours(COLORREF trace, COLORREF second, COLORREF third) {
    if (m_tracePen.color != trace) m_tracePen = Pen{PenStyle::Solid, 1, trace};
    if (m_secondPen.color != second) m_secondPen = Pen{PenStyle::Solid, 1, second};
    if (m_thirdPen.color != third) m_thirdPen = Pen{PenStyle::Solid, 1, third};
}

void CChartTrace::AutoScale() {
    if (m_count == 0) return;
    float lo = m_values[0], hi = m_values[0];
    for (int i = 1; i < m_count; ++i) {
        lo = std::min(lo, m_values[size_t(i)]);
        hi = std::max(hi, m_values[size_t(i)]);
    }
    // Equal values have no spread to scale by, so the previous range and bottom stay.
    if (!(hi > lo)) return;
    // Values from 1 to 3 give range 2.4 and bottom 0.8, which leaves 0.2 free above and below. The
    // minimum of 0.1 keeps tiny noise from filling the whole height.
    m_range = std::max((hi - lo) * 1.2f, 0.1f);
    m_bottom = (hi + lo) / 2.0f - m_range / 2.0f;
}

int CChartTrace::IndexToX(int i, int w) const {
    // At width 200 and capacity 100 a slot is 2 pixels wide, so value 0 lands on x 1 and value 98
    // on x 197.
    const double step = double(float(w) / float(m_capacity));
    return ToPixel(i * step + step / 2.0, 1, w - 1);
}

int CChartTrace::ValueToY(float v, int h) const {
    if (!(m_range > 0.0f)) return 1;
    // Screen y grows downwards, hence h minus the scaled value: with h 100, range 2.4 and bottom
    // 0.8, value 3 lands on y 8 and value 1 on y 91.
    return ToPixel(h - (double(v) - m_bottom) * h / m_range, 1, h - 1);
}

void CChartTrace::Render(DeviceContext& target, const Rect& rect) {
    DeviceContext& dc = Begin(rect);
    const int w = rect.Width(), h = rect.Height();
    dc.FillRect(Rect{0, 0, w, h}, kGridColor);

    dc.SelectPen(Pen{PenStyle::Solid, 1, kGridColor});
    for (int k = 1; k <= 7; ++k) {
        // The division comes first, so spacing is even and the remainder falls at the right: width
        // 100 puts lines at 12, 24 .. 84.
        dc.MoveTo((w / 8) * k, 0);
        dc.LineTo((w / 8) * k, h);
    }
    for (int k = 1; k <= 3; ++k) {
        dc.MoveTo(0, (h / 4) * k);
        dc.LineTo(w, (h / 4) * k);
    }

    // Must run before the points are computed, since ValueToY reads the range and bottom set here.
    AutoScale();
    m_points.resize(size_t(m_count));
    for (int i = 0; i < m_count; ++i)
        m_points[size_t(i)] = Point{IndexToX(i, w) + 2, ValueToY(m_values[size_t(i)], h) + 2};

    // The passes run from the farthest shadow to the trace, so the trace ends up on top. Points
    // start at +2 and move back by 1 before each later pass, reaching their true place in the
    // last.
    const Pen passes[3] = {Pen{PenStyle::Solid, 1, kFarShadow}, Pen{PenStyle::Solid, 1, kMiddleShadow}, m_tracePen};
    for (int pass = 0; pass < 3; ++pass) {
        if (pass > 0)
            for (Point& p : m_points) {
                p.x -= 1;
                p.y -= 1;
            }
        dc.SelectPen(passes[pass]);
        m_polyline.Draw(dc, m_points);
    }
    m_lastFolded = m_polyline.Fold(m_points);

    dc.FrameRect(Rect{0, 0, w, h}, RgbColor(64, 64, 64));
    dc.Draw3dRect(Rect{1, 1, w - 1, h - 1}, RgbColor(96, 96, 96), RgbColor(192, 192, 192));
    End(target);
}
