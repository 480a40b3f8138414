// CBandTable.cpp - data-quality score from the resampled heart rate.
#include "CBandTable.h"

#include "CLagrangeResampler.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr size_t kMinIntervals = 40;
constexpr double kNoScore = 100.0;        // too little data: poor
constexpr float kGridStepSeconds = 0.5f;
constexpr int kBefore = 3;                // six-point mean: three before, two after
constexpr int kAfter = 2;
}  // namespace

CBandTable::CBandTable() { AddHrvFrequencyBands(m_bands); }

double CBandTable::QualityScore(const std::vector<int16_t>& rrIntervalsMs, const std::vector<uint32_t>& beatTimesMs,
                                float& meanHeartRate) const {
    if (rrIntervalsMs.size() < kMinIntervals) return kNoScore;
    CLagrangeResampler resampler;
    resampler.Reset();
    resampler.SetStep(kGridStepSeconds);

    std::vector<float> heartRate;  // beats per minute on the 0.5 s grid
    float sum = 0.0f;
    int count = 0;
    // The last interval is not used.
    const size_t n = std::min(rrIntervalsMs.size() - 1, beatTimesMs.size());
    for (size_t i = 0; i < n; ++i) {
        if (rrIntervalsMs[i] <= 0) continue;
        const float hr = 60000.0f / rrIntervalsMs[i];
        sum += hr;
        ++count;
        const float seconds = static_cast<float>(beatTimesMs[i] - beatTimesMs[0]) * 0.001f;
        resampler.AddPoint(hr, seconds);
        for (const LagrangePoint& p : resampler.Output()) heartRate.push_back(p.value);
        resampler.Output().clear();
    }
    meanHeartRate = count != 0 ? sum / static_cast<float>(count) : 0.0f;
    // No grid point at all (no positive interval, no rising times): no score.
    if (heartRate.empty()) return kNoScore;
    return SmoothedResidual(heartRate);
}

double CBandTable::SmoothedResidual(const std::vector<float>& h) {
    const int m = static_cast<int>(h.size());
    if (m == 0) return kNoScore;
    auto inner = [m](int i) { return i >= kBefore && i < m - kBefore; };

    std::vector<double> a(m);
    for (int i = 0; i < m; ++i) {
        if (!inner(i)) {
            a[i] = h[i];
            continue;
        }
        double s = 0.0;
        for (int j = i - kBefore; j <= i + kAfter; ++j) s += h[j];
        a[i] = s / 6.0;
    }
    double squares = 0.0;
    for (int i = 0; i < m; ++i) squares += (h[i] - a[i]) * (h[i] - a[i]);
    const double s1 = std::sqrt(squares / m);

    std::vector<bool> outlier(m);
    for (int i = 0; i < m; ++i) outlier[i] = h[i] > a[i] + 2.0 * s1 || h[i] < a[i] - 2.0 * s1;

    double residual = 0.0;
    for (int i = 0; i < m; ++i) {
        double b = a[i];
        if (inner(i)) {
            int k = 0;
            for (int j = i - kBefore; j <= i + kAfter; ++j) k += outlier[j] ? 0 : 1;
            if (k == 0) {
                b = 0.0;  // only outliers around: the whole value counts
            } else {
                // Mean of a over the non-outliers of a window widened by k.
                const int from = std::max(0, i - kBefore - k / 2);
                const int to = std::min(m - 1, i + kAfter + k / 2 + k % 2);
                double s = 0.0;
                int used = 0;
                for (int j = from; j <= to; ++j)
                    if (!outlier[j]) {
                        s += a[j];
                        ++used;
                    }
                b = s / used;
            }
        }
        residual += (h[i] - b) * (h[i] - b);
    }
    return std::sqrt(residual / m);
}
