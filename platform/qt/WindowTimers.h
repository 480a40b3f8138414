// WindowTimers.h - numbered timers of one window.
//
// SetTimer(id, elapse) starts timer id, or restarts it with the new elapse
// when it runs already; every tick calls the window's handler with the id.
// An elapse of 0 ticks every 16 ms, the shortest period a window timer had.
// KillTimer stops it. Ticks come from the Qt event loop of the UI thread.
#ifndef TAVIMO_PLATFORM_QT_WINDOWTIMERS_H
#define TAVIMO_PLATFORM_QT_WINDOWTIMERS_H

#include <QObject>

#include <functional>
#include <map>

class QTimer;

class WindowTimers : public QObject {
    Q_OBJECT
public:
    /// Shortest period, ms (what an elapse of 0 gives).
    static constexpr int kMinimumElapseMs = 16;

    explicit WindowTimers(std::function<void(int id)> handler, QObject* parent = nullptr);
    ~WindowTimers() override;

    /// Starts or restarts timer id with the elapse in ms.
    void SetTimer(int id, int elapseMs);
    /// Stops timer id; false when it was not running.
    bool KillTimer(int id);
    bool IsRunning(int id) const;
    /// The period in ms timer id ticks with (0 when not running).
    int IntervalOf(int id) const;

private:
    std::function<void(int)> m_handler;
    std::map<int, QTimer*> m_timers;
};

#endif
