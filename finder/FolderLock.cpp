// FolderLock.cpp - flock on the finder's lock file.
#include "FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

FolderLock::~FolderLock() {
    // Closing the descriptor also drops the flock.
    if (m_fd >= 0) ::close(m_fd);
}

FolderLock::State FolderLock::TryAcquire() {
    if (m_state == State::Held) return m_state;
    // The descriptor is kept after HeldElsewhere, so a later call repeats only the flock.
    if (m_fd < 0) {
        // O_NOFOLLOW makes the open fail if the last path part is a link; fstat then checks the
        // file actually opened.
        const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            const int err = fd < 0 ? errno : EINVAL;
            if (fd >= 0) ::close(fd);
            m_failure = Status::Failure(err, m_path + ": " + (fd < 0 ? std::strerror(err) : "not a regular file"));
            return m_state = State::Unavailable;
        }
        m_fd = fd;
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) return m_state = State::Held;
    // Another open of the file has the lock; this is a normal answer, so m_failure is not set.
    if (errno == EWOULDBLOCK) return m_state = State::HeldElsewhere;
    m_failure = Status::Failure(errno, "flock " + m_path + ": " + std::strerror(errno));
    return m_state = State::Unavailable;
}
