// FolderLock.h - one finder per working folder: an exclusive advisory lock
// (flock) on "Lurvik.lock" in the folder. The lock file is opened without
// following a link, must be a regular file, is close-on-exec and never
// removed; the lock ends with the process, however it ends.
#ifndef TAVIMO_FINDER_FOLDERLOCK_H
#define TAVIMO_FINDER_FOLDERLOCK_H

#include <string>

#include "Status.h"

class FolderLock {
public:
    enum class State { NotTried, Held, HeldElsewhere, Unavailable };

    explicit FolderLock(std::string path = "Lurvik.lock") : m_path(std::move(path)) {}
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    /// Takes the lock without waiting (Held at once when this object has it).
    State TryAcquire();
    bool Held() const { return m_state == State::Held; }
    /// Why the last TryAcquire gave Unavailable.
    const Status& LastFailure() const { return m_failure; }

private:
    std::string m_path;
    int m_fd = -1;
    State m_state = State::NotTried;
    Status m_failure;
};

#endif
