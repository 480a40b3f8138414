// Tests for CDataSource and its engine on the simulator (no hardware).
//
// Test organization:
//   Simulator.*   60 s recordings from crafted files and from the made-up series
//   Correction.*  the three-beat correction, from the 11th interval on
//   Verdict.*     good, fair and poor data; score boundaries; device suffixes
//   Control.*     poll timer, re-entry flag, reset, resting copies, trace line
#include "CBandTable.h"
#include "CDataSource.h"
#include "EngineTestSupport.h"
#include "ScopedEnv.h"
#include "ScriptedOperator.h"
#include "StoredCodes.h"
#include "TestEnv.h"
#include "TraceLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <numeric>

namespace {
std::string Lines(const std::vector<int>& values) {
    std::string s;
    for (int v : values) s += std::to_string(v) + "\r\n";
    return s;
}

std::string Floats(const std::vector<float>& values) {
    std::string bytes(values.size() * 4, '\0');
    std::memcpy(bytes.data(), values.data(), bytes.size());  // little-endian machine, as the file
    return bytes;
}

// A simulator source recording an "nf" file of these intervals.
struct SimulatorRun {
    explicit SimulatorRun(const std::vector<int>& rr) {
        EXPECT_TRUE(testenv::WriteFile("nf", Lines(rr)));
        EXPECT_TRUE(ds.OpenDevice(DEVICE_SIMULATOR, 6));
        ds.StartCollectData(false);
    }
    ScopedFakeClock fc;
    ScriptedOperator op;
    CDataSource ds;
};

// A simulator recording of durationMs on the files in the working folder.
void RecordSimulator(CDataSource& ds, FakeClock& clock, uint32_t durationMs) {
    ASSERT_TRUE(ds.OpenDevice(DEVICE_SIMULATOR, 6));
    ds.StartCollectData(false);
    RunFor(clock, {&ds}, durationMs);
    ds.StopCollectData();
}
}  // namespace

TEST(EngineSimulator, RecordsCraftedFilesFor60Seconds) {
    std::vector<int> rr;
    for (int i = 0; i < 100; ++i) rr.push_back(780 + (i % 5) * 10);  // 780 .. 820 ms
    ASSERT_TRUE(testenv::WriteFile("nf", Lines(rr)));
    std::vector<float> wave;
    for (int i = 0; i < 200; ++i) wave.push_back(float(i) + 0.75f);
    ASSERT_TRUE(testenv::WriteFile("klv.ppg", Floats(wave)));

    ScopedFakeClock fc;
    ScriptedOperator op;
    CDataSource ds;
    RecordSimulator(ds, fc.clock, 60000);

    EXPECT_EQ(ds.GetDeviceKind(), DEVICE_SIMULATOR);
    EXPECT_EQ(ds.GetSampleRate(), 62);
    EXPECT_EQ(ds.GetSignalData().displayMin, 0);
    EXPECT_EQ(ds.GetSignalData().displayMax, 1000);
    ExpectConsistentRecording(ds);

    // 62 samples a second, every second value of the file, truncated.
    const auto& sig = ds.GetSignal16();
    ASSERT_EQ(sig.size(), 60u * 62u);
    for (size_t i = 0; i < sig.size(); ++i) ASSERT_EQ(sig[i], int16_t((2 * i) % 200)) << i;
    EXPECT_EQ(ds.GetSignal()[1], 2.0f);

    // Every interval whose end lies before the last whole second: 60 s.
    const auto& raw = ds.GetRawRRIntervals();
    int sum = 0;
    size_t expected = 0;
    while (expected < rr.size() && sum + rr[expected] < 60000) sum += rr[expected++];
    ASSERT_EQ(raw.size(), expected);
    uint32_t end = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
        EXPECT_EQ(raw[i], rr[i]);
        EXPECT_EQ(ds.GetRRIntervals()[i], rr[i]);  // nothing here for the correction to change
        // A beat is timed at the end of its interval and placed at the
        // sample of that time.
        end += rr[i];
        EXPECT_EQ(ds.GetBeatTimes()[i] - ds.GetStartTick(), end) << i;
        EXPECT_EQ(ds.GetBeatPositions()[i], int32_t((end * 62 + 500) / 1000)) << i;
    }
    // The simulator sets no first-beat tick.
    EXPECT_EQ(ds.GetFirstBeatTick(), ds.GetStartTick());
    EXPECT_EQ(ds.GetFirstBeatFlag(), 0);
}

