// Tests for CDataSource recording the driver-library devices over the fake
// driver libraries.
//
// Test organization:
//   EcgDriver.*    both ECG kinds for 60 s: samples, live detection, errors
//   PulseDll.*     the second library (beat counters, range) and the first
//                  (gain calibration with its popup, then validity-tested beats)
//   TwoSources.*   an ECG unit and a pulse-wave sensor recording at once
//   OpenFailure.*  a device that does not open leaves its reason in Debug.log
#include "CDataSource.h"
#include "CNullCalibrationWnd.h"
#include "EngineTestSupport.h"
#include "FakeDriverEnv.h"
#include "ScriptedOperator.h"
#include "StoredCodes.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {
// 64 driver values (the fake's longest list) with one R-like spike; at 256
// samples per second that is a spike every 250 ms.
std::string SpikeCycle() {
    std::string v;
    for (int i = 0; i < 64; ++i) {
        const int x = i == 10 ? 1500 : i == 9 || i == 11 ? 400 : (i * 7) % 13 - 6;
        v += (i ? "," : "") + std::to_string(x);
    }
    return v;
}

int SpikeValue(int i) {
    i %= 64;
    return i == 10 ? 1500 : i == 9 || i == 11 ? 400 : (i * 7) % 13 - 6;
}

// Counts per read whose mean is 4.09375 values (256 per second at 16 ms a poll):
// 58 reads of 4 and 6 of 5.
std::string EcgCounts() {
    std::string n;
    for (int i = 0; i < 64; ++i) n += std::string(i ? "," : "") + (i % 11 == 5 ? "5" : "4");
    return n;
}

// A list of count 0 for 49 reads and 1 for the 50th: one beat every 800 ms.
std::string EveryFiftiethRead() {
    std::string n;
    for (int i = 0; i < 50; ++i) n += std::string(i ? "," : "") + (i == 49 ? "1" : "0");
    return n;
}
}  // namespace

TEST(EngineEcgDriver, BothKindsRecord60Seconds) {
    for (int kind : {DEVICE_ECG_DRIVER_A, DEVICE_ECG_DRIVER_B}) {
        SCOPED_TRACE(kind);
        std::filesystem::remove(FakeDriverEnv::LogPath());
        FakeDriverEnv drivers("ecg", "rate0=256;n0=" + EcgCounts() + ";v0=" + SpikeCycle());
        ScopedFakeClock fc;
        ScriptedOperator op;
        CDataSource ds;
        ASSERT_TRUE(ds.OpenDevice(kind, 6));
        const uint64_t sleptBeforeStart = fc.clock.SleptMs();
        ds.StartCollectData(false);
        EXPECT_EQ(fc.clock.SleptMs() - sleptBeforeStart, 10u * 55);  // ten reads dropped, 55 ms apart
        EXPECT_EQ(ds.GetSampleRate(), 256);
        EXPECT_EQ(ds.GetSignalData().displayMin, -2000);
        EXPECT_EQ(ds.GetSignalData().displayMax, 2000);
        const uint32_t start = ds.GetStartTick();
        RunFor(fc.clock, {&ds}, 60000);
        ds.StopCollectData();
        const uint64_t sleptBefore = fc.clock.SleptMs();
        ds.CloseDevice();
        EXPECT_EQ(fc.clock.SleptMs() - sleptBefore, 2000u);  // the pause after closing the unit
        EXPECT_EQ(FakeDriverEnv::Calls("Close").size(), 1u);

        ExpectConsistentRecording(ds);
        // The start read ten times and dropped what came (40 values at 4 a read).
        const auto& sig = ds.GetSignal16();
        ASSERT_GE(sig.size(), 3750u * 4);
        const size_t dropped = 10 * 4 + 1;  // the counts list starts 4, 4, 4, 4, 4, 5, ...
        for (size_t i = 0; i < sig.size(); ++i) ASSERT_EQ(sig[i], SpikeValue(int(dropped + i))) << i;
        // The live detector finds the spikes (at most one per refractory time);
        // every beat lies on a spike, intervals are whole spike periods.
        const auto& rr = ds.GetRRIntervals();
        const auto& pos = ds.GetBeatPositions();
        ASSERT_GE(rr.size(), 60u);
        for (size_t i = 0; i < rr.size(); ++i) {
            EXPECT_EQ(ds.GetRawRRIntervals()[i] % 250, 0) << i << ": " << ds.GetRawRRIntervals()[i];
            const double sampleMs = pos[i] * 1000.0 / 256;
            EXPECT_NEAR(double(ds.GetBeatTimes()[i] - start), sampleMs, 60.0) << i;  // the counts run 0.05 % slow
            if (i > 0) {
                EXPECT_EQ(ds.GetRawRRIntervals()[i], (pos[i] - pos[i - 1]) * 1000 / 256) << i;
            }
        }
        EXPECT_EQ(ds.GetFirstBeatTick(), ds.GetBeatTimes()[0]);
        ExpectVerdictWithSuffix(ds, "(ECG device)");
    }
}

