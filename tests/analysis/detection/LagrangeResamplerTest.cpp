// Tests for CLagrangeResampler: the grid, exactness on cubics, equal times.
#include "CLagrangeResampler.h"

#include <gtest/gtest.h>

#include <cmath>

// Four points make a window, and each window yields the grid times from its second point up to its
// third: 0.8 and 1.3, then 1.8 and 2.3, then 2.8 and 3.3. The grid keeps its phase across windows
// instead of restarting at 1.7 or 2.5.
TEST(CLagrangeResampler, GridStartsAtSecondPointAndNeverResets) {
    CLagrangeResampler r;
    r.Reset();
    r.SetStep(0.5f);
    const float times[] = {0.0f, 0.8f, 1.7f, 2.5f, 3.3f, 4.4f};
    std::vector<LagrangePoint> all;
    for (float t : times) {
        r.AddPoint(2.0f * t * t * t - t + 1.0f, t);  // a cubic: interpolated exactly
        for (const LagrangePoint& p : r.Output()) all.push_back(p);
        r.Output().clear();
        if (t < 2.5f) {
            EXPECT_TRUE(all.empty());
        }
    }
    // Windows (0 .. 2.5), (0.8 .. 3.3), (1.7 .. 4.4): grid 0.8, 1.3 .. up to 3.3.
    ASSERT_EQ(all.size(), 6u);
    for (size_t k = 0; k < all.size(); ++k) {
        const float t = 0.8f + 0.5f * static_cast<float>(k);
        EXPECT_NEAR(all[k].time, t, 1e-5f);
        EXPECT_NEAR(all[k].value, 2.0f * t * t * t - t + 1.0f, 1e-3f);
    }
}

TEST(CLagrangeResampler, EqualTimesLeaveTermsOutInsteadOfDividingByZero) {
    CLagrangeResampler r;
    r.Reset();
    r.SetStep(0.5f);
    // The second and third points coincide, so the span between them shrinks to the single time 1,
    // and a Lagrange term pairing them would divide by 1 - 1.
    for (float t : {0.0f, 1.0f, 1.0f, 2.0f}) r.AddPoint(60.0f, t);
    // Window times 0, 1, 1, 2: output at t = 1 only; every value finite.
    ASSERT_EQ(r.Output().size(), 1u);
    EXPECT_TRUE(std::isfinite(r.Output()[0].value));
    EXPECT_EQ(r.Output()[0].time, 1.0f);
}

TEST(CLagrangeResampler, ResetStartsANewGrid) {
    CLagrangeResampler r;
    r.SetStep(1.0f);
    for (float t : {0.0f, 1.0f, 2.0f, 3.0f}) r.AddPoint(t, t);
    EXPECT_EQ(r.Output().size(), 2u);  // 1 and 2
    r.Reset();
    EXPECT_TRUE(r.Output().empty());
    // The step of 1 survives Reset. The new grid takes its phase from the second point, 11, not
    // from 10.25.
    for (float t : {10.25f, 11.0f, 12.0f, 13.0f}) r.AddPoint(t, t);
    ASSERT_EQ(r.Output().size(), 2u);
    EXPECT_EQ(r.Output()[0].time, 11.0f);
}

TEST(CLagrangeResampler, StepLostInFloatSpacingDoesNotHang) {
    CLagrangeResampler r;
    r.Reset();
    // In float, 1 + 1e-9 rounds back to 1, so a grid time advanced by this step alone would never
    // reach 2.
    r.SetStep(1e-9f);  // below the float spacing at t = 1 s
    for (float t : {0.0f, 1.0f, 2.0f, 3.0f}) r.AddPoint(70.0f, t);
    ASSERT_EQ(r.Output().size(), 1u);
    EXPECT_FLOAT_EQ(r.Output()[0].value, 70.0f);
}
