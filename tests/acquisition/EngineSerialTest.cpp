// Tests for CDataSource recording the serial units over pseudo-terminals.
//
// Test organization:
//   SerialEcg.*    60 s of a real ECG (v102s, 250 Hz) through the serial ECG
//                  unit: samples exact, beats from the live detector
//   SerialPulse.*  60 s of the serial pulse-wave unit in its frame framing:
//                  wave samples, beats from its interval channel
//
// The fake units answer the start-up on their own thread; then the test feeds
// the data itself, one poll period at a time, and advances the paced clock by
// the time the data covers, so beat times follow the recorded time.
#include "CBeatDetector.h"
#include "CDataSource.h"
#include "StoredCodes.h"
#include "EngineTestSupport.h"
#include "FakeSerialDevice.h"
#include "SerialEcgSamples.h"
#include "ScopedEnv.h"
#include "SerialPort.h"
#include "ScriptedOperator.h"
#include "TestEnv.h"
#include "WfdbReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {
// A fake unit on COM3, every other port missing; recorded with the paced clock.
struct SerialRig {
    SerialRig() {
        env.HideComPorts();
        unit.MapCom(3);
    }
    ScopedEnv env;
    FakeSerialDevice unit;
    ScopedClock<PacedClock> pc;
    ScriptedOperator op;
};


// Every recording: the beat arrays agree; the first nine intervals are never
// corrected and the newest one not yet.
void ExpectCorrectionWindow(CDataSource& ds) {
    const auto& rr = ds.GetRRIntervals();
    const auto& raw = ds.GetRawRRIntervals();
    ASSERT_EQ(rr.size(), raw.size());
    for (size_t i = 0; i < rr.size() && i < 9; ++i) EXPECT_EQ(rr[i], raw[i]) << i;
    if (!rr.empty()) {
        EXPECT_EQ(rr.back(), raw.back());
    }
}
}  // namespace

TEST(EngineSerialEcg, Records60SecondsOfRealEcg) {
    ASSERT_REFERENCE_DATA();
    const auto ecg = UnitEcg(60 * 250);
    ASSERT_FALSE(ecg.empty()) << "v102s not readable";
    SerialRig rig;
    auto& unit = rig.unit;
    auto& pc = rig.pc;
    ASSERT_TRUE(unit.Ok()) << unit.Pty().Error();
    unit.Start([](FakeSerialDevice& d) {
        if (!d.WaitFor("Q", 5000)) return;  // the probe of Open
        d.Write("P\x81\x82");
        if (!d.WaitFor("Q", 5000)) return;  // the start-up of the reader thread
        d.Write("P\x81\x82");
        if (!d.WaitFor("M", 5000)) return;
        d.Write("N\x80\x81\x80\x82");
        EXPECT_TRUE(d.WaitFor("E\x88\x82", 5000));
    });

    CDataSource ds;
    ASSERT_TRUE(ds.OpenDevice(DEVICE_SERIAL_ECG, 6));
    ASSERT_TRUE(unit.WaitDone(5000));
    ds.StartCollectData(false);
    EXPECT_EQ(ds.GetSampleRate(), 250);
    EXPECT_EQ(ds.GetSignalData().displayMin, 0);
    EXPECT_EQ(ds.GetSignalData().displayMax, 1023);

    pc.clock.Freeze(true);
    const uint32_t start = ds.GetStartTick();
    constexpr size_t kStep = 10;  // 40 ms of samples per poll
    for (size_t i = 0; i < ecg.size(); i += kStep) {
        std::string bytes;
        for (size_t k = i; k < i + kStep; ++k) bytes += EcgSampleBytes(ecg[k]);
        pc.clock.Advance(40);
        ASSERT_TRUE(unit.Pty().Write(bytes));
        ASSERT_TRUE(PollUntil(ds, [&] { return ds.GetSignal16().size() >= i + kStep; })) << i;
    }
    pc.clock.Freeze(false);
    ds.StopCollectData();
    ds.CloseDevice();
    EXPECT_NE(unit.Pty().ReadFor(4096, 200).find('Z'), std::string::npos);

    ExpectConsistentRecording(ds);
    ExpectCorrectionWindow(ds);
    ASSERT_EQ(ds.GetSignal16().size(), ecg.size());
    for (size_t i = 0; i < ecg.size(); ++i) ASSERT_EQ(ds.GetSignal16()[i], int16_t(ecg[i])) << i;
    EXPECT_EQ(ds.GetSignal()[100], float(ecg[100]));

    // Every beat the detector finds on these samples is recorded, also two
    // equal intervals in a row (the detector measures in 4 ms steps).
    CBeatDetector reference(250);
    std::vector<int16_t> expected;
    bool repeated = false;
    for (int v : ecg) {
        const int16_t rr = reference.ProcessSample(int16_t(v));
        if (rr == 0) continue;
        if (rr < 286 || rr > 2000) continue;
        if (!expected.empty() && expected.back() == rr) repeated = true;
        expected.push_back(rr);
    }
    const auto& raw = ds.GetRawRRIntervals();
    const auto& times = ds.GetBeatTimes();
    EXPECT_EQ(raw, expected);
    EXPECT_TRUE(repeated) << "the record should hold two equal intervals in a row";
    EXPECT_EQ(ds.GetFirstBeatFlag(), 1);
    EXPECT_EQ(ds.GetFirstBeatTick(), times[0]);
    for (size_t i = 0; i < raw.size(); ++i) {
        // The tick of the poll that found the beat: the time of its sample.
        const int64_t sampleTime = int64_t(ds.GetBeatPositions()[i]) * 4;
        EXPECT_NEAR(double(times[i] - start), double(sampleTime), 50.0) << i;
    }
    ExpectVerdictWithSuffix(ds, "(ECG device)");
}

