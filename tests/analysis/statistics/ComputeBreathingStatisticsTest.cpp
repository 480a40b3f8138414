// Tests for ComputeBreathingStatistics: cycles, E/I ratio, breathing frequency.
//
// Test organization:
//   Cycles.*     hand-traced R-R series as one table: cycle list and the
//                cycle measures (pairing of maxima with later minima, the
//                last cycle's minimum, ties)
//   Means.*      means and deviations, non-positive intervals, one beat
//   Frequency.*  the strongest spectral line below 0.5 Hz
#include "ComputeBreathingStatistics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct CycleCase {
    const char* name;
    std::vector<int16_t> rr;
    std::vector<BreathingCycle> cycles;
    float lowestHr, highestHr, maxSwing, rrSwing, meanSwing, meanRrSwing, eiRatio;
};

class BreathingCycles : public ::testing::TestWithParam<CycleCase> {};

TEST_P(BreathingCycles, FindsCyclesAndTheirMeasures) {
    const CycleCase& c = GetParam();
    BreathingResults r;
    std::vector<BreathingCycle> cycles{{1, 2, 3, 4}};  // stale content is dropped
    ComputeBreathingStatistics(c.rr, {}, r, cycles);
    ASSERT_EQ(cycles.size(), c.cycles.size());
    for (size_t i = 0; i < cycles.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(cycles[i].highestHeartRate, c.cycles[i].highestHeartRate);
        EXPECT_FLOAT_EQ(cycles[i].lowestHeartRate, c.cycles[i].lowestHeartRate);
        EXPECT_EQ(cycles[i].highestIndex, c.cycles[i].highestIndex);
        EXPECT_EQ(cycles[i].lowestIndex, c.cycles[i].lowestIndex);
    }
    EXPECT_FLOAT_EQ(r[BRTH_MIN_HR], c.lowestHr);
    EXPECT_FLOAT_EQ(r[BRTH_MAX_HR], c.highestHr);
    EXPECT_FLOAT_EQ(r[BRTH_MAX_HR_SWING], c.maxSwing);
    EXPECT_FLOAT_EQ(r[BRTH_RR_SWING], c.rrSwing);
    EXPECT_FLOAT_EQ(r[BRTH_MEAN_HR_SWING], c.meanSwing);
    EXPECT_FLOAT_EQ(r[BRTH_MEAN_RR_SWING], c.meanRrSwing);
    EXPECT_FLOAT_EQ(r[BRTH_EI_RATIO], c.eiRatio);
    if (!c.cycles.empty()) {
        EXPECT_FLOAT_EQ(r[BRTH_MIN_RR], 60000.0f / c.highestHr);
        EXPECT_FLOAT_EQ(r[BRTH_MAX_RR], 60000.0f / c.lowestHr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cycles, BreathingCycles,
    ::testing::Values(
        // Rate rises over four beats (60 .. 75) and falls over four: the minimum
        // is confirmed at beat 1, the maximum at beat 5; the falling half only
        // starts the next minimum search, so there is one cycle, whose minimum
        // is the one before its maximum. E/I = 75 / 60 + 0.0005.
        CycleCase{"OneCycle",
                  {1000, 950, 900, 850, 800, 850, 900, 950, 1000},
                  {{75, 60, 4, 0}},
                  60, 75, 15, 200, 15, 200, 1.2505f},
        // Rates 60 60 60 80 60 60 60 50 60 60 60 100 60 60 60: cycles (80 @3,
        // 60 @0) and (100 @11, 50 @7); the first takes the second's minimum,
        // the last gets the lowest rate after its maximum (60 @12).
        CycleCase{"TwoCyclesPaired",
                  {1000, 1000, 1000, 750, 1000, 1000, 1000, 1200, 1000, 1000, 1000, 600, 1000, 1000, 1000},
                  {{80, 50, 3, 7}, {100, 60, 11, 12}},
                  50, 100, 40, 400, 35, 425, 100.0f / 60.0f + 0.0005f},
        // As above, but nothing after the last maximum is lower: that cycle's
        // minimum is its maximum (swing 0, ratio 1).
        CycleCase{"LastCycleWithoutLaterMinimum",
                  {1000, 1000, 1000, 750, 1000, 1000, 1000, 1200, 1000, 1000, 1000, 600, 600, 600},
                  {{80, 50, 3, 7}, {100, 100, 11, 11}},
                  50, 100, 30, 450, 15, 225, 1.6005f},
        // Equal swings (80 - 60 and 100 - 80): the later cycle's R-R swing
        // (750 - 600) is reported, not the first one's (1000 - 750).
        CycleCase{"SwingTieTakesLaterCycle",
                  {1000, 1000, 1000, 750, 1000, 1000, 1000, 600, 750, 750, 750},
                  {{80, 60, 3, 4}, {100, 80, 7, 8}},
                  60, 100, 20, 150, 20, 200, 80.0f / 60.0f + 0.0005f},
        // Too few beats to confirm a maximum: no cycle, cycle measures 0.
        CycleCase{"NoCompleteCycle", {1000, 900, 800, 700}, {}, 0, 0, 0, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<CycleCase>& info) { return std::string(info.param.name); });

TEST(BreathingMeans, MeansAndDeviationsOverAllBeats) {
    const std::vector<int16_t> rr{1000, 1000, 1000, 750, 1000, 1000, 1000, 1200, 1000, 1000, 1000, 600, 1000, 1000, 1000};
    BreathingResults r;
    std::vector<BreathingCycle> cycles;
    ComputeBreathingStatistics(rr, {}, r, cycles);
    double hr[15], sumHr = 0, sumRr = 0;
    for (int i = 0; i < 15; ++i) {
        hr[i] = 60000.0 / rr[i];
        sumHr += hr[i];
        sumRr += rr[i];
    }
    double sqHr = 0, sqRr = 0;
    for (int i = 0; i < 15; ++i) {
        sqHr += (hr[i] - sumHr / 15) * (hr[i] - sumHr / 15);
        sqRr += (rr[i] - sumRr / 15) * (rr[i] - sumRr / 15);
    }
    EXPECT_FLOAT_EQ(r[BRTH_MEAN_HR], 950.0f / 15.0f);
    EXPECT_FLOAT_EQ(r[BRTH_MEAN_RR], 970.0f);
    EXPECT_FLOAT_EQ(r[BRTH_SD_HR], static_cast<float>(std::sqrt(sqHr / 14)));
    EXPECT_FLOAT_EQ(r[BRTH_SD_RR], static_cast<float>(std::sqrt(sqRr / 14)));
}

TEST(BreathingMeans, NonPositiveIntervalsAreLeftOutAndIndexesStayInTheSeries) {
    // The one-cycle series with a 0 in front and a -5 after the maximum.
    const std::vector<int16_t> rr{0, 1000, 950, 900, 850, 800, -5, 850, 900, 950, 1000};
    BreathingResults r;
    std::vector<BreathingCycle> cycles;
    ComputeBreathingStatistics(rr, {}, r, cycles);
    ASSERT_EQ(cycles.size(), 1u);
    EXPECT_EQ(cycles[0].highestIndex, 5);
    EXPECT_EQ(cycles[0].lowestIndex, 1);
    EXPECT_FLOAT_EQ(r[BRTH_MEAN_RR], (1000 + 950 + 900 + 850 + 800 + 850 + 900 + 950 + 1000) / 9.0f);
    EXPECT_TRUE(std::isfinite(r[BRTH_MEAN_HR]));
    EXPECT_FLOAT_EQ(r[BRTH_EI_RATIO], 1.2505f);
}

TEST(BreathingMeans, EmptyOrUnusableSeriesGivesZerosAndNoCycles) {
    const std::vector<SpectrumPoint> spectrum{{0, 0}, {5, 0.1f}};
    for (const std::vector<int16_t>& rr : {std::vector<int16_t>{}, std::vector<int16_t>{0, 0, -3}}) {
        BreathingResults r;
        r[BRTH_MEAN_HR] = 70;
        std::vector<BreathingCycle> cycles{{1, 2, 3, 4}};
        ComputeBreathingStatistics(rr, spectrum, r, cycles);
        for (int i = 0; i < BreathingResults::kCount; ++i) EXPECT_EQ(r[i], 0.0f) << i;
        EXPECT_TRUE(cycles.empty());
    }
}

TEST(BreathingMeans, OneBeatHasNoDeviation) {
    BreathingResults r;
    std::vector<BreathingCycle> cycles;
    ComputeBreathingStatistics({800}, {}, r, cycles);
    EXPECT_FLOAT_EQ(r[BRTH_MEAN_HR], 75.0f);
    EXPECT_EQ(r[BRTH_SD_HR], 0.0f);
    EXPECT_EQ(r[BRTH_SD_RR], 0.0f);
}

TEST(BreathingFrequency, StrongestLineBelowHalfHertz) {
    struct {
        std::vector<SpectrumPoint> spectrum;
        float expectedHz;
    } cases[] = {
        // equal power later does not replace the best; 0.5 Hz and above ignored
        {{{0, 0}, {5, 0.05f}, {9, 0.1f}, {9, 0.15f}, {20, 0.5f}, {30, 0.6f}}, 0.1f},
        {{{0, 0}, {1, 0.45f}, {2, 0.49f}}, 0.49f},
        {{{50, 0.5f}, {60, 0.7f}}, 0.0f},
        {{{0, 0}, {0, 0.1f}}, 0.0f},  // no line above power 0
        {{}, 0.0f},
    };
    for (const auto& c : cases) {
        BreathingResults r;
        std::vector<BreathingCycle> cycles;
        ComputeBreathingStatistics({1000, 900}, c.spectrum, r, cycles);
        EXPECT_FLOAT_EQ(r[BRTH_FREQUENCY], c.expectedHz);
    }
}

}  // namespace
