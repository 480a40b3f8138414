// EngineTestSupport.h - driving a CDataSource through simulated time in tests.
#ifndef TAVIMO_TESTS_ENGINETESTSUPPORT_H
#define TAVIMO_TESTS_ENGINETESTSUPPORT_H

#include "CDataSource.h"
#include "FakeClock.h"
#include "PollTimer.h"
#include "ScreenMode.h"
#include "ScriptedOperator.h"
#include "StoredCodes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

/// A clock for tests with reader threads. Sleep takes a tenth of the time
/// asked for and never advances the tick. The tick is what the test has
/// advanced plus the real time that has passed, except while frozen: then
/// only the test moves it, so recorded time follows the data the test feeds,
/// while outside that phase (opening, start-up, closing) the device threads'
/// timeouts still run out.
class PacedClock : public Clock {
public:
    uint32_t TickCount() override { return 1000u + RealMs() + m_advanced.load(); }
    double OleNow() override { return 46000.5 + TickCount() / 86400000.0; }
    void Sleep(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::microseconds(ms * 100)); }
    void Advance(uint32_t ms) { m_advanced.fetch_add(ms); }
    void Freeze(bool on) {
        if (on)
            m_frozenAt.store(RealMs());
        else
            m_startMs.store(NowMs() - m_frozenAt.exchange(kNotFrozen));
    }

private:
    static constexpr uint32_t kNotFrozen = 0xFFFFFFFFu;
    static int64_t NowMs() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    uint32_t RealMs() const {
        uint32_t f = m_frozenAt.load();
        if (f != kNotFrozen) return f;
        return static_cast<uint32_t>(NowMs() - m_startMs.load());
    }
    std::atomic<int64_t> m_startMs{NowMs()};
    std::atomic<uint32_t> m_frozenAt{kNotFrozen};
    std::atomic<uint32_t> m_advanced{0};
};

/// Installs a clock for the lifetime of the scope.
template <typename C>
class ScopedClock {
public:
    ScopedClock() { SetClock(&clock); }
    ~ScopedClock() { SetClock(nullptr); }
    C clock;
};

/// Polls ds until done() holds or timeoutMs of real time have passed.
inline bool PollUntil(CDataSource& ds, const std::function<bool()>& done, int timeoutMs = 3000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        ds.OnTimer();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

/// A poll timer that ticks only when the test says so.
class ManualPollTimer : public PollTimer {
public:
    void Start(int periodMs, std::function<void()> onTick) override {
        ++starts;
        lastPeriodMs = periodMs;
        m_onTick = std::move(onTick);
    }
    void Stop() override { m_onTick = nullptr; }
    bool IsRunning() const override { return static_cast<bool>(m_onTick); }
    /// One tick (nothing when stopped).
    void Fire() {
        if (m_onTick) m_onTick();
    }
    int starts = 0;
    int lastPeriodMs = 0;

private:
    std::function<void()> m_onTick;
};

/// Polls the sources every stepMs of fake time for durationMs, in turn.
template <typename C>
inline void RunFor(C& clock, std::vector<CDataSource*> sources, uint32_t durationMs,
                   uint32_t stepMs = CDataSource::kPollPeriodMs,
                   const std::function<void()>& eachStep = nullptr) {
    for (uint32_t t = 0; t < durationMs; t += stepMs) {
        clock.Advance(stepMs);
        if (eachStep) eachStep();
        for (auto* s : sources) s->OnTimer();
    }
}

/// Checks what holds for every recording: the beat arrays have one entry per
/// beat, the signal arrays agree, times and positions never go back, and
/// every position lies inside the signal.
inline void ExpectConsistentRecording(CDataSource& ds) {
    const size_t n = ds.GetRRIntervals().size();
    EXPECT_EQ(ds.GetRawRRIntervals().size(), n);
    EXPECT_EQ(ds.GetBeatTimes().size(), n);
    EXPECT_EQ(ds.GetBeatPositions().size(), n);
    ASSERT_EQ(ds.GetSignal().size(), ds.GetSignal16().size());
    for (size_t i = 0; i < ds.GetSignal().size(); ++i) {
        float v = ds.GetSignal()[i];
        if (v > -32768.0f && v < 32767.0f) {
            ASSERT_EQ(ds.GetSignal16()[i], static_cast<int16_t>(v)) << i;
        }
    }
    for (size_t i = 1; i < n; ++i) {
        EXPECT_GE(ds.GetBeatTimes()[i], ds.GetBeatTimes()[i - 1]) << i;
        EXPECT_GE(ds.GetBeatPositions()[i], ds.GetBeatPositions()[i - 1]) << i;
    }
    for (size_t i = 0; i < n; ++i) {
        EXPECT_GE(ds.GetBeatPositions()[i], 0);
        EXPECT_LE(static_cast<size_t>(ds.GetBeatPositions()[i]), ds.GetSignal16().size());
    }
}

/// The end-of-part verdict of a recording shows its text with the suffix.
inline void ExpectVerdictWithSuffix(CDataSource& ds, const std::string& suffix) {
    ScriptedOperator op;
    op.AllowBox("Test is completed.");
    ds.CheckDataQuality(MODE_BASELINE, 0.1f);
    ASSERT_EQ(op.boxes.size(), 1u);
    EXPECT_EQ(op.boxes[0].text, ds.GetLastVerdict() + suffix);
}

#endif