TEST(EngineSimulator, ShortIntervalListIsReplayed) {
    ASSERT_TRUE(testenv::WriteFile("nf", Lines({1000, 1000, 1000})));
    ScopedFakeClock fc;
    ScriptedOperator op;
    CDataSource ds;
    RecordSimulator(ds, fc.clock, 60000);
    EXPECT_EQ(ds.GetRRIntervals().size(), 59u);  // ends at 1 .. 59 s lie below 60 s
    ExpectConsistentRecording(ds);
}

TEST(EngineSimulator, MadeUpSeriesWhenFilesAreMissing) {
    ScopedFakeClock fc;
    ScriptedOperator op;
    op.ExpectBox("File ERROR: nf");
    op.ExpectBox("Simulator File not found. (Random SIN + 0.1Hz SIN).");
    CDataSource ds;
    RecordSimulator(ds, fc.clock, 60000);
    EXPECT_EQ(op.PendingBoxes(), 0u);
    ExpectConsistentRecording(ds);

    // Signal: every second value of the made-up series, around 750.
    const auto& sig = ds.GetSignal16();
    ASSERT_EQ(sig.size(), 3720u);
    EXPECT_EQ(sig[0], 750);
    for (auto v : sig) ASSERT_TRUE(v >= 700 && v <= 800) << v;
    // Intervals: the same series; 750 +- 50 ms, so 60 s hold 75 to 85 of them.
    const auto& rr = ds.GetRRIntervals();
    EXPECT_GE(rr.size(), 75u);
    EXPECT_LE(rr.size(), 86u);
    EXPECT_EQ(ds.GetRawRRIntervals()[0], 750);
    for (auto v : rr) EXPECT_TRUE(v >= 700 && v <= 800) << v;
}

TEST(EngineSimulator, StartRewindsTheIntervalsAndKeepsThePlayers) {
    ASSERT_TRUE(testenv::WriteFile("nf", Lines({900, 600, 700, 800})));
    ScopedFakeClock fc;
    ScriptedOperator op;
    CDataSource ds;
    RecordSimulator(ds, fc.clock, 5000);
    const auto first = ds.GetRawRRIntervals();
    ASSERT_GE(first.size(), 4u);
    // A new recording on the same open device starts again at the first interval,
    // even when the file has changed meanwhile (the players are kept).
    ASSERT_TRUE(testenv::WriteFile("nf", Lines({500})));
    ds.StartCollectData(false);
    RunFor(fc.clock, {&ds}, 5000);
    EXPECT_EQ(ds.GetRawRRIntervals(), first);
    // Closing deletes them: the next start reads the file again.
    ds.CloseDevice();
    RecordSimulator(ds, fc.clock, 2000);
    ASSERT_FALSE(ds.GetRawRRIntervals().empty());
    EXPECT_EQ(ds.GetRawRRIntervals()[0], 500);
}

namespace {
// "klv.ppg" with a pulse at each beat of rr: 124 values a second (every
// second one is played), a peak of 900 at the sample nearest to the end of
// each interval and 100 elsewhere.
std::string PulsesAtBeats(const std::vector<int>& rr, int seconds) {
    std::vector<float> wave(size_t(seconds) * 124, 100.0f);
    int64_t end = 0;
    for (size_t i = 0; end < seconds * 1000; i = (i + 1) % rr.size()) {
        end += rr[i];
        const size_t sample = size_t((end * 62 + 500) / 1000);
        if (2 * sample < wave.size()) wave[2 * sample] = 900.0f;
    }
    return Floats(wave);
}
}  // namespace

