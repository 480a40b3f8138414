// End-to-end tests for CSerialEcgDevice against a fake ECG unit on a pty.
//
// The fake unit speaks the unit's protocol: it answers "Q" with a "P" reply,
// "M" with an "N" reply, starts streaming after "E" 0x88 0x82 and stops on "Z".
// Ports without a unit map to missing paths. The fake clock runs the answer
// timeouts, the keep-alive and Stop's checks; serial reads are real time.
//
// Test organization:
//   SerialEcgScan.*     port scan: found on COM3, silent ports, missing and bad names
//   SerialEcgStream.*   10 s of samples and beats through the hand-over buffers,
//                       a burst larger than the buffer, keep-alive and tick periods
//   SerialEcgStartup.*  a unit that answers the probe but fails the start-up, or
//                       whose port fails during it
//   SerialEcgStop.*     Stop/Close orders, both profiles, hang-up mid-run
//   SerialEcgErrorText.* the finder's text of every error code
#include "CSerialEcgDevice.h"

#include "FakeClock.h"
#include "FakeSerialDevice.h"
#include "ScopedEnv.h"
#include "ScriptedOperator.h"
#include "SerialTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;
using serialtest::WaitUntil;

const std::string kProbeReply = "P\xC3\x85";          // flag 1, id 3, version 5
const std::string kUnitNumberReply = "N\x81\x82\x83\x84";  // 130 and 388
const std::string kStartCommand = "E\x88\x82";

enum class Startup { Full, NoPReply, NoNReply, NAbandoned };

struct EcgStream {
    std::string bytes;
    std::vector<uint16_t> samples;  // expected channel 0
    std::vector<uint16_t> beats;    // expected channel 1 (ms)
};

// count entries at 250 per second: samples (i x 37) mod 1024, beat marks
// 200, 225 and 250 samples apart in turn, a mark message every 500th entry.
EcgStream MakeEcgStream(int count) {
    EcgStream s;
    const int gaps[] = {200, 225, 250};
    int nextMark = 0, lastMark = -1, k = 0;
    uint16_t previous = 0;
    for (int i = 0; i < count; ++i) {
        if (i % 500 == 499 && i != nextMark) {
            s.bytes += "\x40\x80";
            s.samples.push_back(previous);
            s.beats.push_back(0);
            continue;
        }
        uint16_t v = static_cast<uint16_t>((i * 37) % 1024);
        bool mark = i == nextMark;
        s.bytes += static_cast<char>(v >> 4);
        s.bytes += static_cast<char>(0x80 | ((v & 0x0F) << 3) | (mark ? 1 : 0));
        s.samples.push_back(v);
        s.beats.push_back(mark && lastMark >= 0 ? static_cast<uint16_t>((i - lastMark) * 4) : 0);
        if (mark) {
            lastMark = i;
            nextMark += gaps[k++ % 3];
        }
        previous = v;
    }
    return s;
}

// The fake unit: answers "Q" with the "P" reply and "M" with the "N" reply (as
// the start-up variant says), streams after the start command and stops on
// "Z", until the test stops it or the port hangs up. streamStep sends one
// piece per pass and returns false when it has no more.
struct UnitScript {
    Startup startup = Startup::Full;
    std::function<bool(FakeSerialDevice&)> streamStep;
    int pauseMs = 2;
};

void RunUnit(FakeSerialDevice& d, const UnitScript& script) {
    int queries = 0;
    bool streaming = false;
    char buf[256];
    while (!d.Stopping()) {
        int n = d.Read(buf, sizeof buf, streaming ? 0 : 5);
        if (n < 0)
            return;
        for (int i = 0; i < n; ++i) {
            switch (buf[i]) {
            case 'Q':
                // The second "Q" is the reader's start-up, after Open's probe.
                if (++queries != 2 || script.startup != Startup::NoPReply)
                    d.Write(kProbeReply);
                break;
            case 'M':
                if (script.startup == Startup::Full)
                    d.Write(kUnitNumberReply);
                else if (script.startup == Startup::NAbandoned)
                    d.Write("N\x81\x82" "B\x83\x84");  // a letter after two data bytes
                break;
            case 'E': streaming = true; break;
            case 'Z': streaming = false; break;
            default: break;
            }
        }
        if (streaming && script.streamStep) {
            if (!script.streamStep(d))
                streaming = false;
            d.Sleep(script.pauseMs);
        }
    }
}

