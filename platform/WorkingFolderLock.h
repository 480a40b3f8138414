// WorkingFolderLock.h - the owner of a working folder: an exclusive advisory
// lock on a lock file in that folder, whatever runtime folder or user the
// process has.
//
// The file is opened read-only (a lock needs no more), without following a
// link and without waiting on a FIFO, and must be a plain file; it is made
// readable for everyone who shares the folder. The descriptor is
// close-on-exec and the file is never removed (removing and re-creating it
// would let two processes lock two files). The lock ends with the process,
// however it ends. UI thread only.
#ifndef TAVIMO_PLATFORM_WORKINGFOLDERLOCK_H
#define TAVIMO_PLATFORM_WORKINGFOLDERLOCK_H

#include "SingleInstanceLock.h"
#include "Status.h"

#include <string>

class WorkingFolderLock {
public:
    using State = SingleInstanceLock::State;

    WorkingFolderLock() = default;
    ~WorkingFolderLock();
    WorkingFolderLock(const WorkingFolderLock&) = delete;
    WorkingFolderLock& operator=(const WorkingFolderLock&) = delete;

    /// Tries to take the lock on the file at path without waiting; once held,
    /// it stays held (whatever path is given later).
    State TryAcquire(const std::string& path);
    State GetState() const { return m_state; }
    /// Why the last TryAcquire gave Unavailable.
    const Status& LastFailure() const { return m_failure; }

private:
    State Fail(const std::string& detail, int code);

    int m_fd = -1;
    State m_state = State::NotTried;
    Status m_failure;
};

#endif
