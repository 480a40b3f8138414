// CColumnPolyline.cpp - folding a polyline into pixel columns.
#include "CColumnPolyline.h"

#include <algorithm>

// Walks the points once, turning each run of equal x into four points; Draw sends the result to
// the context. The returned list is the member buffer, so the next Fold overwrites it, and no
// points give an empty list.
const std::vector<Point>& CColumnPolyline::Fold(const std::vector<Point>& points) {
    m_folded.clear();
    size_t i = 0;
    while (i < points.size()) {
        const int x = points[i].x;
        const int first = points[i].y;
        int high = first, low = first, last = first;
        for (++i; i < points.size() && points[i].x == x; ++i) {
            last = points[i].y;
            high = std::min(high, last);  // highest on screen: smallest y
            low = std::max(low, last);
        }
        // At x 7, the y values 5, 2, 9, 4 become 5, 2, 9, 4; with 6 added after the 9 they stay
        // the same four. A lone point is stored four times.
        m_folded.push_back({x, first});
        m_folded.push_back({x, high});
        m_folded.push_back({x, low});
        m_folded.push_back({x, last});
    }
    return m_folded;
}

void CColumnPolyline::Draw(DeviceContext& dc, const std::vector<Point>& points) { dc.Polyline(Fold(points)); }
