// TerminationSignals.h - SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C, a
// closed terminal) delivered to the Qt event loop.
//
// The handler only writes the signal's number into a pipe (a self-pipe:
// write(2) is safe in a handler); a QSocketNotifier on the other end calls
// the callback on the thread that owns this object, from its event loop.
// While the object lives, the three signals no longer end the process by
// themselves; the destructor puts their previous actions back. One object at
// a time; UI thread only.
#ifndef TAVIMO_PLATFORM_QT_TERMINATIONSIGNALS_H
#define TAVIMO_PLATFORM_QT_TERMINATIONSIGNALS_H

#include <QObject>

#include <csignal>
#include <functional>
#include <memory>

class QSocketNotifier;

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(int signal)>;

    explicit TerminationSignals(Callback callback, QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    /// False when the pipe or a handler could not be set up (the signals then
    /// keep their previous actions).
    bool IsInstalled() const { return m_installed; }

private:
    void OnReadable();

    Callback m_callback;
    int m_pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_previous[3] {};
    bool m_installed = false;
};

#endif
