// WindowPollTimer.cpp - the poll timer over WindowTimers.
#include "WindowPollTimer.h"

#include "MainWindowIds.h"

// The timer id is ignored because only IDT_COLLECT is ever set on m_timers.
WindowPollTimer::WindowPollTimer()
    : m_timers([this](int) {
          if (m_onTick) m_onTick();
      }) {}

void WindowPollTimer::Start(int periodMs, std::function<void()> onTick) {
    // Stored before the timer is set, so the first tick already finds the new callback.
    m_onTick = std::move(onTick);
    m_timers.SetTimer(IDT_COLLECT, periodMs);
}

void WindowPollTimer::Stop() { m_timers.KillTimer(IDT_COLLECT); }

bool WindowPollTimer::IsRunning() const { return m_timers.IsRunning(IDT_COLLECT); }
