// Tests for CBeatDetector on synthetic signals: window lengths, their
// adaptation, intervals, 16-bit saturation, flat signals, the offline scan,
// thresholds that follow the amplitude, T waves, the point a beat is placed on.
//
// Test organization:
//   Live.*      ProcessSample: lengths, adaptation, intervals, gaps
//   Offline.*   DetectOffline and the peak-amplitude scan
//   Steepest.*  FindSteepestRise
#include "CBeatDetector.h"

#include "SyntheticEcg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

struct LiveRun {
    std::vector<int> intervals;  // every non-zero result
    std::vector<int> beats;      // sample index of every beat the detector took
};

LiveRun RunLive(CBeatDetector& d, const std::vector<int16_t>& signal) {
    LiveRun run;
    int last = 0;
    for (int16_t s : signal) {
        const int16_t rr = d.ProcessSample(s);
        if (rr != 0) run.intervals.push_back(rr);
        if (d.GetState().lastBeatIndex != last) {
            last = d.GetState().lastBeatIndex;
            run.beats.push_back(last);
        }
    }
    return run;
}

}  // namespace

TEST(Live, InitialLengthsFollowTheRate) {
    struct Case {
        int rate, refractory, searchBack;
    };
    for (const Case& c : {Case{250, 83, 500}, Case{256, 85, 512}, Case{360, 120, 720}}) {
        CBeatDetector d(c.rate);
        EXPECT_EQ(d.GetRefractoryLength(), c.refractory) << c.rate;
        EXPECT_EQ(d.GetSearchBackLength(), c.searchBack) << c.rate;
    }
}

TEST(Live, WindowsAdaptToTheLast30Intervals) {
    struct Case {
        std::vector<int> patternMs;
        int refractory, searchBack;
    };
    const Case cases[] = {
        {{600, 1000}, 100, 500},  // 150 and 30 beats per minute
        {{400}, 83, 200},         // 225 capped at 180; 150 - 75 = 75
        {{800}, 133, 394},        // 75 + 37 = 112; 75 - 37 = 38
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.patternMs[0]);
        const int rate = 250;
        const std::vector<int> beats = synth::BeatsFrom(200, c.patternMs, 40, rate);
        CBeatDetector d(rate);
        const LiveRun run = RunLive(d, synth::SpikeTrain(beats, beats.back() + rate / 2, rate));
        // One beat per R wave from the first on, learning included (the ringing
        // after a beat is no beat); the last R wave may still wait for its
        // refractory end.
        ASSERT_GE(run.intervals.size(), 38u);
        for (size_t k = 0; k < run.intervals.size(); ++k)
            EXPECT_EQ(run.intervals[k], c.patternMs[k % c.patternMs.size()]) << k;
        EXPECT_EQ(d.GetRefractoryLength(), c.refractory);
        EXPECT_EQ(d.GetSearchBackLength(), c.searchBack);
    }
}

TEST(Live, AdaptationStartsWithThe31stInterval) {
    const int rate = 250;
    for (int count : {31, 32}) {
        SCOPED_TRACE(count);
        const std::vector<int> beats = synth::BeatsFrom(200, {600}, count, rate);
        CBeatDetector d(rate);
        const LiveRun run = RunLive(d, synth::SpikeTrain(beats, beats.back() + rate / 2, rate));
        EXPECT_EQ(run.intervals.size(), static_cast<size_t>(count - 1));
        EXPECT_EQ(d.GetState().intervals.size(), 30u);
        EXPECT_TRUE(d.GetState().learned);
        EXPECT_EQ(d.GetState().peaks.size(), 30u);
        // 100 per minute: 150 and 50 beats per minute.
        EXPECT_EQ(d.GetRefractoryLength(), count == 31 ? 83 : 100);
        EXPECT_EQ(d.GetSearchBackLength(), count == 31 ? 500 : 300);
    }
}

namespace {
/// Sum of one R wave per beat, each with its own amplitude (adu).
std::vector<int16_t> Train(const std::vector<int>& beats, const std::vector<double>& amplitudes, int n, int rate) {
    std::vector<int> sum(n, 0);
    for (size_t b = 0; b < beats.size(); ++b) {
        const std::vector<int16_t> one = synth::SpikeTrain({beats[b]}, n, rate, amplitudes[b]);
        for (int i = 0; i < n; ++i) sum[i] += one[i];
    }
    return std::vector<int16_t>(sum.begin(), sum.end());
}
}  // namespace

