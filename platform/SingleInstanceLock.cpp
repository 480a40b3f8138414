// SingleInstanceLock.cpp - flock on the per-user lock file.
#include "SingleInstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Carries the lock on an open descriptor: TryAcquire takes an exclusive, non-blocking flock, and
// closing the descriptor here gives it up. The first call opens and checks the file. When another
// process holds the lock the descriptor stays open, so a later call just repeats the flock.
SingleInstanceLock::~SingleInstanceLock() {
    if (m_fd >= 0) ::close(m_fd);
}

std::string SingleInstanceLock::PathFor(const std::string& name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) return std::string(runtime) + "/" + name + ".lock";
    return "/tmp/" + name + "-" + std::to_string(::getuid()) + ".lock";
}

SingleInstanceLock::State SingleInstanceLock::TryAcquire() {
    if (m_state == State::Held) return m_state;
    const std::string path = PathFor(m_name);
    if (m_fd < 0) {
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd < 0) {
            m_failure = Status::Failure(errno, "open " + path + ": " + std::strerror(errno));
            return m_state = State::Unavailable;
        }
        struct stat st {};
        // The checks look at the open descriptor, so they describe the very file that flock locks
        // below, even if the path changes meanwhile.
        if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
            m_failure = Status::Failure(EPERM, path + ": not a file of this user");
            ::close(m_fd);
            m_fd = -1;
            return m_state = State::Unavailable;
        }
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) return m_state = State::Held;
    if (errno == EWOULDBLOCK) return m_state = State::HeldElsewhere;
    m_failure = Status::Failure(errno, "flock " + path + ": " + std::strerror(errno));
    return m_state = State::Unavailable;
}
