// Tests for CHrvAnalysis: spectrum, band powers and time-domain measures.
//
// Test organization:
//   Length.*     15 versus 16 intervals; series too short to window
//   TimeDomain.* RMSSD over the n-1 differences; identical intervals
//   Spectrum.*   a sine lands in its band with power A^2/2 (ms^2), line
//                frequencies in single precision, band edges and the 0 Hz line
//   Oracle.*     full results of two real series against numpy/scipy
#include "CHrvAnalysis.h"
#include "OracleTable.h"
#include "WfdbReader.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

namespace {
constexpr double kPi = std::numbers::pi;

std::vector<FrequencyBand> Bands() {
    std::vector<FrequencyBand> bands;
    AddHrvFrequencyBands(bands);
    return bands;
}

struct Analysed {
    bool ok = false;
    HrvResults results;
    std::vector<FrequencyBand> bands = Bands();
    std::vector<SpectrumPoint> spectrum;
};

/// The calling order of a stored-test analysis.
Analysed RunAnalysis(CHrvAnalysis& a, const std::vector<float>& series) {
    Analysed r;
    r.ok = a.Analyse(series);
    if (r.ok) {
        a.BandPowers(r.bands);
        r.results = a.GetResults(r.bands);
        a.GetSpectrum(r.spectrum);
    }
    return r;
}

Analysed RunResampled(const std::vector<float>& series) {
    CHrvAnalysis a(2, 0, true);
    return RunAnalysis(a, series);
}

std::vector<float> ReadIntervals(const std::string& relative) {
    std::istringstream in(testenv::ReadFile(testenv::DataPath(relative)));
    std::vector<float> rr;
    for (float v; in >> v;) rr.push_back(v);
    return rr;
}

/// R-R intervals (ms, rounded half up) between the beat annotations of record 100.
std::vector<float> Record100Intervals() {
    const int rate = 360;
    std::vector<long> beats;
    for (const wfdb::Annotation& a : wfdb::ReadAnnotations(testenv::DataPath("ecg/100.atr")))
        if (wfdb::IsBeat(a.code)) beats.push_back(a.sample);
    std::vector<float> rr;
    for (size_t i = 1; i < beats.size(); ++i)
        rr.push_back(static_cast<float>(((beats[i] - beats[i - 1]) * 1000 + rate / 2) / rate));
    return rr;
}

/// 600 values at 2 Hz (300 s) of 800 + A sin(2 pi f t), analysed without resampling.
Analysed SineSeries(double amplitudeMs, double hz) {
    std::vector<float> x;
    for (int i = 0; i < 600; ++i) x.push_back(static_cast<float>(800.0 + amplitudeMs * std::sin(2.0 * kPi * hz * i / 2.0)));
    CHrvAnalysis a(2, 300, false);
    return RunAnalysis(a, x);
}
}  // namespace

TEST(CHrvAnalysisTest, FifteenIntervalsAreNotAnalysedSixteenAre) {
    std::vector<float> rr;
    for (int i = 0; i < 15; ++i) rr.push_back(i % 2 ? 780.0f : 820.0f);
    CHrvAnalysis a(2, 0, true);
    EXPECT_FALSE(a.Analyse(rr));
    EXPECT_TRUE(a.GetPowers().empty());
    rr.push_back(800.0f);
    EXPECT_TRUE(a.Analyse(rr));
    EXPECT_EQ(a.GetLengthSeconds(), static_cast<int>(std::lround(800.0 * 15 / 1000.0)));
    EXPECT_FALSE(a.GetPowers().empty());
}

TEST(CHrvAnalysisTest, SeriesTooShortToWindowIsRefused) {
    struct Case { float intervalMs; int length; bool resample; };
    // 1 ms: one grid value; 40 ms: two values (a Hann window of zeros); without
    // resampling a length of 0 s cannot scale the density.
    const Case cases[] = {{1.0f, 0, true}, {40.0f, 0, true}, {800.0f, 0, false}};
    for (const Case& c : cases) {
        CHrvAnalysis a(2, c.length, c.resample);
        EXPECT_FALSE(a.Analyse(std::vector<float>(16, c.intervalMs))) << c.intervalMs;
    }
    CHrvAnalysis noRate(0, 300, true);
    EXPECT_FALSE(noRate.Analyse(std::vector<float>(400, 800.0f)));
}