TEST(Live, ThresholdsComeFromTheMedianOfTheRecentPeaks) {
    // Amplitudes cycling 800 / 1000 / 1200 adu, and one R wave of 3000 adu
    // (about nine times the median working value) after learning.
    const int rate = 250;
    const std::vector<int> beats = synth::BeatsFrom(200, {700}, 45, rate);
    std::vector<double> amplitudes;
    for (size_t b = 0; b < beats.size(); ++b) amplitudes.push_back(800.0 + 200.0 * static_cast<double>(b % 3));
    amplitudes[30] = 3000.0;
    CBeatDetector d(rate);
    bool learnedOnce = false;
    for (int16_t x : Train(beats, amplitudes, beats.back() + rate, rate)) {
        d.ProcessSample(x);
        const CBeatDetector::DetectorState& s = d.GetState();
        if (!s.learned) continue;
        learnedOnce = true;
        // Once learned, nothing above the high threshold becomes a candidate.
        ASSERT_LE(s.candidateValue, s.highThreshold);
        // The list holds the recent peaks, oldest first; the median is taken
        // from their values in ascending order.
        ASSERT_TRUE(std::is_sorted(s.peaks.begin(), s.peaks.end(),
                                   [](const auto& a, const auto& b) { return a.index < b.index; }));
        ASSERT_GT(s.peaks.size(), 10u);
        std::vector<double> values;
        for (const auto& p : s.peaks) values.push_back(p.value);
        std::sort(values.begin(), values.end());
        ASSERT_EQ(s.medianPeak, values[values.size() / 2]);
        ASSERT_EQ(s.lowThreshold, s.medianPeak * 0.0625);
        ASSERT_EQ(s.highThreshold, s.medianPeak * static_cast<double>(1.6f));
    }
    EXPECT_TRUE(learnedOnce);
    EXPECT_TRUE(d.GetState().learned);
}

TEST(Live, SearchBackTakesTheLowCandidateAndLearnsAgain) {
    // 40 R waves of 1000 adu, then R waves of 150 adu: their working values
    // (about 1/44 of the median) stay below the low threshold (1/16), so the
    // search-back length after such a candidate takes it as a beat.
    const int rate = 250;
    const std::vector<int> beats = synth::BeatsFrom(200, {600}, 60, rate);
    std::vector<double> amplitudes(beats.size(), 1000.0);
    for (size_t b = 40; b < beats.size(); ++b) amplitudes[b] = 150.0;
    CBeatDetector d(rate);
    const std::vector<int16_t> signal = Train(beats, amplitudes, beats.back() + rate, rate);
    bool searchedBack = false;
    std::vector<int> after;  // intervals returned after the search-back
    for (size_t n = 0; n < signal.size(); ++n) {
        const CBeatDetector::DetectorState before = d.GetState();
        const int searchBack = d.GetSearchBackLength();
        const int refractory = d.GetRefractoryLength();
        const int16_t rr = d.ProcessSample(signal[n]);
        const CBeatDetector::DetectorState& s = d.GetState();
        if (searchedBack) {
            if (rr != 0) after.push_back(rr);
            continue;
        }
        if (!before.learned || s.learned) continue;
        searchedBack = true;
        SCOPED_TRACE(n);
        // Sample n runs the peak detection at working index n - 9.
        const int i = static_cast<int>(n) - 9;
        EXPECT_EQ(i, before.searchBackEnd);
        EXPECT_EQ(before.searchBackEnd, before.candidateIndex + searchBack);
        EXPECT_LE(before.candidateValue, before.lowThreshold);
        EXPECT_GE(before.candidateIndex, beats[40] - rate / 20);
        // The candidate is the beat, placed on its QRS; its interval is not
        // added to the list.
        EXPECT_NEAR(s.lastBeatIndex, before.candidateIndex, 0.06 * rate);
        EXPECT_EQ(rr, (s.lastBeatIndex - before.lastBeatIndex) * 1000 / rate);
        EXPECT_EQ(s.intervals, before.intervals);
        ASSERT_EQ(s.peaks.size(), 1u);
        EXPECT_EQ(s.peaks[0].index, before.candidateIndex);
        EXPECT_EQ(s.peaks[0].value, before.candidateValue);
        EXPECT_EQ(s.ignoreUntil, before.candidateIndex + refractory);
        EXPECT_EQ(s.candidateValue, 0.0);
        EXPECT_EQ(s.medianPeak, 0.0);
        EXPECT_EQ(s.lowThreshold, 0.0);
        EXPECT_EQ(s.highThreshold, 0.0);
    }
    ASSERT_TRUE(searchedBack);
    // Learning again, every small R wave is a beat.
    ASSERT_GE(after.size(), 12u);
    for (size_t j = after.size() - 12; j < after.size(); ++j) EXPECT_EQ(after[j], 600) << j;
}

