// Accuracy of the beat detectors on real ECG: MIT-BIH record 100 (MLII, 360 Hz)
// resampled to 250 and 256 samples per second, clean and with added noise and
// baseline wander, against its reference beat annotations (match within 150 ms).
// Also robustness on the multi-signal record v102s and on degenerate signals.
#include "CBeatDetector.h"
#include "IsValidBeatInterval.h"

#include "TestEnv.h"
#include "WfdbReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <random>
#include <string>

namespace {

// Annotation sample numbers are divided by this rate to give seconds, and Resample uses it to turn
// output time back into input positions.
constexpr int kRecordRate = 360;   // samples per second of record 100
constexpr int kAdcZero = 1024;     // adu
// Turns the mV settings into adu: a wander of 0.5 mV swings by 100 adu, and noise of 0.1 mV has an
// SD of 20 adu.
constexpr double kAduPerMv = 200.0;
constexpr double kMatchSeconds = 0.150;
constexpr double kEdgeSeconds = 1.0;  // beats this close to either end are not scored
constexpr int kNormalBeat = 1;       // annotation code N

// beatTimes and normal run in parallel, with index k meaning the same beat in both. An empty mlii
// tells callers that the signal could not be read.
struct Record {
    std::vector<int> mlii;          // adu at 360 Hz, ADC zero removed
    std::vector<double> beatTimes;  // s
    std::vector<bool> normal;       // per beat: annotated N
};

Record ReadRecord(const std::string& name) {
    Record r;
    const auto channels = wfdb::ReadFormat212(testenv::DataPath("ecg/" + name + ".dat"), 2);
    if (channels.empty()) return r;
    for (int v : channels[0]) r.mlii.push_back(v - kAdcZero);
    // Annotations that are not beats are dropped, so neighbouring entries of beatTimes are
    // neighbouring beats. MeasureTiming relies on this when it subtracts them to get intervals.
    for (const wfdb::Annotation& a : wfdb::ReadAnnotations(testenv::DataPath("ecg/" + name + ".atr")))
        if (wfdb::IsBeat(a.code)) {
            r.beatTimes.push_back(static_cast<double>(a.sample) / kRecordRate);
            r.normal.push_back(a.code == kNormalBeat);
        }
    return r;
}

// The record is read on the first call and then shared, so callers get a const reference. A failed
// read is kept too, which is why the tests check mlii before using it.
const Record& Record100() {
    static const Record record = ReadRecord("100");
    return record;
}

// Linear interpolation to the target rate, optionally with Gaussian noise
// (sd in mV) and a 0.3 Hz baseline wander (amplitude in mV); values in adu.
std::vector<int16_t> Resample(const std::vector<int>& x, int rate, double noiseMv, double wanderMv) {
    // The generator is created anew with a fixed seed in each call, so repeated calls with the
    // same arguments give the same noisy signal.
    std::mt19937 rng(12345);
    std::normal_distribution<double> noise(0.0, noiseMv * kAduPerMv);
    // Rounding down keeps x[i + 1] in range below: 3601 input samples at 250 Hz give 3600 * 250 /
    // 360 = 2500 outputs, and the last one reads near position 3598.6. The input must not be
    // empty, because size() - 1 is unsigned and would wrap.
    const size_t n = static_cast<size_t>((x.size() - 1) * static_cast<double>(rate) / kRecordRate);
    std::vector<int16_t> y(n);
    for (size_t k = 0; k < n; ++k) {
        const double t = static_cast<double>(k) / rate;
        const double pos = t * kRecordRate;
        // The whole part of the position selects the left neighbour and the rest is the weight of
        // the right one. At 250 Hz, k = 1 gives pos = 1.44, so v = 0.56 * x[1] + 0.44 * x[2].
        const size_t i = static_cast<size_t>(pos);
        const double f = pos - static_cast<double>(i);
        double v = x[i] * (1.0 - f) + x[i + 1] * f;
        if (noiseMv > 0) v += noise(rng);
        if (wanderMv > 0) v += wanderMv * kAduPerMv * std::sin(2.0 * M_PI * 0.3 * t);
        y[k] = static_cast<int16_t>(std::lround(v));
    }
    return y;
}

// With no beats to score, the percentages are 0 / 0, which is NaN. NaN fails the EXPECT_GE
// comparisons, so an empty result cannot pass as a good one.
struct Score {
    int truePositives = 0, falseNegatives = 0, falsePositives = 0;
    double Sensitivity() const { return 100.0 * truePositives / (truePositives + falseNegatives); }
    double Predictivity() const { return 100.0 * truePositives / (truePositives + falsePositives); }
};

// Each reference beat takes the nearest unmatched detection within the window;
// matched (when given) receives that detection's index per reference beat, -1
// for none.
Score Match(const std::vector<double>& reference, const std::vector<double>& detected, double duration,
            std::vector<int>* matched = nullptr) {
    // Both time lists must ascend, since the search window slides forward over them. With a
    // reference at 10.00 s and detections at 9.90 s and 10.04 s, both are in the window, the later
    // one is nearer and is taken, and 9.90 s is left to count as a false positive.
    Score s;
    std::vector<bool> used(detected.size(), false);
    if (matched) matched->assign(reference.size(), -1);
    // Detections before this index are too early for the current reference beat and so for the
    // later ones, which keeps the scan short.
    size_t start = 0;
    for (size_t k = 0; k < reference.size(); ++k) {
        const double r = reference[k];
        // A beat skipped here counts neither as found nor as missed, and its entry in matched
        // stays -1, so MeasureTiming leaves it out as well.
        if (r < kEdgeSeconds || r > duration - kEdgeSeconds) continue;
        while (start < detected.size() && detected[start] < r - kMatchSeconds) ++start;
        int best = -1;
        for (size_t d = start; d < detected.size() && detected[d] <= r + kMatchSeconds; ++d)
            if (!used[d] && (best < 0 || std::fabs(detected[d] - r) < std::fabs(detected[best] - r)))
                best = static_cast<int>(d);
        if (best >= 0) {
            // A detection serves one reference beat. If two reference beats lie near a single
            // detection, the earlier one takes it and the later one is a miss.
            used[best] = true;
            ++s.truePositives;
            if (matched) (*matched)[k] = best;
        } else {
            ++s.falseNegatives;
        }
    }
    for (size_t d = 0; d < detected.size(); ++d)
        if (!used[d] && detected[d] >= kEdgeSeconds && detected[d] <= duration - kEdgeSeconds) ++s.falsePositives;
    return s;
}

// Collects beats by watching lastBeatIndex change rather than by the returned interval, because
// the first beat has no interval and returns 0. The index is 0 until a beat has been taken, which
// is why last starts there.
std::vector<double> LiveBeatTimes(const std::vector<int16_t>& signal, int rate) {
    CBeatDetector d(rate);
    std::vector<double> times;
    int last = 0;
    for (int16_t s : signal) {
        d.ProcessSample(s);
        if (d.GetState().lastBeatIndex != last) {
            last = d.GetState().lastBeatIndex;
            times.push_back(static_cast<double>(last) / rate);
        }
    }
    return times;
}

// The positions from DetectOffline leave out the beat that merely starts the first interval, so
// this list can begin one beat later than the live one.
std::vector<double> OfflineBeatTimes(const std::vector<int16_t>& signal, int rate) {
    CBeatDetector d(rate);
    std::vector<int16_t> rr;
    std::vector<int> positions;
    d.DetectOffline(std::vector<float>(signal.begin(), signal.end()), rr, positions);
    std::vector<double> times;
    for (int p : positions) times.push_back(static_cast<double>(p) / rate);
    return times;
}

struct AccuracyCase {
    int rate;
    double noiseMv;
    double wanderMv;
};

class BeatAccuracy : public ::testing::TestWithParam<AccuracyCase> {};

}  // namespace

