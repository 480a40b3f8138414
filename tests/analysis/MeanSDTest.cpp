// Tests for MeanSD: mean and sample standard deviation.
#include "MeanSD.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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
