// Tests for PeriodogramOrdinates: FFTW against numpy.fft, plans shared by threads.
#include "PeriodogramOrdinates.h"
#include "OracleTable.h"

#include "TestNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <thread>

// Checks PeriodogramOrdinates against stored reference tables, against the defining sum, on
// constant and empty input, and from several threads at once. A series of n > 0 values must give n
// / 2 + 1 lines. The accuracy tests scale their tolerance by the largest ordinate, because a line
// near zero could not meet a bound relative to its own size.
TEST(PeriodogramOrdinatesTest, MatchesNumpyFft) {
    const OracleTable oracles("hrv-oracles.txt");
    ASSERT_TRUE(oracles.Loaded());
    for (int n : {601, 600, 17, 1031}) {
        const std::string key = "periodogram." + std::to_string(n);
        const std::vector<float> y = oracles.GetFloats(key + ".y");
        const std::vector<double>& expected = oracles.Get(key + ".ordinates");
        ASSERT_EQ(static_cast<int>(y.size()), n);
        std::vector<float> got;
        PeriodogramOrdinates(y.data(), n, static_cast<float>(oracles.GetScalar(key + ".centre")), got);
        ASSERT_EQ(got.size(), expected.size()) << n;
        ASSERT_EQ(static_cast<int>(got.size()), n / 2 + 1);
        double peak = 0.0;
        for (double v : expected) peak = std::max(peak, v);
        for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], expected[k], 1e-5 * peak) << n << " line " << k;
    }
}

TEST(PeriodogramOrdinatesTest, EveryWayOfTransformingMatchesTheDefinition) {
    // Small and smooth lengths go straight to FFTW; even lengths with a large
    // prime factor as half as many complex values, odd ones whole, both through
    // Bluestein's convolution. Each against the sum itself in extended precision.
    std::vector<int> lengths;
    for (int n = 1; n <= 70; ++n) lengths.push_back(n);
    // 599, 601 and 1031 are prime; 598 = 2 x 13 x 23, 614 = 2 x 307, 1030 = 2 x 5 x 103 and 1202 =
    // 2 x 601 are even. The noise below must be at least as long as the largest length.
    for (int n : {598, 599, 601, 614, 1030, 1031, 1202}) lengths.push_back(n);
    const std::vector<float> noise = LcgNoise(1300);
    for (int n : lengths) {
        std::vector<float> y(n);
        for (int t = 0; t < n; ++t)
            y[t] = 40.0f * std::sin(0.09f * static_cast<float>(t)) + 15.0f * noise[t] + 3.0f;
        const float centre = 2.5f;
        std::vector<float> got;
        PeriodogramOrdinates(y.data(), n, centre, got);
        ASSERT_EQ(static_cast<int>(got.size()), n / 2 + 1) << n;
        std::vector<long double> expected(n / 2 + 1);
        long double peak = 0.0L;
        for (int k = 0; k <= n / 2; ++k) {
            long double re = 0.0L, im = 0.0L;
            for (int t = 0; t < n; ++t) {
                // The angle repeats every n steps of k * t, so the remainder keeps it within one
                // turn and the cosine accurate: n = 601, k = 300, t = 600 gives 180000 % 601 =
                // 301.
                const long double angle = -2.0L * std::numbers::pi_v<long double> * ((static_cast<long long>(k) * t) % n) / n;
                re += (y[t] - centre) * std::cos(angle);
                im += (y[t] - centre) * std::sin(angle);
            }
            expected[k] = 2.0L / n * (re * re + im * im);
            peak = std::max(peak, expected[k]);
        }
        for (int k = 0; k <= n / 2; ++k)
            EXPECT_NEAR(got[k], static_cast<double>(expected[k]), 2e-6 * static_cast<double>(peak)) << n << " line " << k;
    }
}

TEST(PeriodogramOrdinatesTest, CentringAndEmptyInput) {
    // A constant centred on itself has no power; an unknown centre shows in line 0.
    const std::vector<float> y(64, 3.0f);
    std::vector<float> got;
    PeriodogramOrdinates(y.data(), 64, 3.0f, got);
    ASSERT_EQ(got.size(), 33u);
    for (float v : got) EXPECT_EQ(v, 0.0f);
    PeriodogramOrdinates(y.data(), 64, 0.0f, got);
    EXPECT_FLOAT_EQ(got[0], 2.0f / 64.0f * (64.0f * 3.0f) * (64.0f * 3.0f));
    // The vector still holds 33 values here, so this also checks that a zero count clears old
    // output.
    PeriodogramOrdinates(y.data(), 0, 0.0f, got);
    EXPECT_TRUE(got.empty());
}

TEST(PeriodogramOrdinatesTest, ThreadsShareThePlans) {
    // Several threads plan and run lengths at once; every result equals the
    // single-threaded one.
    std::vector<std::vector<float>> inputs, expected;
    for (int n = 100; n < 140; ++n) {
        std::vector<float> y;
        for (int t = 0; t < n; ++t) y.push_back(static_cast<float>((t * 37 + n) % 101));
        inputs.push_back(y);
    }
    // Sized before the threads start, so each one writes only to its own row and no lock is
    // needed.
    std::vector<std::vector<std::vector<float>>> results(4, std::vector<std::vector<float>>(inputs.size()));
    std::vector<std::thread> threads;
    for (int w = 0; w < 4; ++w) {
        threads.emplace_back([&, w] {
            for (size_t i = 0; i < inputs.size(); ++i) {
                // The workers start at inputs 0, 7, 14 and 21 and wrap around, so different
                // lengths overlap in time while each worker still covers every input once.
                const size_t j = (i + static_cast<size_t>(w) * 7) % inputs.size();
                PeriodogramOrdinates(inputs[j].data(), static_cast<int>(inputs[j].size()), 50.0f, results[w][j]);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (size_t i = 0; i < inputs.size(); ++i) {
        std::vector<float> single;
        PeriodogramOrdinates(inputs[i].data(), static_cast<int>(inputs[i].size()), 50.0f, single);
        // Compared exactly, without a tolerance: sharing must not change even the last bit.
        for (int w = 0; w < 4; ++w) EXPECT_EQ(results[w][i], single) << i;
    }
}
