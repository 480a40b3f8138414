// Tests for beat-interval acceptance, the three-beat correction and the
// statistical artifact test.
//
// Test organization:
//   IsValidBeatInterval.*  range limits and repeated intervals
//   CorrectMiddle.*        the correction examples, range limits
//   ArtifactTest.*         critical-value table boundaries and flag rules
#include "CArtifactDetector.h"
#include "IsValidBeatInterval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(IsValidBeatInterval, RangeLimits) {
    struct Case {
        int16_t interval;
        bool accepted;
    };
    const Case cases[] = {{0, false}, {-800, false}, {285, false}, {286, true},
                          {1000, true}, {2000, true}, {2001, false}, {32767, false}};
    for (const Case& c : cases) {
        uint32_t beatTime = 5000;
        EXPECT_EQ(IsValidBeatInterval(c.interval, beatTime, 700, 4000), c.accepted) << c.interval;
        EXPECT_EQ(beatTime, 5000u) << "a different interval keeps its beat time";
    }
}

TEST(IsValidBeatInterval, RepeatedIntervalNeedsOneAndAHalfIntervals) {
    uint32_t beatTime = 10000 + 1200;
    EXPECT_FALSE(IsValidBeatInterval(800, beatTime, 800, 10000));  // exactly 1200 ms later: still repeating
    EXPECT_EQ(beatTime, 11200u);
    beatTime = 10000 + 1201;
    EXPECT_TRUE(IsValidBeatInterval(800, beatTime, 800, 10000));
    EXPECT_EQ(beatTime, 10800u) << "moved to previous beat time + interval";
    // Tick counter wrap between the two beats.
    beatTime = 2000;
    const uint32_t before = std::numeric_limits<uint32_t>::max() - 999;
    EXPECT_TRUE(IsValidBeatInterval(1000, beatTime, 1000, before));
    EXPECT_EQ(beatTime, before + 1000u);
}

TEST(CorrectMiddle, Examples) {
    struct Case {
        float previous, middle, next;
        bool heartRates;
        bool corrected;
        float result;
    };
    const Case cases[] = {
        {800, 400, 820, false, true, 810},     // below 2/3 of both, neighbours agree
        {800, 400, 1300, false, false, 400},   // neighbours disagree, inside 300 .. 2000
        {800, 250, 1300, false, true, 1050},   // below 300
        {800, 1200, 820, false, true, 810},    // above 4/3 of both
        {800, 2100, 1300, false, true, 1050},  // above 2000
        {800, 300, 1300, false, false, 300},   // on the limit: kept
        {800, 2000, 1300, false, false, 2000},
        {60, 25, 100, true, true, 80},         // heart rates: below 30
        {60, 30, 100, true, false, 30},
        {60, 201, 100, true, true, 80},
        {800, 1066, 800, false, false, 1066},  // just below 4/3 x 800
    };
    for (const Case& c : cases) {
        float middle = c.middle;
        EXPECT_EQ(CArtifactDetector::CorrectMiddle(c.previous, middle, c.next, c.heartRates), c.corrected)
            << c.previous << " " << c.middle << " " << c.next;
        EXPECT_FLOAT_EQ(middle, c.result);
    }
}

TEST(ArtifactTest, CriticalValueTableBoundaries) {
    // The first row whose count is at least n - 1.
    struct Case {
        int n;
        double value;
    };
    const Case cases[] = {{1, 3.04},    {6, 3.04},    {7, 2.78},    {19, 2.17},    {20, 2.145},
                          {21, 2.145},  {22, 2.105},  {101, 1.994}, {102, 1.96},   {1001, 1.96},
                          {1002, 2.576}, {5000, 2.576}};
    for (const Case& c : cases) EXPECT_EQ(CArtifactDetector::CriticalValue(c.n), c.value) << c.n;
}

namespace {
// n - 1 values of base and one spike: z of the spike is (n - 1) / sqrt(n).
std::vector<float> WithSpike(int n, int at, float base, float spike) {
    std::vector<float> v(n, base);
    v[at] = spike;
    return v;
}
}  // namespace