TEST(EngineSimulator, SamplesAndBeatsKeepOneClockThroughAStall) {
    // The poll stops for 12 s (the UI thread held up) and resumes; then polls
    // come late and uneven. The signal keeps its 62 samples a second and every
    // beat mark stands on its pulse.
    const std::vector<int> rr = {750, 820, 690, 910, 780, 730, 860};
    ASSERT_TRUE(testenv::WriteFile("nf", Lines(rr)));
    ASSERT_TRUE(testenv::WriteFile("klv.ppg", PulsesAtBeats(rr, 120)));
    ScopedFakeClock fc;
    ScriptedOperator op;
    CDataSource ds;
    ASSERT_TRUE(ds.OpenDevice(DEVICE_SIMULATOR, 6));
    ds.StartCollectData(false);
    auto elapsed = [&] { return fc.clock.TickCount() - ds.GetStartTick(); };
    RunFor(fc.clock, {&ds}, 10000);
    fc.clock.Advance(12000);
    ds.OnTimer();
    EXPECT_EQ(ds.GetSignal16().size(), size_t(elapsed()) * 62 / 1000);  // caught up at once
    RunFor(fc.clock, {&ds}, 20000, 37);
    RunFor(fc.clock, {&ds}, 18000, 250);
    ds.StopCollectData();

    EXPECT_EQ(ds.GetSignal16().size(), size_t(elapsed()) * 62 / 1000);
    ExpectConsistentRecording(ds);
    const auto& pos = ds.GetBeatPositions();
    ASSERT_GE(pos.size(), 70u);
    for (size_t i = 0; i < pos.size(); ++i) {
        ASSERT_EQ(ds.GetSignal16()[size_t(pos[i])], 900) << i;
        if (i > 0) {
            EXPECT_GT(pos[i], pos[i - 1]) << i;  // no two beats at one sample
        }
    }
}

TEST(EngineSimulator, IntervalsNoHeartGivesAreNoBeats) {
    // Garbage in "nf": only what lies in 286 .. 2000 ms is a beat, while every
    // value still takes its time on the player's time line.
    ASSERT_TRUE(testenv::WriteFile("nf", Lines({800, 1, 91, 285, 286, 2000, 2001, 900})));
    ScopedFakeClock fc;
    ScriptedOperator op;
    CDataSource ds;
    RecordSimulator(ds, fc.clock, 9000);
    const std::vector<int16_t> first(ds.GetRawRRIntervals().begin(), ds.GetRawRRIntervals().begin() + 4);
    EXPECT_EQ(first, (std::vector<int16_t>{800, 286, 2000, 900}));
    EXPECT_EQ(ds.GetBeatTimes()[1] - ds.GetStartTick(), 800u + 1 + 91 + 285 + 286);
    EXPECT_EQ(ds.GetBeatTimes()[3] - ds.GetStartTick(), 800u + 1 + 91 + 285 + 286 + 2000 + 2001 + 900);
    for (int16_t v : ds.GetRawRRIntervals()) EXPECT_TRUE(v >= 286 && v <= 2000) << v;
    ExpectConsistentRecording(ds);
}

TEST(EngineSimulator, DemoRecordingBeatMarksSitOnThePulses) {
    // The demo's beats come from the ECG and its pulse wave is shifted so that
    // each beat falls on the rise of a pulse. A 5-minute test (the demo loops
    // after 256 s) with a 12-s stall: every mark stands on a rising pulse.
    for (const char* f : {"nf", "klv.ppg"})
        ASSERT_TRUE(testenv::WriteFile(f, testenv::ReadFile(testenv::DataPath(std::string("demo/") + f))));
    ScopedFakeClock fc;
    ScriptedOperator op;
    CDataSource ds;
    ASSERT_TRUE(ds.OpenDevice(DEVICE_SIMULATOR, 6));
    ds.StartCollectData(false);
    RunFor(fc.clock, {&ds}, 100000);
    fc.clock.Advance(12000);
    RunFor(fc.clock, {&ds}, 188000);
    ds.StopCollectData();
    ExpectConsistentRecording(ds);

    const auto& s = ds.GetSignal16();
    const auto& pos = ds.GetBeatPositions();
    EXPECT_EQ(s.size(), 300u * 62u);
    ASSERT_GT(pos.size(), 600u);  // about 474 ms a beat
    size_t onRise = 0;
    for (int32_t p : pos) {
        if (p < 8 || size_t(p) + 9 > s.size()) continue;
        // The steepest rise of the 16 samples around the mark lies within 3 of it.
        int best = -8;
        for (int k = -8; k < 8; ++k)
            if (s[size_t(p + k + 1)] - s[size_t(p + k)] > s[size_t(p + best + 1)] - s[size_t(p + best)]) best = k;
        if (std::abs(best) <= 3 && s[size_t(p + 1)] > s[size_t(p - 1)]) ++onRise;
    }
    EXPECT_GE(onRise, pos.size() * 95 / 100) << onRise << " of " << pos.size();
}

