// ProgressTrend.cpp - trend values, labels and point positions.
#include "ProgressTrend.h"

#include "ReportNumbers.h"

#include <cmath>

// Turns HRV results into trend values and places them on a chart. The logarithm of a zero power is
// minus infinity, which TrendY answers with no point. Names are matched exactly, including case.
float GetTrendValue(const HrvResults& r, const std::string& name) {
    if (name == "HRT") return r.meanHeartRate;
    if (name == "SDNN") return r.sdnn;
    if (name == "RMS-SD") return r.rmssd;
    if (name == "Total Power") return std::log(r.totalPower);
    if (name == "VLF") return std::log(r.vlfPower);
    if (name == "LF") return std::log(r.lfPower);
    if (name == "HF") return std::log(r.hfPower);
    if (name == "LF/HF Ratio") return std::log(r.lfHfRatio);
    return 0.0f;
}

double TrendLabelValue(double lowest, double highest, int k) { return lowest + k * 0.2 * (highest - lowest); }

std::optional<int> TrendY(double value, double lowest, double highest, int top, int bottom) {
    // Written as a negation so that NaN bounds are refused too, along with the zero range that
    // would divide by zero below.
    if (!std::isfinite(value) || !(highest > lowest)) return std::nullopt;
    // Pixels grow downwards: 70 on a range of 40 to 90, drawn from 0 to 100, lands at 100 - 30 *
    // 100 / 50 = 40.
    const double y = bottom - (value - lowest) * (bottom - top) / (highest - lowest);
    return PlotPixel(std::floor(y + 0.5), top, bottom, bottom);
}

int TrendX(int j, int left, int right) {
    // On a chart from 0 to 500 test 0 is at 10 and test 49 at 500; later tests are clamped to the
    // right edge.
    const double x = left + (j + 1) * static_cast<double>(right - left) / 50.0;
    return PlotPixel(std::floor(x + 0.5), left, right, left);
}
