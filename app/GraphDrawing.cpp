// GraphDrawing.cpp - polylines, the dotted join and label texts.
#include "GraphDrawing.h"

#include <algorithm>
#include <cstdio>

// Advancing by one less than the capacity makes neighbouring pieces share a point, so no gap
// appears: 23999 points give 0 to 11999 and 11999 to 23998. Fewer than two points draw nothing.
void DrawLongPolyline(DeviceContext& dc, const std::vector<Point>& points) {
    for (size_t start = 0; start + 1 < points.size(); start += kGraphPolylineCapacity - 1) {
        const size_t end = std::min(points.size(), start + kGraphPolylineCapacity);
        dc.Polyline(std::vector<Point>(points.begin() + static_cast<std::ptrdiff_t>(start),
                                       points.begin() + static_cast<std::ptrdiff_t>(end)));
    }
}

void DrawDottedVertical(DeviceContext& dc, int x, const Rect& plot, COLORREF color) {
    // The saved state gives the caller its own pen and background mode back afterwards.
    dc.SaveState();
    dc.SetBkMode(BkMode::Transparent);
    dc.SelectPen({PenStyle::Dot, 1, color});
    dc.MoveTo(x, plot.bottom);
    dc.LineTo(x, plot.top);
    dc.RestoreState();
}

std::string FormatMinutesSeconds(long long seconds) {
    char text[48];
    // 75 gives 1:15 and 605 gives 10:05.
    std::snprintf(text, sizeof text, seconds < 600 ? "%01lld:%02lld" : "%02lld:%02lld", seconds / 60, seconds % 60);
    return text;
}

std::string FormatInteger(long long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", value);
    return text;
}

// The format must take exactly one double; text beyond 399 characters is cut.
std::string FormatReal(const char* format, double value) {
    char text[400];
    std::snprintf(text, sizeof text, format, value);
    return text;
}
