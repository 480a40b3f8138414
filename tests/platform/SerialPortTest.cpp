// Tests for SerialPort over a pseudo-terminal pair.
//
// Test organization:
//   Resolve.*   COMn -> path (setting first, else /dev/ttyS(n-1)); "COM3" -> 3
//   Open.*      missing, non-terminal and busy ports fail with a reason; raw mode
//   Timeouts.*  immediate read, total read timeout, write deadline (real time, short)
//   Lines.*     DTR/RTS on a pty, purge, bytes waiting
//   HangUp*     the controller side going away: Read -1, also during a wait
//   Fake.*      the fake unit harness: scripted exchange, prompt Stop, idle
//               only once what either side wrote has crossed the pair
//
// Timing checks have a strict lower bound and a loose upper bound (the suite
// runs in parallel and under sanitizers).
#include "SerialPort.h"

#include "FakeSerialDevice.h"
#include "PtyPair.h"
#include "ScopedEnv.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using Ms = std::chrono::milliseconds;

class Stopwatch {
public:
    long long ElapsedMs() const {
        return std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now() - m_start).count();
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

SerialTimeouts ReadTimeouts(uint32_t multiplierMs, uint32_t constantMs) {
    SerialTimeouts t;
    t.readIntervalMs = SerialTimeouts::kMaxDword;
    t.readMultiplierMs = multiplierMs;
    t.readConstantMs = constantMs;
    return t;
}

/// A pty pair with the port under test open on its device side.
class SerialPortPty : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.Ok()) << pty.Error();
        ASSERT_TRUE(port.OpenPath(pty.DevicePath())) << port.LastError();
        ASSERT_TRUE(port.Configure(9600)) << port.LastError();
    }
    PtyPair pty;
    SerialPort port;
};

}  // namespace

TEST(SerialPortResolveTest, SettingFirstElseTtyS) {
    ScopedEnv env;
    env.Unset("TAVIMO_COM1");
    env.Unset("TAVIMO_COM3");
    EXPECT_EQ(SerialPort::ResolvePath(1), "/dev/ttyS0");
    EXPECT_EQ(SerialPort::ResolvePath(8), "/dev/ttyS7");
    env.Set("TAVIMO_COM3", "/dev/ttyUSB0");
    EXPECT_EQ(SerialPort::ResolvePath(3), "/dev/ttyUSB0");
    env.Set("TAVIMO_COM3", "");  // empty setting: the default
    EXPECT_EQ(SerialPort::ResolvePath(3), "/dev/ttyS2");
    EXPECT_EQ(SerialPort::ResolvePath(0), "");
}

TEST(SerialPortResolveTest, ComNumberFromName) {
    const struct {
        const char* name;
        std::optional<int> number;
    } cases[] = {
        {"COM3", 3}, {"com1", 1}, {"COM8:", 8}, {"COM12", 1}, {"COM", std::nullopt},
        {"COM0", std::nullopt}, {"LPT1", std::nullopt}, {"", std::nullopt}, {"COMx", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SerialPort::ComNumber(c.name), c.number) << c.name;
}

TEST(SerialPortOpenTest, NotAPortFailsWithReason) {
    ASSERT_TRUE(testenv::WriteFile("plain.txt", "not a port"));
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {"/nonexistent/ttyUSB9", "No such file"},
        {testenv::WorkDir() + "/plain.txt", "not a character device"},
        {testenv::WorkDir(), "not a character device"},
        {"/dev/null", "not a terminal"},  // a character device, but no terminal
    };
    for (const auto& c : cases) {
        SerialPort port;
        EXPECT_FALSE(port.OpenPath(c.path)) << c.path;
        EXPECT_FALSE(port.IsOpen());
        EXPECT_NE(port.LastError().find(c.reason), std::string::npos) << port.LastError();
        EXPECT_NE(port.LastError().find(c.path), std::string::npos) << port.LastError();
        // Every call on a port that is not open fails cleanly.
        char b;
        EXPECT_EQ(port.Read(&b, 1), -1);
        EXPECT_EQ(port.Write("x", 1), -1);
        SerialStatus st;
        EXPECT_FALSE(port.GetStatus(st));
        EXPECT_FALSE(port.SetRts(true));
    }
}

TEST(SerialPortOpenTest, ComNumberThroughSetting) {
    PtyPair pty;
    ASSERT_TRUE(pty.Ok()) << pty.Error();
    ScopedEnv env;
    env.HideComPorts();
    pty.MapCom(4);
    SerialPort port;
    EXPECT_FALSE(port.Open(3));
    EXPECT_NE(port.LastError().find("/nonexistent/tavimo-COM3"), std::string::npos) << port.LastError();
    ASSERT_TRUE(port.Open(4)) << port.LastError();
    EXPECT_EQ(port.Path(), pty.DevicePath());
    EXPECT_FALSE(port.Open(0));
    EXPECT_FALSE(port.IsOpen());
}

