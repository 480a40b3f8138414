// WorkingFolderLock.cpp - flock on the lock file of a working folder.
#include "WorkingFolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

WorkingFolderLock::~WorkingFolderLock() {
    if (m_fd >= 0) ::close(m_fd);
}

WorkingFolderLock::State WorkingFolderLock::Fail(const std::string& detail, int code) {
    m_failure = Status::Failure(code, detail);
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    return m_state = State::Unavailable;
}

WorkingFolderLock::State WorkingFolderLock::TryAcquire(const std::string& path) {
    if (m_state == State::Held) return m_state;
    if (m_fd < 0) {
        constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
        m_fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0644);
        // Made here: readable for the other users of the folder, whatever the umask.
        if (m_fd >= 0) (void)::fchmod(m_fd, 0644);
        else if (errno == EEXIST) m_fd = ::open(path.c_str(), kFlags);
        if (m_fd < 0) return Fail("open " + path + ": " + std::strerror(errno), errno);
        struct stat st {};
        if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) return Fail(path + ": not a plain file", EPERM);
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) return m_state = State::Held;
    if (errno == EWOULDBLOCK) return m_state = State::HeldElsewhere;
    return Fail("flock " + path + ": " + std::strerror(errno), errno);
}
