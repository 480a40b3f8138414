// Tests for CRRResampler: even grid by linear interpolation, single precision.
//
// Test organization:
//   Grid.*    exact beat hits, interpolation between beats, the end of the grid
//   Oracle.*  the 300 s series against numpy.interp on the float beat times
//   Guard.*   empty input, a rate below 1
#include "CRRResampler.h"
#include "OracleTable.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {
std::vector<float> ReadIntervals(const std::string& relative) {
    std::istringstream in(testenv::ReadFile(testenv::DataPath(relative)));
    std::vector<float> rr;
    for (float v; in >> v;) rr.push_back(v);
    return rr;
}
}  // namespace

TEST(CRRResamplerTest, GridPointsOnBeatsTakeTheirIntervals) {
    // Beats at 0, 0.5, 1.5 and 2.0 s; the grid at 2 Hz hits every one of them.
    CRRResampler r(2.0f);
    r.Resample(0.0f, {500.0f, 500.0f, 1000.0f, 500.0f});
    std::vector<float> v;
    r.GetValues(v);
    EXPECT_EQ(v, (std::vector<float>{500.0f, 500.0f, 750.0f, 1000.0f, 500.0f}));
    EXPECT_EQ(r.GetGridTimes(), (std::vector<float>{0.0f, 0.5f, 1.0f, 1.5f, 2.0f}));
    EXPECT_EQ(r.GetDurationSeconds(), 2);
}

TEST(CRRResamplerTest, GridStopsAtLastBeat) {
    // The first interval is not added: beats at 0 and 0.7 s.
    CRRResampler r(2.9f);  // kept as 2 samples per second
    r.Resample(0.0f, {500.0f, 700.0f});
    std::vector<float> v{1.0f, 2.0f, 3.0f};
    r.GetValues(v);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0], 500.0f);
    EXPECT_FLOAT_EQ(v[1], 500.0f + 0.5f * 200.0f / 0.7f);
    EXPECT_EQ(r.GetBeatTimes().back(), 700.0f * 0.001f);
    EXPECT_LE(r.GetGridTimes().back(), r.GetBeatTimes().back());
    EXPECT_EQ(r.GetDurationSeconds(), 1);  // int(0.7 + 0.5)
}

TEST(CRRResamplerTest, StartTimeShiftsBeatsAndGrid) {
    CRRResampler r(4.0f);
    r.Resample(10.0f, {800.0f, 1000.0f});
    EXPECT_EQ(r.GetBeatTimes(), (std::vector<float>{10.0f, 11.0f}));
    EXPECT_EQ(r.GetGridTimes(), (std::vector<float>{10.0f, 10.25f, 10.5f, 10.75f, 11.0f}));
    EXPECT_EQ(r.GetDurationSeconds(), 11);
}

TEST(CRRResamplerTest, MatchesNumpyInterpOnRealSeries) {
    const OracleTable oracles("hrv-oracles.txt");
    ASSERT_TRUE(oracles.Loaded());
    const std::vector<float> rr = ReadIntervals("rr/nni-short-300s.txt");
    ASSERT_EQ(rr.size(), 337u);
    CRRResampler r(2.0f);
    r.Resample(0.0f, rr);
    std::vector<float> v;
    r.GetValues(v);
    const std::vector<double>& expected = oracles.Get("resample.nni.values");
    ASSERT_EQ(v.size(), expected.size());
    EXPECT_EQ(v.size(), 598u);  // the last beat at 298.7 s (the first interval is not added)
    for (size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], expected[i], 2e-6 * expected[i]) << i;
    EXPECT_EQ(r.GetDurationSeconds(), static_cast<int>(oracles.GetScalar("resample.nni.duration")));
}

TEST(CRRResamplerTest, EmptyInputAndLowRate) {
    CRRResampler r(2.0f);
    r.Resample(0.0f, {});
    std::vector<float> v{1.0f};
    r.GetValues(v);
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(r.GetDurationSeconds(), 0);
    // A rate below 1 would never advance the grid: beat times only.
    CRRResampler slow(0.5f);
    slow.Resample(0.0f, {800.0f, 800.0f, 800.0f});
    slow.GetValues(v);
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(slow.GetDurationSeconds(), 2);
}