TEST(SerialPortOpenTest, SecondOpenFailsUntilFirstCloses) {
    PtyPair pty;
    ASSERT_TRUE(pty.Ok()) << pty.Error();
    SerialPort first;
    SerialPort second;
    ASSERT_TRUE(first.OpenPath(pty.DevicePath())) << first.LastError();
    EXPECT_FALSE(second.OpenPath(pty.DevicePath()));
    EXPECT_FALSE(second.OpenPath(pty.DevicePath(), SerialPort::Access::Read));
    EXPECT_FALSE(second.LastError().empty());
    // The refused opens left the holder working.
    ASSERT_TRUE(pty.Write("a"));
    SerialTimeouts t = ReadTimeouts(0, 500);
    first.SetTimeouts(t);
    char c = 0;
    EXPECT_EQ(first.Read(&c, 1), 1);
    EXPECT_EQ(c, 'a');
    first.Close();
    EXPECT_TRUE(second.OpenPath(pty.DevicePath())) << second.LastError();
}

TEST_F(SerialPortPty, RawModePassesEveryByteUnchanged) {
    // CR, LF, ^C, XON/XOFF, DEL and high bytes: no translation, no signals, no flow control.
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    ASSERT_TRUE(pty.Write(all));
    port.SetTimeouts(ReadTimeouts(0, 1000));
    std::string got(256, '\0');
    ASSERT_EQ(port.Read(got.data(), got.size()), 256);
    EXPECT_EQ(got, all);
    ASSERT_EQ(port.Write(all.data(), all.size()), 256);
    EXPECT_EQ(pty.ReadFor(256, 1000), all);
}

TEST_F(SerialPortPty, ConfigureTakesTheDeviceRatesOnly) {
    EXPECT_TRUE(port.Configure(57600)) << port.LastError();
    EXPECT_TRUE(port.Configure(9600)) << port.LastError();
    EXPECT_FALSE(port.Configure(12345));
    EXPECT_NE(port.LastError().find("12345"), std::string::npos);
}

TEST_F(SerialPortPty, ReadOnlyAccessRefusesWrites) {
    SerialPort reader;
    port.Close();
    ASSERT_TRUE(reader.OpenPath(pty.DevicePath(), SerialPort::Access::Read)) << reader.LastError();
    EXPECT_EQ(reader.Write("Q", 1), -1);
    ASSERT_TRUE(pty.Write("xy"));
    reader.SetTimeouts(ReadTimeouts(0, 500));
    char buf[2];
    EXPECT_EQ(reader.Read(buf, 2), 2);
}

TEST_F(SerialPortPty, ImmediateReadReturnsWhatHasArrived) {
    port.SetTimeouts(SerialTimeouts());  // MAXDWORD, 0, 0
    char buf[10];
    Stopwatch sw;
    EXPECT_EQ(port.Read(buf, sizeof buf), 0);
    EXPECT_LT(sw.ElapsedMs(), 50);
    ASSERT_TRUE(pty.Write("P\x81"));
    // The bytes cross the pty asynchronously; give them a moment.
    int got = 0;
    for (int i = 0; i < 200 && got == 0; ++i) {
        got = port.Read(buf, sizeof buf);
        if (got == 0) std::this_thread::sleep_for(Ms(1));
    }
    ASSERT_EQ(got, 2);
    EXPECT_EQ(std::string(buf, 2), "P\x81");
    EXPECT_EQ(port.Read(buf, sizeof buf), 0);
}

TEST_F(SerialPortPty, TotalTimeoutIsMultiplierTimesBytesPlusConstant) {
    // 10 bytes x 8 ms + 40 ms = 120 ms; 3 bytes arrive, the rest never does.
    port.SetTimeouts(ReadTimeouts(8, 40));
    ASSERT_TRUE(pty.Write("abc"));
    char buf[10];
    Stopwatch sw;
    EXPECT_EQ(port.Read(buf, sizeof buf), 3);
    const long long ms = sw.ElapsedMs();
    EXPECT_GE(ms, 119);
    EXPECT_LT(ms, 2000);
    EXPECT_EQ(std::string(buf, 3), "abc");
}

TEST_F(SerialPortPty, TimedReadReturnsOnceAllBytesCame) {
    port.SetTimeouts(ReadTimeouts(0, 5000));
    std::thread sender([this] {
        std::this_thread::sleep_for(Ms(30));
        pty.Write("12");
        std::this_thread::sleep_for(Ms(30));
        pty.Write("34");
    });
    char buf[4];
    Stopwatch sw;
    EXPECT_EQ(port.Read(buf, sizeof buf), 4);
    EXPECT_LT(sw.ElapsedMs(), 2500);
    sender.join();
    EXPECT_EQ(std::string(buf, 4), "1234");
}

