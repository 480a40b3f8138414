// Tests for CIirFilter: design and the section filter. Comparisons with scipy
// are in CIirFilterOracleTest.cpp.
//
// Test organization:
//   PassThrough.*  kinds without a prototype and failed designs leave the input unchanged
//   Edges.*        edge adjustment at the Nyquist limit and for crossed edges
//   Prototype.*    Butterworth pole positions
//   Detector.*     the beat detector's band-pass: sections, zeros, DC and centre gain
//   State.*        delay values persist between calls; Reset restores the start
#include "CIirFilter.h"
#include "TestNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {
constexpr double kPi = std::numbers::pi;

FilterParams DetectorParams() { return FilterParams{FILTER_BUTTERWORTH_5, BAND_BAND_PASS, 2, 5.0f, 40.0f, 0.1f}; }

/// Settled amplitude of the filter's output for a unit sine at f Hz.
double SineGain(CIirFilter& f, double hz, int rate) {
    const int n = rate * 20;
    double peak = 0.0;
    for (int i = 0; i < n; ++i) {
        const double y = f.Filter(static_cast<float>(std::sin(2.0 * kPi * hz * i / rate)));
        if (i > n / 2) peak = std::max(peak, std::abs(y));
    }
    return peak;
}
}  // namespace

TEST(CIirFilterTest, PassThroughKinds) {
    // The constructor's default (kind 1), kind 0, an unknown kind, band 0 and a
    // band outside 1..4 pass every sample unchanged.
    CIirFilter deflt;
    EXPECT_EQ(deflt.GetSectionCount(), 0);
    const FilterParams cases[] = {
        {FILTER_NONE, BAND_BAND_PASS, 2, 5.0f, 40.0f, 0.1f},   {FILTER_PASS, BAND_BAND_PASS, 2, 5.0f, 40.0f, 0.1f},
        {7, BAND_BAND_PASS, 2, 5.0f, 40.0f, 0.1f},             {FILTER_BUTTERWORTH, BAND_NONE, 2, 5.0f, 40.0f, 0.1f},
        {FILTER_BUTTERWORTH, 5, 2, 5.0f, 40.0f, 0.1f},         {FILTER_BUTTERWORTH, BAND_LOW_PASS, 0, 5.0f, 40.0f, 0.1f},
        {FILTER_BUTTERWORTH, BAND_BAND_PASS, 11, 5.0f, 40.0f, 0.1f},  // would need 11 sections
    };
    for (const FilterParams& p : cases) {
        CIirFilter f;
        f.SetParameters(p, 250);
        EXPECT_EQ(f.GetSectionCount(), 0) << p.kind << " " << p.band << " " << p.order;
        for (float x : LcgNoise(50)) EXPECT_EQ(f.Filter(x), static_cast<double>(x));
    }
    for (float x : {0.0f, -1.5f, 1e30f}) EXPECT_EQ(deflt.Filter(x), static_cast<double>(x));
}

TEST(CIirFilterTest, EdgesClampToNyquist) {
    CIirFilter f;
    f.SetParameters(DetectorParams(), 62);
    EXPECT_EQ(f.GetParameters().high, 31.0f);
    EXPECT_EQ(f.GetParameters().low, 5.0f);
    EXPECT_EQ(f.GetSectionCount(), 2);
    // An odd rate: the limit is rate / 2 in integer division.
    f.SetParameters(DetectorParams(), 75);
    EXPECT_EQ(f.GetParameters().high, 37.0f);
}