TEST(EngineCorrection, RunsFromTheEleventhInterval) {
    struct Case {
        int outlierIndex;   // where a 400 ms beat sits among 800 ms ones
        int correctedValue; // what it has become in the corrected series
    };
    const Case cases[] = {
        {8, 400},   // the 9th interval is never a middle one with more than 10 stored
        {9, 800},   // the 10th is corrected when the 11th arrives
        {20, 800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outlierIndex);
        std::vector<int> rr(40, 800);
        rr[c.outlierIndex] = 400;
        ASSERT_TRUE(testenv::WriteFile("nf", Lines(rr)));
        ScopedFakeClock fc;
        ScriptedOperator op;
        CDataSource ds;
        ASSERT_TRUE(ds.OpenDevice(DEVICE_SIMULATOR, 6));
        ds.StartCollectData(false);
        // Until the beat after the outlier has arrived, it stands as it came.
        while (ds.GetRRIntervals().size() < size_t(c.outlierIndex) + 1) RunFor(fc.clock, {&ds}, 16);
        if (ds.GetRRIntervals().size() == size_t(c.outlierIndex) + 1) {
            EXPECT_EQ(ds.GetRRIntervals()[c.outlierIndex], 400);
        }
        RunFor(fc.clock, {&ds}, 20000);
        ASSERT_GT(ds.GetRRIntervals().size(), size_t(c.outlierIndex) + 1);
        EXPECT_EQ(ds.GetRRIntervals()[c.outlierIndex], c.correctedValue);
        EXPECT_EQ(ds.GetRawRRIntervals()[c.outlierIndex], 400);
        for (size_t i = 0; i < ds.GetRRIntervals().size(); ++i)
            if (int(i) != c.outlierIndex) {
                EXPECT_EQ(ds.GetRRIntervals()[i], 800) << i;
            }
    }
}

TEST(EngineCorrection, AddBeatCorrectsOnlyTheMiddleOfTheLastThree) {
    ScopedFakeClock fc;
    CDataSource ds;
    for (int i = 0; i < 10; ++i) ds.AddBeat(800, 1000 + i, i);
    ds.AddBeat(400, 2000, 10);   // 11th: middle is the 10th (800), unchanged
    EXPECT_EQ(ds.GetRRIntervals()[9], 800);
    ds.AddBeat(820, 3000, 11);   // the 11th (400) lies below 2/3 of both: (800 + 820) / 2
    EXPECT_EQ(ds.GetRRIntervals()[10], 810);
    ds.AddBeat(250, 4000, 12);
    ds.AddBeat(1300, 5000, 13);  // 250 is outside 300 .. 2000: (820 + 1300) / 2
    EXPECT_EQ(ds.GetRRIntervals()[12], 1060);
    EXPECT_EQ(ds.GetRawRRIntervals()[10], 400);
    EXPECT_EQ(ds.GetRawRRIntervals()[12], 250);
    EXPECT_EQ(ds.GetRRIntervals().back(), 1300);
}

TEST(EngineVerdict, ScoreBoundariesAndMessages) {
    struct Case {
        double q;
        bool accepted;
        const char* text;
        MsgIcon icon;
    };
    const Case cases[] = {
        {0.0, true, "Test is completed. The quality of test data is good, so the data is acceptable. Thank you. (0.00 0.10)", MsgIcon::Information},
        {5.0, true, "Test is completed. The quality of test data is good, so the data is acceptable. Thank you. (5.00 0.10)", MsgIcon::Information},
        {5.001, true, "Test is completed. The quality of test data is fair, so the data can be accepted but some editing might be required at later time. Thank you. (5.00 0.10)", MsgIcon::Warning},
        {10.0, true, "Test is completed. The quality of test data is fair, so the data can be accepted but some editing might be required at later time. Thank you. (10.00 0.10)", MsgIcon::Warning},
        {10.01, false, "Test is completed. The quality of test data is poor, so the data cannot be accepted. It is strongly recomended to repeat testing. (10.01 0.10)", MsgIcon::Error},
        {100.0, false, "Test is completed. The quality of test data is poor, so the data cannot be accepted. It is strongly recomended to repeat testing. (100.00 0.10)", MsgIcon::Error},
    };
    ScopedFakeClock fc;
    CDataSource ds;
    ASSERT_TRUE(ds.OpenDevice(DEVICE_SIMULATOR, 6));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.q);
        ScriptedOperator op;
        op.ExpectBox(c.text);  // the simulator has no device suffix
        EXPECT_EQ(ds.GiveVerdict(c.q, MODE_BASELINE, 0.1f), c.accepted);
        ASSERT_EQ(op.boxes.size(), 1u);
        EXPECT_EQ(op.boxes[0].icon, c.icon);
        EXPECT_EQ(ds.GetLastVerdict(), c.text);
        EXPECT_FLOAT_EQ(ds.m_qualityScore, float(c.q));
    }
}