UnitScript Answering(Startup startup = Startup::Full) {
    UnitScript s;
    s.startup = startup;
    return s;
}

// A stream step that sends bytes in pieces of `piece` (odd, so that samples
// split between reads), one piece per pass.
std::function<bool(FakeSerialDevice&)> Paced(std::string bytes, size_t piece) {
    auto at = std::make_shared<size_t>(0);
    return [bytes = std::move(bytes), piece, at](FakeSerialDevice& d) {
        if (*at >= bytes.size())
            return false;
        d.Write(bytes.substr(*at, piece));
        *at += piece;
        return true;
    };
}

// Polls the device until `want` entries have come or `limit` has passed.
void Collect(CSerialEcgDevice& device, size_t want, std::vector<uint16_t>& samples,
             std::vector<uint16_t>& beats, std::chrono::milliseconds limit = 5000ms) {
    const auto deadline = SteadyClock::now() + limit;
    while (samples.size() < want && SteadyClock::now() < deadline) {
        device.Update();
        for (int i = 0; i < device.GetSampleCount(); ++i) {
            samples.push_back(device.GetSample(i));
            beats.push_back(device.GetBeat(i));
        }
        std::this_thread::sleep_for(1ms);
    }
}

struct EcgFixture : ::testing::Test {
    EcgFixture() {
        env.HideComPorts();
        clock.clock.SetRealSleep(200);  // 1000 ms of answer timeout ~ 0.2-0.3 s real
    }
    ScopedEnv env;
    ScopedFakeClock clock;
    // Time moves on only once the fake units have answered what was sent, and
    // each byte is taken in at the fake time it was sent.
    ScopedUnitPacing pacing{clock.clock};
    ScriptedOperator op;
};

}  // namespace

struct SerialEcgScan : EcgFixture {};
struct SerialEcgStream : EcgFixture {};
struct SerialEcgStartup : EcgFixture {};
struct SerialEcgStop : EcgFixture {};

TEST_F(SerialEcgScan, FindsUnitOnCom3AmongMissingPortsAndStopsThere) {
    FakeSerialDevice unit, beyond;
    ASSERT_TRUE(unit.Ok() && beyond.Ok());
    unit.MapCom(3);
    beyond.MapCom(4);  // a port after the unit: never touched
    unit.Start([](FakeSerialDevice& d) { RunUnit(d, Answering()); });
    beyond.Start([](FakeSerialDevice& d) { d.ReadFor(64, 60000); });

    CSerialEcgDevice device;
    ASSERT_EQ(device.Open(nullptr), 1);
    EXPECT_EQ(device.GetPortNumber(), 3);
    EXPECT_EQ(device.GetError(), CSerialEcgDevice::ERROR_NONE);
    EXPECT_TRUE(device.IsOpened());
    EcgUnitStatus status;
    device.GetStatus(status);
    EXPECT_EQ(status.unitDetected, 1);
    // The open keeps only the detection: id and version are cleared again.
    EXPECT_EQ(device.GetErrorText(), "ID = 0 Version = 0");
    EXPECT_EQ(device.Open(nullptr), 0);  // already open
    EXPECT_EQ(device.Close(), 1);
    EXPECT_FALSE(device.IsOpened());
    EXPECT_TRUE(WaitUntil([&] { return unit.Received() == "QZ"; }));
    beyond.Stop();
    EXPECT_EQ(beyond.Received(), "");
}

TEST_F(SerialEcgScan, SilentPortTimesOutAndScanGoesOn) {
    FakeSerialDevice silent, unit;
    ASSERT_TRUE(silent.Ok() && unit.Ok());
    silent.MapCom(2);
    unit.MapCom(5);
    silent.Start([](FakeSerialDevice& d) { d.WaitFor("Z", 5000); });
    unit.Start([](FakeSerialDevice& d) { RunUnit(d, Answering()); });

    CSerialEcgDevice device;
    ASSERT_EQ(device.Open(nullptr), 1);
    EXPECT_EQ(device.GetPortNumber(), 5);
    EXPECT_TRUE(silent.WaitDone(2000));
    EXPECT_EQ(silent.Received(), "QZ");  // probed, then released
    EXPECT_EQ(device.Close(), 1);
}