TEST_P(BeatAccuracy, Record100) {
    ASSERT_REFERENCE_DATA();
    const AccuracyCase c = GetParam();
    const Record& record = Record100();
    ASSERT_FALSE(record.mlii.empty()) << "record 100 not readable";
    // A wrong count means the annotations were misread, and every score below would then be
    // measured against a wrong reference.
    ASSERT_EQ(record.beatTimes.size(), 2273u);
    const std::vector<int16_t> signal = Resample(record.mlii, c.rate, c.noiseMv, c.wanderMv);
    // Taken from the resampled signal, so the edge that Match excludes at the end lies where the
    // detectors' input ends.
    const double duration = static_cast<double>(signal.size()) / c.rate;

    const Score offline = Match(record.beatTimes, OfflineBeatTimes(signal, c.rate), duration);
    const Score live = Match(record.beatTimes, LiveBeatTimes(signal, c.rate), duration);
    std::printf("record 100 at %d Hz, noise %.1f mV, wander %.1f mV:\n"
                "  offline: Se %.2f %% +P %.2f %% (TP %d FN %d FP %d)\n"
                "  live:    Se %.2f %% +P %.2f %% (TP %d FN %d FP %d)\n",
                c.rate, c.noiseMv, c.wanderMv, offline.Sensitivity(), offline.Predictivity(),
                offline.truePositives, offline.falseNegatives, offline.falsePositives, live.Sensitivity(),
                live.Predictivity(), live.truePositives, live.falseNegatives, live.falsePositives);
    // With roughly 2270 scored beats, 99.8 % allows 4 missed beats, and the 99.5 % for the live
    // detector allows 11.
    EXPECT_GE(offline.Sensitivity(), 99.8);
    EXPECT_GE(offline.Predictivity(), 99.8);
    EXPECT_GE(live.Sensitivity(), 99.5);
    EXPECT_GE(live.Predictivity(), 99.5);
}

