// CColumnPolyline.h - a polyline folded to four points per pixel column.
//
// Consecutive points with the same x become one column: its first, highest,
// lowest and last y (in that order, all at that x). However many values share
// a column, it costs four polyline points. The buffers stay allocated from
// one call to the next.
#ifndef TAVIMO_FINDER_CCOLUMNPOLYLINE_H
#define TAVIMO_FINDER_CCOLUMNPOLYLINE_H

#include <vector>

#include "DeviceContext.h"

class CColumnPolyline {
public:
    /// The folded points of points (four per column).
    const std::vector<Point>& Fold(const std::vector<Point>& points);
    /// Folds the points and draws them as one polyline with the current pen.
    void Draw(DeviceContext& dc, const std::vector<Point>& points);

private:
    std::vector<Point> m_folded;
};

#endif
