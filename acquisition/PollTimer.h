// PollTimer.h - the periodic tick that drives a data source's poll.
//
// The engine has no event loop of its own. The application installs one
// timer per data source (a 16 ms Qt timer on the UI thread); tests install
// none and call CDataSource::OnTimer or CAcquisitionEngine::Poll directly.
#ifndef TAVIMO_ACQUISITION_POLLTIMER_H
#define TAVIMO_ACQUISITION_POLLTIMER_H

#include <functional>

/// A repeating timer whose ticks arrive on the UI thread. Not copied, not
/// owned by the data source it serves.
class PollTimer {
public:
    virtual ~PollTimer() = default;
    /// Starts calling onTick about every periodMs until Stop.
    virtual void Start(int periodMs, std::function<void()> onTick) = 0;
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
};

#endif
