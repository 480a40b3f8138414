// ProgressTrend.h - the numbers of the progress report's trend charts.
//
// A chart maps [lowest, highest] onto its height; labels are lowest + k x step
// for k = 0..5 with step = (highest - lowest) / 5, so no sum of steps drifts.
// Points are clamped to the chart on both edges; a value that is not finite
// (the ln of a power of 0) has no point, and no segment touches it. No Qt.
#ifndef TAVIMO_REPORTS_PROGRESSTREND_H
#define TAVIMO_REPORTS_PROGRESSTREND_H

#include "HrvResults.h"
#include "TestSummary.h"

#include <optional>
#include <string>

/// The value of a named trend series ("HRT", "SDNN", "RMS-SD", "Total Power",
/// "VLF", "LF", "HF", "LF/HF Ratio"; ln for the powers and LF/HF); 0 for any other.
float GetTrendValue(const HrvResults& results, const std::string& name);
/// The value of a named series of a summary of its own kind: the resting
/// names above; for a breathing test "HR Min", "HR Max", "SD of HR", "Max
/// Variance of HR", "HR max / HR min", "RR Min", "RR Max", "SD of RR", "Max
/// Variance of RR", "E/I Ratio"; for an orthostatic test "HR Min", "HR Max",
/// "Time HR Max", "Time HR - 75%", "30 : 15 Ratio", "RR Min", "RR Max" (the
/// trend screen's measures). 0 for any other name.
float GetTrendValue(const TestSummary& test, const std::string& name);

/// The value of label k (0..5).
double TrendLabelValue(double lowest, double highest, int k);

/// y of a value on a chart from top to bottom (exclusive edges as drawn: the
/// bottom edge is `bottom`), rounded; none when the value is not finite or
/// the range is empty.
std::optional<int> TrendY(double value, double lowest, double highest, int top, int bottom);

/// x of test j (0-based) on a chart: left + (j + 1) x width / 50, rounded, at most right.
int TrendX(int j, int left, int right);

#endif
