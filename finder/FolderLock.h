// FolderLock.h - one finder per working folder: the working-folder lock
// (WorkingFolderLock, as Tavimo holds on "tavmo.lock") on "Lurvik.lock". The
// lock file is opened without following a link, must be a regular file, is
// close-on-exec and never removed; the lock ends with the process, however it
// ends.
#ifndef TAVIMO_FINDER_FOLDERLOCK_H
#define TAVIMO_FINDER_FOLDERLOCK_H

#include <string>

#include "Status.h"
#include "WorkingFolderLock.h"

class FolderLock {
public:
    using State = WorkingFolderLock::State;

    explicit FolderLock(std::string path = "Lurvik.lock") : m_path(std::move(path)) {}

    /// Takes the lock without waiting (Held at once when this object has it).
    State TryAcquire() { return m_lock.TryAcquire(m_path); }
    bool Held() const { return m_lock.GetState() == State::Held; }
    /// Why the last TryAcquire gave Unavailable.
    const Status& LastFailure() const { return m_lock.LastFailure(); }

private:
    std::string m_path;
    WorkingFolderLock m_lock;
};

#endif
