// Tests for LinFit: least-squares line, and all five outputs against
// scipy.stats.linregress.
#include "LinFit.h"
#include "OracleTable.h"
#include "SumCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(LinFitTest, ExactLine) {
    std::vector<float> x, y;
    for (int i = 0; i < 10; ++i) {
        x.push_back(static_cast<float>(i));
        y.push_back(2.0f * i + 1.0f);
    }
    float b = 0, a = 0, r = 0, sb = -1, sa = -1;
    LinFit(x.data(), y.data(), b, a, r, sb, sa, 10);
    EXPECT_FLOAT_EQ(b, 2.0f);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(r, 1.0f);
    EXPECT_EQ(sb, 0.0f);  // not NaN from an SSE rounding below 0
    EXPECT_EQ(sa, 0.0f);
}

TEST(LinFitTest, ZeroCountLeavesOutputs) {
    float b = 1, a = 2, r = 3, sb = 4, sa = 5;
    LinFit(nullptr, nullptr, b, a, r, sb, sa, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(r, 3);
    EXPECT_EQ(sb, 4);
    EXPECT_EQ(sa, 5);
}

TEST(LinFitTest, DegenerateInputIsNotFinite) {
    const float x[2] = {3.0f, 3.0f};
    const float y[2] = {1.0f, 2.0f};
    float b = 0, a = 0, r = 0, sb = 0, sa = 0;
    LinFit(x, y, b, a, r, sb, sa, 2);  // constant x: no slope
    EXPECT_FALSE(std::isfinite(b));
    LinFit(x, y, b, a, r, sb, sa, 1);  // one point
    EXPECT_FALSE(std::isfinite(b));
}

TEST(LinFitTest, MatchesScipyLinregress) {
    const OracleTable oracles("hrv-oracles.txt");
    ASSERT_TRUE(oracles.Loaded());
    // small: 10 noisy points; offset: y around 1e4; detrend: the resampled
    // 300 s series against its index; negative: uncorrelated, negative values.
    for (const char* name : {"small", "offset", "detrend", "negative"}) {
        const std::string key = std::string("linfit.") + name;
        const std::vector<float> x = oracles.GetFloats(key + ".x");
        const std::vector<float> y = oracles.GetFloats(key + ".y");
        const std::vector<double>& fit = oracles.Get(key + ".fit");
        ASSERT_EQ(x.size(), y.size());
        ASSERT_EQ(fit.size(), 5u);
        float out[5] = {0, 0, 0, 0, 0};  // slope, intercept, r, slope error, intercept error
        LinFit(x.data(), y.data(), out[0], out[1], out[2], out[3], out[4], static_cast<int>(x.size()));
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(out[i], fit[i], 2e-6 * std::abs(fit[i]) + 1e-9) << name << " " << i;
    }
}

TEST(LinFitTest, DetrendingLineEqualsTheFullFitBitForBit) {
    for (const Series& c : SumCases()) {
        float b = 0, a = 0, r = 0, sb = 0, sa = 0, slope = 0, intercept = 0;
        const int n = static_cast<int>(c.values.size());
        LinFitAgainstIndex(c.values.data(), b, a, r, sb, sa, n);
        LineAgainstIndex(c.values.data(), slope, intercept, n);
        EXPECT_TRUE(SameBits(slope, b)) << c.name;
        EXPECT_TRUE(SameBits(intercept, a)) << c.name;
    }
}