TEST(CHrvAnalysisTest, RmssdDividesByTheNumberOfDifferences) {
    // 16 intervals alternating 800/900 ms: 15 differences of 100 ms.
    std::vector<float> rr;
    for (int i = 0; i < 16; ++i) rr.push_back(i % 2 ? 900.0f : 800.0f);
    const Analysed r = RunResampled(rr);
    ASSERT_TRUE(r.ok);
    EXPECT_FLOAT_EQ(r.results.rmssd, 100.0f);
    EXPECT_FLOAT_EQ(r.results.meanRR, 850.0f);
    EXPECT_FLOAT_EQ(r.results.sdnn, std::sqrt(16.0f * 2500.0f / 15.0f));
    EXPECT_FLOAT_EQ(r.results.meanHeartRate, 60000.0f / 850.0f);
    EXPECT_EQ(r.results[HRV_RESERVED_3], 0.0f);
    EXPECT_EQ(r.results[HRV_RESERVED_12], 0.0f);
}

TEST(CHrvAnalysisTest, IdenticalIntervalsGiveZeroSpectrum) {
    const Analysed r = RunResampled(std::vector<float>(300, 800.0f));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.results.sdnn, 0.0f);
    EXPECT_EQ(r.results.rmssd, 0.0f);
    EXPECT_FLOAT_EQ(r.results.meanHeartRate, 75.0f);
    for (const SpectrumPoint& p : r.spectrum) EXPECT_EQ(p.power, 0.0f) << p.frequency;
    EXPECT_EQ(r.results.totalPower, 0.0f);
    // 0 / 0: the normalised units and LF/HF are computed and left as they come out.
    EXPECT_TRUE(std::isnan(r.results.lfNormalised));
    EXPECT_TRUE(std::isnan(r.results.hfNormalised));
    EXPECT_TRUE(std::isnan(r.results.lfHfRatio));
}

TEST(CHrvAnalysisTest, SineLandsInItsBandWithHalfSquaredAmplitude) {
    struct Case { double hz; int band; };  // index of HrvIndex
    const Case cases[] = {{0.02, HRV_VLF}, {0.1, HRV_LF}, {0.25, HRV_HF}};
    const double a = 40.0;  // ms
    for (const Case& c : cases) {
        const Analysed r = SineSeries(a, c.hz);
        ASSERT_TRUE(r.ok);
        const double expected = a * a / 2.0;  // ms^2 after the window compensation
        EXPECT_NEAR(r.results[c.band], expected, 0.01 * expected) << c.hz;
        EXPECT_NEAR(r.results.totalPower, expected, 0.01 * expected) << c.hz;
        for (int other : {HRV_VLF, HRV_LF, HRV_HF}) {
            if (other != c.band) {
                EXPECT_LT(r.results[other], 0.01 * expected) << c.hz << " in " << other;
            }
        }
    }
    // LF/HF of a mixture follows the squared amplitudes; n.u. exclude VLF.
    std::vector<float> x;
    for (int i = 0; i < 600; ++i)
        x.push_back(static_cast<float>(800.0 + 30.0 * std::sin(2.0 * kPi * 0.1 * i / 2.0) +
                                       15.0 * std::sin(2.0 * kPi * 0.3 * i / 2.0 + 1.0)));
    CHrvAnalysis mix(2, 300, false);
    const Analysed r = RunAnalysis(mix, x);
    EXPECT_NEAR(r.results.lfHfRatio, 4.0, 0.05);
    EXPECT_NEAR(r.results.lfNormalised + r.results.hfNormalised, 100.0, 0.1);
}

TEST(CHrvAnalysisTest, ResampledSineKeepsItsPower) {
    // Beats whose intervals follow 1000 + 30 sin(2 pi 0.1 t) ms: LF is 450 ms^2
    // times the power response of linear interpolation between beats about 1 s
    // apart, sinc^4(0.1) = 0.936.
    std::vector<float> rr;
    double t = 0.0;
    while (t < 300.0) {
        const double v = 1000.0 + 30.0 * std::sin(2.0 * kPi * 0.1 * t);
        rr.push_back(static_cast<float>(v));
        t += v / 1000.0;
    }
    const Analysed r = RunResampled(rr);
    ASSERT_TRUE(r.ok);
    const double sinc = std::sin(kPi * 0.1) / (kPi * 0.1);
    const double expected = 450.0 * std::pow(sinc, 4);
    EXPECT_NEAR(r.results.lfPower, expected, 0.02 * expected);
    EXPECT_LT(r.results.hfPower + r.results.vlfPower, 0.02 * 450.0);
}