TEST_F(SerialEcgScan, PortFailingDuringProbeShowsSystemErrorAndScanGoesOn) {
    FakeSerialDevice failing, unit;
    ASSERT_TRUE(failing.Ok() && unit.Ok());
    failing.MapCom(1);
    unit.MapCom(2);
    failing.Start([](FakeSerialDevice& d) {
        if (d.WaitFor("Q", 5000))
            d.HangUp();  // the adapter is pulled while the probe reads
    });
    unit.Start([](FakeSerialDevice& d) { RunUnit(d, Answering()); });
    op.AllowBox("");

    CSerialEcgDevice device;
    ASSERT_EQ(device.Open(nullptr), 1);
    EXPECT_EQ(device.GetPortNumber(), 2);
    // The system's text for the failure; the port's detail is for the trace log.
    ASSERT_EQ(op.boxes.size(), 1u);
    EXPECT_EQ(op.boxes[0].icon, MsgIcon::Information);
    EXPECT_EQ(op.boxes[0].text, std::strerror(EIO));
    EXPECT_EQ(device.Close(), 1);

    // The same port alone: the scan ends with error 2 and its text.
    FakeSerialDevice again;
    ASSERT_TRUE(again.Ok());
    again.MapCom(1);
    again.Start([](FakeSerialDevice& d) {
        if (d.WaitFor("Q", 5000))
            d.HangUp();
    });
    CSerialEcgDevice alone;
    EXPECT_EQ(alone.Open("COM1"), 0);
    EXPECT_EQ(alone.GetError(), CSerialEcgDevice::ERROR_PORT);
    EXPECT_EQ(alone.GetErrorText(), "Command error");
    EXPECT_EQ(alone.GetFailure().code(), CSerialEcgDevice::ERROR_PORT);
    EXPECT_NE(alone.GetFailure().detail().find("read " + again.DevicePath() + ": hang-up"), std::string::npos)
        << alone.GetFailure().detail();
}

TEST_F(SerialEcgScan, NothingFoundLeavesErrorOfLastPort) {
    using Device = CSerialEcgDevice;
    const serialtest::NotFoundCase cases[] = {
        {"all ports missing", nullptr, 0, Device::ERROR_NOT_FOUND, "COM-port is not found"},
        {"named port missing", "COM3", 0, Device::ERROR_NOT_FOUND, "COM3 is not found"},
        {"name of no COM1..8", "COM9", 0, Device::ERROR_NOT_FOUND, "COM9 is not found"},
        {"not a port name", "LPT1", 0, Device::ERROR_NOT_FOUND, "LPT1 is not found"},
        {"COM8 silent", nullptr, 8, Device::ERROR_TIMEOUT, "Ventiq is not found (timeout)."},
        {"named port silent", "com6", 6, Device::ERROR_TIMEOUT, "Ventiq is not found (timeout)."},
    };
    for (const auto& c : cases)
        serialtest::ExpectNothingFound<Device>(c, [](Device&) {});
}

TEST_F(SerialEcgStream, TenSecondsOfSamplesAndBeats) {
    const EcgStream stream = MakeEcgStream(2500);  // 10 s at 250 per second
    FakeSerialDevice unit;
    ASSERT_TRUE(unit.Ok());
    unit.MapCom(3);
    UnitScript script;
    script.streamStep = Paced(stream.bytes, 101);
    unit.Start([script](FakeSerialDevice& d) { RunUnit(d, script); });

    CSerialEcgDevice device;
    ASSERT_EQ(device.Open(nullptr), 1);
    ASSERT_EQ(device.Start(), 1);
    EXPECT_EQ(device.Start(), 0);  // already running
    EcgUnitStatus status;
    device.GetStatus(status);
    EXPECT_EQ(status.unitDetected, 1);
    EXPECT_EQ(status.unitNumber, 130 * 10000 + 388);

    std::vector<uint16_t> samples, beats;
    Collect(device, stream.samples.size(), samples, beats);
    EXPECT_EQ(samples, stream.samples);
    EXPECT_EQ(beats, stream.beats);
    EXPECT_EQ(device.GetSample(-1), 0);
    EXPECT_EQ(device.GetSample(CSerialEcgDevice::kCopySize), 0);

    auto t0 = SteadyClock::now();
    EXPECT_EQ(device.Stop(), 1);
    EXPECT_LT(SteadyClock::now() - t0, 1s);
    EXPECT_EQ(device.GetSample(0), 0);  // not running
    EXPECT_EQ(device.Close(), 1);
    ASSERT_TRUE(WaitUntil([&] { std::string r = unit.Received(); return !r.empty() && r.back() == 'Z'; }));
    const std::string sent = unit.Received();
    // Probe, start-up, start command and keep-alive; the stop command last.
    EXPECT_EQ(sent.substr(0, 4), "QZQM");
    EXPECT_NE(sent.find(kStartCommand), std::string::npos);
    EXPECT_NE(sent.find("A\xAA"), std::string::npos);
    EXPECT_GE(op.beeps, 1);  // the reader's beep at its end
}