TEST(CIirFilterTest, EdgesCrossedMoveLowEdge) {
    CIirFilter f;
    f.SetParameters(FilterParams{FILTER_BUTTERWORTH, BAND_BAND_PASS, 2, 45.0f, 40.0f, 0.1f}, 250);
    EXPECT_EQ(f.GetParameters().low, 40.0f * 0.999f);
    EXPECT_NEAR(f.GetParameters().low, 39.96f, 1e-5f);
    // The transition grows to 1 % of the edge: the high edge, or the low one for a high-pass.
    EXPECT_EQ(f.GetParameters().transition, 40.0f * 0.01f);
    f.SetParameters(FilterParams{FILTER_BUTTERWORTH, BAND_HIGH_PASS, 2, 20.0f, 40.0f, 0.1f}, 250);
    EXPECT_EQ(f.GetParameters().transition, 20.0f * 0.01f);
    // Kind 1 is not adjusted.
    f.SetParameters(FilterParams{FILTER_PASS, BAND_BAND_PASS, 2, 45.0f, 400.0f, 0.1f}, 250);
    EXPECT_EQ(f.GetParameters().high, 400.0f);
    EXPECT_EQ(f.GetParameters().low, 45.0f);
}

TEST(CIirFilterTest, ButterworthPrototypePoles) {
    RootRecord r;
    ASSERT_TRUE(ButterworthPrototype(3, r));
    ASSERT_EQ(r.poles.size(), 2u);
    EXPECT_EQ(r.poleOrder, 3);
    EXPECT_EQ(r.poles[0].type, ROOT_REAL);
    EXPECT_NEAR(std::abs(r.poles[0].value - std::complex<double>(-1.0, 0.0)), 0.0, 1e-15);
    EXPECT_EQ(r.poles[1].type, ROOT_PAIR);
    EXPECT_NEAR(std::abs(r.poles[1].value), 1.0, 1e-15);
    EXPECT_NEAR(std::arg(r.poles[1].value), 2.0 * kPi / 3.0, 1e-15);

    ASSERT_TRUE(ButterworthPrototype(2, r));
    ASSERT_EQ(r.poles.size(), 1u);
    EXPECT_EQ(r.poles[0].type, ROOT_PAIR);
    EXPECT_NEAR(std::arg(r.poles[0].value), 3.0 * kPi / 4.0, 1e-15);
    EXPECT_TRUE(r.zeros.empty());
    EXPECT_NEAR(r.gain, 1.0, 1e-15);
}

TEST(CIirFilterTest, DetectorBandPassSections) {
    for (int rate : {250, 256, 360}) {
        CIirFilter f;
        f.SetParameters(DetectorParams(), rate);
        ASSERT_EQ(f.GetSectionCount(), 2) << rate;
        const std::vector<DesignSection>& s = f.GetDesignSections();
        // First the pole pair farther from the band edges, with the zeros at -1:
        // numerator (z + 1)^2; then the other pair with the zeros at 1: (z - 1)^2.
        EXPECT_NEAR(s[0].numerator[0], 1.0, 1e-12);
        EXPECT_NEAR(s[0].numerator[1], 2.0, 1e-12);
        EXPECT_NEAR(s[1].numerator[0], 1.0, 1e-12);
        EXPECT_NEAR(s[1].numerator[1], -2.0, 1e-12);
        const std::complex<double> e1 = std::polar(1.0, 2.0 * kPi * 5.0 / rate);
        const std::complex<double> e2 = std::polar(1.0, 2.0 * kPi * 40.0 / rate);
        auto dist = [&](const RootEntry& p) { return std::min(std::abs(p.value - e1), std::abs(p.value - e2)); };
        EXPECT_GT(dist(s[0].poles[0]), dist(s[1].poles[0]));
        // Loaded coefficients of the running sections.
        EXPECT_NEAR(f.GetSection(0).c2, 2.0, 1e-12);
        EXPECT_NEAR(f.GetSection(0).c3, 1.0, 1e-12);
        EXPECT_NEAR(f.GetSection(1).c2, -2.0, 1e-12);
        EXPECT_NEAR(f.GetSection(1).c3, 1.0, 1e-12);
        EXPECT_NEAR(f.GetSection(0).c0, -s[0].denominator[1], 0.0);
        EXPECT_NEAR(f.GetSection(0).c1, -s[0].denominator[0], 0.0);
    }
}

