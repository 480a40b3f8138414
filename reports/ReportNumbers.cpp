// ReportNumbers.cpp - axis steps, truncated texts and pixel conversion.
#include "ReportNumbers.h"

#include "LocaleDateText.h"
#include "TextFormat.h"

#include <cmath>

// Turns measured values into axis steps, bar scales, texts and pixels for the reports.
// NiceAxisStep finds a step whose multiple by the tick count covers the range, and WidenBarScale
// uses it to raise the top of a bar chart. The functions share no state, so the order of calls
// does not matter.
float NiceAxisStep(float range, int ticks, int* decimals) {
    int dummy = 0;
    int& d = decimals ? *decimals : dummy;
    d = 0;
    if (!std::isfinite(range) || !(range > 0.0f) || ticks < 2) return 0.0f;
    constexpr int kMaxDecimals = 9;
    double raw = static_cast<double>(range) / (ticks - 1);
    // Scales a small step up to two whole digits and counts the decimals: range 2 with 5 ticks
    // goes 0.5, 5, 50 and leaves d at 2.
    while (std::trunc(raw) < 10.0 && d < kMaxDecimals) {
        raw *= 10.0;
        ++d;
    }
    int e = 0;
    for (double scaled = raw; std::trunc(scaled) > 9.0; scaled *= 0.1) ++e;
    const double tenE = std::pow(10.0, e);
    // Range 70 with 5 ticks has raw 17.5 and e 1, so trunc(1.75 + 0.09) * 10 = 10. Five steps
    // reach only 50, so the loop below adds 5 and ends at 15.
    double step = std::trunc(raw / tenE + 9.0 / (tenE * 10.0)) * tenE;
    if (d > 0) step *= std::pow(10.0, -d);
    const double increment = d > 0 ? 5.0 * std::pow(10.0, -d) : 5.0 * std::pow(10.0, e - 1);
    const double target = range;
    // The increment is at least 5e-9 of the same order as raw: a few rounds at most.
    while (ticks * step < target) step += increment;
    return static_cast<float>(step);
}

void WidenBarScale(const std::vector<float>& values, float* min, float* max) {
    for (float v : values) {
        if (!std::isfinite(v)) continue;
        if (v < *min) *min = v >= 0.0f ? 0.0f : std::floor(v);
    }
    // Needs the final min, since the step is measured from it: min 40, max 80 and a value of 100
    // give step 15 and max 115.
    for (float v : values) {
        if (!std::isfinite(v) || v <= *max) continue;
        int decimals = 0;
        const float step = NiceAxisStep(v - *min, 5, &decimals);
        if (step > 0.0f) *max = *min + 5 * step;
    }
}

std::string FormatTruncated(float value, int decimals) {
    std::string text = FormatText("%f", static_cast<double>(value));
    const size_t point = text.find('.');
    if (point == std::string::npos) return text;
    if (decimals <= 0) return text.substr(0, point);
    return text.substr(0, point + 1 + static_cast<size_t>(decimals));
}

double IntPower(float x, int n) {
    double base = x;
    // Widened so that negating the smallest int does not overflow.
    long long e = n;
    const bool negative = e < 0;
    if (negative) e = -e;
    double result = 1.0;
    while (e > 0) {
        if (e & 1) result *= base;
        base *= base;
        e >>= 1;
    }
    return negative ? 1.0 / result : result;
}

double BeatRate(double rrMs) {
    if (rrMs == 0.0) return INFINITY;
    return 60000.0 / rrMs;
}

int PlotPixel(double value, int low, int high, int nanValue) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) return nanValue;
    if (value <= low) return low;
    if (value >= high) return high;
    return static_cast<int>(value);
}

std::string LocaleDateOnly(const OleDateTime& date) {
    // An invalid date or a negative year is passed on as it is, not rebuilt at midnight.
    if (date.GetStatus() != OleDateTime::valid || date.GetYear() < 0) return LocaleDateText(date);
    return LocaleDateText(OleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), 0, 0, 0));
}