TEST_F(SerialEcgStream, BurstLargerThanBufferLosesNewerValues) {
    const EcgStream burst = MakeEcgStream(1500);
    const EcgStream after = MakeEcgStream(10);
    std::atomic<int> sent{0};
    std::atomic<bool> sendMore{false};
    FakeSerialDevice unit;
    ASSERT_TRUE(unit.Ok());
    unit.MapCom(3);
    UnitScript script;
    script.streamStep = [&](FakeSerialDevice& d) {
        if (sent == 0) {
            d.Write(burst.bytes);
            sent = 1;
        } else if (sent == 1 && sendMore) {
            d.Write(after.bytes);
            sent = 2;
        }
        return true;
    };
    unit.Start([script](FakeSerialDevice& d) { RunUnit(d, script); });

    CSerialEcgDevice device;
    ASSERT_EQ(device.Open(nullptr), 1);
    ASSERT_EQ(device.Start(), 1);
    ASSERT_TRUE(WaitUntil([&] { return sent == 1; }));
    // A reader pass reads up to 1000 bytes, then sleeps 10 ms: of four passes
    // that end after now, the last three read after the burst was written.
    const uint32_t written = clock.clock.TickCount();
    ASSERT_TRUE(WaitUntil([&] { return clock.clock.TickCount() - written >= 40; }, 10000ms));
    device.Update();
    ASSERT_EQ(device.GetSampleCount(), SerialChannel::kCapacity);
    for (int i = 0; i < SerialChannel::kCapacity; ++i)
        ASSERT_EQ(device.GetSample(i), burst.samples[i]) << i;
    device.Update();
    EXPECT_EQ(device.GetSampleCount(), 0);  // the other 500 were lost

    sendMore = true;
    std::vector<uint16_t> samples, beats;
    Collect(device, after.samples.size(), samples, beats);
    EXPECT_EQ(samples, after.samples);
    EXPECT_EQ(device.Close(), 1);
}

TEST_F(SerialEcgStartup, ProbeAnsweredButStartupFailsIsNotStarted) {
    const Startup cases[] = {Startup::NoPReply, Startup::NoNReply, Startup::NAbandoned};
    for (Startup startup : cases) {
        SCOPED_TRACE(static_cast<int>(startup));
        FakeSerialDevice unit;
        ASSERT_TRUE(unit.Ok());
        unit.MapCom(3);
        unit.Start([startup](FakeSerialDevice& d) { RunUnit(d, Answering(startup)); });

        CSerialEcgDevice device;
        ASSERT_EQ(device.Open(nullptr), 1);
        auto t0 = SteadyClock::now();
        EXPECT_EQ(device.Start(), 0);
        EXPECT_LT(SteadyClock::now() - t0, 3s);
        EcgUnitStatus status;
        device.GetStatus(status);
        EXPECT_EQ(status.unitDetected, 0);
        EXPECT_FALSE(device.IsRunning());
        EXPECT_FALSE(device.IsOpened());  // closed: the next Open starts afresh
        EXPECT_EQ(device.Open(nullptr), 1);
        EXPECT_EQ(device.Close(), 1);
    }
}

TEST_F(SerialEcgStartup, PortFailingDuringStartupEndsItWithinItsTimeout) {
    FakeSerialDevice unit;
    ASSERT_TRUE(unit.Ok());
    unit.MapCom(3);
    unit.Start([](FakeSerialDevice& d) {
        if (!d.WaitFor("Q", 5000))
            return;
        d.Write(kProbeReply);  // the probe
        if (d.WaitFor("Q", 5000))
            d.HangUp();  // the adapter is pulled as the start-up begins
    });

    CSerialEcgDevice device;
    ASSERT_EQ(device.Open(nullptr), 1);
    const uint32_t before = clock.clock.TickCount();
    auto started = std::async(std::launch::async, [&] { return device.Start(); });
    // A reader that spins on the failed port never lets the answer timeout pass.
    const bool ended = started.wait_for(3s) == std::future_status::ready;
    EXPECT_TRUE(ended) << "the start-up does not wait between failed reads";
    if (!ended)
        clock.clock.Advance(5000);
    EXPECT_EQ(started.get(), 0);
    EXPECT_GE(clock.clock.TickCount() - before, 1000u);
    EXPECT_EQ(device.GetError(), CSerialEcgDevice::ERROR_PORT);
    EXPECT_EQ(device.GetErrorText(), "Command error");
    EXPECT_FALSE(device.IsRunning());
    EXPECT_FALSE(device.IsOpened());
}

