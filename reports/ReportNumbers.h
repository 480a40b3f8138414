// ReportNumbers.h - the numbers of the printed reports: axis steps, truncated
// value texts, powers and the conversion of plotted values to pixels.
//
// Every value that becomes a pixel goes through PlotPixel: it is computed in
// double and clamped to the plot before it is turned into an int, so R-R
// intervals of 0, logarithms of 0 and NaN results never reach an undefined
// conversion. No Qt.
#ifndef TAVIMO_REPORTS_REPORTNUMBERS_H
#define TAVIMO_REPORTS_REPORTNUMBERS_H

#include "OleDateTime.h"

#include <string>
#include <vector>

/// The step of an axis of `ticks` labels that covers `range`, and the number
/// of decimals for its labels. A range that is not finite or not positive (or
/// fewer than 2 ticks) gives step 0 with 0 decimals.
float NiceAxisStep(float range, int ticks, int* decimals);

/// A bar chart's scale widened to show every finite value: a value below min
/// lowers min to 0 (to the value's whole number below when negative), a value
/// above max raises max to min + 5 steps of NiceAxisStep(value - min, 5).
void WidenBarScale(const std::vector<float>& values, float* min, float* max);

/// "%f" of value cut (never rounded) after `decimals` digits; with 0 decimals
/// the point goes too: 2.96/1 is "2.9", -1.0/0 is "-1". "nan" and "inf" stay whole.
std::string FormatTruncated(float value, int decimals);

/// x to the integer power n (n < 0: 1 / x^|n|; n = 0: 1).
double IntPower(float x, int n);

/// Heart rate of an R-R interval in ms, 60000 / rr, in double: +inf for rr 0,
/// a negative rate for rr < 0 (both end up on the plot's edges).
double BeatRate(double rrMs);

/// truncate(value) limited to [low, high]; NaN gives nanValue. The clamp is
/// made in double, before the conversion.
int PlotPixel(double value, int low, int high, int nanValue);

/// A date alone in the user's locale form (the time of day dropped).
std::string LocaleDateOnly(const OleDateTime& date);

#endif