TEST(Live, EveryStepKeepsItsWindows) {
    // Sample n runs the peak detection at working index i = n - 9. A new
    // candidate opens its refractory and search-back windows; a beat comes no
    // earlier than both the ignore-until index and the refractory end, is the
    // candidate, and starts the next ignore-until window. Checked on varying
    // amplitudes, a long pause, low R waves (search-back) and a fast stretch.
    const int rate = 250;
    struct Case {
        const char* name;
        std::vector<int> patternMs;
        std::vector<double> amplitudes;  // cycled over the beats
        bool searchBack;                 // the run falls back to learning
    };
    const Case cases[] = {
        {"varying", {700, 820, 640}, {800.0, 1000.0, 1200.0, 3000.0, 900.0}, false},
        {"pause", {800, 800, 800, 800, 800, 800, 800, 800, 800, 800, 800, 800, 4000}, {1000.0}, true},
        {"low", {600}, {1000.0, 1000.0, 1000.0, 1000.0, 1000.0, 1000.0, 1000.0, 1000.0, 150.0, 150.0, 150.0, 150.0},
         true},
        {"fast", {400, 380, 420}, {1000.0, 700.0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> beats = synth::BeatsFrom(200, c.patternMs, 80, rate);
        std::vector<double> amplitudes;
        for (size_t b = 0; b < beats.size(); ++b) amplitudes.push_back(c.amplitudes[b % c.amplitudes.size()]);
        const std::vector<int16_t> signal = Train(beats, amplitudes, beats.back() + rate, rate);
        CBeatDetector d(rate);
        int beatCount = 0;
        int searchBacks = 0;
        for (size_t n = 0; n < signal.size(); ++n) {
            const CBeatDetector::DetectorState before = d.GetState();
            const int refractory = d.GetRefractoryLength();
            const int searchBack = d.GetSearchBackLength();
            const int16_t rr = d.ProcessSample(signal[n]);
            const CBeatDetector::DetectorState& s = d.GetState();
            const int i = static_cast<int>(n) - 9;
            if (s.candidateValue != before.candidateValue && s.candidateValue > 0.0) {
                ASSERT_EQ(s.candidateIndex, i) << n;
                ASSERT_GE(i, before.ignoreUntil) << n;
                ASSERT_EQ(s.refractoryEnd, i + refractory) << n;
                ASSERT_EQ(s.searchBackEnd, i + searchBack) << n;
            }
            if (s.lastBeatIndex == before.lastBeatIndex) {
                ASSERT_EQ(rr, 0) << n;
                continue;
            }
            ++beatCount;
            if (before.learned && !s.learned) ++searchBacks;
            ASSERT_GE(i, before.ignoreUntil) << n;
            ASSERT_GE(i, before.refractoryEnd) << n;
            ASSERT_NEAR(s.lastBeatIndex, before.candidateIndex, 0.06 * rate) << n;
            if (before.lastBeatIndex != 0) ASSERT_GE(s.lastBeatIndex - before.lastBeatIndex, refractory) << n;
            ASSERT_EQ(s.ignoreUntil, before.candidateIndex + refractory) << n;
            ASSERT_EQ(s.candidateValue, 0.0) << n;
            const int expected = before.lastBeatIndex == 0 ? 0 : (s.lastBeatIndex - before.lastBeatIndex) * 1000 / rate;
            ASSERT_EQ(rr, std::min(expected, 32767)) << n;
        }
        EXPECT_GE(beatCount, static_cast<int>(beats.size()) / 2);
        EXPECT_EQ(searchBacks > 0, c.searchBack);
    }
}

TEST(Live, BeatsLandOnTheRWaves) {
    const int rate = 256;
    const std::vector<int> beats = synth::BeatsFrom(300, {600, 640, 560}, 60, rate);
    CBeatDetector d(rate);
    const LiveRun run = RunLive(d, synth::SpikeTrain(beats, beats.back() + rate / 2, rate));
    // One beat per R wave, learning included.
    ASSERT_GE(run.beats.size(), beats.size());
    for (size_t j = 0; j < beats.size() - 12; ++j)
        EXPECT_NEAR(run.beats[run.beats.size() - 1 - j], beats[beats.size() - 1 - j], 0.05 * rate) << j;
}

TEST(Live, LongGapSaturatesAt32767Ms) {
    const int rate = 250;
    std::vector<int> beats = synth::BeatsFrom(200, {600}, 20, rate);
    const int resume = beats.back() + 150 * rate;  // 150 s without a beat
    for (int b : synth::BeatsFrom(resume, {600}, 5, rate)) beats.push_back(b);
    CBeatDetector d(rate);
    const LiveRun run = RunLive(d, synth::SpikeTrain(beats, beats.back() + rate / 2, rate));
    for (int rr : run.intervals) EXPECT_GT(rr, 0);
    bool saturated = false;
    for (int rr : run.intervals) saturated = saturated || rr == 32767;
    EXPECT_TRUE(saturated);
    EXPECT_EQ(run.intervals.back(), 600);
}

TEST(Live, FlatAndZeroSignalsGiveNoFlood) {
    const int rate = 250;
    struct Case {
        const char* name;
        int16_t value;
        size_t maxBeats;
    };
    // A constant level only rings in the band-pass once; all zeros never.
    for (const Case& c : {Case{"zero", 0, 0}, Case{"flat", 512, 10}, Case{"flat negative", -2000, 10}}) {
        SCOPED_TRACE(c.name);
        CBeatDetector d(rate);
        const LiveRun run = RunLive(d, std::vector<int16_t>(300 * rate, c.value));
        EXPECT_LE(run.beats.size(), c.maxBeats);
        for (int rr : run.intervals) EXPECT_GT(rr, 0);
    }
}

TEST(Live, ResetForgetsEverything) {
    const int rate = 250;
    const std::vector<int> beats = synth::BeatsFrom(200, {600, 1000}, 40, rate);
    const std::vector<int16_t> signal = synth::SpikeTrain(beats, beats.back() + rate / 2, rate);
    CBeatDetector d(rate);
    const LiveRun first = RunLive(d, signal);
    d.Reset();
    EXPECT_EQ(d.GetRefractoryLength(), 83);
    EXPECT_EQ(d.GetSearchBackLength(), 500);
    EXPECT_FALSE(d.GetState().learned);
    EXPECT_EQ(d.GetState().lastBeatIndex, 0);
    const LiveRun second = RunLive(d, signal);
    EXPECT_EQ(first.intervals, second.intervals);
}

TEST(Offline, FindsEveryBeatWithExactIntervals) {
    const int rate = 250;
    const std::vector<int> beats = synth::BeatsFrom(100, {800, 760, 840}, 50, rate);
    const std::vector<int16_t> s = synth::SpikeTrain(beats, beats.back() + rate, rate);
    CBeatDetector d(rate);
    std::vector<int16_t> rr;
    std::vector<int> positions;
    d.DetectOffline(std::vector<float>(s.begin(), s.end()), rr, positions);
    // The first beat only starts the first interval.
    ASSERT_EQ(positions.size(), beats.size() - 1);
    ASSERT_EQ(rr.size(), positions.size());
    for (size_t k = 0; k < positions.size(); ++k) {
        EXPECT_NEAR(positions[k], beats[k + 1], 0.03 * rate) << k;
        EXPECT_NEAR(rr[k], (beats[k + 1] - beats[k]) * 1000 / rate, 8) << k;
    }
}

TEST(Offline, FlatStretchesAreNoBeats) {
    const int rate = 250;
    CBeatDetector d(rate);
    std::vector<int16_t> rr;
    std::vector<int> positions;
    // All zero, constant, and a recording that is flat for most of its length.
    d.DetectOffline(std::vector<float>(60 * rate, 0.0f), rr, positions);
    EXPECT_TRUE(positions.empty());
    EXPECT_TRUE(rr.empty());
    d.DetectOffline(std::vector<float>(60 * rate, 700.0f), rr, positions);
    EXPECT_TRUE(positions.empty());
    const std::vector<int> beats = synth::BeatsFrom(100, {800}, 10, rate);
    std::vector<int16_t> s = synth::SpikeTrain(beats, 120 * rate, rate);
    d.DetectOffline(std::vector<float>(s.begin(), s.end()), rr, positions);
    EXPECT_EQ(positions.size(), 9u);
    d.DetectOffline({}, rr, positions);
    EXPECT_TRUE(positions.empty());
    d.DetectOffline({5.0f}, rr, positions);
    EXPECT_TRUE(positions.empty());
}

TEST(Offline, LongGapSaturatesAt32767Ms) {
    const int rate = 250;
    const std::vector<int> beats = {100, 300, 500, 500 + 200 * rate, 700 + 200 * rate};
    const std::vector<int16_t> s = synth::SpikeTrain(beats, beats.back() + rate, rate);
    CBeatDetector d(rate);
    std::vector<int16_t> rr;
    std::vector<int> positions;
    d.DetectOffline(std::vector<float>(s.begin(), s.end()), rr, positions);
    ASSERT_EQ(rr.size(), 4u);
    EXPECT_EQ(rr[2], 32767);
    EXPECT_EQ(rr[3], 800);
}

TEST(Offline, ScanContinuesAfterTheGreaterValueAhead) {
    // r = 4: at i = 2 the value ahead at j = 3 takes over and the scan goes on
    // at j + 1 = 4, whose look-ahead reaches index 7, so the 9 there belongs
    // to the same peak. Continuing at j would stop the look-ahead at 6 and
    // record 5 as a peak of its own.
    const std::vector<float> x = {0, 4, 3, 5, 1, 1, 1, 9, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(CBeatDetector::PeakAmplitudes(x, 4), (std::vector<float>{9}));
    // No zero amplitudes from flat stretches.
    EXPECT_TRUE(CBeatDetector::PeakAmplitudes(std::vector<float>(50, 0.0f), 4).empty());
}

namespace {

/// R waves (sigma 8 ms) with a T wave (sigma 40 ms) tOffsetMs after each,
/// amplitudes in adu per beat, plus Gaussian noise (sd in adu, fixed seed).
std::vector<int16_t> Ecg(const std::vector<int>& beats, const std::vector<double>& rAmplitudes, double tAmplitude,
                         int tOffsetMs, double noiseSd, int n, int rate) {
    std::vector<double> s(n, 0.0);
    auto wave = [&](int centre, double amplitude, double sigmaSeconds) {
        const double sigma = sigmaSeconds * rate;
        for (int i = std::max(0, centre - static_cast<int>(5 * sigma)); i < n && i <= centre + 5 * sigma; ++i)
            s[i] += amplitude * std::exp(-0.5 * (i - centre) * (i - centre) / (sigma * sigma));
    };
    for (size_t b = 0; b < beats.size(); ++b) {
        wave(beats[b], rAmplitudes[b], 0.008);
        if (tAmplitude > 0) wave(beats[b] + tOffsetMs * rate / 1000, tAmplitude, 0.040);
    }
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0.0, noiseSd);
    std::vector<int16_t> out(n);
    for (int i = 0; i < n; ++i) out[i] = static_cast<int16_t>(std::lround(s[i] + (noiseSd > 0 ? noise(rng) : 0.0)));
    return out;
}

std::vector<int> OfflinePositions(const std::vector<int16_t>& signal, int rate, std::vector<int16_t>* rr = nullptr) {
    CBeatDetector d(rate);
    std::vector<int16_t> intervals;
    std::vector<int> positions;
    d.DetectOffline(std::vector<float>(signal.begin(), signal.end()), intervals, positions);
    if (rr) *rr = intervals;
    return positions;
}

/// Largest distance from a detected beat to its R wave, over the R waves from
/// `from` on, each matched to the nearest detection; -1 when one has none
/// within 150 ms, or when there are detections that match no R wave.
int WorstOffset(const std::vector<int>& detected, const std::vector<int>& beats, size_t from, int rate) {
    int worst = 0;
    size_t matched = 0;
    for (size_t b = from; b < beats.size(); ++b) {
        int best = -1;
        for (int p : detected)
            if (best < 0 || std::abs(p - beats[b]) < std::abs(best - beats[b])) best = p;
        if (best < 0 || std::abs(best - beats[b]) > 0.15 * rate) return -1;
        worst = std::max(worst, std::abs(best - beats[b]));
        ++matched;
    }
    size_t after = 0;
    for (int p : detected) after += p >= beats[from] - 0.15 * rate;
    return after == matched ? worst : -1;
}

}  // namespace

TEST(Live, LearningTakesNoTWaves) {
    // T waves 400 ms after each R wave, a third of its height: from the first
    // beat on, every beat is an R wave.
    const int rate = 250;
    const std::vector<int> beats = synth::BeatsFrom(250, {1000, 960, 1040}, 60, rate);
    const std::vector<int16_t> signal =
        Ecg(beats, std::vector<double>(beats.size(), 1000.0), 330.0, 400, 0.0, beats.back() + rate, rate);
    CBeatDetector d(rate);
    const LiveRun run = RunLive(d, signal);
    EXPECT_NE(WorstOffset(run.beats, beats, 0, rate), -1);
}

TEST(Live, ThresholdsFollowAFallingAmplitude) {
    // The R waves shrink by 3 % a beat to a tenth of their height: the peak
    // list follows them, so no beat is lost to the search-back.
    const int rate = 250;
    const std::vector<int> beats = synth::BeatsFrom(250, {800}, 120, rate);
    std::vector<double> amplitudes;
    for (size_t b = 0; b < beats.size(); ++b) amplitudes.push_back(std::max(100.0, 1500.0 * std::pow(0.97, b)));
    const std::vector<int16_t> signal = Ecg(beats, amplitudes, 0.0, 0, 0.0, beats.back() + rate, rate);
    CBeatDetector d(rate);
    const LiveRun run = RunLive(d, signal);
    EXPECT_NE(WorstOffset(run.beats, beats, 0, rate), -1);
    for (int rr : run.intervals) EXPECT_EQ(rr, 800);
}

TEST(Live, AMissedBeatDoesNotWidenTheWindows) {
    // 40 beats at 600 ms, then a beat that is not there: its 1200 ms interval
    // is handed out but stays out of the list, so the windows keep their
    // lengths. A slower rhythm that lasts is taken up.
    const int rate = 250;
    struct Case {
        const char* name;
        std::vector<int> afterMs;  // intervals after the first 40 beats
        bool takenUp;              // the long intervals enter the list
    };
    const Case cases[] = {{"one missed", {1200, 600, 600, 600}, false},
                          {"slower rhythm", std::vector<int>(40, 1000), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> beats = synth::BeatsFrom(200, {600}, 41, rate);
        for (int ms : c.afterMs) beats.push_back(beats.back() + ms * rate / 1000);
        CBeatDetector d(rate);
        const LiveRun run = RunLive(d, synth::SpikeTrain(beats, beats.back() + rate, rate));
        EXPECT_NE(WorstOffset(run.beats, beats, 0, rate), -1);
        const std::vector<int>& list = d.GetState().intervals;
        const bool longInList = std::find(list.begin(), list.end(), c.afterMs[0]) != list.end();
        EXPECT_EQ(longInList, c.takenUp);
        if (!c.takenUp) {
            EXPECT_NE(std::find(run.intervals.begin(), run.intervals.end(), 1200), run.intervals.end());
            EXPECT_EQ(d.GetRefractoryLength(), 100);  // 150 beats per minute
            EXPECT_EQ(d.GetSearchBackLength(), 300);  // 50 beats per minute
        }
    }
}

TEST(Offline, ThresholdFollowsALowStretch) {
    // A minute at 40 % of the height in the middle of ten minutes: one
    // threshold for the whole record lies above it.
    const int rate = 250;
    const std::vector<int> beats = synth::BeatsFrom(250, {850, 800, 900}, 700, rate);
    std::vector<double> amplitudes;
    for (int b : beats) amplitudes.push_back(b > 240 * rate && b < 300 * rate ? 400.0 : 1000.0);
    const std::vector<int16_t> signal = Ecg(beats, amplitudes, 250.0, 300, 3.0, beats.back() + rate, rate);
    EXPECT_NE(WorstOffset(OfflinePositions(signal, rate), beats, 1, rate), -1);
}

TEST(Offline, SearchBackFindsALowBeat) {
    // Single R waves at 35 % of the height, every tenth beat: below the local
    // threshold, found again in the gap they leave.
    const int rate = 250;
    const std::vector<int> beats = synth::BeatsFrom(250, {800}, 200, rate);
    std::vector<double> amplitudes;
    for (size_t b = 0; b < beats.size(); ++b) amplitudes.push_back(b % 10 == 5 ? 350.0 : 1000.0);
    const std::vector<int16_t> signal = Ecg(beats, amplitudes, 250.0, 300, 3.0, beats.back() + rate, rate);
    EXPECT_NE(WorstOffset(OfflinePositions(signal, rate), beats, 1, rate), -1);
}

TEST(Offline, NoiseAloneIsNoBeat) {
    // Two minutes of R waves, then a minute of noise at 1 % of their height
    // (an electrode off): the threshold follows the signal, not the noise.
    const int rate = 250;
    const std::vector<int> beats = synth::BeatsFrom(250, {800}, 150, rate);
    const int n = 180 * rate;
    std::vector<int16_t> signal = Ecg(beats, std::vector<double>(beats.size(), 1000.0), 250.0, 300, 10.0, n, rate);
    std::vector<int> beforeNoise;
    for (int p : OfflinePositions(signal, rate)) {
        EXPECT_LT(p, beats.back() + rate) << "a beat in the noise";
        beforeNoise.push_back(p);
    }
    EXPECT_EQ(beforeNoise.size(), beats.size() - 1);
}

TEST(BothDetectors, BeatsSitOnTheRPeak) {
    // Symmetric R waves with a little noise: both slopes are equally steep, so
    // a beat placed on a slope lands on either; on the peak it stays there.
    const int rate = 250;
    const std::vector<int> beats = synth::BeatsFrom(250, {820, 780, 860, 800}, 150, rate);
    const std::vector<int16_t> signal =
        Ecg(beats, std::vector<double>(beats.size(), 1000.0), 250.0, 300, 8.0, beats.back() + rate, rate);
    const int offline = WorstOffset(OfflinePositions(signal, rate), beats, 1, rate);
    EXPECT_GE(offline, 0);
    EXPECT_LE(offline, 1);  // samples
    CBeatDetector d(rate);
    const LiveRun run = RunLive(d, signal);
    // The causal band-pass delays every beat by the same few samples.
    ASSERT_GE(WorstOffset(run.beats, beats, 1, rate), 0);
    std::vector<int> delays;
    for (int p : run.beats)
        if (p >= beats[1] - 0.15 * rate) delays.push_back(p - beats[delays.size() + 1]);
    const auto [low, high] = std::minmax_element(delays.begin(), delays.end());
    EXPECT_LE(*high - *low, 2) << *low << " .. " << *high << " samples";
    EXPECT_LE(*high, 0.03 * rate);
}

TEST(Steepest, FirstLargestRise) {
    EXPECT_EQ(CBeatDetector::FindSteepestRise({42}), 0);
    EXPECT_EQ(CBeatDetector::FindSteepestRise({0, 10, 20, 25, 40, 41}), 3);  // 10, 10, 5, 15, 1
    EXPECT_EQ(CBeatDetector::FindSteepestRise({0, 10, 20, 30}), 0);          // ties: the first
    EXPECT_EQ(CBeatDetector::FindSteepestRise({5, 4, 3, 2}), 3);             // only falls: the last (0)
    // 16-bit differences wrap as the samples do.
    EXPECT_EQ(CBeatDetector::FindSteepestRise({-30000, 30000, 30001}), 1);
}
