// End-to-end tests for CSerialPulseDevice against a fake pulse-wave unit on a pty.
//
// The fake unit only sends: values of four channels in the pair or the frame
// framing, paced in real time, until the test stops it. Ports without a unit
// map to missing paths. Serial reads and their timeouts are real time.
//
// Test organization:
//   SerialPulseScan.*    framing detection on the scan: pairs, frames, bad words,
//                        silent and missing ports, error texts
//   SerialPulseStream.*  values and beat intervals through the rings, variant
//                        mode's filter, a burst of 600 values between polls
//   SerialPulseStop.*    hang-up mid-run, a quiet line: Stop still returns
//   SerialPulseErrorText.* the finder's text of every error code
#include "CSerialPulseDevice.h"

#include "FakeSerialDevice.h"
#include "ScopedEnv.h"
#include "ScriptedOperator.h"
#include "SerialTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;
using serialtest::WaitUntil;

std::string PairBytes(int channel, int value) {
    std::string s;
    s += static_cast<char>(value & 0x7F);
    s += static_cast<char>(0x80 | (channel << 5) | ((value >> 7) & 0x1F));
    return s;
}

std::string FrameBytes(const int (&values)[4]) {
    std::string f(1, static_cast<char>(kPulseFrameStart));
    for (int v : values) {
        f += static_cast<char>(v & 0xFF);
        f += static_cast<char>((v >> 8) & 0xFF);
    }
    char check = 0;
    for (char c : f)
        check ^= c;
    return f + check;
}

// A unit that sends one sample of all four channels at a time: channel 0
// counts up (mod 4096 with pairs; in steps of 16, mod 16384, with frames),
// channel 1 holds beatValue, channel 2 counts mod 64, channel 3 is 7. Frames
// hold no 0x49 after their "I" (such a frame would be dropped): channel 3
// becomes 6 where the check byte would be 0x49.
struct PulseStream {
    PulseFraming framing = PULSE_FRAMING_PAIRS;
    int beatValue = 405;
    int next = 0;
    std::string Samples(int count) {
        std::string out;
        for (int i = 0; i < count; ++i, ++next) {
            if (framing == PULSE_FRAMING_PAIRS) {
                out += PairBytes(0, next % 4096) + PairBytes(1, beatValue) + PairBytes(2, next % 64) +
                       PairBytes(3, 7);
            } else {
                int values[4] = {(next * 16) % 16384, beatValue, next % 64, 7};
                std::string frame = FrameBytes(values);
                if (frame.back() == static_cast<char>(kPulseFrameStart)) {
                    values[3] = 6;
                    frame = FrameBytes(values);
                }
                out += frame;
            }
        }
        return out;
    }
};

// How far ahead of the consumer a unit may send: well inside the 512 values
// of a ring, so that a consumer held up by the machine's load loses nothing.
constexpr int kAhead = 256;

// Streams `perPass` samples every 2 ms while quiet is false, until Stop; with
// a budget, only samples below it (the consumer moves it on).
void RunPulseUnit(FakeSerialDevice& d, PulseStream stream, const std::atomic<bool>* quiet = nullptr,
                  int perPass = 8, const std::atomic<int>* budget = nullptr) {
    while (!d.Stopping()) {
        if ((!quiet || !*quiet) && (!budget || stream.next + perPass <= budget->load()))
            d.Write(stream.Samples(perPass), 200);
        d.Sleep(2);
    }
}

// Raw channel-0 values and beat intervals from polls, as the engine takes them.
struct Polled {
    std::vector<int> raw;
    std::vector<int> beats;
};

void Collect(CSerialPulseDevice& device, size_t want, Polled& got, std::atomic<int>& budget,
             std::chrono::milliseconds limit = 10000ms) {
    const auto deadline = SteadyClock::now() + limit;
    while (got.raw.size() < want && SteadyClock::now() < deadline) {
        device.Update();
        for (int i = 0; i < device.GetCount(0); ++i)
            got.raw.push_back(static_cast<int>(std::lround(device.GetCopy(0, i) * device.GetFullScale() / 1000.0)));
        for (int j = 0; j < device.GetCount(1); ++j)
            got.beats.push_back(device.GetBeatIntervalAt(j));
        budget = static_cast<int>(got.raw.size()) + kAhead;
        std::this_thread::sleep_for(1ms);
    }
}