namespace {
// One frame of the pulse unit's frame framing: "I", four 16-bit channels,
// exclusive-or check. Channel 2 is chosen so that no byte after the "I"
// equals "I" itself, which the receiver would take as a new frame.
std::string PulseFrame(uint16_t wave, uint16_t interval) {
    for (uint16_t ch2 = 0; ch2 < 1000; ++ch2) {
        const uint16_t ch[4] = {wave, interval, ch2, 0x1234};
        std::string f = "I";
        for (uint16_t v : ch) {
            f.push_back(static_cast<char>(v & 0xFF));
            f.push_back(static_cast<char>(v >> 8));
        }
        char check = 0;
        for (char c : f) check ^= c;
        f.push_back(check);
        if (f.find('I', 1) == std::string::npos) return f;
    }
    ADD_FAILURE() << "no frame without a second I";
    return {};
}

// Raw channel-1 value that the unit decodes to ms (value x 2048 / 65535).
uint16_t IntervalValue(int ms) { return static_cast<uint16_t>((ms * 65535 + 2047) / 2048); }

// Wave value of the frames before the recording: none of WaveValue's.
constexpr uint16_t kIdleWave = 500;

// Wave value of frame k: a slow ramp whose bytes never equal "I".
uint16_t WaveValue(size_t k) {
    uint16_t v = static_cast<uint16_t>(1000 + (k % 500) * 100);
    if ((v & 0xFF) == 'I') ++v;
    if ((v >> 8) == 'I') v += 0x100;
    return v;
}
}  // namespace

TEST(EngineSerialOpenFailure, BusyPortLeavesItsReasonInTheTraceLog) {
    SerialRig rig;
    ASSERT_TRUE(rig.unit.Ok()) << rig.unit.Pty().Error();
    SerialPort holder;  // another program has the port
    ASSERT_TRUE(holder.OpenPath(rig.unit.DevicePath())) << holder.LastError();
    CDataSource ds;
    EXPECT_FALSE(ds.OpenDevice(DEVICE_SERIAL_PULSE, 6));
    EXPECT_FALSE(ds.OpenDevice(DEVICE_SERIAL_ECG, 6));
    const std::string busy = "open " + rig.unit.DevicePath() + ": port is in use";
    const std::string log = testenv::ReadFile("Debug.log");
    for (const char* line : {"Serial pulse-wave unit not opened: ", "Serial ECG unit not opened: "}) {
        const size_t at = log.find(line);
        ASSERT_NE(at, std::string::npos) << line << "\n" << log;
        EXPECT_NE(log.substr(at, log.find('\n', at) - at).find(busy), std::string::npos) << log;
    }
    EXPECT_TRUE(rig.op.boxes.empty());
}

