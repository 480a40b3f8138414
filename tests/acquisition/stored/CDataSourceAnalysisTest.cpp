// Tests for CDataSource::AnalyseTestData and the beat exclusion marks: stored
// parts written through TblData and analysed back.
//
// Test organization:
//   Resting.*      a recorded resting series: the same results as the direct
//                  analysis; excluded beats change them as the rebuild predicts
//   Breathing.*    intervals modulated at 0.1 Hz: frequency, E/I ratio, cycles
//   Standing.*     a known standing-up response: time to the peak, recovery,
//                  30:15 ratio; only in the standing result mode
//   Unreadable.*   missing rows, rate 0, intervals without positions, zeros:
//                  no data, and nothing left from the previous analysis
//   Marks.*        IncludeAllBeats and ExcludeArtifacts
//   BeatEditing.*  one beat excluded, included, removed or inserted
#include "StoredTestFixture.h"
#include "TestEnv.h"

#include "InterpolateExcludedBeats.h"

#include <algorithm>
#include <cmath>

namespace {

class Resting : public StoredTestFixture {};

TEST_F(Resting, SameResultsAsTheDirectAnalysis) {
    ASSERT_REFERENCE_DATA();
    const std::vector<int16_t> rr = ReadIntervals("rr/nni-short-300s.txt");
    ASSERT_GT(rr.size(), 300u);
    const StoredBeats beats = BeatsAt(rr, kRate);
    const int id = Store(beats, PROTOCOL_RESTING, PART_BASELINE, 46000.5, 300);

    ASSERT_TRUE(source.AnalyseTestData(id, 0));
    const DirectAnalysis direct = AnalyseDirectly(rr, 300);
    ASSERT_TRUE(direct.ok);
    ExpectSameResults(source.GetHrvResults(), direct.results);
    ASSERT_EQ(source.GetSpectrum().size(), direct.spectrum.size());
    for (size_t k = 0; k < direct.spectrum.size(); ++k) {
        EXPECT_EQ(source.GetSpectrum()[k].power, direct.spectrum[k].power);
        EXPECT_EQ(source.GetSpectrum()[k].frequency, direct.spectrum[k].frequency);
    }
    EXPECT_EQ(source.GetRRIntervals(), rr);
    EXPECT_EQ(source.GetSavedRRIntervals(), rr);
    EXPECT_EQ(source.GetBeatPositions(), beats.positions);
    ASSERT_EQ(source.GetBeatTimes().size(), rr.size());
    EXPECT_EQ(source.GetBeatTimes()[1], static_cast<uint32_t>(beats.positions[1]) * 1000u / kRate);
    EXPECT_EQ(source.GetFirstBeatTick(), source.GetBeatTimes()[0]);
    EXPECT_EQ(source.GetSampleRate(), kRate);
    EXPECT_EQ(source.GetDeviceKind(), DEVICE_SIMULATOR);
    EXPECT_EQ(state.viewedTestLength, 300);
}

TEST_F(Resting, ExcludedBeatsChangeResultsAsTheRebuildPredicts) {
    ASSERT_REFERENCE_DATA();
    const std::vector<int16_t> rr = ReadIntervals("rr/nni-short-300s.txt");
    StoredBeats beats = BeatsAt(rr, kRate);
    // a single beat, a run of three, and the last two beats
    for (size_t i : {40u, 100u, 101u, 102u}) beats.positions[i] = -beats.positions[i];
    const size_t n = rr.size();
    beats.positions[n - 1] = -beats.positions[n - 1];
    beats.positions[n - 2] = -beats.positions[n - 2];
    const int id = Store(beats, PROTOCOL_RESTING, PART_BASELINE, 46000.5, 300);

    ASSERT_TRUE(source.AnalyseTestData(id, 0));
    const std::vector<int16_t> rebuilt = InterpolateExcludedBeats(rr, beats.positions);
    ASSERT_EQ(rebuilt.size(), n - 2);
    EXPECT_EQ(rebuilt[40], rr[39] + (rr[41] - rr[39]) / 2);
    EXPECT_EQ(source.GetRRIntervals(), rebuilt);
    EXPECT_EQ(source.GetSavedRRIntervals(), rr);
    EXPECT_EQ(source.GetBeatTimes().size(), n - 2);
    // an excluded beat keeps its time: |position| x 1000 / rate
    EXPECT_EQ(source.GetBeatTimes()[40], static_cast<uint32_t>(-beats.positions[40]) * 1000u / kRate);
    EXPECT_EQ(source.GetBeatTimes()[101], static_cast<uint32_t>(-beats.positions[101]) * 1000u / kRate);
    const DirectAnalysis direct = AnalyseDirectly(rebuilt, 300);
    ExpectSameResults(source.GetHrvResults(), direct.results);
    EXPECT_NE(source.GetHrvResults()[HRV_SDNN], AnalyseDirectly(rr, 300).results[HRV_SDNN]);
}

class Breathing : public StoredTestFixture {};

TEST_F(Breathing, FrequencyEiRatioAndCyclesOfAPacedBreathingPart) {
    const std::vector<int16_t> rr = BreathingIntervals(120);  // 900 .. 1100 ms
    const int id = Store(BeatsAt(rr, kRate), PROTOCOL_BREATHING, PART_TEST, 46000.5, 120);

    ASSERT_TRUE(source.AnalyseTestData(id, 0));
    const BreathingResults& r = source.GetBreathingResults();
    const std::vector<SpectrumPoint>& spectrum = source.GetSpectrum();
    ASSERT_GT(spectrum.size(), 2u);
    const float lineHz = spectrum[1].frequency - spectrum[0].frequency;
    EXPECT_NEAR(r[BRTH_FREQUENCY], 0.1f, lineHz);
    // E/I of the modulation: 1100 / 900, less what the beats miss of the peaks
    EXPECT_NEAR(r[BRTH_EI_RATIO], 1100.0 / 900.0 + 0.0005, 0.015);
    EXPECT_LE(r[BRTH_EI_RATIO], 1100.0 / 900.0 + 0.0005 + 1e-4);
    EXPECT_NEAR(r[BRTH_MEAN_RR], 1000.0, 10.0);
    EXPECT_NEAR(r[BRTH_MAX_HR], 60000.0 / 900, 0.5);
    EXPECT_NEAR(r[BRTH_MIN_HR], 60000.0 / 1100, 0.5);

    // one cycle per 10 s breath: the last breath may lack its confirmation
    const std::vector<BreathingCycle>& cycles = source.GetBreathingCycles();
    ASSERT_GE(cycles.size(), 11u);
    ASSERT_LE(cycles.size(), 12u);
    for (size_t c = 0; c < cycles.size(); ++c) {
        SCOPED_TRACE(c);
        EXPECT_NEAR(cycles[c].highestHeartRate, 60000.0 / 900, 1.0);
        EXPECT_LT(cycles[c].highestIndex, cycles[c].lowestIndex);  // minimum after maximum
        if (c + 1 < cycles.size()) {
            EXPECT_NEAR(cycles[c].lowestHeartRate, 60000.0 / 1100, 1.0);
            EXPECT_NEAR(cycles[c + 1].highestIndex - cycles[c].highestIndex, 10, 1);
        }
        EXPECT_EQ(cycles[c].highestHeartRate, 60000.0f / source.GetRRIntervals()[cycles[c].highestIndex]);
    }
}

TEST_F(Breathing, BaselinePartGetsNoBreathingStatistics) {
    const int id = Store(BeatsAt(BreathingIntervals(120), kRate), PROTOCOL_BREATHING, PART_BASELINE, 46000.5, 120);
    ASSERT_TRUE(source.AnalyseTestData(id, 0));
    EXPECT_EQ(source.GetBreathingResults()[BRTH_MEAN_HR], 0.0f);
    EXPECT_TRUE(source.GetBreathingCycles().empty());
}

class Standing : public StoredTestFixture {
protected:
    void StoreOrthostatic() {
        restingId = Store(BeatsAt(RestingIntervals(), kRate), PROTOCOL_ORTHOSTATIC, PART_BASELINE, 46000.5, 120);
        standing = BeatsAt(StandingIntervals(), kRate);
        standingId = Store(standing, PROTOCOL_ORTHOSTATIC, PART_TEST, 46000.502, 120);
    }
    /// The standing view's order in mode: resting part, kept, standing part.
    void AnalysePairIn(int mode) {
        StoreOrthostatic();
        state.mode = mode;
        ASSERT_TRUE(source.AnalyseTestData(restingId, 0));
        source.KeepRestingBeats();
        ASSERT_TRUE(source.AnalyseTestData(standingId, 0));
    }
    /// Seconds from the first standing beat to beat k, as stored.
    double SecondsTo(size_t k) const {
        const uint32_t t0 = static_cast<uint32_t>(standing.positions[0]) * 1000u / kRate;
        return (static_cast<uint32_t>(standing.positions[k]) * 1000u / kRate - t0) * 0.001;
    }
    int restingId = 0;
    int standingId = 0;
    StoredBeats standing;
};

TEST_F(Standing, KnownResponseInTheStandingResultMode) {
    AnalysePairIn(MODE_RESULT_STANDING);

    const StandingResults& r = source.GetStandingResults();
    EXPECT_FLOAT_EQ(r[STND_MIN_HR], 60.0f);
    EXPECT_FLOAT_EQ(r[STND_MAX_HR], 93.75f);
    EXPECT_FLOAT_EQ(r[STND_MIN_RR], 640.0f);
    EXPECT_FLOAT_EQ(r[STND_MAX_RR], 1000.0f);
    EXPECT_FLOAT_EQ(r[STND_TIME_TO_MAX_HR], static_cast<float>(SecondsTo(14)));
    // threshold 1000 - 0.25 x (1000 - 640) = 910: first reached by 920 at beat 28
    EXPECT_FLOAT_EQ(r[STND_RECOVERY_TIME], static_cast<float>(SecondsTo(28)));
    // shortest of beats 10-19: 640; longest of beats 20-29: 940
    EXPECT_FLOAT_EQ(r[STND_RATIO_30_15], 940.0f / 640.0f);
    EXPECT_FLOAT_EQ(r[STND_RATIO_30_15_HR], 940.0f / 640.0f);
}

TEST_F(Standing, OnlyComputedInTheStandingResultMode) {
    AnalysePairIn(MODE_RESULT_BASELINE);
    EXPECT_EQ(source.GetStandingResults()[STND_MAX_HR], 0.0f);
    EXPECT_TRUE(source.ComputeStandingResults());
    EXPECT_FLOAT_EQ(source.GetStandingResults()[STND_MAX_HR], 93.75f);
}

TEST_F(Standing, NoRestingBeatsShowsNoDataForCalculation) {
    StoreOrthostatic();
    state.mode = MODE_RESULT_STANDING;
    op.ExpectBox("No data for calculation.");
    source.AnalyseTestData(standingId, 0);
    for (int i = 0; i < StandingResults::kCount; ++i) EXPECT_EQ(source.GetStandingResults()[i], 0.0f);
}

class Unreadable : public StoredTestFixture {
protected:
    /// A breathing part analysed first, so that stale values would show.
    void AnalyseGoodBreathingPart() {
        const int id = Store(BeatsAt(BreathingIntervals(120), kRate), PROTOCOL_BREATHING, PART_TEST, 46000.5, 120);
        ASSERT_TRUE(source.AnalyseTestData(id, 0));
        ASSERT_NE(source.GetHrvResults()[HRV_MEAN_HR], 0.0f);
        ASSERT_FALSE(source.GetBreathingCycles().empty());
    }
    /// Nothing of the earlier analysis, and no value that reads as a result (not 0 either).
    void ExpectNothingLeft() {
        for (int i = 0; i < HrvResults::kCount; ++i) EXPECT_TRUE(std::isnan(source.GetHrvResults()[i])) << i;
        for (int i = 0; i < BreathingResults::kCount; ++i) EXPECT_TRUE(std::isnan(source.GetBreathingResults()[i])) << i;
        EXPECT_TRUE(source.GetSpectrum().empty());
        EXPECT_TRUE(source.GetBreathingCycles().empty());
    }
};

TEST_F(Unreadable, RowsGiveNoDataAndClearThePreviousAnalysis) {
    AnalyseGoodBreathingPart();
    const StoredBeats good = BeatsAt(BreathingIntervals(120), kRate);
    StoredBeats fewPositions = good;
    fewPositions.positions.resize(good.rr.size() - 1);
    // Beat positions whose blob fails its check: the row is there, its arrays do not match.
    const int damagedBlob = Store(good, PROTOCOL_BREATHING, PART_TEST, 46001.9, 120);
    db.Execute("UPDATE [TblData] SET [QRS] = ? WHERE [DataID] = ?", {std::vector<uint8_t>{200, 0, 0, 0, 1, 2}, damagedBlob});
    struct {
        const char* name;
        int id;
    } cases[] = {
        {"missing row", 9999},
        {"blob failing its check", damagedBlob},
        {"sample rate 0", Store(good, PROTOCOL_BREATHING, PART_TEST, 46001.5, 120, 0)},
        {"negative sample rate", Store(good, PROTOCOL_BREATHING, PART_TEST, 46001.6, 120, -250)},
        {"intervals without positions", Store(fewPositions, PROTOCOL_BREATHING, PART_TEST, 46001.7, 120)},
        {"no arrays", Store(StoredBeats{}, PROTOCOL_BREATHING, PART_TEST, 46001.8, 120)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnalyseGoodBreathingPart();
        EXPECT_FALSE(source.AnalyseTestData(c.id, 0));
        ExpectNothingLeft();
        EXPECT_TRUE(source.GetRRIntervals().empty());
        EXPECT_TRUE(source.GetBeatPositions().empty());
        EXPECT_TRUE(source.GetBeatTimes().empty());
        EXPECT_GT(source.GetSampleRate(), 0);  // never a rate to divide by 0 with
        EXPECT_EQ(source.LastPartState(), CDataSource::PartState::Damaged);
    }
    // Each row's id and reason are in the trace log.
    const std::string log = testenv::ReadFile("Debug.log");
    for (const std::string& line : {std::string("DataID 9999: no such row"), "DataID " + std::to_string(cases[1].id) +
                                    ": arrays unreadable or unmatched: " + std::to_string(good.rr.size()) +
                                    " R-R intervals, 0 beat positions", "DataID " + std::to_string(cases[2].id) + ": sample rate 0"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

TEST_F(Unreadable, LeadingZerosGoWithTheirPositions) {
    ASSERT_REFERENCE_DATA();
    const std::vector<int16_t> rr = ReadIntervals("rr/nni-short-300s.txt");
    StoredBeats beats = BeatsAt(rr, kRate);
    beats.rr[0] = beats.rr[1] = 0;
    beats.positions[5] = -beats.positions[5];  // an exclusion mark stays on its beat
    const int id = Store(beats, PROTOCOL_RESTING, PART_BASELINE, 46000.5, 300);

    ASSERT_TRUE(source.AnalyseTestData(id, 0));
    const std::vector<int16_t> kept(beats.rr.begin() + 2, beats.rr.end());
    const std::vector<int32_t> keptPositions(beats.positions.begin() + 2, beats.positions.end());
    EXPECT_EQ(source.GetSavedRRIntervals(), kept);
    EXPECT_EQ(source.GetBeatPositions(), keptPositions);
    EXPECT_EQ(source.GetRRIntervals(), InterpolateExcludedBeats(kept, keptPositions));
    EXPECT_EQ(source.GetBeatTimes()[0], static_cast<uint32_t>(beats.positions[2]) * 1000u / kRate);
    ExpectSameResults(source.GetHrvResults(), AnalyseDirectly(InterpolateExcludedBeats(kept, keptPositions), 300).results);
}

TEST_F(Unreadable, OnlyZerosOrTooFewIntervalsGiveNoResults) {
    AnalyseGoodBreathingPart();
    StoredBeats zeros = BeatsAt(std::vector<int16_t>(40, 0), kRate);
    EXPECT_FALSE(source.AnalyseTestData(Store(zeros, PROTOCOL_RESTING, PART_BASELINE, 46001.5, 60), 0));
    ExpectNothingLeft();

    AnalyseGoodBreathingPart();
    const int shortId = Store(BeatsAt(std::vector<int16_t>(15, 800), kRate), PROTOCOL_RESTING, PART_BASELINE,
                              46001.6, 60);
    EXPECT_FALSE(source.AnalyseTestData(shortId, 0));
    ExpectNothingLeft();
    EXPECT_EQ(source.GetRRIntervals().size(), 15u);  // loaded, too short to analyse
    EXPECT_EQ(source.LastPartState(), CDataSource::PartState::NotAnalysable);
}

class Marks : public StoredTestFixture {};

TEST_F(Marks, IncludeAllBeatsClearsTheMarksAndRestoresTheIntervals) {
    const std::vector<int16_t> rr = BreathingIntervals(120);
    StoredBeats beats = BeatsAt(rr, kRate);
    beats.positions[10] = -beats.positions[10];
    beats.positions.back() = -beats.positions.back();
    const int id = Store(beats, PROTOCOL_RESTING, PART_BASELINE, 46000.5, 120);
    ASSERT_TRUE(source.AnalyseTestData(id, 0));
    ASSERT_EQ(source.GetRRIntervals().size(), rr.size() - 1);

    EXPECT_TRUE(source.IncludeAllBeats());
    EXPECT_EQ(source.GetRRIntervals(), rr);
    EXPECT_EQ(source.GetBeatPositions(), BeatsAt(rr, kRate).positions);
    EXPECT_FALSE(source.IncludeAllBeats());
    EXPECT_EQ(source.GetRRIntervals(), rr);
}

TEST_F(Marks, ExcludeArtifactsMarksTheFlaggedBeatAndRebuilds) {
    std::vector<int16_t> rr = BreathingIntervals(120, 1000, 30);
    const size_t bad = 50;
    rr[bad] = 1900;  // a missed beat
    const StoredBeats beats = BeatsAt(rr, kRate);
    const int id = Store(beats, PROTOCOL_RESTING, PART_BASELINE, 46000.5, 120);
    ASSERT_TRUE(source.AnalyseTestData(id, 0));

    ASSERT_TRUE(source.ExcludeArtifacts());
    const std::vector<int32_t>& marks = source.GetBeatPositions();
    EXPECT_EQ(marks[bad], -beats.positions[bad]);
    EXPECT_EQ(source.GetRRIntervals(), InterpolateExcludedBeats(rr, marks));
    EXPECT_LT(source.GetRRIntervals()[bad], 1100);
    EXPECT_EQ(source.GetSavedRRIntervals(), rr);
}

TEST_F(Marks, ExcludeArtifactsIncludesAFlaggedBeatThatWasExcluded) {
    // The first beat keeps its interval even when excluded, so the test can
    // flag it again: its mark is turned back; the new artifact gets one.
    std::vector<int16_t> rr = BreathingIntervals(120, 1000, 30);
    const size_t bad = 50;
    rr[0] = 1900;
    rr[bad] = 1900;
    StoredBeats beats = BeatsAt(rr, kRate);
    beats.positions[0] = -beats.positions[0];
    ASSERT_NE(beats.positions[0], 0);
    const int id = Store(beats, PROTOCOL_RESTING, PART_BASELINE, 46000.5, 120);
    ASSERT_TRUE(source.AnalyseTestData(id, 0));

    ASSERT_TRUE(source.ExcludeArtifacts());
    const std::vector<int32_t>& marks = source.GetBeatPositions();
    EXPECT_EQ(marks[0], -beats.positions[0]);
    EXPECT_EQ(marks[bad], -beats.positions[bad]);
    EXPECT_EQ(source.GetRRIntervals(), InterpolateExcludedBeats(rr, marks));
}

TEST_F(Marks, ExcludeArtifactsWithoutArtifactsChangesNothing) {
    const std::vector<int16_t> rr = BreathingIntervals(120, 1000, 30);
    const StoredBeats beats = BeatsAt(rr, kRate);
    ASSERT_TRUE(source.AnalyseTestData(Store(beats, PROTOCOL_RESTING, PART_BASELINE, 46000.5, 120), 0));
    EXPECT_FALSE(source.ExcludeArtifacts());
    EXPECT_EQ(source.GetRRIntervals(), rr);
    EXPECT_EQ(source.GetBeatPositions(), beats.positions);

    CDataSource empty;  // no beats at all
    EXPECT_FALSE(empty.ExcludeArtifacts());
}

class BeatEditing : public StoredTestFixture {
protected:
    /// A resting part of 150 beats 800 ms apart (positions 250, 450, ...) with
    /// a flat signal that rises steeply once, just after sample riseAt.
    void LoadPart(size_t riseAt = 0) {
        beats = BeatsAt(std::vector<int16_t>(150, 800), kRate);
        std::vector<float> signal(static_cast<size_t>(beats.positions.back()) + 400, 0.0f);
        if (riseAt) signal[riseAt + 1] = 1000.0f;
        ASSERT_TRUE(source.AnalyseTestData(
            Store(beats, PROTOCOL_RESTING, PART_BASELINE, 46000.5, 120, kRate, 0, &signal), 0));
    }
    /// The arrays of one beat each, and the saved copy, agree in length.
    void ExpectAligned() {
        EXPECT_EQ(source.GetRRIntervals().size(), source.GetBeatPositions().size());
        EXPECT_EQ(source.GetSavedRRIntervals().size(), source.GetBeatPositions().size());
        EXPECT_EQ(source.GetBeatTimes().size(), source.GetBeatPositions().size());
    }
    StoredBeats beats;
};

TEST_F(BeatEditing, MarksExcludeIncludeAndToggleOneBeat) {
    LoadPart();
    const std::vector<int16_t> loaded = source.GetRRIntervals();
    EXPECT_TRUE(source.ExcludeBeat(10));
    EXPECT_EQ(source.GetBeatPositions()[10], -beats.positions[10]);
    EXPECT_EQ(source.GetRRIntervals(), InterpolateExcludedBeats(loaded, source.GetBeatPositions()));
    EXPECT_FALSE(source.ExcludeBeat(10));  // already excluded
    EXPECT_TRUE(source.ToggleBeat(10));
    EXPECT_EQ(source.GetBeatPositions(), beats.positions);
    EXPECT_FALSE(source.IncludeBeat(10));  // not excluded
    EXPECT_TRUE(source.ToggleBeat(20));
    EXPECT_TRUE(source.IncludeBeat(20));
    EXPECT_EQ(source.GetRRIntervals(), loaded);
    const size_t n = beats.positions.size();
    EXPECT_FALSE(source.ExcludeBeat(n));
    EXPECT_FALSE(source.IncludeBeat(n));
    EXPECT_FALSE(source.ToggleBeat(n));
    EXPECT_EQ(source.GetSavedRRIntervals(), loaded);  // marks leave the saved copy alone
}

TEST_F(BeatEditing, RemoveMeasuresTheNextIntervalFromTheBeatBefore) {
    LoadPart();
    const size_t n = beats.positions.size();
    ASSERT_TRUE(source.RemoveBeat(5));
    ExpectAligned();
    EXPECT_EQ(source.GetBeatPositions()[5], beats.positions[6]);
    EXPECT_EQ(source.GetRRIntervals()[5], 1600);  // 400 samples at 250/s
    EXPECT_EQ(source.GetSavedRRIntervals()[5], 1600);
    EXPECT_EQ(source.GetBeatTimes()[5], 6u * 800 + 1000);
    // The last beat goes without an interval to recompute; a mark afterwards
    // rebuilds from a saved copy that still fits the beats.
    ASSERT_TRUE(source.RemoveBeat(n - 2));
    EXPECT_EQ(source.GetBeatPositions().back(), beats.positions[n - 2]);
    EXPECT_TRUE(source.ToggleBeat(40));
    ExpectAligned();
    EXPECT_FALSE(source.RemoveBeat(n - 2));
}

TEST_F(BeatEditing, InsertPutsTheBeatAtTheSteepestRiseBeforeTheClick) {
    struct Case {
        const char* name;
        size_t riseAt;       // sample just before the rise
        size_t index;        // where the new beat lands
        int16_t rr, rrNext;  // its interval and the next beat's (0: none)
        uint32_t time;       // its beat time, ms
    };
    const Case cases[] = {
        {"inside a gap", 350, 1, 400, 400, 1400},
        {"before the first beat", 100, 0, 600, 600, 400},
        {"after the last beat", 250 + 149 * 200 + 100, 150, 400, 0, 1000 + 149 * 800 + 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadPart(c.riseAt);
        ASSERT_TRUE(source.InsertBeat(c.riseAt + 5));
        ExpectAligned();
        EXPECT_EQ(source.GetBeatPositions()[c.index], static_cast<int32_t>(c.riseAt));
        EXPECT_EQ(source.GetRRIntervals()[c.index], c.rr);
        EXPECT_EQ(source.GetSavedRRIntervals()[c.index], c.rr);
        EXPECT_EQ(source.GetBeatTimes()[c.index], c.time);
        if (c.rrNext) {
            EXPECT_EQ(source.GetRRIntervals()[c.index + 1], c.rrNext);
        }
        EXPECT_TRUE(std::is_sorted(source.GetBeatPositions().begin(), source.GetBeatPositions().end()));
    }
    // A rise at an existing beat, a click past the signal, a part without beats.
    LoadPart(450);
    EXPECT_FALSE(source.InsertBeat(455));
    EXPECT_FALSE(source.InsertBeat(source.GetSignal16().size()));
    EXPECT_EQ(source.GetBeatPositions(), beats.positions);
    CDataSource empty;
    EXPECT_FALSE(empty.InsertBeat(0));
}

TEST_F(BeatEditing, RemoveAndInsertBesideAnExcludedBeatRebuildTheSeries) {
    // Beats 800 ms apart (200 samples); beat 2 excluded. Each edit ends with
    // the intervals rebuilt around the marks, as a mark does.
    struct Case {
        const char* name;
        size_t riseAt;  // 0: remove instead
        size_t remove;
    };
    const Case cases[] = {
        {"remove the beat before the excluded one", 0, 1},
        {"remove the excluded beat's successor", 0, 3},
        {"insert just before the excluded beat", 550, 0},
        {"insert just after the excluded beat", 750, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadPart(c.riseAt);
        ASSERT_TRUE(source.ExcludeBeat(2));
        if (c.riseAt)
            ASSERT_TRUE(source.InsertBeat(c.riseAt + 5));
        else
            ASSERT_TRUE(source.RemoveBeat(c.remove));
        ExpectAligned();
        EXPECT_EQ(source.GetRRIntervals(),
                  InterpolateExcludedBeats(source.GetSavedRRIntervals(), source.GetBeatPositions()));
    }
}

}  // namespace
