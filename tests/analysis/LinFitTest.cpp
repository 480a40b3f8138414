// Tests for LinFit: least-squares line. The scipy comparison is in
// LinFitOracleTest.cpp.
#include "LinFit.h"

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
