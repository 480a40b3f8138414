// Tests for CRRResampler: even grid by linear interpolation, single precision.
//
// Test organization:
//   Grid.*    exact beat hits, interpolation between beats, the end of the grid
//   Oracle.*  the 300 s series against numpy.interp on the float beat times
//   Guard.*   empty input, a rate below 1
//   Plain.*   every input against the plain running grid and walk, bit for bit
#include "CRRResampler.h"
#include "OracleTable.h"
#include "TestNoise.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>

namespace {
/// The resampling as plainly stated: beat times by running sum, the grid by
/// repeated addition, each grid time's beat by walking forwards.
struct PlainResult {
    std::vector<float> beats, grid, values;
};
PlainResult PlainResample(int rate, float start, const std::vector<float>& rr) {
    PlainResult out;
    if (rr.empty()) return out;
    out.beats.push_back(start);
    for (size_t i = 1; i < rr.size(); ++i) out.beats.push_back(out.beats.back() + rr[i] * 0.001f);
    if (rate < 1) return out;
    const float step = 1.0f / static_cast<float>(rate);
    for (float t = start; t <= out.beats.back();) {
        out.grid.push_back(t);
        if (t + step == t) break;
        t = t + step;
    }
    const std::vector<float>& b = out.beats;
    size_t i = 0;
    for (float t : out.grid) {
        while (i + 1 < b.size() && b[i + 1] <= t) ++i;
        if (t == b[i] || i + 1 >= b.size())
            out.values.push_back(rr[i] + -0.0f / 1.0f);
        else
            out.values.push_back(rr[i] + (t - b[i]) * (rr[i + 1] - rr[i]) / (b[i + 1] - b[i]));
    }
    return out;
}

/// Bit patterns, so that NaNs and the sign of zero compare too.
std::vector<uint32_t> Bits(const std::vector<float>& v) {
    std::vector<uint32_t> out(v.size());
    if (!v.empty()) std::memcpy(out.data(), v.data(), v.size() * sizeof(float));
    return out;
}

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

TEST(CRRResamplerTest, EveryInputMatchesThePlainResamplingBitForBit) {
    // Series that take the exact grid (rate a power of two, start 0, beats
    // that never fall) and series that do not, each against the plain steps.
    const std::vector<float> noise = LcgNoise(4000);
    auto noisy = [&](int n, float base, float spread, bool whole, int offset) {
        std::vector<float> v;
        for (int i = 0; i < n; ++i) {
            const float x = base + spread * noise[(i + offset) % noise.size()];
            v.push_back(whole ? std::round(x) : x);
        }
        return v;
    };
    struct Case {
        const char* name;
        std::vector<float> rr;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    std::vector<Case> cases = {
        {"whole ms", noisy(337, 850.0f, 200.0f, true, 0)},
        {"fractional ms", noisy(500, 700.0f, 300.0f, false, 7)},
        {"fast heart", noisy(900, 350.0f, 80.0f, false, 11)},
        {"pauses over four grid steps", {800.0f, 2600.0f, 500.0f, 3100.0f, 900.0f, 5000.0f, 700.0f}},
        {"beats on the grid", {500.0f, 500.0f, 1000.0f, 250.0f, 250.0f, 1500.0f, 500.0f}},
        {"equal beat times", {800.0f, 0.0f, 900.0f, 0.0f, 0.0f, 600.0f, -0.0f, 700.0f}},
        {"negative zero values", {-0.0f, 500.0f, -0.0f, 500.0f, -0.0f}},
        {"a falling beat", {800.0f, 900.0f, -1200.0f, 900.0f, 800.0f, 1000.0f}},
        {"a NaN", {800.0f, 900.0f, nan, 900.0f, 800.0f}},
        {"an infinity", {800.0f, 900.0f, inf, 900.0f}},
        {"one interval", {812.0f}},
    };
    for (const Case& c : cases)
        for (int rate : {1, 2, 3, 4, 8})
            for (float start : {0.0f, -0.0f, 1.3f}) {
                const PlainResult plain = PlainResample(rate, start, c.rr);
                CRRResampler r(static_cast<float>(rate));
                r.Resample(start, c.rr);
                SCOPED_TRACE(std::string(c.name) + " rate " + std::to_string(rate) + " start " +
                             std::to_string(start) + (std::signbit(start) ? " (-0)" : ""));
                EXPECT_EQ(Bits(r.GetBeatTimes()), Bits(plain.beats));
                EXPECT_EQ(Bits(r.GetGridTimes()), Bits(plain.grid));
                EXPECT_EQ(Bits(r.GetResampled()), Bits(plain.values));
            }
    // A resampler used again gives the same as a new one, whatever came before.
    CRRResampler reused(2.0f);
    for (const Case& c : cases) {
        reused.Resample(0.0f, c.rr);
        EXPECT_EQ(Bits(reused.GetResampled()), Bits(PlainResample(2, 0.0f, c.rr).values)) << c.name;
    }
}