INSTANTIATE_TEST_SUITE_P(Record100, BeatAccuracy,
                         ::testing::Values(AccuracyCase{250, 0.0, 0.0}, AccuracyCase{256, 0.0, 0.0},
                                           AccuracyCase{250, 0.1, 0.5}, AccuracyCase{256, 0.1, 0.5}),
                         [](const ::testing::TestParamInfo<AccuracyCase>& info) {
                             // Test names must be unique within the suite. The name carries the
                             // rate and whether noise is on but not the wander, so two cases that
                             // differ in wander alone would clash.
                             return std::to_string(info.param.rate) + (info.param.noiseMv > 0 ? "Hz_noisy" : "Hz_clean");
                         });

namespace {

// RMSSD and timing over the N-N pairs from 10 s on whose two beats both
// matched a detection: the annotation's intervals against the detector's.
struct Timing {
    // Stays 0 when too few pairs qualify, and the tests take 0 to mean that nothing was measured.
    double referenceRmssd = 0.0;  // ms
    double detectedRmssd = 0.0;   // ms
    double timingSd = 0.0;        // ms, SD of (detection - reference) over their beats
    // Signed, so a positive value means the detector adds variability: 51 ms against a reference
    // of 50 ms is +2 %. It has no meaning while referenceRmssd is 0.
    double RmssdError() const { return 100.0 * (detectedRmssd - referenceRmssd) / referenceRmssd; }
};

constexpr double kTimingFromSeconds = 10.0;

// matched must come from Match on these same two lists, because its entries are indices into
// detected, by reference beat.
Timing MeasureTiming(const Record& record, const std::vector<double>& detected, const std::vector<int>& matched) {
    const std::vector<double>& ref = record.beatTimes;
    // The bound is tested before anything is indexed, so the loop below may ask about pair k + 1
    // even at the end of the list.
    auto pairOk = [&](size_t k) {  // pair k .. k+1
        return k + 1 < ref.size() && record.normal[k] && record.normal[k + 1] && matched[k] >= 0 &&
               matched[k + 1] >= 0 && ref[k] >= kTimingFromSeconds;
    };
    double refSum = 0.0, detSum = 0.0;
    int diffs = 0;
    std::vector<bool> timed(ref.size(), false);
    for (size_t k = 0; k + 1 < ref.size(); ++k) {
        if (!pairOk(k)) continue;
        // Marks beats instead of adding their errors here. An inner beat belongs to two pairs and
        // would otherwise count twice in the timing SD.
        timed[k] = timed[k + 1] = true;
        // A successive difference needs two adjoining intervals, hence three beats in a row that
        // qualify. This test also keeps the k + 2 accesses below in range.
        if (!pairOk(k + 1)) continue;
        // The change from one interval to the next: reference intervals of 800 and 820 ms give r =
        // 20. If the detector measured 804 and 816 ms, d is 12.
        const double r = 1000.0 * ((ref[k + 2] - ref[k + 1]) - (ref[k + 1] - ref[k]));
        const double d = 1000.0 * ((detected[matched[k + 2]] - detected[matched[k + 1]]) -
                                   (detected[matched[k + 1]] - detected[matched[k]]));
        refSum += r * r;
        detSum += d * d;
        ++diffs;
    }
    double sum = 0.0, sum2 = 0.0;
    int n = 0;
    for (size_t k = 0; k < ref.size(); ++k)
        if (timed[k]) {
            // A constant delay of the detector drops out of the SD, which measures scatter alone.
            // Errors of 20 and 24 ms give sum = 44 and sum2 = 976, so the SD is sqrt(976 - 968),
            // about 2.8 ms.
            const double e = 1000.0 * (detected[matched[k]] - ref[k]);
            sum += e;
            sum2 += e * e;
            ++n;
        }
    Timing t;
    // Avoids dividing by zero in the two means and by n - 1 in the SD. The caller gets the zero
    // defaults.
    if (diffs == 0 || n < 2) return t;
    t.referenceRmssd = std::sqrt(refSum / diffs);
    t.detectedRmssd = std::sqrt(detSum / diffs);
    t.timingSd = std::sqrt((sum2 - sum * sum / n) / (n - 1));
    return t;
}

struct DetectorResult {
    Score score;
    Timing timing;
    int shortIntervals = 0;  // refused by the beat validity check as too short
    int longIntervals = 0;   // refused as too long (a gap of missed beats)
};

// Intervals of the detected beats, each checked as a new beat after a
// different previous interval (only the range decides then).
void CheckIntervals(const std::vector<double>& detected, DetectorResult& r) {
    for (size_t k = 1; k < detected.size(); ++k) {
        const double ms = 1000.0 * (detected[k] - detected[k - 1]);
        // Capping before the conversion keeps long gaps from overflowing 16 bits and leaves room
        // for the + 1 below. A capped gap of 30000 ms is still far above the 2000 ms limit, so it
        // is refused all the same.
        const int16_t rounded = static_cast<int16_t>(std::lround(std::min(ms, 30000.0)));
        uint32_t beatTime = 0;
        // Passing rounded + 1 as the previous interval means the two always differ, so the rule
        // for repeated intervals does not apply.
        if (IsValidBeatInterval(rounded, beatTime, static_cast<int16_t>(rounded + 1), 0)) continue;
        // Accepted intervals run from 286 to 2000 ms, so 1000 ms cleanly divides the refused ones:
        // 250 ms counts as short, 2400 ms as long.
        ++(ms < 1000.0 ? r.shortIntervals : r.longIntervals);
    }
}

struct RecordResult {
    DetectorResult offline, live;
};

DetectorResult Evaluate(const Record& record, const std::vector<double>& detected, double duration) {
    DetectorResult r;
    std::vector<int> matched;
    // Match has to run first, because it fills the matched list that MeasureTiming reads.
    r.score = Match(record.beatTimes, detected, duration, &matched);
    r.timing = MeasureTiming(record, detected, matched);
    CheckIntervals(detected, r);
    return r;
}

// Both detectors on one record at 250 Hz, computed once per record and printed.
const RecordResult& ResultFor(const std::string& name) {
    // Shared by the per-record tests and the gross test, whichever runs first. References into a
    // std::map stay valid when other records are added, so callers may hold on to them.
    static std::map<std::string, RecordResult> results;
    auto it = results.find(name);
    if (it != results.end()) return it->second;
    // The entry is made before the record is read, so an unreadable record is remembered as a
    // default result whose reference RMSSD of 0 the timing test reports.
    RecordResult& r = results[name];
    const Record record = ReadRecord(name);
    if (record.mlii.empty()) return r;
    const int rate = 250;
    const std::vector<int16_t> signal = Resample(record.mlii, rate, 0.0, 0.0);
    const double duration = static_cast<double>(signal.size()) / rate;
    r.offline = Evaluate(record, OfflineBeatTimes(signal, rate), duration);
    r.live = Evaluate(record, LiveBeatTimes(signal, rate), duration);
    for (const auto& [label, d] : {std::pair{"offline", r.offline}, std::pair{"live", r.live}})
        std::printf("record %s %-7s Se %6.2f %% +P %6.2f %% (TP %d FN %d FP %d)  RMSSD %.1f / %.1f ms (%+.1f %%)"
                    "  timing SD %.1f ms  intervals out of range %d short %d long\n",
                    name.c_str(), label, d.score.Sensitivity(), d.score.Predictivity(), d.score.truePositives,
                    d.score.falseNegatives, d.score.falsePositives, d.timing.detectedRmssd, d.timing.referenceRmssd,
                    d.timing.RmssdError(), d.timing.timingSd, d.shortIntervals, d.longIntervals);
    return r;
}

const char* const kTimedRecords[] = {"100", "106", "108"};

class BeatTiming : public ::testing::TestWithParam<const char*> {};

}  // namespace