TEST(EngineVerdict, PacedBreathingOutsideItsBand) {
    const std::string text =
        "This test did not meet complance requirements to maintain paced breathing. It is strongly "
        "recomended to repeat testing. ";
    struct Case {
        int mode;
        float f;
        bool accepted;
        std::string box;
    };
    const Case cases[] = {
        {MODE_BREATHING, 0.091f, false, text + "(1.00 0.09)"},
        {MODE_BREATHING, 0.109f, false, text + "(1.00 0.11)"},
        {MODE_BREATHING, 0.1f, true, "Test is completed. The quality of test data is good, so the data is acceptable. Thank you. (1.00 0.10)"},
        // the band's lower edge is inside it
        {MODE_BREATHING, 0.092f, true, "Test is completed. The quality of test data is good, so the data is acceptable. Thank you. (1.00 0.09)"},
        {MODE_BREATHING, 0.1075f, true, "Test is completed. The quality of test data is good, so the data is acceptable. Thank you. (1.00 0.11)"},
        {MODE_STANDING, 0.05f, true, "Test is completed. The quality of test data is good, so the data is acceptable. Thank you. (1.00 0.05)"},
    };
    ScopedFakeClock fc;
    CDataSource ds;
    ASSERT_TRUE(ds.OpenDevice(DEVICE_SIMULATOR, 6));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.f);
        ScriptedOperator op;
        op.ExpectBox(c.box);
        EXPECT_EQ(ds.GiveVerdict(1.0, c.mode, c.f), c.accepted);
        EXPECT_EQ(op.PendingBoxes(), 0u);
    }
}

TEST(EngineVerdict, DeviceSuffixByKind) {
    const char* expected[] = {"(PPG device)", "(ECG device)", "(ECG device)", "(PPG device)", "(ECG device)", "",
                              "(ECG device)", "(ECG device)", "(PPG device)", "", ""};
    for (int kind = 0; kind <= 10; ++kind) EXPECT_STREQ(CDataSource::DeviceSuffix(kind), expected[kind]) << kind;
}

TEST(EngineVerdict, SimulatorRecordings) {
    // Beats are released at whole seconds but keep their own times, so a
    // varying series scores as its heart rate varies, not as the release does.
    struct Case {
        std::vector<int> rrMs;
        const char* quality;
        bool accepted;
    };
    const Case cases[] = {
        {{1000}, "good", true},
        {{700, 760, 820, 780}, "good", true},
        {{1900}, "poor", false},  // 31 beats in 60 s: score 100
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rrMs.front());
        ASSERT_TRUE(testenv::WriteFile("nf", Lines(c.rrMs)));
        ScopedFakeClock fc;
        ScriptedOperator op;
        CDataSource ds;
        RecordSimulator(ds, fc.clock, 60000);
        ds.CloseDevice();
        op.AllowBox(std::string("The quality of test data is ") + c.quality);
        EXPECT_EQ(ds.CheckDataQuality(MODE_BASELINE, 0.1f), c.accepted);
        ASSERT_EQ(op.boxes.size(), 1u);
        EXPECT_EQ(op.boxes[0].text, ds.GetLastVerdict());  // no suffix for the simulator
    }
}