struct PulseFixture : ::testing::Test {
    PulseFixture() { env.HideComPorts(); }
    ScopedEnv env;
    ScriptedOperator op;
};

}  // namespace

struct SerialPulseScan : PulseFixture {};
struct SerialPulseStream : PulseFixture {};
struct SerialPulseStop : PulseFixture {};

TEST_F(SerialPulseScan, BadWordsThenPairsOnNextPort) {
    FakeSerialDevice garbage, unit;
    ASSERT_TRUE(garbage.Ok() && unit.Ok());
    garbage.MapCom(1);
    unit.MapCom(3);
    // Every word has both top bits set and no "I" lies ten bytes after another.
    garbage.Start([](FakeSerialDevice& d) {
        while (!d.Stopping()) {
            d.Write(std::string(64, '\x81'), 200);
            d.Sleep(2);
        }
    });
    unit.Start([](FakeSerialDevice& d) { RunPulseUnit(d, PulseStream{}); });

    CSerialPulseDevice device;
    device.SetVariant();
    ASSERT_EQ(device.Open(nullptr), 1);
    EXPECT_EQ(device.GetPortNumber(), 3);
    EXPECT_EQ(device.GetFraming(), PULSE_FRAMING_PAIRS);
    EXPECT_EQ(op.beeps, 3);  // one per rejected attempt on COM1
    EXPECT_EQ(device.Open(nullptr), 0);  // already open
    EXPECT_EQ(device.Close(), 1);
}

TEST_F(SerialPulseScan, NothingFoundGivesErrorOfLastAttempt) {
    using Device = CSerialPulseDevice;
    const serialtest::NotFoundCase cases[] = {
        {"all ports missing", nullptr, 0, Device::ERROR_NOT_FOUND, "Unable to initialize a serial port(0)."},
        {"name of no COM1..8", "COM9", 0, Device::ERROR_NOT_FOUND, "Unable to initialize a serial port(0)."},
        {"not a port name", "TTY", 0, Device::ERROR_NOT_FOUND, "Unable to initialize a serial port(0)."},
        {"COM8 silent", nullptr, 8, Device::ERROR_NO_DATA, "No valid data coming from the device."},
        {"named port silent", "COM2", 2, Device::ERROR_NO_DATA, "No valid data coming from the device."},
    };
    // Variant mode's short read timeouts: a silent port costs about 0.4 s.
    for (const auto& c : cases)
        serialtest::ExpectNothingFound<Device>(c, [](Device& d) { d.SetVariant(); });
}

TEST_F(SerialPulseStream, PairsThroughTheRings) {
    FakeSerialDevice unit;
    ASSERT_TRUE(unit.Ok());
    unit.MapCom(2);
    std::atomic<int> budget{kAhead};
    unit.Start([&budget](FakeSerialDevice& d) { RunPulseUnit(d, PulseStream{}, nullptr, 8, &budget); });

    CSerialPulseDevice device;  // variant off: beat intervals unfiltered
    ASSERT_EQ(device.Open(nullptr), 1);
    EXPECT_EQ(device.GetFraming(), PULSE_FRAMING_PAIRS);
    ASSERT_EQ(device.Start(), 1);
    EXPECT_EQ(device.Start(), 0);
    EXPECT_EQ(device.GetFullScale(), 4096);

    Polled got;
    Collect(device, 2000, got, budget);
    ASSERT_GE(got.raw.size(), 2000u);
    serialtest::ExpectConsecutive(got.raw, 1, 4096);
    ASSERT_GE(got.beats.size(), 1000u);
    for (size_t j = 0; j < got.beats.size(); ++j)
        ASSERT_EQ(got.beats[j], 405 * 2048 / 4096) << j;  // 202 ms
    EXPECT_EQ(device.GetCount(7), 1);
    EXPECT_EQ(device.GetCount(-1), 1);
    // Channels 2 and 3 are decoded and scaled too.
    device.Update();
    if (device.GetCount(3) > 0) {
        EXPECT_FLOAT_EQ(device.GetCopy(3, 0), 7.0f * 100 / 4096);
    }
    EXPECT_EQ(device.GetCopy(1, 0), 0.0f);  // channel 1 has no float copy

    auto t0 = SteadyClock::now();
    EXPECT_EQ(device.Stop(), 1);
    EXPECT_LT(SteadyClock::now() - t0, 1s);
    EXPECT_EQ(device.GetScaledSample(0), 0.0f);
    EXPECT_EQ(device.GetBeatIntervalAt(0), 0);
    EXPECT_EQ(device.Close(), 1);
}