// A beat is placed on the same point of every QRS, so the intervals carry the
// heart's variability and not the detector's.
TEST_P(BeatTiming, RmssdFollowsTheAnnotation) {
    ASSERT_REFERENCE_DATA();
    const std::string name = GetParam();
    const RecordResult& r = ResultFor(name);
    // Must come before the error checks, since RmssdError divides by this value.
    ASSERT_GT(r.offline.timing.referenceRmssd, 0.0) << "record " << name << " not readable";
    EXPECT_LE(std::fabs(r.offline.timing.RmssdError()), 3.0);
    EXPECT_LE(std::fabs(r.live.timing.RmssdError()), 5.0);
    // No beat comes sooner than a beat interval may; the offline search leaves
    // no gap of missed beats either.
    EXPECT_EQ(r.offline.shortIntervals, 0);
    EXPECT_EQ(r.offline.longIntervals, 0);
    EXPECT_EQ(r.live.shortIntervals, 0);
    if (name == "100") {
        EXPECT_LE(r.offline.timing.timingSd, 5.0);
        EXPECT_LE(r.live.timing.timingSd, 5.0);
        // Sensitivity reaches 100 only without a single missed beat. The 99.9 % predictivity
        // leaves room for 2 false positives among about 2270 beats.
        EXPECT_GE(r.offline.score.Sensitivity(), 100.0);
        EXPECT_GE(r.offline.score.Predictivity(), 99.9);
        EXPECT_GE(r.live.score.Sensitivity(), 100.0);
        EXPECT_GE(r.live.score.Predictivity(), 99.9);
    }
}

