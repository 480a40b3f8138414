// FakeClock.h - a clock whose Sleep only advances time, for tests.
//
// Thread-safe. Sleep adds to the tick count and yields the CPU briefly so that
// threads waiting in a loop on the fake clock do not starve the others. A
// sleep hook (set before the threads that sleep start, cleared after they
// end) runs at the start of every Sleep, before time moves on.
#ifndef TAVIMO_TESTS_FAKECLOCK_H
#define TAVIMO_TESTS_FAKECLOCK_H

#include "Clock.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

class FakeClock : public Clock {
public:
    explicit FakeClock(uint32_t startTick = 1000, double oleNow = 46000.5)
        : m_tick(startTick), m_ole(oleNow) {}
    uint32_t TickCount() override { return m_tick.load(); }
    double OleNow() override { return m_ole.load() + m_tick.load() / 86400000.0; }
    void Sleep(uint32_t ms) override {
        if (m_sleepHook) m_sleepHook();
        m_tick.fetch_add(ms);
        m_sleptMs.fetch_add(ms);
        std::this_thread::sleep_for(std::chrono::microseconds(m_realSleepUs.load()));
    }
    void Advance(uint32_t ms) { m_tick.fetch_add(ms); }
    void SetTick(uint32_t tick) { m_tick.store(tick); }
    void SetOleNow(double ole) { m_ole.store(ole); }
    /// Real time each Sleep takes (microseconds, default 50).
    void SetRealSleep(uint32_t us) { m_realSleepUs.store(us); }
    uint64_t SleptMs() const { return m_sleptMs.load(); }
    void SetSleepHook(std::function<void()> hook) { m_sleepHook = std::move(hook); }

private:
    std::atomic<uint32_t> m_tick;
    std::atomic<double> m_ole;
    std::atomic<uint64_t> m_sleptMs{0};
    std::atomic<uint32_t> m_realSleepUs{50};
    std::function<void()> m_sleepHook;
};

/// Installs a FakeClock for the lifetime of the scope.
class ScopedFakeClock {
public:
    ScopedFakeClock() { SetClock(&clock); }
    ~ScopedFakeClock() { SetClock(nullptr); }
    FakeClock clock;
};

#endif