TEST_F(SerialPulseStream, VariantModeFilterBeatIntervals) {
    struct Case {
        PulseFraming framing;
        int beatValue;  // x 2048 / full scale = 800 ms
        int fullScale;
        int port;
    };
    const Case cases[] = {
        {PULSE_FRAMING_FRAMES, 25600, 65535, 4},
        {PULSE_FRAMING_PAIRS, 1600, 4096, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.framing == PULSE_FRAMING_FRAMES ? "frames" : "pairs");
        FakeSerialDevice unit;
        ASSERT_TRUE(unit.Ok());
        unit.MapCom(c.port);
        PulseStream stream;
        stream.framing = c.framing;
        stream.beatValue = c.beatValue;
        std::atomic<int> budget{kAhead};
        unit.Start([stream, &budget](FakeSerialDevice& d) { RunPulseUnit(d, stream, nullptr, 6, &budget); });

        CSerialPulseDevice device;
        device.SetVariant();
        ASSERT_EQ(device.Open(nullptr), 1);
        EXPECT_EQ(device.GetPortNumber(), c.port);
        EXPECT_EQ(device.GetFraming(), c.framing);
        ASSERT_EQ(device.Start(), 1);
        EXPECT_EQ(device.GetFullScale(), c.fullScale);

        Polled got;
        Collect(device, 600, got, budget);
        ASSERT_GE(got.raw.size(), 600u);
        if (c.framing == PULSE_FRAMING_FRAMES) serialtest::ExpectConsecutive(got.raw, 16, 16384);
        // The filter passes 800 only after more than ten equal values; until
        // then there is no interval (its placeholder output is not one).
        ASSERT_GE(got.beats.size(), 20u);
        for (size_t j = 0; j < got.beats.size(); ++j)
            ASSERT_EQ(got.beats[j], j < 10 ? 0 : 800) << j;
        EXPECT_EQ(device.GetBeatInterval(), 800);
        EXPECT_EQ(device.Close(), 1);  // Close alone stops the reader first
        EXPECT_FALSE(device.IsRunning());
        unit.Stop();
    }
}

TEST_F(SerialPulseStream, EveryPollHandsOverWholeFrames) {
    // A frame's wave sample and beat interval come in the same poll, however
    // the polls fall between the reader's stores.
    FakeSerialDevice unit;
    ASSERT_TRUE(unit.Ok());
    unit.MapCom(6);
    PulseStream stream;
    stream.framing = PULSE_FRAMING_FRAMES;
    std::atomic<int> budget{kAhead};
    unit.Start([stream, &budget](FakeSerialDevice& d) { RunPulseUnit(d, stream, nullptr, 1, &budget); });
    CSerialPulseDevice device;
    ASSERT_EQ(device.Open(nullptr), 1);
    ASSERT_EQ(device.Start(), 1);
    size_t frames = 0;
    const auto deadline = SteadyClock::now() + 10000ms;
    while (frames < 1000 && SteadyClock::now() < deadline) {
        device.Update();
        ASSERT_EQ(device.GetCount(1), device.GetCount(0)) << "after " << frames << " frames";
        frames += static_cast<size_t>(device.GetCount(0));
        budget = static_cast<int>(frames) + kAhead;
    }
    EXPECT_GE(frames, 1000u);
    EXPECT_EQ(device.Close(), 1);
}

