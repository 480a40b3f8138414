// SingleInstanceLock.h - the marker of a running instance: an exclusive
// advisory lock on a per-user lock file.
//
// The file is "$XDG_RUNTIME_DIR/<name>.lock", or "/tmp/<name>-<uid>.lock"
// when XDG_RUNTIME_DIR is unset or empty (opened without following a link and
// used only when it belongs to this user). The descriptor is close-on-exec,
// so a child program never inherits the lock, and the file is never removed:
// removing and re-creating it would let two instances lock two files. The
// lock ends with the process, however it ends. UI thread only.
#ifndef TAVIMO_PLATFORM_SINGLEINSTANCELOCK_H
#define TAVIMO_PLATFORM_SINGLEINSTANCELOCK_H

#include "Status.h"

#include <string>

class SingleInstanceLock {
public:
    enum class State { NotTried, Held, HeldElsewhere, Unavailable };

    explicit SingleInstanceLock(std::string name) : m_name(std::move(name)) {}
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    /// Tries to take the lock without waiting. Held: this process has it;
    /// HeldElsewhere: another process has it; Unavailable: the lock file
    /// cannot be used (the detail is in LastFailure()).
    State TryAcquire();
    State GetState() const { return m_state; }
    /// Path of the lock file for name.
    static std::string PathFor(const std::string& name);
    /// Why the last TryAcquire gave Unavailable.
    const Status& LastFailure() const { return m_failure; }

private:
    std::string m_name;
    int m_fd = -1;
    State m_state = State::NotTried;
    Status m_failure;
};

#endif
