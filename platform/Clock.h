// Clock.h - the process-wide clock: millisecond ticks, wall-clock time, sleep.
//
// All engine code reads time and sleeps through GetClock(), so tests can put a
// FakeClock in place and the Parts' pauses (2 s after a stop, 200 ms between
// probes) cost nothing in a test run.
#ifndef TAVIMO_PLATFORM_CLOCK_H
#define TAVIMO_PLATFORM_CLOCK_H

#include <cstdint>

class Clock {
public:
    virtual ~Clock() = default;
    /// Milliseconds since an arbitrary start; wraps at 2^32 like GetTickCount.
    virtual uint32_t TickCount() = 0;
    /// Local wall-clock time as an OLE date (days since 1899-12-30).
    virtual double OleNow() = 0;
    /// Blocks the calling thread for ms milliseconds (a fake clock only advances).
    virtual void Sleep(uint32_t ms) = 0;
};

/// The real clock: steady clock for ticks, local time for OleNow.
class SystemClock : public Clock {
public:
    uint32_t TickCount() override;
    double OleNow() override;
    void Sleep(uint32_t ms) override;
};

/// The clock in use; the system clock unless SetClock installed another.
Clock& GetClock();
/// Installs a clock (not owned); nullptr restores the system clock.
void SetClock(Clock* clock);

#endif