INSTANTIATE_TEST_SUITE_P(Records, BeatTiming, ::testing::ValuesIn(kTimedRecords),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Low-amplitude stretches, bigeminy and T waves while learning: over the three
// records together.
TEST(BeatTiming, GrossSensitivityAndPredictivity) {
    ASSERT_REFERENCE_DATA();
    Score offline, live;
    for (const char* name : kTimedRecords) {
        const RecordResult& r = ResultFor(name);
        for (auto [sum, one] : {std::pair{&offline, r.offline.score}, std::pair{&live, r.live.score}}) {
            // Counts are summed and the percentages taken from the totals, so a record weighs by
            // its number of beats instead of each record weighing the same.
            sum->truePositives += one.truePositives;
            sum->falseNegatives += one.falseNegatives;
            sum->falsePositives += one.falsePositives;
        }
    }
    std::printf("gross   offline Se %.2f %% +P %.2f %%   live Se %.2f %% +P %.2f %%\n", offline.Sensitivity(),
                offline.Predictivity(), live.Sensitivity(), live.Predictivity());
    EXPECT_GE(offline.Sensitivity(), 99.0);
    EXPECT_GE(offline.Predictivity(), 99.5);
    EXPECT_GE(live.Sensitivity(), 99.0);
    EXPECT_GE(live.Predictivity(), 99.3);
}

// The beat editor places an inserted beat on the steepest rise of the 16
// samples up to the click: clicked on a stored beat, it lands on the same
// upstroke every time.
TEST(BeatTiming, SteepestRiseBeforeEachStoredBeat) {
    ASSERT_REFERENCE_DATA();
    const Record& record = Record100();
    ASSERT_FALSE(record.mlii.empty());
    const int rate = 250;
    const std::vector<int16_t> signal = Resample(record.mlii, rate, 0.0, 0.0);
    CBeatDetector d(rate);
    std::vector<int16_t> rr;
    std::vector<int> positions;
    d.DetectOffline(std::vector<float>(signal.begin(), signal.end()), rr, positions);
    // Keeps a nearly empty result from passing the mean and SD checks below, and ensures that n is
    // not 0.
    ASSERT_GT(positions.size(), 2200u);
    const int window = 16;
    double sum = 0.0, sum2 = 0.0;
    for (int p : positions) {
        // Holds 17 samples, from p - 16 up to and including p, so p must be at least 16.
        const std::vector<int16_t> w(signal.begin() + (p - window), signal.begin() + p + 1);
        // The result is an index from 0 to 16 in the window, so 12 becomes an offset of -4. A
        // window that only falls yields the last index and an offset of 0.
        const int offset = CBeatDetector::FindSteepestRise(w) - window;  // samples, <= 0
        sum += offset;
        sum2 += offset * offset;
    }
    const double n = static_cast<double>(positions.size());
    const double mean = sum / n;
    // When the offsets are nearly all equal, rounding can make the difference slightly negative,
    // and the square root would then be NaN.
    const double sd = std::sqrt(std::max(0.0, sum2 / n - mean * mean));
    std::printf("steepest rise %.2f samples before the stored beats, SD %.2f\n", -mean, sd);
    // On average the rise must lie before the stored beat but in the later half of the window,
    // between -8 and 0 samples. The SD limit of one sample is 4 ms at this rate.
    EXPECT_LT(mean, 0.0);
    EXPECT_GT(mean, -window / 2.0);
    EXPECT_LE(sd, 1.0);
}

namespace {

// beats counts the live intervals, one fewer than the beats when the first beat has none.
// intervalsPositive covers the intervals of both detectors.
struct Robustness {
    size_t beats = 0;
    bool intervalsPositive = true;
};

Robustness RunBoth(const std::vector<int16_t>& signal, int rate, size_t* offlineBeats) {
    Robustness live;
    CBeatDetector d(rate);
    for (int16_t s : signal) {
        const int16_t rr = d.ProcessSample(s);
        // A negative interval is counted as well, so that it clears the flag instead of going
        // unnoticed.
        if (rr != 0) {
            ++live.beats;
            live.intervalsPositive = live.intervalsPositive && rr > 0;
        }
    }
    // A second detector, so that nothing left over from the live run can affect the offline one.
    CBeatDetector offline(rate);
    std::vector<int16_t> rr;
    std::vector<int> positions;
    offline.DetectOffline(std::vector<float>(signal.begin(), signal.end()), rr, positions);
    *offlineBeats = positions.size();
    for (int16_t v : rr) live.intervalsPositive = live.intervalsPositive && v > 0;
    // These checks are EXPECT because the ASSERT macros need a function that returns void.
    EXPECT_EQ(rr.size(), positions.size());
    for (size_t k = 1; k < positions.size(); ++k) EXPECT_GT(positions[k], positions[k - 1]);
    return live;
}

}  // namespace

TEST(BeatRobustness, EveryChannelOfV102s) {
    ASSERT_REFERENCE_DATA();
    const auto channels = wfdb::ReadFormat212(testenv::DataPath("ecg/v102s.dat"), 4);
    ASSERT_EQ(channels.size(), 4u);
    // 75000 samples at 250 per second are the 300 s on which the beat limit below rests.
    ASSERT_EQ(channels[0].size(), 75000u);
    const int rate = 250;
    // Two of the channels are not ECG, so there is no beat count to expect from them. The test
    // asks for plausible output: an upper limit on beats, positive intervals and ascending
    // positions.
    const char* names[] = {"ECG II", "ECG V", "PLETH", "RESP"};
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(names[c]);
        std::vector<int16_t> signal;
        for (int v : channels[c])
            signal.push_back(static_cast<int16_t>(std::clamp(v, -32768, 32767)));
        size_t offlineBeats = 0;
        const Robustness live = RunBoth(signal, rate, &offlineBeats);
        std::printf("v102s %s: live %zu beats, offline %zu beats in 300 s\n", names[c], live.beats, offlineBeats);
        // At most 240 beats per minute over 300 s.
        EXPECT_LE(live.beats, 1200u);
        EXPECT_LE(offlineBeats, 1200u);
        EXPECT_TRUE(live.intervalsPositive);
    }
}