TEST(EngineVerdict, RecordedBeatsWithDeviceSuffix) {
    // Beats as a device would deliver them (times follow the intervals), on a
    // data source whose device kind is set but could not be opened.
    struct Case {
        int kind;
        int amplitudeMs;  // intervals alternate 800 - a, 800 + a
        int beats;
        const char* quality;
        bool accepted;
        const char* suffix;
    };
    const Case cases[] = {
        {DEVICE_SERIAL_ECG, 0, 80, "good", true, "(ECG device)"},
        {DEVICE_SERIAL_ECG, 100, 80, "fair", true, "(ECG device)"},
        {DEVICE_SERIAL_ECG, 0, 39, "poor", false, "(ECG device)"},
        {DEVICE_SERIAL_PULSE, 0, 80, "good", true, "(PPG device)"},
        {DEVICE_SERIAL_PULSE, 100, 80, "fair", true, "(PPG device)"},
        {DEVICE_SERIAL_PULSE, 0, 30, "poor", false, "(PPG device)"},
    };
    ScopedEnv env;
    env.HideComPorts();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.quality);
        ScopedFakeClock fc;
        ScriptedOperator op;
        CDataSource ds;
        EXPECT_FALSE(ds.OpenDevice(c.kind, 6));
        uint32_t t = 1000;
        for (int i = 0; i < c.beats; ++i) {
            const int rr = 800 + (i % 2 ? c.amplitudeMs : -c.amplitudeMs);
            t += rr;
            ds.AddBeat(int16_t(rr), t, i * 50);
        }
        op.AllowBox(std::string("The quality of test data is ") + c.quality);
        EXPECT_EQ(ds.CheckDataQuality(MODE_BASELINE, 0.1f), c.accepted);
        ASSERT_EQ(op.boxes.size(), 1u);
        EXPECT_EQ(op.boxes[0].text, ds.GetLastVerdict() + c.suffix);
        float hr = 0;
        const double q = CBandTable().QualityScore(ds.GetRRIntervals(), ds.GetBeatTimes(), hr);
        EXPECT_FLOAT_EQ(ds.m_qualityScore, float(q));
    }
}

TEST(EngineControl, PollTimerStartsOnceAndStops) {
    ManualPollTimer timer;  // outlives the data source that uses it
    SimulatorRun run({800});
    auto& ds = run.ds;
    auto& fc = run.fc;
    ds.SetPollTimer(&timer);
    ds.m_qualityScore = 7.0f;  // the last part's score
    ds.StartCollectData(false);
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(ds.m_qualityScore, 0.0f);
    ds.StartCollectData(true);
    ds.StartCollectData(true);
    EXPECT_EQ(timer.starts, 1);
    EXPECT_EQ(timer.lastPeriodMs, 16);
    for (int i = 0; i < 10; ++i) {
        fc.clock.Advance(16);
        timer.Fire();
    }
    EXPECT_EQ(ds.GetSignal16().size(), 160u * 62u / 1000u);
    ds.StopCollectData();
    EXPECT_FALSE(timer.IsRunning());
    fc.clock.Advance(1000);
    ds.OnTimer();  // a late tick after the stop adds nothing
    EXPECT_EQ(ds.GetSignal16().size(), 160u * 62u / 1000u);
}

namespace {
// A clock that runs another data source's poll from inside the first one's.
class ReentrantClock : public FakeClock {
public:
    uint32_t TickCount() override {
        if (other && !inside) {
            inside = true;
            sawPollRunning = CAcquisitionEngine::IsPollRunning();
            other->OnTimer();
            inside = false;
        }
        return FakeClock::TickCount();
    }
    CDataSource* other = nullptr;
    bool inside = false;
    bool sawPollRunning = false;
};
}  // namespace

TEST(EngineControl, OnePollAtATimeAcrossDataSources) {
    ASSERT_TRUE(testenv::WriteFile("nf", Lines({800})));
    ReentrantClock clock;
    SetClock(&clock);
    {
        ScriptedOperator op;
        CDataSource a, b;
        ASSERT_TRUE(a.OpenDevice(DEVICE_SIMULATOR, 6));
        ASSERT_TRUE(b.OpenDevice(DEVICE_SIMULATOR, 6));
        a.StartCollectData(false);
        b.StartCollectData(false);
        clock.Advance(100);
        clock.other = &b;
        a.OnTimer();  // b's poll, started from inside a's, returns at once
        EXPECT_TRUE(clock.sawPollRunning);
        EXPECT_EQ(a.GetSignal16().size(), 6u);
        EXPECT_EQ(b.GetSignal16().size(), 0u);
        EXPECT_FALSE(CAcquisitionEngine::IsPollRunning());
        clock.other = nullptr;
        b.OnTimer();
        EXPECT_EQ(b.GetSignal16().size(), 6u);
    }
    SetClock(nullptr);
}