TEST_F(SerialPulseStream, BurstOf600KeepsNewest512OldestFirst) {
    FakeSerialDevice unit;
    ASSERT_TRUE(unit.Ok());
    unit.MapCom(1);
    std::atomic<bool> quiet{false};
    unit.Start([&](FakeSerialDevice& d) { RunPulseUnit(d, PulseStream{}, &quiet); });
    CSerialPulseDevice device;  // variant off: a quiet line's read lasts 580 ms
    ASSERT_EQ(device.Open(nullptr), 1);
    ASSERT_EQ(device.Start(), 1);
    quiet = true;
    std::this_thread::sleep_for(100ms);
    unit.Stop();  // the stream has stopped; send the burst from this side
    std::this_thread::sleep_for(50ms);
    device.Update();
    device.Update();
    EXPECT_EQ(device.GetCount(0), 0);

    std::string bytes;
    for (int v = 0; v < 600; ++v)
        bytes += PairBytes(0, v);
    ASSERT_TRUE(unit.Pty().Write(bytes));
    std::this_thread::sleep_for(300ms);
    device.Update();
    ASSERT_EQ(device.GetCount(0), 512);
    for (int i = 0; i < 512; ++i)
        ASSERT_FLOAT_EQ(device.GetScaledSample(i), (88 + i) * 1000.0f / 4096) << i;
    EXPECT_EQ(device.GetCount(1), 0);

    // The line is quiet now: Stop still returns within one read timeout.
    auto t0 = SteadyClock::now();
    EXPECT_EQ(device.Stop(), 1);
    EXPECT_LT(SteadyClock::now() - t0, 1500ms);
    EXPECT_EQ(device.Close(), 1);
}

TEST_F(SerialPulseStop, HangUpMidRunReportsErrorAndStopReturns) {
    FakeSerialDevice unit;
    ASSERT_TRUE(unit.Ok());
    unit.MapCom(5);
    std::atomic<bool> hangUp{false};
    unit.Start([&](FakeSerialDevice& d) {
        PulseStream stream;
        while (!d.Stopping() && !hangUp) {
            d.Write(stream.Samples(8), 200);
            d.Sleep(2);
        }
        d.HangUp();
    });

    CSerialPulseDevice device;
    device.SetVariant();
    ASSERT_EQ(device.Open(nullptr), 1);
    ASSERT_EQ(device.Start(), 1);
    Polled got;
    std::atomic<int> unused{0};  // the stream here needs no budget: only a count is checked
    Collect(device, 100, got, unused);
    EXPECT_GE(got.raw.size(), 100u);
    hangUp = true;
    EXPECT_TRUE(WaitUntil([&] { return device.GetError() == CSerialPulseDevice::ERROR_NO_DATA; }));
    device.Update();
    auto t0 = SteadyClock::now();
    EXPECT_EQ(device.Stop(), 1);
    EXPECT_LT(SteadyClock::now() - t0, 1s);
    EXPECT_EQ(device.Close(), 1);
}

TEST(SerialPulseErrorText, EveryCodeHasItsText) {
    const char* const texts[] = {"",
                                 "Unable to initialize a serial port(0).",
                                 "No valid data coming from the device.",
                                 "Unable to initialize a serial port(1).",
                                 "Unable to initialize a serial port(2).",
                                 "Unable to initialize a serial port(3)."};
    for (int code = 0; code < 6; ++code)
        EXPECT_EQ(CSerialPulseDevice::ErrorText(code), texts[code]) << code;
    for (int code : {-1, 6, 99})
        EXPECT_EQ(CSerialPulseDevice::ErrorText(code), "Unknown") << code;
}
