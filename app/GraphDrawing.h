// GraphDrawing.h - drawing steps the live and the offline graphs share.
#ifndef TAVIMO_APP_GRAPHDRAWING_H
#define TAVIMO_APP_GRAPHDRAWING_H

#include "DeviceContext.h"
#include "GdiGeometry.h"

#include <cstddef>
#include <string>
#include <vector>

/// Most points one polyline takes.
inline constexpr size_t kGraphPolylineCapacity = 12000;

/// The points as polylines of at most kGraphPolylineCapacity points, each
/// starting where the one before ended, in the current pen.
void DrawLongPolyline(DeviceContext& dc, const std::vector<Point>& points);
/// A dotted 1-px vertical line from the plot's bottom to its top.
void DrawDottedVertical(DeviceContext& dc, int x, const Rect& plot, COLORREF color);

/// "m:ss" below 600 s, "mm:ss" from 600 s (C locale).
std::string FormatMinutesSeconds(long long seconds);
std::string FormatInteger(long long value);
/// printf-style text of one double (C locale).
std::string FormatReal(const char* format, double value);

#endif