TEST_F(SerialPortPty, WriteGivesUpAtTheDeadline) {
    // Nobody reads the controller side: the pty fills and the write stalls.
    SerialTimeouts t;
    t.writeMultiplierMs = 0;
    t.writeConstantMs = 100;
    port.SetTimeouts(t);
    std::vector<char> block(4 << 20, 'x');
    Stopwatch sw;
    const int written = port.Write(block.data(), block.size());
    const long long ms = sw.ElapsedMs();
    EXPECT_GT(written, 0);
    EXPECT_LT(written, static_cast<int>(block.size()));
    EXPECT_GE(ms, 99);
    EXPECT_LT(ms, 2000);
    // Small writes within the deadline go through whole.
    pty.Discard();
    t.writeMultiplierMs = 55;
    t.writeConstantMs = 55;
    port.SetTimeouts(t);
    port.Purge(false, true);
    std::this_thread::sleep_for(Ms(20));
    pty.Discard();
    EXPECT_EQ(port.Write("A\xAA", 2), 2);
}

TEST_F(SerialPortPty, ModemLinesCountAsSetOnAPty) {
    for (bool on : {true, false, true}) {
        EXPECT_TRUE(port.SetDtr(on)) << port.LastError();
        EXPECT_TRUE(port.SetRts(on)) << port.LastError();
    }
}

TEST_F(SerialPortPty, StatusCountsWaitingBytesAndPurgeDropsThem) {
    ASSERT_TRUE(pty.Write("0123456789"));
    SerialStatus st;
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(port.GetStatus(st)) << port.LastError();
        if (st.bytesWaiting == 10) break;
        std::this_thread::sleep_for(Ms(1));
    }
    EXPECT_EQ(st.bytesWaiting, 10u);
    EXPECT_EQ(st.frameErrors + st.overrunErrors + st.parityErrors + st.breaks, 0u);
    ASSERT_TRUE(port.Purge(true, true)) << port.LastError();
    ASSERT_TRUE(port.GetStatus(st));
    EXPECT_EQ(st.bytesWaiting, 0u);
    port.SetTimeouts(SerialTimeouts());
    char b;
    EXPECT_EQ(port.Read(&b, 1), 0);
}

TEST_F(SerialPortPty, HangUpMakesEveryCallFail) {
    const SerialTimeouts modes[] = {SerialTimeouts(), ReadTimeouts(0, 200)};
    pty.HangUp();
    for (const auto& t : modes) {
        port.SetTimeouts(t);
        char b;
        Stopwatch sw;
        EXPECT_EQ(port.Read(&b, 1), -1);
        EXPECT_LT(sw.ElapsedMs(), 150);  // no waiting out the timeout
    }
    EXPECT_NE(port.LastError().find(pty.DevicePath()), std::string::npos) << port.LastError();
    EXPECT_EQ(port.Write("Z", 1), -1);
    SerialStatus st;
    EXPECT_FALSE(port.GetStatus(st));
    port.Close();
    EXPECT_FALSE(port.IsOpen());
}

TEST(SerialPortHangUpTest, HangUpEndsAWaitingRead) {
    // A long total timeout, and one so long it would overflow a naive deadline.
    const SerialTimeouts modes[] = {ReadTimeouts(0, 10000), ReadTimeouts(SerialTimeouts::kMaxDword, 0)};
    for (const auto& t : modes) {
        PtyPair pty;
        ASSERT_TRUE(pty.Ok()) << pty.Error();
        SerialPort port;
        ASSERT_TRUE(port.OpenPath(pty.DevicePath())) << port.LastError();
        port.SetTimeouts(t);
        std::vector<char> buf(1 << 22);
        std::atomic<bool> unplugged{false};
        std::thread unplug([&] {
            std::this_thread::sleep_for(Ms(50));
            unplugged.store(true);
            pty.HangUp();
        });
        Stopwatch sw;
        EXPECT_EQ(port.Read(buf.data(), buf.size()), -1);
        EXPECT_TRUE(unplugged.load());  // it waited for the hang-up
        EXPECT_LT(sw.ElapsedMs(), 5000);
        unplug.join();
    }
}