namespace {
// Fake ticks at which the unit received each "T" and each keep-alive "A"
// between the n-th start command and the "Z" after it; every byte received.
struct CommandLog {
    std::mutex lock;
    std::string bytes;
    std::vector<std::vector<uint32_t>> ticks, keepAlives;  // one list per start command
};

void RunLoggingUnit(FakeSerialDevice& d, FakeClock& clock, CommandLog& log) {
    char buf[64];
    bool running = false;  // between a start command and "Z"
    while (!d.Stopping()) {
        std::unique_lock<std::mutex> guard(log.lock);
        int n = d.Read(buf, sizeof buf, 0);
        if (n < 0)
            return;
        if (n == 0) {
            guard.unlock();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            continue;
        }
        const uint32_t now = clock.TickCount();
        for (int i = 0; i < n; ++i) {
            log.bytes += buf[i];
            if (buf[i] == 'Q')
                d.Write(kProbeReply);
            else if (buf[i] == 'M')
                d.Write(kUnitNumberReply);
            else if (buf[i] == '\x82' && log.bytes.size() >= 3 && log.bytes.compare(log.bytes.size() - 3, 3, kStartCommand) == 0) {
                log.ticks.push_back({now});  // the start command's own time first
                log.keepAlives.push_back({});
                running = true;
            } else if (buf[i] == 'Z')
                running = false;
            else if (buf[i] == 'T' && running)
                log.ticks.back().push_back(now);
            else if (buf[i] == 'A' && running)
                log.keepAlives.back().push_back(now);
        }
    }
}
}  // namespace

TEST_F(SerialEcgStream, KeepAliveAndTickOnceASecond) {
    FakeSerialDevice unit;
    ASSERT_TRUE(unit.Ok());
    unit.MapCom(3);
    CommandLog log;
    unit.Start([&](FakeSerialDevice& d) { RunLoggingUnit(d, clock.clock, log); });
    clock.clock.SetRealSleep(2000);  // a 10 ms loop pass takes 2 ms
    clock.clock.SetTick(100000);

    auto runFor = [&](CSerialEcgDevice& device, uint32_t fakeMs) {
        const uint32_t until = clock.clock.TickCount() + fakeMs;
        ASSERT_EQ(device.Start(), 1);
        ASSERT_TRUE(WaitUntil([&] { return clock.clock.TickCount() >= until; }, 10000ms));
        EXPECT_EQ(device.Stop(), 1);
    };
    CSerialEcgDevice device;
    ASSERT_EQ(device.Open(nullptr), 1);
    runFor(device, 5500);
    clock.clock.Advance(3000);  // a second start, long after the last tick
    runFor(device, 1500);
    EXPECT_EQ(device.Close(), 1);
    unit.Stop();

    std::lock_guard<std::mutex> guard(log.lock);
    // "A" 0xAA goes out with "M" and again at once before the start command.
    const std::string startup = std::string("QMA\xAA") + "A\xAA" + kStartCommand;
    EXPECT_EQ(log.bytes.substr(0, 2 + startup.size()), "QZ" + startup);
    ASSERT_EQ(log.ticks.size(), 2u);
    // First run: the tick goes out a second after the main loop began, then
    // once a second; a keep-alive more than a second after the previous one.
    const std::vector<uint32_t>& ticks = log.ticks[0];
    ASSERT_GE(ticks.size(), 5u) << "start command and at least four ticks";
    for (size_t i = 1; i < ticks.size(); ++i)
        EXPECT_NEAR(static_cast<double>(ticks[i] - ticks[i - 1]), 1000.0, 60.0) << "tick " << i;
    std::vector<uint32_t> alive = log.keepAlives[0];
    alive.insert(alive.begin(), ticks[0]);
    ASSERT_GE(alive.size(), 5u);
    for (size_t i = 1; i < alive.size(); ++i)
        EXPECT_NEAR(static_cast<double>(alive[i] - alive[i - 1]), 1010.0, 60.0) << "keep-alive " << i;
    // Second run: the time of the last tick is the process's, so the first
    // tick goes out on the first pass.
    ASSERT_GE(log.ticks[1].size(), 2u);
    EXPECT_LT(log.ticks[1][1] - log.ticks[1][0], 60u);
}

