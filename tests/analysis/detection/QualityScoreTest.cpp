// Tests for the data-quality score (CBandTable::QualityScore).
#include "CBandTable.h"

#include "TestEnv.h"
#include "TextFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace {

struct Beats {
    std::vector<int16_t> rr;
    std::vector<uint32_t> times;  // ms
};

// Beat k ends interval k and stands at the sum of the intervals up to k.
Beats FromIntervals(const std::vector<int>& rr) {
    Beats b;
    uint32_t t = 1000;
    for (int v : rr) {
        t += static_cast<uint32_t>(std::max(v, 0));
        b.rr.push_back(static_cast<int16_t>(v));
        b.times.push_back(t);
    }
    return b;
}

double Score(const Beats& b, float* meanHr = nullptr) {
    float mean = -1.0f;
    const double q = CBandTable().QualityScore(b.rr, b.times, mean);
    if (meanHr) *meanHr = mean;
    return q;
}

}  // namespace

TEST(QualityScore, NeedsFortyIntervals) {
    float mean = 0.0f;
    EXPECT_EQ(Score(FromIntervals(std::vector<int>(39, 800)), &mean), 100.0);
    EXPECT_EQ(mean, -1.0f) << "mean heart rate untouched";
    EXPECT_NEAR(Score(FromIntervals(std::vector<int>(40, 800)), &mean), 0.0, 1e-4);
    EXPECT_FLOAT_EQ(mean, 75.0f);
}

TEST(QualityScore, LastIntervalNeverEnters) {
    std::vector<int> rr(60, 800);
    rr.back() = 300;
    float mean = 0.0f;
    EXPECT_NEAR(Score(FromIntervals(rr), &mean), 0.0, 1e-4);
    EXPECT_FLOAT_EQ(mean, 75.0f);
}

TEST(QualityScore, ZeroIntervalsAreSkipped) {
    std::vector<int> rr(60, 1000);
    rr[10] = 0;
    rr[11] = -5;
    float mean = 0.0f;
    EXPECT_NEAR(Score(FromIntervals(rr), &mean), 0.0, 1e-4);
    EXPECT_FLOAT_EQ(mean, 60.0f);
    // Nothing usable at all: no score rather than not-a-number, and a mean of 0.
    EXPECT_EQ(Score(FromIntervals(std::vector<int>(60, 0)), &mean), 100.0);
    EXPECT_EQ(mean, 0.0f);
}

TEST(QualityScore, VerdictBands) {
    // Breathing-related swings of +-4 beats per minute: good.
    std::vector<int> rr;
    double t = 0.0;
    while (t < 300.0) {
        const double hr = 70.0 + 4.0 * std::sin(2.0 * M_PI * 0.25 * t);
        rr.push_back(static_cast<int>(std::lround(60000.0 / hr)));
        t += rr.back() / 1000.0;
    }
    EXPECT_LE(Score(FromIntervals(rr)), 5.0);
    // Missed and extra beats every few seconds: poor.
    for (size_t k = 5; k < rr.size(); k += 7) rr[k] = (k % 2) ? rr[k] * 2 : rr[k] / 2;
    EXPECT_GT(Score(FromIntervals(rr)), 10.0);
}

TEST(QualityScore, WindowOfOnlyOutliersCountsWholeValue) {
    // 100 points at 60, then 12 alternating 110 / 10: every six-point window
    // inside the block holds outliers only, so those points count in full.
    std::vector<float> h(50, 60.0f);
    for (int k = 0; k < 12; ++k) h.push_back(k % 2 ? 10.0f : 110.0f);
    h.insert(h.end(), 50, 60.0f);
    const double score = CBandTable::SmoothedResidual(h);
    EXPECT_GT(score, 20.0);
    // The same block, its points replaced by their neighbourhood means, would
    // give only the swing itself: about 50 x sqrt(12 / 112) = 16.4.
    EXPECT_GT(score, 50.0 * std::sqrt(12.0 / 112.0));
}

TEST(QualityScore, SmoothedResidualMatchesNumpyOracle) {
    const std::string python = testenv::Python();
    // Heart rate with slow swings, noise and scattered jumps (some windows with
    // several outliers, so the widened windows are exercised).
    std::mt19937 rng(7);
    std::normal_distribution<float> noise(0.0f, 1.5f);
    std::vector<float> h;
    for (int i = 0; i < 400; ++i) {
        float v = 70.0f + 5.0f * std::sin(i * 0.3f) + noise(rng);
        if (i % 37 == 0 || i % 53 == 0 || (i > 200 && i < 206)) v += (i % 2 ? 25.0f : -20.0f);
        h.push_back(v);
    }
    std::string text;
    for (float v : h) text += FormatText("%.9g\n", v);
    ASSERT_TRUE(testenv::WriteFile("h.txt", text));
    const char* script = R"PY(
import numpy as np
h = np.loadtxt('h.txt', dtype=np.float64); m = len(h)
a = h.copy()
for i in range(3, m - 3): a[i] = h[i-3:i+3].mean()
s1 = np.sqrt(((h - a) ** 2).sum() / m)
out = (h > a + 2 * s1) | (h < a - 2 * s1)
b = a.copy()
for i in range(3, m - 3):
    k = int((~out[i-3:i+3]).sum())
    if k == 0: b[i] = 0; continue
    lo = max(0, i - 3 - k // 2); hi = min(m - 1, i + 2 + k // 2 + k % 2)
    sel = [j for j in range(lo, hi + 1) if not out[j]]
    b[i] = a[sel].mean()
print('%.12g' % np.sqrt(((h - b) ** 2).sum() / m))
)PY";
    ASSERT_TRUE(testenv::WriteFile("oracle.py", script));
    int status = -1;
    const std::string out = testenv::RunCommand(python + " oracle.py", &status);
    ASSERT_EQ(status, 0) << out;
    const double expected = std::stod(out);
    EXPECT_NEAR(CBandTable::SmoothedResidual(h), expected, 1e-6 * expected);
}