TEST(EngineControl, ResetRecordingEmptiesEverythingAndRestartsTime) {
    SimulatorRun run({500});
    auto& ds = run.ds;
    auto& fc = run.fc;
    RunFor(fc.clock, {&ds}, 5000);
    ASSERT_FALSE(ds.GetRRIntervals().empty());
    const uint32_t before = ds.GetStartTick();
    ds.ResetRecording(300);
    EXPECT_TRUE(ds.GetSignal().empty() && ds.GetSignal16().empty());
    EXPECT_TRUE(ds.GetRRIntervals().empty() && ds.GetRawRRIntervals().empty());
    EXPECT_TRUE(ds.GetBeatTimes().empty() && ds.GetBeatPositions().empty());
    EXPECT_EQ(ds.GetStartTick(), before + 5008);
    EXPECT_EQ(ds.GetFirstBeatTick(), ds.GetStartTick());
    // The intervals start again from the first and from the new start time.
    RunFor(fc.clock, {&ds}, 2400);
    EXPECT_EQ(ds.GetRRIntervals().size(), 3u);  // ends at 0.5, 1.0, 1.5 s below 2 s
}

TEST(EngineControl, KeepRestingBeatsCopiesTheArrays) {
    ScopedFakeClock fc;
    CDataSource ds;
    ds.AddBeat(800, 100, 1);
    ds.AddBeat(900, 200, 2);
    ds.KeepRestingBeats();
    ds.ResetRecording();
    EXPECT_EQ(ds.GetRestingRRIntervals(), (std::vector<int16_t>{800, 900}));
    EXPECT_EQ(ds.GetRestingBeatTimes(), (std::vector<uint32_t>{100, 200}));
}

TEST(EngineControl, ConstructionStateAndBandList) {
    CDataSource ds;
    EXPECT_EQ(ds.GetDeviceKind(), DEVICE_SERIAL_PULSE);
    EXPECT_FALSE(ds.IsDeviceOpen());
    EXPECT_FALSE(ds.IsStopped());
    EXPECT_TRUE(ds.GetPulseSensorVariant());
    const auto& bands = ds.GetBandList();
    ASSERT_EQ(bands.size(), 4u);
    const char* names[] = {"HF", "LF", "VLF", "TP"};
    const float lo[] = {0.15f, 0.04f, 0.0033f, 0.0f};
    const float hi[] = {0.4f, 0.15f, 0.04f, 0.4f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bands[i].name, names[i]);
        EXPECT_FLOAT_EQ(bands[i].lowHz, lo[i]);
        EXPECT_FLOAT_EQ(bands[i].highHz, hi[i]);
    }
    // Polls of a source that has no open device do nothing.
    ds.OnTimer();
    EXPECT_TRUE(ds.GetSignal().empty());
}

TEST(EngineControl, StartCollectDataWritesItsTraceLine) {
    SimulatorRun run({800});
    AppTrace().Close();
    const std::string log = testenv::ReadFile("Debug.log");
    EXPECT_NE(log.find("\nCDataSource::StartCollectData\n"), std::string::npos) << log;
}

TEST(EngineControl, KindsWithoutADevice) {
    struct Case {
        int kind;
        int16_t lo, hi, rate;
    };
    // Device kinds whose device is absent still take their range and rate;
    // the pulse sensor's are those of its second library.
    const Case cases[] = {{6, -2000, 2000, 0},
                          {7, -5, 5, 500},
                          {10, -5, 5, 500},
                          {DEVICE_SERIAL_PULSE, 0, 1000, 62},
                          {DEVICE_ECG_DRIVER_A, -2000, 2000, 256},
                          {DEVICE_SERIAL_ECG, 0, 1023, 250},
                          {DEVICE_PULSE_DLL, -127, 128, 240},
                          {DEVICE_ECG_DRIVER_B, -2000, 2000, 256}};
    ScopedEnv env;
    env.HideComPorts();
    env.Set("TAVIMO_DRIVER_DIR", testenv::WorkDir());  // no driver library there
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ScopedFakeClock fc;
        CDataSource ds;
        EXPECT_FALSE(ds.OpenDevice(c.kind, 6));
        ds.StartCollectData(false);
        EXPECT_EQ(ds.GetSignalData().displayMin, c.lo);
        EXPECT_EQ(ds.GetSignalData().displayMax, c.hi);
        if (c.rate) {
            EXPECT_EQ(ds.GetSampleRate(), c.rate);
        }
        RunFor(fc.clock, {&ds}, 1000);
        EXPECT_TRUE(ds.GetSignal().empty());
    }
}
