// Tests for ComputeStandingStatistics: extremes, time to the highest heart
// rate, recovery time and the 30:15 ratio.
//
// Test organization:
//   Response.*  a standing-up response as one table of cases: recovery from
//               the peak on, a peak that already reaches the threshold, no
//               recovery, non-positive intervals, a wrapping clock
//   Ratio.*     29 versus 30 intervals, the beat ranges 10-19 and 20-29
//   NoData.*    empty resting or standing part
#include "ComputeStandingStatistics.h"

#include <gtest/gtest.h>

namespace {

/// Beat times (ms) from t0 on, each beat at the previous time plus its interval.
std::vector<uint32_t> TimesOf(const std::vector<int16_t>& rr, uint32_t t0) {
    std::vector<uint32_t> t;
    uint32_t now = t0;
    for (size_t i = 0; i < rr.size(); ++i) {
        if (i > 0) now += static_cast<uint32_t>(rr[i] > 0 ? rr[i] : 0);
        t.push_back(now);
    }
    return t;
}

struct ResponseCase {
    const char* name;
    std::vector<int16_t> resting;
    std::vector<int16_t> standing;
    uint32_t t0;
    float lowestHr, highestHr, shortestRr, longestRr, timeToMax, recovery;
};

class StandingResponse : public ::testing::TestWithParam<ResponseCase> {};

TEST_P(StandingResponse, Measures) {
    const ResponseCase& c = GetParam();
    StandingResults r;
    r[STND_RATIO_30_15] = 9;  // stale values are dropped
    ASSERT_TRUE(ComputeStandingStatistics(c.resting, c.standing, TimesOf(c.standing, c.t0), r));
    EXPECT_FLOAT_EQ(r[STND_MIN_HR], c.lowestHr);
    EXPECT_FLOAT_EQ(r[STND_MAX_HR], c.highestHr);
    EXPECT_FLOAT_EQ(r[STND_MIN_RR], c.shortestRr);
    EXPECT_FLOAT_EQ(r[STND_MAX_RR], c.longestRr);
    EXPECT_FLOAT_EQ(r[STND_TIME_TO_MAX_HR], c.timeToMax);
    EXPECT_FLOAT_EQ(r[STND_RECOVERY_TIME], c.recovery);
    EXPECT_EQ(r[STND_RATIO_30_15], 0.0f);  // fewer than 30 intervals
    EXPECT_EQ(r[STND_RATIO_30_15_HR], 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Response, StandingResponse,
    ::testing::Values(
        // Resting mean 1000, shortest 600: threshold 1000 - 0.25 x 400 = 900.
        // Peak at beat 3 (t = 2100 ms); the 900 before it does not count; the
        // first 900 from the peak on is beat 6 (t = 2100 + 650 + 800 + 900).
        ResponseCase{"RecoveryFromPeakOn", {1000, 1000, 1000, 1000}, {900, 800, 700, 600, 650, 800, 900, 950},
                     0, 60000.0f / 950, 100, 600, 950, 2.1f, 4.45f},
        // The peak beat itself reaches the threshold (shortest 820 not below the
        // resting mean 800: threshold 795): recovery = time to the peak.
        ResponseCase{"PeakReachesThreshold", {800, 800}, {900, 850, 820, 860, 880}, 1000,
                     60000.0f / 900, 60000.0f / 820, 820, 900, 1.67f, 1.67f},
        // Never back above 900 after the peak: recovery stays 0.
        ResponseCase{"NoRecovery", {1000, 1000}, {900, 700, 600, 700, 800}, 0,
                     60000.0f / 900, 100, 600, 900, 1.3f, 0.0f},
        // Highest rate at beat 0: time to the peak 0; recovery from beat 0 on.
        ResponseCase{"PeakAtFirstBeat", {800}, {600, 700, 900}, 0,
                     60000.0f / 900, 100, 600, 900, 0.0f, 1.6f},
        // Non-positive intervals are no beats of the measures; times still
        // count from beat 0.
        ResponseCase{"NonPositiveIntervalsSkipped", {1000}, {0, 900, -4, 600, 950}, 0,
                     60000.0f / 950, 100, 600, 950, 1.5f, 2.45f},
        // The beat clock wraps between beat 0 and the peak.
        ResponseCase{"ClockWraps", {1000}, {900, 600, 1000}, 0xFFFFFF00u,
                     60, 100, 600, 1000, 0.6f, 1.6f}),
    [](const ::testing::TestParamInfo<ResponseCase>& info) { return std::string(info.param.name); });

/// 30 intervals: 800 everywhere except a short 500 at beat 9 and a long 1300
/// at beat 30 (outside the ranges), 600 at beat 15 and 1200 at beat 27.
std::vector<int16_t> RatioSeries(size_t count) {
    std::vector<int16_t> rr(31, 800);
    rr[9] = 500;
    rr[15] = 600;
    rr[27] = 1200;
    rr[30] = 1300;
    rr.resize(count);
    return rr;
}

TEST(Ratio, NeedsThirtyIntervals) {
    const std::vector<int16_t> resting(10, 800);
    StandingResults r;
    ASSERT_TRUE(ComputeStandingStatistics(resting, RatioSeries(29), TimesOf(RatioSeries(29), 0), r));
    EXPECT_EQ(r[STND_RATIO_30_15], 0.0f);
    EXPECT_EQ(r[STND_RATIO_30_15_HR], 0.0f);
    EXPECT_FLOAT_EQ(r[STND_MAX_HR], 120.0f);  // the other values stand

    ASSERT_TRUE(ComputeStandingStatistics(resting, RatioSeries(30), TimesOf(RatioSeries(30), 0), r));
    EXPECT_FLOAT_EQ(r[STND_RATIO_30_15], 2.0f);  // 1200 / 600
    EXPECT_FLOAT_EQ(r[STND_RATIO_30_15_HR], 2.0f);  // 100 / 50
}

TEST(Ratio, OnlyBeatsTenToTwentyNine) {
    const std::vector<int16_t> resting(10, 800);
    std::vector<int16_t> rr = RatioSeries(31);
    StandingResults r;
    ASSERT_TRUE(ComputeStandingStatistics(resting, rr, TimesOf(rr, 0), r));
    EXPECT_FLOAT_EQ(r[STND_RATIO_30_15], 2.0f);
    // the edges of the ranges count: shortest at beat 19, longest at beat 20
    rr[27] = 800;
    rr[15] = 800;
    rr[19] = 400;
    rr[20] = 1000;
    ASSERT_TRUE(ComputeStandingStatistics(resting, rr, TimesOf(rr, 0), r));
    EXPECT_FLOAT_EQ(r[STND_RATIO_30_15], 2.5f);  // 1000 / 400
    EXPECT_FLOAT_EQ(r[STND_RATIO_30_15_HR], 2.5f);
}

TEST(NoData, EmptyRestingOrStandingGivesZeros) {
    const std::vector<int16_t> some{800, 900};
    struct {
        std::vector<int16_t> resting, standing;
        std::vector<uint32_t> times;
    } cases[] = {
        {{}, some, {0, 900}},
        {some, {}, {}},
        {some, some, {}},          // no beat times
        {some, {0, -1}, {0, 1}},   // no usable interval
    };
    for (const auto& c : cases) {
        StandingResults r;
        r[STND_MAX_HR] = 99;
        EXPECT_FALSE(ComputeStandingStatistics(c.resting, c.standing, c.times, r));
        for (int i = 0; i < StandingResults::kCount; ++i) EXPECT_EQ(r[i], 0.0f) << i;
    }
}

}  // namespace