TEST_F(SerialEcgStop, StopAndCloseInEveryOrder) {
    const DeviceProfile profiles[] = {DeviceProfile::MainProgram, DeviceProfile::Finder};
    for (DeviceProfile profile : profiles) {
        SCOPED_TRACE(profile == DeviceProfile::Finder ? "finder" : "main program");
        FakeSerialDevice unit;
        ASSERT_TRUE(unit.Ok());
        unit.MapCom(1);
        UnitScript script;
        const std::string second = MakeEcgStream(250).bytes;
        script.streamStep = [second](FakeSerialDevice& d) { return d.Write(second); };
        script.pauseMs = 20;
        unit.Start([script](FakeSerialDevice& d) { RunUnit(d, script); });

        CSerialEcgDevice device;
        device.SetProfile(profile);
        EXPECT_EQ(device.Stop(), 1);   // not running: nothing to do
        EXPECT_EQ(device.Close(), 1);  // not open
        ASSERT_EQ(device.Open(nullptr), 1);
        ASSERT_EQ(device.Start(), 1);
        // Stop right after Start still ends the thread.
        auto t0 = SteadyClock::now();
        EXPECT_EQ(device.Stop(), 1);
        EXPECT_LT(SteadyClock::now() - t0, 1s);
        EXPECT_FALSE(device.IsRunning());
        EXPECT_EQ(device.ReadBuffers(), 0);
        // Start again on the same port, then Close without Stop.
        ASSERT_EQ(device.Start(), 1);
        std::vector<uint16_t> samples, beats;
        Collect(device, 10, samples, beats);
        EXPECT_GE(samples.size(), 10u);
        t0 = SteadyClock::now();
        EXPECT_EQ(device.Close(), 1);
        EXPECT_LT(SteadyClock::now() - t0, 1s);
        EXPECT_FALSE(device.IsOpened());
        EXPECT_TRUE(WaitUntil([&] { std::string r = unit.Received(); return !r.empty() && r.back() == 'Z'; }));
    }
}

TEST_F(SerialEcgStop, HangUpMidRunReportsErrorAndStopReturns) {
    FakeSerialDevice unit;
    ASSERT_TRUE(unit.Ok());
    unit.MapCom(2);
    std::atomic<bool> hungUp{false};
    UnitScript script;
    const std::string bytes = MakeEcgStream(100).bytes;
    script.streamStep = [&hungUp, bytes](FakeSerialDevice& d) {
        d.Write(bytes);
        d.Sleep(50);
        d.HangUp();
        hungUp = true;
        return false;
    };
    unit.Start([script](FakeSerialDevice& d) { RunUnit(d, script); });

    CSerialEcgDevice device;
    ASSERT_EQ(device.Open(nullptr), 1);
    ASSERT_EQ(device.Start(), 1);
    std::vector<uint16_t> samples, beats;
    Collect(device, 100, samples, beats);
    EXPECT_EQ(samples.size(), 100u);
    ASSERT_TRUE(WaitUntil([&] { return hungUp.load(); }));
    EXPECT_TRUE(WaitUntil([&] { return device.GetError() == CSerialEcgDevice::ERROR_PORT; }));
    EXPECT_EQ(device.GetErrorText(), "Command error");
    device.Update();  // nothing more arrives, nothing breaks
    auto t0 = SteadyClock::now();
    EXPECT_EQ(device.Stop(), 1);
    EXPECT_LT(SteadyClock::now() - t0, 1s);
    EXPECT_EQ(device.Close(), 1);
}

TEST(SerialEcgErrorText, EveryCodeHasItsText) {
    EcgUnitStatus status;
    status.firstValue = 3;
    status.secondValue = 17;
    struct Case { int code; const char* port; const char* text; };
    const Case cases[] = {
        {0, "", "ID = 3 Version = 17"},
        {1, "", "COM-port is not found"},
        {1, "COM3", "COM3 is not found"},
        {2, "", "Command error"},
        {3, "COM3", "Ventiq is not found (timeout)."},
        {4, "", "Unknown"},
        {5, "", "Unknown"},
        {-1, "", "Unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSerialEcgDevice::ErrorText(c.code, c.port, status), c.text) << c.code << " " << c.port;
}