TEST(EngineEcgDriver, DriverErrorSkipsThePoll) {
    // Every eighth read fails on channel 0: that poll appends nothing, the
    // next one goes on.
    FakeDriverEnv drivers("ecg", "rate0=256;n0=4,4,4,4,4,4,4,-3");
    ScopedFakeClock fc;
    ScriptedOperator op;
    CDataSource ds;
    ASSERT_TRUE(ds.OpenDevice(DEVICE_ECG_DRIVER_A, 6));
    ds.StartCollectData(false);
    const size_t polls = 80;
    RunFor(fc.clock, {&ds}, polls * 16);
    EXPECT_EQ(ds.GetSignal().size(), polls / 8 * 7 * 4);
}

TEST(EngineEcgDriver, MissingLibraryOpensNothing) {
    FakeDriverEnv drivers("ecg_no_Read_DFT");
    ScopedFakeClock fc;
    CDataSource ds;
    EXPECT_FALSE(ds.OpenDevice(DEVICE_ECG_DRIVER_B, 6));
    EXPECT_EQ(ds.GetDeviceKind(), DEVICE_ECG_DRIVER_B);
    ds.StartCollectData(false);
    RunFor(fc.clock, {&ds}, 1000);
    EXPECT_TRUE(ds.GetSignal().empty());
}

namespace {
// Beat channel of the pulse sensor: intervals (ms) and counters, one pair per beat.
const int kPulseIntervals[] = {800, 810, 790, 820, 299, 2010, 300, 2000};
const int kPulseCounters[] = {2, 3, 3, 1, 4, 5, 6, 7};

std::string Join(const int* v, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += (i ? "," : "") + std::to_string(v[i]);
    return s;
}

std::string PulseScript() {
    const std::string beats = EveryFiftiethRead();
    return "rate0=124;n0=2;n1=" + beats + ";n2=" + beats + ";min=-90;max=110;v1=" + Join(kPulseIntervals, 8) +
           ";v2=" + Join(kPulseCounters, 8);
}
}  // namespace

