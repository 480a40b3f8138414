// Clock.cpp - system clock and the process-wide clock pointer.
#include "Clock.h"

#include "OleDateTime.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace {
SystemClock g_systemClock;
// Never null: it starts at the system clock and SetClock turns null into that, so GetClock
// dereferences it unchecked.
std::atomic<Clock*> g_clock{&g_systemClock};
}

uint32_t SystemClock::TickCount() {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // Keeps the low 32 bits, so the count restarts at 0 after about 49.7 days; elapsed time needs
    // unsigned subtraction.
    return static_cast<uint32_t>(ms);
}

double SystemClock::OleNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    // The tm fields stop at whole seconds; the remainder is added as a fraction of a day, 500 ms
    // as 500 / 86400000.
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    OleDateTime d(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return d.m_dt + static_cast<double>(ms) / 86400000.0;
}

void SystemClock::Sleep(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

Clock& GetClock() { return *g_clock.load(); }

void SetClock(Clock* clock) { g_clock.store(clock ? clock : &g_systemClock); }