TEST(BeatRobustness, ClippedAndSaturatedRecord100) {
    ASSERT_REFERENCE_DATA();
    const Record& record = Record100();
    ASSERT_FALSE(record.mlii.empty());
    const std::vector<int16_t> clean = Resample(record.mlii, 250, 0.0, 0.0);
    struct Case {
        const char* name;
        double gain;
        int limit;  // adu
    };
    // R waves cut at 0.4 mV, and the whole signal driven into the 16-bit limits.
    for (const Case& c : {Case{"clipped", 1.0, 80}, Case{"saturated", 100.0, 32767}}) {
        // At gain 1, the limit of 80 adu is 0.4 mV. At gain 100, a sample of 300 adu becomes 30000
        // and fits, while 400 adu would be 40000 and is held at 32767.
        SCOPED_TRACE(c.name);
        std::vector<int16_t> signal;
        for (int16_t v : clean)
            signal.push_back(static_cast<int16_t>(std::clamp<double>(v * c.gain, -c.limit, c.limit)));
        size_t offlineBeats = 0;
        const Robustness live = RunBoth(signal, 250, &offlineBeats);
        std::printf("record 100 %s: live %zu beats, offline %zu beats (reference 2273)\n", c.name, live.beats,
                    offlineBeats);
        EXPECT_TRUE(live.intervalsPositive);
        // The tolerance is about a tenth of the reference count, so 2043 to 2503 beats pass. It
        // bounds the number of beats and not their positions.
        EXPECT_NEAR(static_cast<double>(offlineBeats), 2273.0, 230.0);
        EXPECT_NEAR(static_cast<double>(live.beats), 2273.0, 230.0);
    }
}