TEST(EnginePulseDll, SecondLibraryCountsBeatsByTheirCounter) {
    // px40 without SetGainFactor fails, so pxq3 (the same fake) opens.
    FakeDriverEnv drivers("pulse_no_SetGainFactor", PulseScript());
    ScopedFakeClock fc;
    ScriptedOperator op;
    CNullCalibrationWnd popup;
    CDataSource ds;
    ds.SetCalibrationWindow(&popup);
    ASSERT_TRUE(ds.OpenDevice(DEVICE_PULSE_DLL, 6));
    EXPECT_TRUE(ds.GetPulseSensorVariant());
    EXPECT_FALSE(ds.IsCalibrating());
    ds.StartCollectData(false);
    EXPECT_EQ(ds.GetSampleRate(), 62);  // half the driver's 124
    EXPECT_EQ(ds.GetSignalData().displayMin, -90);
    EXPECT_EQ(ds.GetSignalData().displayMax, 110);
    RunFor(fc.clock, {&ds}, 60000);
    ds.StopCollectData();
    ds.CloseDevice();
    EXPECT_EQ(popup.showCount, 0);

    ExpectConsistentRecording(ds);
    // Every second driver value since the reset: the start read ten times
    // (20 values), the first value after it is the first skipped.
    const auto& sig = ds.GetSignal();
    ASSERT_EQ(sig.size(), 3750u);
    for (size_t i = 0; i < sig.size(); ++i) ASSERT_EQ(sig[i], float(20 + 1 + 2 * i)) << i;
    // Beats: a repeated or low counter and intervals outside 300 .. 2000 ms
    // do not count; 300 and 2000 do.
    const std::vector<int16_t> kept = {800, 810, 300, 2000};
    const auto& raw = ds.GetRawRRIntervals();
    ASSERT_GE(raw.size(), 8u);
    // The first beat read comes at the 50th read, ten of which the start took.
    for (size_t i = 0; i < raw.size(); ++i) EXPECT_EQ(raw[i], kept[i % 4]) << i;
    for (size_t i = 0; i < raw.size(); ++i) {
        // The beat sits at the sample taken in the poll that read it.
        EXPECT_EQ(ds.GetBeatTimes()[i] - ds.GetStartTick(), uint32_t(ds.GetBeatPositions()[i] + 1) * 16) << i;
    }
    ExpectVerdictWithSuffix(ds, "(PPG device)");
}

TEST(EnginePulseDll, BeatsOfOneReadAreSpreadOverItsSamples) {
    // Every fifth read brings two beats; each read brings 8 driver values, of
    // which 4 are taken. Beat j of B lies at P + j x K / B: P and P + 2.
    FakeDriverEnv drivers("pulse_no_SetGainFactor",
                          "rate0=124;n0=8;n1=0,0,0,0,2;n2=0,0,0,0,2;v1=800,820,790,810;v2=2,3,4,5,6,7");
    ScopedFakeClock fc;
    ScriptedOperator op;
    CDataSource ds;
    ASSERT_TRUE(ds.OpenDevice(DEVICE_PULSE_DLL, 6));
    ds.StartCollectData(false);
    const uint32_t start = ds.GetStartTick();
    RunFor(fc.clock, {&ds}, 16 * 50);
    ds.StopCollectData();
    ds.CloseDevice();

    ExpectConsistentRecording(ds);
    EXPECT_EQ(ds.GetSignal().size(), 50u * 4);
    const auto& raw = ds.GetRawRRIntervals();
    const auto& pos = ds.GetBeatPositions();
    const auto& times = ds.GetBeatTimes();
    ASSERT_EQ(raw.size(), 20u);  // two beats in each of ten reads
    const int16_t intervals[] = {800, 820, 790, 810};
    for (size_t i = 0; i < raw.size(); i += 2) {
        SCOPED_TRACE(i);
        EXPECT_EQ(raw[i], intervals[i % 4]);
        EXPECT_EQ(raw[i + 1], intervals[(i + 1) % 4]);
        const uint32_t poll = (times[i] - start) / 16 - 1;  // 0-based poll of the read
        EXPECT_EQ(times[i + 1], times[i]);                   // one tick for the read's beats
        EXPECT_EQ(pos[i], int32_t(poll * 4));                // P: the samples before the read
        EXPECT_EQ(pos[i + 1], int32_t(poll * 4 + 2));        // P + 1 x 4 / 2
    }
}

