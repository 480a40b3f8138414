// WindowPollTimer.h - a data source's poll timer on the main window's timers.
//
// One per data source (timer id 102, the shortest window-timer period for an
// elapse of 0); the ticks arrive on the UI thread. Owned by the main window,
// which removes it from its data source before it goes away.
#ifndef TAVIMO_APP_WINDOWPOLLTIMER_H
#define TAVIMO_APP_WINDOWPOLLTIMER_H

#include "PollTimer.h"
#include "WindowTimers.h"

class WindowPollTimer : public PollTimer {
public:
    WindowPollTimer();
    void Start(int periodMs, std::function<void()> onTick) override;
    void Stop() override;
    bool IsRunning() const override;

private:
    std::function<void()> m_onTick;
    WindowTimers m_timers;
};

#endif
