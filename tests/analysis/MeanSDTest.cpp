// Tests for MeanSD: mean and sample standard deviation.
#include "LinFit.h"
#include "MeanSD.h"
#include "SumCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

TEST(MeanSDTest, EqualsTheExtendedRunningSumsBitForBit) {
    // Exact double sums are taken only where they equal the running sums in
    // extended precision; every other series takes those running sums.
    for (const Series& c : SumCases()) {
        long double s = 0.0L, q = 0.0L;
        for (float x : c.values) {
            s += static_cast<long double>(x);
            q += static_cast<long double>(x) * x;
        }
        const long double n = static_cast<long double>(c.values.size());
        long double variance = (q - s * s / n) / (n - 1.0L);
        if (variance < 0.0L) variance = 0.0L;
        float mean = 0.0f, sd = 0.0f;
        MeanSD(c.values.data(), mean, sd, static_cast<int>(c.values.size()));
        EXPECT_TRUE(SameBits(mean, static_cast<float>(s / n))) << c.name;
        EXPECT_TRUE(SameBits(sd, static_cast<float>(std::sqrt(variance)))) << c.name;
    }
}

TEST(MeanSDTest, NotFiniteValuesComeOutAsTheyWould) {
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        std::vector<float> v(40, 800.0f);
        v[13] = bad;
        float mean = 0.0f, sd = 0.0f, slope = 0.0f, intercept = 0.0f;
        MeanSD(v.data(), mean, sd, 40);
        EXPECT_FALSE(std::isfinite(mean));
        LineAgainstIndex(v.data(), slope, intercept, 40);
        EXPECT_FALSE(std::isfinite(intercept));
    }
}

TEST(MeanSDTest, SampleDeviationDividesByNMinusOne) {
    const std::vector<float> v{800.0f, 900.0f, 800.0f};
    float mean = 0.0f, sd = 0.0f;
    MeanSD(v.data(), mean, sd, 3);
    EXPECT_FLOAT_EQ(mean, 2500.0f / 3.0f);
    EXPECT_FLOAT_EQ(sd, std::sqrt(20000.0f / 3.0f / 2.0f));
}

TEST(MeanSDTest, ZeroCountLeavesOutputs) {
    float mean = 7.0f, sd = 9.0f;
    MeanSD(nullptr, mean, sd, 0);
    EXPECT_EQ(mean, 7.0f);
    EXPECT_EQ(sd, 9.0f);
}

TEST(MeanSDTest, OneValueHasNoDeviation) {
    const float v = 812.0f;
    float mean = 0.0f, sd = 0.0f;
    MeanSD(&v, mean, sd, 1);
    EXPECT_EQ(mean, 812.0f);
    EXPECT_TRUE(std::isnan(sd));
}

TEST(MeanSDTest, ConstantSeriesHasZeroDeviation) {
    // 0.1f is not exact: the extended sums must not round to a negative variance (NaN).
    for (float x : {800.0f, 0.1f, 1234.567f, -3.3f}) {
        const std::vector<float> v(337, x);
        float mean = 0.0f, sd = -1.0f;
        MeanSD(v.data(), mean, sd, static_cast<int>(v.size()));
        EXPECT_FLOAT_EQ(mean, x);
        EXPECT_NEAR(sd, 0.0f, 1e-6f * std::abs(x)) << x;
        if (x == 800.0f) {
            EXPECT_EQ(sd, 0.0f);
        }
    }
}

TEST(MeanSDTest, LargeOffsetKeepsPrecision) {
    // Values around 1e4 with small spread: float sums would lose the deviation.
    std::vector<float> v;
    for (int i = 0; i < 1000; ++i) v.push_back(10000.0f + (i % 2 == 0 ? 0.5f : -0.5f));
    float mean = 0.0f, sd = 0.0f;
    MeanSD(v.data(), mean, sd, static_cast<int>(v.size()));
    EXPECT_FLOAT_EQ(mean, 10000.0f);
    EXPECT_NEAR(sd, std::sqrt(1000.0 * 0.25 / 999.0), 1e-6);
}