TEST(EnginePulseDll, FirstLibraryCalibratesThenRecords) {
    // Gain levels 1..7 give these peak-to-peak amplitudes: level 4 is closest to 80.
    const int intervals[] = {800, 820, 780, 840};
    FakeDriverEnv drivers("pulse", "sq0=1;amp=200,150,120,82,60,40,20;rate0=124;n0=2;n1=" + EveryFiftiethRead() +
                                       ";v1=" + Join(intervals, 4));
    ScopedFakeClock fc;
    ScriptedOperator op;
    CNullCalibrationWnd popup;
    CDataSource ds;
    ds.SetCalibrationWindow(&popup);
    ds.SetPulseSensorVariant();
    ASSERT_TRUE(ds.OpenDevice(DEVICE_PULSE_DLL, 6));
    EXPECT_FALSE(ds.GetPulseSensorVariant());
    EXPECT_TRUE(ds.IsCalibrating());
    EXPECT_TRUE(popup.shown);
    EXPECT_EQ(popup.range, 100);
    ds.StartCollectData(false);
    EXPECT_EQ(ds.GetSampleRate(), 62);

    // Eight level lengths of 2500 values at 2 a read: 10000 polls.
    int polls = 0;
    while (ds.IsCalibrating() && polls < 20000) {
        RunFor(fc.clock, {&ds}, 16);
        ++polls;
        if (ds.IsCalibrating()) {
            EXPECT_TRUE(ds.GetRRIntervals().empty());  // no beats while calibrating
        }
    }
    ASSERT_FALSE(ds.IsCalibrating()) << polls;
    EXPECT_NEAR(polls, 10000, 20);
    EXPECT_TRUE(ds.IsCalibrationDone());
    EXPECT_FALSE(popup.shown);
    EXPECT_EQ(popup.hideCount, 1);
    EXPECT_EQ(popup.stepCounter, 100);  // one step per per-cent of progress
    EXPECT_EQ(FakeDriverEnv::Calls("SetGainFactor").back(), "SetGainFactor 4");
    // What came during the calibration is gone: the recording starts after it.
    EXPECT_LE(ds.GetSignal().size(), 1u);

    RunFor(fc.clock, {&ds}, 60000);
    ds.StopCollectData();
    ExpectConsistentRecording(ds);
    EXPECT_NEAR(double(ds.GetSignal().size()), 3750.0, 1.0);
    const auto& raw = ds.GetRawRRIntervals();
    ASSERT_GE(raw.size(), 70u);
    // The read that brings a beat cycles with the list, so beats resume where
    // the calibration left the list; each follows its predecessor in it.
    for (size_t i = 1; i < raw.size(); ++i) {
        const auto* at = std::find(std::begin(intervals), std::end(intervals), raw[i - 1]);
        ASSERT_NE(at, std::end(intervals));
        EXPECT_EQ(raw[i], intervals[(at - intervals + 1) % 4]) << i;
        EXPECT_EQ(ds.GetBeatTimes()[i] - ds.GetBeatTimes()[i - 1], 800u) << i;
    }
    // Square wave at the chosen gain: 82 peak to peak.
    const auto [lo, hi] = std::minmax_element(ds.GetSignal().begin(), ds.GetSignal().end());
    EXPECT_NEAR(*hi - *lo, 82.0f, 1e-3);
    ds.CloseDevice();
    EXPECT_EQ(popup.hideCount, 1);
}

TEST(EnginePulseDll, BothLibrariesFailingLeavesTheVariant) {
    FakeDriverEnv ok("pulse", "rate0=124");
    ScopedFakeClock fc;
    CNullCalibrationWnd popup;
    CDataSource ds;
    ds.SetCalibrationWindow(&popup);
    ASSERT_TRUE(ds.OpenDevice(DEVICE_PULSE_DLL, 6));  // first library
    ds.CloseDevice();
    EXPECT_FALSE(ds.GetPulseSensorVariant());
    EXPECT_EQ(popup.hideCount, 1);
    {
        FakeDriverEnv refusing("pulse", "open=-4");
        EXPECT_FALSE(ds.OpenDevice(DEVICE_PULSE_DLL, 6));
        EXPECT_FALSE(ds.GetPulseSensorVariant());
        EXPECT_FALSE(ds.IsCalibrating());
    }
}