TEST(ArtifactTest, CriticalValueOfTheSeriesLengthDecides) {
    // 19 values: the row of count 18 (2.17) applies, not that of 20 (2.145).
    // Alternating 600 / 1000 ms with one long value at index 9 (after 600 ms,
    // far beyond 20 %): z = 2.153 is no outlier, z = 2.176 is one.
    auto series = [](float spike) {
        std::vector<float> v;
        for (int i = 0; i < 19; ++i) v.push_back(i % 2 ? 1000.0f : 600.0f);
        v[9] = spike;
        return v;
    };
    std::vector<uint8_t> flags;
    EXPECT_FALSE(CArtifactDetector::Test(series(1307.0f), flags, false));
    EXPECT_TRUE(CArtifactDetector::Test(series(1315.0f), flags, false));
    EXPECT_EQ(flags[9], 0);
    for (int i = 0; i < 19; ++i) {
        if (i != 9) {
            EXPECT_EQ(flags[i], 1) << i;
        }
    }
}

TEST(ArtifactTest, OutlierCloseToAnIncludedValueIsKept) {
    std::vector<float> values;
    for (int i = 0; i < 20; ++i) values.push_back(800.0f + ((i % 2) ? 10.0f : -10.0f));
    std::vector<uint8_t> flags;
    EXPECT_FALSE(CArtifactDetector::Test(values, flags, false));
    values[10] = 840.0f;  // an outlier, 5 % from the included value before it
    EXPECT_FALSE(CArtifactDetector::Test(values, flags, false));
    EXPECT_EQ(flags[10], 1);
    values[10] = 1100.0f;  // 40 %: artifact
    EXPECT_TRUE(CArtifactDetector::Test(values, flags, false));
    EXPECT_EQ(flags[10], 0);
}

TEST(ArtifactTest, FlagRules) {
    std::vector<uint8_t> flags;
    // A single value is never flagged.
    EXPECT_FALSE(CArtifactDetector::Test({1500.0f}, flags, true));
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0], 1);
    // The first value is flagged whenever it is an outlier.
    EXPECT_TRUE(CArtifactDetector::Test(WithSpike(30, 0, 800, 840), flags, false));
    EXPECT_EQ(flags[0], 0);
    // An outlier right after an included value within 20 % is included.
    EXPECT_FALSE(CArtifactDetector::Test(WithSpike(30, 5, 800, 900), flags, false));
    EXPECT_EQ(flags[5], 1);
    // An outlier after an artifact is always an artifact, however close.
    std::vector<float> v(30, 800.0f);
    v[5] = 1600.0f;
    v[6] = 1590.0f;
    EXPECT_TRUE(CArtifactDetector::Test(v, flags, false));
    EXPECT_EQ(flags[5], 0);
    EXPECT_EQ(flags[6], 0);
    EXPECT_EQ(flags[7], 1);
    // Empty: nothing to test.
    EXPECT_FALSE(CArtifactDetector::Test({}, flags, true));
}

TEST(ArtifactTest, SteadyAndTrendingSeriesHaveNoArtifacts) {
    std::vector<uint8_t> flags;
    EXPECT_FALSE(CArtifactDetector::Test(std::vector<float>(300, 800.0f), flags, true));
    std::vector<float> ramp;
    for (int i = 0; i < 300; ++i) ramp.push_back(700.0f + i * 1.5f);
    EXPECT_FALSE(CArtifactDetector::Test(ramp, flags, true));
    // Detrending: a spike on a steep trend is found only with it.
    for (int i = 0; i < 300; ++i) ramp[i] = 600.0f + i * 2.0f + ((i % 3) - 1) * 5.0f;
    ramp[150] += 300.0f;
    EXPECT_TRUE(CArtifactDetector::Test(ramp, flags, true));
    EXPECT_EQ(flags[150], 0);
    EXPECT_FALSE(CArtifactDetector::Test(ramp, flags, false));
}

TEST(ArtifactTest, DetectWritesVerdictsOnlyWhenItFindsArtifacts) {
    CArtifactDetector detector;
    std::vector<BeatRecord> none;
    EXPECT_FALSE(detector.Detect(none));
    std::vector<BeatRecord> records(40);
    for (int i = 0; i < 40; ++i) records[i] = {800.0f + (i % 2) * 20.0f, i != 7};  // 7 excluded before
    EXPECT_FALSE(detector.Detect(records));
    EXPECT_FALSE(records[7].included) << "untouched when nothing is found";
    records[20].intervalMs = 1700.0f;
    EXPECT_TRUE(detector.Detect(records));
    EXPECT_FALSE(records[20].included);
    EXPECT_TRUE(records[7].included) << "every verdict written";
}