TEST(CHrvAnalysisTest, LineFrequenciesAndBandEdges) {
    // 601 values at 2 Hz without resampling: 300 lines spaced 1/300 Hz (not 2/601).
    std::vector<float> x;
    for (int i = 0; i < 601; ++i) x.push_back(static_cast<float>(800.0 + 20.0 * std::sin(i * 0.37) + (i % 7)));
    CHrvAnalysis a(2, 300, false);
    const Analysed r = RunAnalysis(a, x);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.spectrum.size(), 300u);
    ASSERT_EQ(a.GetFrequencies().size(), 301u);
    EXPECT_EQ(a.GetFrequencies().back(), 1.0f);  // half the rate: no power value
    EXPECT_EQ(r.spectrum[0].frequency, 0.0f);
    EXPECT_EQ(r.spectrum[1].frequency, 1.0f / 300.0f);
    EXPECT_GT(r.spectrum[1].frequency, 0.0033f);
    EXPECT_EQ(r.spectrum[45].frequency, 0.15f);  // 45/300 in single precision is the HF edge itself

    // Band sums by line index: line 0 only in TP, line 1 in VLF, 12 (0.04 Hz)
    // starts LF, 45 (0.15 Hz) starts HF, 120 (0.4 Hz) is in no band.
    auto sum = [&](int from, int to) {
        float s = 0.0f;
        for (int k = from; k < to; ++k) s += r.spectrum[k].power;
        return s;
    };
    EXPECT_EQ(r.bands[0].name, "HF");
    EXPECT_EQ(r.bands[0].power, sum(45, 120));
    EXPECT_EQ(r.bands[1].power, sum(12, 45));
    EXPECT_EQ(r.bands[2].power, sum(1, 12));
    EXPECT_EQ(r.bands[3].power, sum(0, 120));
    EXPECT_EQ(r.results.hfPower, r.bands[0].power);

    // The 0 Hz line counts in a band that starts at 0 and in no other.
    std::vector<FrequencyBand> zero;
    AddFrequencyBand(zero, "ZERO", 0.0f, 0.001f);
    a.BandPowers(zero);
    EXPECT_EQ(zero[0].power, r.spectrum[0].power);
}

TEST(CHrvAnalysisTest, MissingBandsGiveZeroAndSpectrumIsReplaced) {
    const std::vector<float> rr = ReadIntervals("rr/nni-short-300s.txt");
    CHrvAnalysis a(2, 0, true);
    ASSERT_TRUE(a.Analyse(rr));
    std::vector<FrequencyBand> bands;
    AddFrequencyBand(bands, "hf", 0.15f, 0.4f);  // names are case-sensitive
    AddFrequencyBand(bands, "LF", 0.04f, 0.15f);
    a.BandPowers(bands);
    const HrvResults r = a.GetResults(bands);
    EXPECT_EQ(r.hfPower, 0.0f);
    EXPECT_EQ(r.totalPower, 0.0f);
    EXPECT_GT(r.lfPower, 0.0f);
    std::vector<SpectrumPoint> spectrum(5000);
    a.GetSpectrum(spectrum);
    EXPECT_EQ(spectrum.size(), a.GetPowers().size());
}

class CHrvAnalysisOracleTest : public ::testing::TestWithParam<const char*> {};

TEST_P(CHrvAnalysisOracleTest, ResultsMatchNumpy) {
    const OracleTable oracles("hrv-oracles.txt");
    ASSERT_TRUE(oracles.Loaded());
    const std::string name = GetParam();
    std::vector<float> rr;
    if (name == "nni") {
        rr = ReadIntervals("rr/nni-short-300s.txt");
        ASSERT_EQ(rr.size(), 337u);
    } else {
        rr = Record100Intervals();
        ASSERT_EQ(static_cast<double>(rr.size()), oracles.GetScalar("atr100.intervals.count"));
        double total = 0.0;
        for (float v : rr) total += v;
        ASSERT_EQ(total, oracles.GetScalar("atr100.intervals.sum"));
    }
    CHrvAnalysis a(2, 0, true);
    const Analysed r = RunAnalysis(a, rr);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(a.GetLengthSeconds(), static_cast<int>(oracles.GetScalar("hrv." + name + ".duration")));

    const std::vector<double>& expected = oracles.Get("hrv." + name + ".results");
    ASSERT_EQ(expected.size(), static_cast<size_t>(HrvResults::kCount));
    for (int i = 0; i < HrvResults::kCount; ++i) {
        // Time domain in extended precision; powers from a float FFT of float values.
        const double tol = i <= HRV_RMSSD ? 1e-5 : 2e-4;
        EXPECT_NEAR(r.results[i], expected[i], tol * std::abs(expected[i])) << "index " << i;
    }
    const std::vector<double>& power = oracles.Get("hrv." + name + ".power");
    ASSERT_EQ(r.spectrum.size(), power.size());
    double peak = 0.0;
    for (double p : power) peak = std::max(peak, p);
    for (size_t k = 0; k < power.size(); ++k)
        EXPECT_NEAR(r.spectrum[k].power, power[k], 1e-4 * power[k] + 1e-5 * peak) << "line " << k;
}

INSTANTIATE_TEST_SUITE_P(RealSeries, CHrvAnalysisOracleTest, ::testing::Values("nni", "atr100"));