TEST(SerialPortFakeTest, ScriptedExchangeAndReceivedBytes) {
    ScopedEnv env;
    env.HideComPorts();
    FakeSerialDevice unit;
    ASSERT_TRUE(unit.Ok()) << unit.Pty().Error();
    unit.MapCom(3);
    unit.Start([](FakeSerialDevice& d) {
        if (!d.WaitFor("Q", 2000)) return;
        d.Write(std::string("P\x85\x93", 3));
        while (d.Sleep(5)) d.Write(std::string(1, '\x10'));
    });
    SerialPort port;
    ASSERT_TRUE(port.Open(3)) << port.LastError();
    ASSERT_TRUE(port.Configure(9600));
    SerialTimeouts t;
    t.writeMultiplierMs = 55;
    t.writeConstantMs = 55;
    port.SetTimeouts(t);
    ASSERT_EQ(port.Write("Q", 1), 1);
    std::string got;
    char buf[10];
    for (int i = 0; i < 2000 && got.size() < 3; ++i) {
        const int r = port.Read(buf, sizeof buf);
        ASSERT_GE(r, 0);
        got.append(buf, static_cast<size_t>(r));
        if (r == 0) std::this_thread::sleep_for(Ms(1));
    }
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got.substr(0, 3), std::string("P\x85\x93", 3));
    EXPECT_EQ(port.Write("Z", 1), 1);
    Stopwatch sw;
    unit.Stop();
    EXPECT_LT(sw.ElapsedMs(), 1000);
    // What the port wrote before the stop reached the unit (the "Z" may not have been read yet).
    EXPECT_EQ(unit.Received().substr(0, 1), "Q");
}

TEST(SerialPortFakeTest, StopInterruptsLongWaitsAndUnitCanRestart) {
    FakeSerialDevice unit;
    ASSERT_TRUE(unit.Ok()) << unit.Pty().Error();
    std::atomic<int> runs{0};
    auto script = [&runs](FakeSerialDevice& d) {
        ++runs;
        char b;
        d.Read(&b, 1, 30000);
        d.WaitFor("never", 30000);
        d.Sleep(30000);
    };
    for (int i = 0; i < 2; ++i) {
        unit.Start(script);
        EXPECT_FALSE(unit.WaitDone(20));
        Stopwatch sw;
        unit.Stop();
        EXPECT_LT(sw.ElapsedMs(), 1000);
        EXPECT_TRUE(unit.WaitDone(0));
    }
    EXPECT_EQ(runs.load(), 2);
}

TEST(SerialPortFakeTest, IdleOnlyOnceWhatEitherSideWroteHasCrossedThePair) {
    // A write returns before the kernel has moved the bytes to the other side.
    // Each round: a byte from the port, not yet read by the unit, keeps it
    // busy, in flight or not; the unit's answer waits at the port once it is idle.
    FakeSerialDevice unit;
    ASSERT_TRUE(unit.Ok()) << unit.Pty().Error();
    SerialPort port;
    ASSERT_TRUE(port.OpenPath(unit.DevicePath())) << port.LastError();
    std::atomic<int> allowed{0}, answered{0};
    unit.Start([&](FakeSerialDevice& d) {
        for (int i = 0; !d.Stopping(); ++i) {
            while (allowed.load() <= i)
                if (!d.Sleep(1)) return;
            if (d.ReadFor(1, 5000) != "q") return;
            d.Write("a");
            d.Sleep(0);  // done with the byte
            answered.store(i + 1);
        }
    });
    constexpr int kRounds = 200;
    for (int i = 0; i < kRounds; ++i) {
        ASSERT_EQ(port.Write("q", 1), 1);
        ASSERT_FALSE(FakeSerialDevice::AllIdle()) << "round " << i;
        allowed.store(i + 1);
        for (Stopwatch sw; answered.load() <= i;) {
            ASSERT_LT(sw.ElapsedMs(), 10000) << "round " << i;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        ASSERT_TRUE(FakeSerialDevice::AllIdle()) << "round " << i;
        SerialStatus status;
        ASSERT_TRUE(port.GetStatus(status));
        ASSERT_EQ(status.bytesWaiting, 1u) << "round " << i;
        char b = 0;
        ASSERT_EQ(port.Read(&b, 1), 1);
        EXPECT_EQ(b, 'a');
    }
}

TEST(SerialPortFakeTest, UnitHangUpReachesThePort) {
    FakeSerialDevice unit;
    ASSERT_TRUE(unit.Ok()) << unit.Pty().Error();
    SerialPort port;
    ASSERT_TRUE(port.OpenPath(unit.DevicePath())) << port.LastError();
    unit.Start([](FakeSerialDevice& d) {
        d.Write("ok");
        // Unread bytes die with the line: hang up once the port has them.
        if (!d.WaitFor("go", 5000)) return;
        d.HangUp();
        char b;
        EXPECT_EQ(d.Read(&b, 1, 100), -1);
    });
    port.SetTimeouts(ReadTimeouts(0, 2000));
    char buf[2];
    ASSERT_EQ(port.Read(buf, 2), 2);
    ASSERT_EQ(port.Write("go", 2), 2);
    EXPECT_EQ(port.Read(buf, 1), -1);
    EXPECT_TRUE(unit.WaitDone(5000));
}