TEST(EngineOpenFailure, ReasonOfEachDriverFailureGoesToTheTraceLog) {
    struct Case {
        const char* name;
        const char* variant;
        const char* script;
        int kind;
        std::vector<std::string> lines;  // fragments of the trace lines
    };
    const Case cases[] = {
        {"library missing", "ecg", "", DEVICE_PULSE_DLL,
         {"Pulse-wave sensor, first library, not opened: load ", "/px40.so: no such file",
          "Pulse-wave sensor, second library, not opened: load ", "/pxq3.so: no such file"}},
        {"export missing", "ecg_no_Read_Buffer", "", DEVICE_ECG_DRIVER_A,
         {"ECG driver not opened: export Read_Buffer missing in ", "/ecg_no_Read_Buffer/Mavrel.so"}},
        {"driver refuses", "pulse", "open=-4;err=sensor unplugged", DEVICE_PULSE_DLL,
         {"/pulse/px40.so: Open gave -4 (sensor unplugged)", "/pulse/pxq3.so: Open gave -4 (sensor unplugged)"}},
    };
    ScopedFakeClock fc;
    ScriptedOperator op;  // no message box of its own
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDriverEnv drivers(c.variant, c.script);
        CDataSource ds;
        EXPECT_FALSE(ds.OpenDevice(c.kind, 6));
        const std::string log = testenv::ReadFile("Debug.log");
        for (const std::string& line : c.lines) EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
    EXPECT_TRUE(op.boxes.empty());
}

TEST(EngineTwoSources, EcgUnitAndPulseSensorAtOnce) {
    // One driver folder with both libraries; the one script serves both fakes.
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(testenv::WorkDir()) / "drivers";
    fs::create_directories(folder);
    fs::create_symlink(FakeDriverEnv::Folder("ecg") + "/Mavrel.so", folder / "Mavrel.so");
    fs::create_symlink(FakeDriverEnv::Folder("pulse_no_SetGainFactor") + "/px40.so", folder / "px40.so");
    fs::create_symlink(FakeDriverEnv::Folder("pulse_no_SetGainFactor") + "/pxq3.so", folder / "pxq3.so");
    FakeDriverEnv drivers("ecg", "rate0=256;n0=" + EcgCounts() + ";v0=" + SpikeCycle() + ";n1=" +
                                     EveryFiftiethRead() + ";n2=" + EveryFiftiethRead() + ";v1=" +
                                     Join(kPulseIntervals, 8) + ";v2=" + Join(kPulseCounters, 8));
    ScopedEnv env;
    env.Set("TAVIMO_DRIVER_DIR", folder.string());

    ScopedFakeClock fc;
    ScriptedOperator op;
    CDataSource primary, secondary;
    ASSERT_TRUE(primary.OpenDevice(DEVICE_ECG_DRIVER_B, 6));
    ASSERT_TRUE(secondary.OpenDevice(DEVICE_PULSE_DLL, 6));
    primary.StartCollectData(false);
    secondary.StartCollectData(false);
    bool overlapped = false;
    RunFor(fc.clock, {&primary, &secondary}, 60000, 16,
           [&] { overlapped = overlapped || CAcquisitionEngine::IsPollRunning(); });
    EXPECT_FALSE(overlapped);
    primary.StopCollectData();
    secondary.StopCollectData();
    primary.CloseDevice();
    secondary.CloseDevice();

    ExpectConsistentRecording(primary);
    ExpectConsistentRecording(secondary);
    EXPECT_GE(primary.GetRRIntervals().size(), 60u);    // a beat each 500 ms
    EXPECT_GE(secondary.GetRRIntervals().size(), 30u);  // 4 of 8 beats count, each 800 ms
    EXPECT_EQ(primary.GetSampleRate(), 256);
    EXPECT_EQ(secondary.GetSampleRate(), 128);
    EXPECT_GE(primary.GetSignal().size(), 15000u);
    EXPECT_GE(secondary.GetSignal().size(), 7500u);
    ExpectVerdictWithSuffix(primary, "(ECG device)");
    ExpectVerdictWithSuffix(secondary, "(PPG device)");
}
