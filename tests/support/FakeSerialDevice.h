// FakeSerialDevice.h - a scripted serial unit on the controller side of a pty.
//
// Owns a PtyPair and one thread that runs the script. The script talks to the
// port under test through Read/ReadFor/WaitFor/Write/Sleep/HangUp, all of which
// return early once Stop() is called, so Stop never waits out a timeout. The
// script ends when it returns; loop on !Stopping() for a unit that streams.
//
//   FakeSerialDevice unit;
//   ASSERT_TRUE(unit.Ok()) << unit.Pty().Error();
//   unit.MapCom(3);
//   unit.Start([](FakeSerialDevice& d) {
//       if (!d.WaitFor("Q", 1000)) return;     // the probe
//       d.Write("P\x81\x82");
//       while (d.Sleep(10)) d.Write(samples);  // stream until Stop
//   });
//   ... drive the device class ...
//   unit.Stop();                               // joins; idempotent
//   EXPECT_NE(unit.Received().find('Z'), std::string::npos);
//
// Threads: Start, Stop, WaitDone and Received on the test thread; the I/O
// calls on the script's thread only. EXPECT_* works inside the script (an
// ASSERT_* only leaves the script); an exception from the script fails the test.
#ifndef TAVIMO_TESTS_FAKESERIALDEVICE_H
#define TAVIMO_TESTS_FAKESERIALDEVICE_H

#include "FakeClock.h"
#include "PtyPair.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

class FakeSerialDevice {
public:
    using Script = std::function<void(FakeSerialDevice& device)>;

    FakeSerialDevice();
    /// Stops and joins the script.
    ~FakeSerialDevice();
    FakeSerialDevice(const FakeSerialDevice&) = delete;
    FakeSerialDevice& operator=(const FakeSerialDevice&) = delete;

    bool Ok() const { return m_pty.Ok() && m_wake[0] >= 0; }
    PtyPair& Pty() { return m_pty; }
    const std::string& DevicePath() const { return m_pty.DevicePath(); }
    /// TAVIMO_COMn -> DevicePath() until destruction (call before Start).
    void MapCom(int comNumber) { m_pty.MapCom(comNumber); }

    /// Runs the script on the device thread (a running script is stopped first).
    void Start(Script script);
    /// Sets the stop flag, wakes the script's waits and joins it.
    void Stop();
    /// True once Stop was called (the script's loop condition).
    bool Stopping() const { return m_stop.load(); }
    /// Waits up to timeoutMs for the script to return by itself; true when it has.
    bool WaitDone(int timeoutMs);
    /// Every byte the script has read from the port so far.
    std::string Received() const;
    /// True when every unit alive has taken in and dealt with all its port
    /// sent (a fake clock's sleep hook waits for it: see ScopedUnitPacing).
    static bool AllIdle();
    /// Waits until AllIdle; still busy after limitMs of real time fails the test.
    static void WaitForAllUnits(int limitMs = 20000);

    // For the script (device thread) -----------------------------------------
    /// Up to n bytes written by the port, waiting up to timeoutMs for the first;
    /// 0 on timeout or Stop, -1 after a hang-up.
    int Read(void* buffer, size_t n, int timeoutMs);
    /// Gathers up to n bytes until n came, timeoutMs passed or Stop.
    std::string ReadFor(size_t n, int timeoutMs);
    /// Reads until the port has sent bytes (in sequence); false on timeout or Stop.
    bool WaitFor(std::string_view bytes, int timeoutMs);
    /// Sends bytes to the port; false when not all went within timeoutMs or on Stop.
    bool Write(std::string_view bytes, int timeoutMs = 2000);
    /// Sleeps ms or until Stop; returns !Stopping().
    bool Sleep(int ms);
    /// Closes the controller side: the port's Read returns -1 from now on.
    void HangUp() { m_pty.HangUp(); }

private:
    void Record(const char* bytes, size_t n);

    PtyPair m_pty;
    int m_wake[2] = {-1, -1};  // pipe: readable once Stop was called
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_mutex;  // guards m_received, m_done
    std::condition_variable m_doneChanged;
    std::string m_received;
    bool m_done = true;
    std::string m_window;  // WaitFor's match window (device thread)
};

/// Holds every Sleep of a fake clock until the fake units have taken in and
/// dealt with all their ports sent, so that timeouts on the fake clock do not
/// depend on how the threads are scheduled. Make it before the threads that
/// sleep start; it must outlive them.
class ScopedUnitPacing {
public:
    explicit ScopedUnitPacing(FakeClock& clock) : m_clock(clock) {
        clock.SetSleepHook([] { FakeSerialDevice::WaitForAllUnits(); });
    }
    ~ScopedUnitPacing() { m_clock.SetSleepHook(nullptr); }
    ScopedUnitPacing(const ScopedUnitPacing&) = delete;
    ScopedUnitPacing& operator=(const ScopedUnitPacing&) = delete;

private:
    FakeClock& m_clock;
};

#endif
