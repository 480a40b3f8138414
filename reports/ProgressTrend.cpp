// ProgressTrend.cpp - trend values, labels and point positions.
#include "ProgressTrend.h"

#include "ReportNumbers.h"

#include <cmath>

namespace {
// Picks trend values by name and maps values and test numbers to chart pixels. TrendY and TrendX
// place the points, and both end in PlotPixel, which clamps to the chart. Powers are taken as ln,
// so a power of 0 becomes minus infinity, and TrendY is where such a value loses its point.
constexpr int kProtocolBreathing = 1;
constexpr int kProtocolOrthostatic = 2;
}  // namespace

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

float GetTrendValue(const TestSummary& test, const std::string& name) {
    struct Named {
        const char* name;
        int index;
    };
    static const Named kBreathing[] = {{"HR Min", BRTH_MIN_HR},        {"HR Max", BRTH_MAX_HR},
                                       {"SD of HR", BRTH_SD_HR},       {"Max Variance of HR", BRTH_MAX_HR_SWING},
                                       {"HR max / HR min", BRTH_MEAN_HR_SWING}, {"RR Min", BRTH_MIN_RR},
                                       {"RR Max", BRTH_MAX_RR},        {"SD of RR", BRTH_SD_RR},
                                       {"Max Variance of RR", BRTH_RR_SWING}, {"E/I Ratio", BRTH_EI_RATIO}};
    static const Named kStanding[] = {{"HR Min", STND_MIN_HR},         {"HR Max", STND_MAX_HR},
                                      {"Time HR Max", STND_TIME_TO_MAX_HR}, {"Time HR - 75%", STND_RECOVERY_TIME},
                                      {"30 : 15 Ratio", STND_RATIO_30_15_HR}, {"RR Min", STND_MIN_RR},
                                      {"RR Max", STND_MAX_RR}};
    // The type is tested before the name because "HR Min" and "RR Max" stand in both tables but
    // are read from different arrays. Any type other than these two is read as a resting test.
    if (test.testType == kProtocolBreathing) {
        for (const Named& n : kBreathing)
            if (name == n.name) return test.breathing[n.index];
        return 0.0f;
    }
    if (test.testType == kProtocolOrthostatic) {
        for (const Named& n : kStanding)
            if (name == n.name) return test.standing[n.index];
        return 0.0f;
    }
    return GetTrendValue(test.hrv, name);
}

double TrendLabelValue(double lowest, double highest, int k) { return lowest + k * 0.2 * (highest - lowest); }

std::optional<int> TrendY(double value, double lowest, double highest, int top, int bottom) {
    // Written as a negation, the range test also catches a NaN bound; it keeps the division below
    // from dividing by zero.
    if (!std::isfinite(value) || !(highest > lowest)) return std::nullopt;
    // Pixels grow downwards: for a range of 40 to 90 between top 100 and bottom 300, the value 65
    // gives 300 - 25 * 200 / 50 = 200.
    const double y = bottom - (value - lowest) * (bottom - top) / (highest - lowest);
    return PlotPixel(std::floor(y + 0.5), top, bottom, bottom);
}

int TrendX(int j, int left, int right) {
    // With left 100 and right 600, test 0 lies at 110 and test 49 at 600; later tests are clamped
    // there.
    const double x = left + (j + 1) * static_cast<double>(right - left) / 50.0;
    return PlotPixel(std::floor(x + 0.5), left, right, left);
}
