// CArtifactDetector.cpp - three-beat correction and statistical artifact test.
#include "CArtifactDetector.h"

#include "LinFit.h"
#include "MeanSD.h"

#include <cmath>

#ifdef __FAST_MATH__
#error "the artifact test relies on NaN comparisons: build without -ffast-math"
#endif

namespace {

// Replaces implausible beat values from their two neighbours and flags statistical outliers in a
// whole series. CorrectMiddle needs only three values. Detect copies the intervals out of the
// records and hands them to Test, which removes the linear trend, compares each residual's
// distance from the mean with CriticalValue, and lets an outlier stay when it is close to an
// included predecessor. Nothing is kept between calls.
struct CriticalRow {
    int count;
    double value;
};

// Searched in ascending order: the first row whose count is at least n - 1.
constexpr CriticalRow kCriticalValues[] = {
    {5, 3.04},    {6, 2.78},    {7, 2.62},    {8, 2.51},    {9, 2.43},    {10, 2.37},  {11, 2.33},
    {12, 2.29},   {13, 2.26},   {14, 2.24},   {15, 2.22},   {16, 2.2},    {17, 2.18},  {18, 2.17},
    {20, 2.145},  {25, 2.105},  {30, 2.079},  {35, 2.061},  {40, 2.048},  {45, 2.038}, {50, 2.03},
    {60, 2.018},  {70, 2.009},  {80, 2.003},  {90, 1.998},  {100, 1.994}, {1000, 1.96},
};
static_assert(sizeof(kCriticalValues) / sizeof(kCriticalValues[0]) == 27, "27 rows");

constexpr double kCriticalBeyondTable = 2.576;  // n - 1 above 1000
constexpr float kOneThird = 0.33333334f;
constexpr float kFourThirds = 1.3333334f;
constexpr float kMaxRelativeChangePercent = 20.0f;

}  // namespace

// The table is searched with count - 1, so 20 values stop at the row for 20 and give 2.145, while
// 1002 values run past the last row. Six values or fewer share the first row.
double CArtifactDetector::CriticalValue(int count) {
    for (const CriticalRow& row : kCriticalValues)
        if (row.count >= count - 1) return row.value;
    return kCriticalBeyondTable;
}

bool CArtifactDetector::CorrectMiddle(float previous, float& middle, float next, bool heartRates) {
    const float lowPrevious = previous - previous * kOneThird;  // 2/3 previous
    const float highPrevious = previous * kFourThirds;
    const float lowNext = next - next * kOneThird;
    const float highNext = next * kFourThirds;
    const bool outlying = (middle < lowPrevious && middle < lowNext) || (middle > highPrevious && middle > highNext);
    // Agreement is measured against previous alone. With 900, 1300, 930 the upper limits are 1200
    // and 1240 and 930 lies within 600 .. 1200, so 1300 becomes 915. With neighbours 600 and 1000
    // only the absolute limits below can replace the middle.
    const bool neighboursAgree = lowPrevious <= next && next <= highPrevious;
    if (outlying && neighboursAgree) {
        middle = (previous + next) * 0.5f;
        return true;
    }
    const float low = heartRates ? 30.0f : 300.0f;
    const float high = heartRates ? 200.0f : 2000.0f;
    if (middle < low || middle > high) {
        middle = (previous + next) * 0.5f;
        return true;
    }
    return false;
}

bool CArtifactDetector::Test(const std::vector<float>& values, std::vector<uint8_t>& flags, bool detrend) {
    const int n = static_cast<int>(values.size());
    flags.assign(values.size(), 1);
    if (n < 1) return false;

    std::vector<float> index(values.size());
    for (int i = 0; i < n; ++i) index[i] = static_cast<float>(i);
    float slope = 0.0f, intercept = 0.0f, correlation = 0.0f, slopeError = 0.0f, interceptError = 0.0f;
    LinFit(index.data(), values.data(), slope, intercept, correlation, slopeError, interceptError, n);

    std::vector<float> residual(values);
    if (detrend)
        for (int i = 0; i < n; ++i) residual[i] = values[i] - (index[i] * slope + intercept);
    float mean = 0.0f, deviation = 0.0f;
    MeanSD(residual.data(), mean, deviation, n);

    const double critical = CriticalValue(n);
    bool anyArtifact = false;
    for (int i = 0; i < n; ++i) {
        const float z = std::fabs(residual[i] - mean) / deviation;
        const bool outlier = z > critical;  // NaN (constant or single value): no outlier
        uint8_t flag = 1;
        if (outlier) {
            flag = 0;
            // The upward loop has already settled flags[i - 1], which may belong to a rescued
            // outlier, so a run of similar outliers can stay included. The change uses raw values,
            // not residuals: 1000 to 1150 ms is 15 % and is kept, 1000 to 1250 ms is 25 % and is
            // not.
            if (i > 0 && flags[i - 1] == 1) {
                const float changePercent = std::fabs(values[i - 1] - values[i]) / values[i - 1] * 100.0f;
                if (changePercent < kMaxRelativeChangePercent) flag = 1;
            }
        }
        flags[i] = flag;
        if (flag == 0) anyArtifact = true;
    }
    return anyArtifact;
}

bool CArtifactDetector::Detect(std::vector<BeatRecord>& records) {
    if (records.empty()) return false;
    std::vector<float> intervals(records.size());
    for (size_t i = 0; i < records.size(); ++i) intervals[i] = records[i].intervalMs;
    std::vector<uint8_t> flags;
    // Earlier flags survive when nothing is found. Otherwise each record is overwritten, which can
    // include one again, since excluded records are tested too.
    if (!Test(intervals, flags, true)) return false;
    for (size_t i = 0; i < records.size(); ++i) records[i].included = flags[i] == 1;
    return true;
}