TEST(CIirFilterTest, DetectorBandPassResponse) {
    CIirFilter f;
    f.SetParameters(DetectorParams(), 250);
    // A constant decays to 0 (zeros at z = 1).
    double y = 0.0;
    for (int i = 0; i < 2500; ++i) y = f.Filter(1.0f);
    EXPECT_NEAR(y, 0.0, 1e-9);
    // A sine at the geometric centre, sqrt(5 x 40) Hz, keeps its amplitude.
    f.Reset();
    EXPECT_NEAR(SineGain(f, std::sqrt(200.0), 250), 1.0, 2e-3);
    // Far outside the band it is strongly damped.
    f.Reset();
    EXPECT_LT(SineGain(f, 0.5, 250), 0.02);
    f.Reset();
    EXPECT_LT(SineGain(f, 120.0, 250), 0.02);
}

TEST(CIirFilterTest, ResetRestoresInitialState) {
    CIirFilter f;
    f.SetParameters(DetectorParams(), 250);
    const std::vector<float> x = LcgNoise(500);
    std::vector<double> first, second;
    for (float v : x) first.push_back(f.Filter(v));
    f.Reset();
    for (float v : x) second.push_back(f.Filter(v));
    EXPECT_EQ(first, second);
    // SetParameters also clears the delay values.
    f.SetParameters(DetectorParams(), 250);
    EXPECT_EQ(f.Filter(x[0]), first[0]);
}

TEST(CIirFilterTest, UnitGainAtReferenceForEveryBand) {
    // Low-pass: at 0 Hz; high-pass: at half the rate; band-pass: at the centre;
    // band-stop: at 0 Hz. Orders 1 to 6 of the Butterworth prototype.
    struct Case { int band; float low, high; double refHz; };
    const Case cases[] = {{BAND_LOW_PASS, 5.0f, 30.0f, 0.0},
                          {BAND_HIGH_PASS, 10.0f, 100.0f, 125.0},
                          {BAND_BAND_PASS, 10.0f, 20.0f, std::sqrt(200.0)},
                          {BAND_BAND_STOP, 10.0f, 20.0f, 0.0}};
    for (const Case& c : cases) {
        for (int order = 1; order <= 6; ++order) {
            CIirFilter f;
            f.SetParameters(FilterParams{FILTER_BUTTERWORTH, c.band, order, c.low, c.high, 1.0f}, 250);
            ASSERT_GT(f.GetSectionCount(), 0) << c.band << " " << order;
            const std::complex<double> z = std::polar(1.0, 2.0 * kPi * c.refHz / 250.0);
            std::complex<double> h = 1.0;
            for (int i = 0; i < f.GetSectionCount(); ++i) {
                const CIirFilter::Section& s = f.GetSection(i);
                const std::complex<double> zi = 1.0 / z;
                h *= s.c4 * (1.0 + s.c2 * zi + s.c3 * zi * zi) / (1.0 - s.c0 * zi - s.c1 * zi * zi);
            }
            EXPECT_NEAR(std::abs(h), 1.0, 1e-9) << c.band << " " << order;
        }
    }
}

TEST(CIirFilterTest, WideBandPassOfOddOrderKeepsItsRealPoles) {
    // 5-40 Hz is wider than twice its centre (2 x 14.1 Hz): the prototype's real
    // pole maps to two real poles, which share one section.
    CIirFilter f;
    f.SetParameters(FilterParams{FILTER_BUTTERWORTH, BAND_BAND_PASS, 3, 5.0f, 40.0f, 1.0f}, 250);
    ASSERT_EQ(f.GetSectionCount(), 3);
    int real = 0;
    for (const RootEntry& e : f.GetTransformed().poles) real += e.type == ROOT_REAL;
    EXPECT_EQ(real, 2);
    EXPECT_EQ(f.GetTransformed().poleOrder, 6);
    EXPECT_EQ(f.GetDesignSections()[0].poles.size(), 2u);
    EXPECT_NEAR(SineGain(f, std::sqrt(200.0), 250), 1.0, 2e-3);
}
