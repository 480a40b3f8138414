// Tests for the axis arithmetic of the graphs.
//
// Test organization:
//   NiceRange.*   heart-rate axis rounding, hostile input leaves the range alone
//   AxisStep.*    the spectrum's axis step on a pinned table, hostile input
//   Pixel.*       saturation of the pixel conversion
#include "CWndGraphOffline.h"
#include "GraphMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(NiceRange, RoundsMinimumDownAndMaximumToWholeDivisions) {
    struct Case { float min, max; int divisions; float wantMin, wantMax; };
    const Case cases[] = {
        {62, 118, 4, 60, 120},   // u = 5, k = 2
        {60, 100, 4, 55, 115},   // strictly below: 60 -> 55
        {0, 8, 4, 0, 8},         // u = 2 below 11, k = 0
        {0.5f, 9, 3, 0, 21},     // k = 1
        {-3, 0, 4, 0, 0},        // both 0 or less
        {62, 118, 1, 60, 120},   // one division: k = 11
        {40, 41, 4, 35, 55},
    };
    for (const Case& c : cases) {
        float min = c.min, max = c.max;
        CalcNiceAxisRange(&min, &max, c.divisions);
        EXPECT_EQ(min, c.wantMin) << c.min << ".." << c.max << " / " << c.divisions;
        EXPECT_EQ(max, c.wantMax) << c.min << ".." << c.max << " / " << c.divisions;
    }
}

TEST(NiceRange, HostileInputTerminatesAndLeavesTheRange) {
    struct Case { float min, max; int divisions; };
    const Case cases[] = {{10, 100, 0}, {10, 100, -4}, {kNaN, 100, 4}, {10, kNaN, 4}, {10, kInf, 4}, {-kInf, 5, 4}};
    for (const Case& c : cases) {
        float min = c.min, max = c.max;
        CalcNiceAxisRange(&min, &max, c.divisions);
        EXPECT_TRUE(min == c.min || (std::isnan(min) && std::isnan(c.min)));
        EXPECT_TRUE(max == c.max || (std::isnan(max) && std::isnan(c.max)));
    }
    CalcNiceAxisRange(nullptr, nullptr, 4);
    float min = 50, max = 1e30f;  // a huge maximum is one step, not a long loop
    CalcNiceAxisRange(&min, &max, 4);
    EXPECT_EQ(min, 45.0f);
    EXPECT_GE(max, 1e30f);
}

TEST(AxisStep, PinnedTable) {
    struct Case { double max; int divisions; double want; int decimals; };
    const Case cases[] = {
        {0.03, 4, 0.05, 2}, {0.03, 5, 0.01, 3},  {0.5, 4, 0.6, 1},    {0.5, 5, 0.1, 1},
        {1, 4, 0.6, 1},     {1, 5, 0.6, 1},      {7, 4, 3, 0},        {7, 5, 2, 0},
        {12, 4, 4, 0},      {12, 5, 3, 0},       {99, 4, 30, 0},      {99, 5, 20, 0},
        {480, 4, 150, 0},   {480, 5, 100, 0},    {5e4, 4, 15000, 0},  {5e4, 5, 10000, 0},
        {3e6, 4, 1e6, 0},   {3e6, 5, 700000, 0},
    };
    for (const Case& c : cases) {
        int decimals = -1;
        EXPECT_NEAR(CWndGraphOffline::GetAxisStep(c.max, c.divisions, &decimals), c.want, c.want * 1e-9)
            << c.max << " / " << c.divisions;
        EXPECT_EQ(decimals, c.decimals) << c.max << " / " << c.divisions;
        EXPECT_GE(CWndGraphOffline::GetAxisStep(c.max, c.divisions) * c.divisions, c.max * (1 - 1e-12));
    }
}

TEST(AxisStep, HostileInputGivesAFiniteStep) {
    for (double max : {0.0, -5.0, double(kInf), double(kNaN), -double(kInf)}) {
        int decimals = -1;
        EXPECT_EQ(CWndGraphOffline::GetAxisStep(max, 4, &decimals), 1.0) << max;
        EXPECT_EQ(decimals, 0);
    }
    // Fewer than two divisions count as two.
    for (int divisions : {1, 0, -3}) EXPECT_EQ(CWndGraphOffline::GetAxisStep(7, divisions), 7.0) << divisions;
    EXPECT_GE(CWndGraphOffline::GetAxisStep(1e300, 4) * 4, 1e300);
    EXPECT_GT(CWndGraphOffline::GetAxisStep(1e-300, 4), 0.0);
}

TEST(Pixel, ConversionSaturatesAndPlacesOnTheScale) {
    EXPECT_EQ(TruncPixel(1e300), 1 << 30);
    EXPECT_EQ(TruncPixel(-1e300), -(1 << 30));
    EXPECT_EQ(TruncPixel(std::nan("")), 0);
    EXPECT_EQ(TruncPixel(-2.7), -2);
    const Rect plot{10, 20, 110, 220};
    EXPECT_EQ(ValueToY(50, 0, 2.0, plot), 120);
    EXPECT_EQ(ValueToY(1e9, 0, 2.0, plot), 20);    // clamped to the top
    EXPECT_EQ(ValueToY(-1e9, 0, 2.0, plot), 220);  // and to the bottom
    EXPECT_EQ(Magnitude64(INT32_MIN), 2147483648LL);
}

}  // namespace