TEST(EngineSerialPulse, Records60SecondsOfFrames) {
    SerialRig rig;
    auto& unit = rig.unit;
    auto& pc = rig.pc;
    ASSERT_TRUE(unit.Ok()) << unit.Pty().Error();
    // Until the port is open and the recording runs: idle frames, so that
    // the framing is found.
    unit.Start([](FakeSerialDevice& d) {
        const std::string idle = PulseFrame(kIdleWave, 0);  // no interval yet
        while (d.Write(idle) && d.Sleep(2)) {
        }
    });

    CDataSource ds;
    ASSERT_TRUE(ds.OpenDevice(DEVICE_SERIAL_PULSE, 6));
    unit.Stop();
    ds.StartCollectData(false);
    EXPECT_EQ(ds.GetSampleRate(), 62);
    EXPECT_EQ(ds.GetSignalData().displayMax, 1000);

    // The unit reports the last beat interval in every frame (one per 16 ms).
    const int pattern[] = {780, 820, 800, 840, 760, 810};
    std::vector<int> reported;
    std::vector<size_t> reportedFrom;  // first frame that carries each interval
    pc.clock.Freeze(true);
    // Beat b is reported pattern[b % 6] ms after beat b - 1.
    int beat = 0, current = pattern[0], untilNextMs = pattern[1];
    reported.push_back(current);
    reportedFrom.push_back(0);
    size_t k = 0;
    for (uint32_t t = 0; t < 60000; t += 16, ++k) {
        if ((untilNextMs -= 16) <= 0) {
            current = pattern[++beat % 6];
            untilNextMs += pattern[(beat + 1) % 6];
            reported.push_back(current);
            reportedFrom.push_back(k);
        }
        pc.clock.Advance(16);
        const size_t before = ds.GetSignal().size();
        ASSERT_TRUE(unit.Pty().Write(PulseFrame(WaveValue(k), IntervalValue(current))));
        // A frame counts once the next one has begun: wait until the one
        // before is recorded, so that it is taken at this frame's time (idle
        // frames ahead of the recording come in before it).
        if (k > 0) {
            const float previous = static_cast<float>(WaveValue(k - 1) * 1000.0 / 65535.0);
            ASSERT_TRUE(PollUntil(ds, [&] {
                const auto& sig = ds.GetSignal();
                return sig.size() > before && std::fabs(sig.back() - previous) < 1e-3f;
            })) << k;
        }
    }
    pc.clock.Freeze(false);
    ds.StopCollectData();
    ds.CloseDevice();

    ExpectConsistentRecording(ds);
    ExpectCorrectionWindow(ds);
    // The wave: consecutive frames scaled to 0 .. 1000; the last frame sent is
    // still incomplete. Idle frames the reader had not yet taken when the
    // recording started may lead the recording (how many depends on the
    // reader thread's pace): frame 0 sits at sample `lead`.
    const auto& sig = ds.GetSignal();
    ASSERT_GE(sig.size(), k - 1);
    const size_t lead = sig.size() - (k - 1);
    ASSERT_LE(lead, 20u) << "the recording starts with the data sent after its start";
    for (size_t i = 0; i < lead; ++i) ASSERT_NEAR(sig[i], kIdleWave * 1000.0 / 65535.0, 1e-3) << i;
    for (size_t frame = 0; frame + 1 < k; ++frame)
        ASSERT_NEAR(sig[lead + frame], WaveValue(frame) * 1000.0 / 65535.0, 1e-3) << frame;
    // Beats: every new interval the unit reports, once it has been stable for
    // more than ten frames; never the filter's start value.
    const auto& raw = ds.GetRawRRIntervals();
    ASSERT_GE(raw.size(), 70u);
    for (size_t i = 0; i < raw.size(); ++i) EXPECT_EQ(raw[i], reported[i]) << i;
    const auto& times = ds.GetBeatTimes();
    for (size_t i = 1; i < raw.size(); ++i) EXPECT_NEAR(double(times[i] - times[i - 1]), raw[i], 16.0) << i;
    // Each beat sits at the sample of the frame that brought it: the
    // eleventh frame of its interval, when the filter lets the value through.
    for (size_t i = 0; i < raw.size(); ++i)
        EXPECT_EQ(size_t(ds.GetBeatPositions()[i]), lead + reportedFrom[i] + 10) << i;
    ExpectVerdictWithSuffix(ds, "(PPG device)");
}
