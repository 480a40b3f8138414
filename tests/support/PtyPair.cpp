// PtyPair.cpp - pseudo-terminal pair for serial tests.
#include "PtyPair.h"

#include <sys/ioctl.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

using SteadyClock = std::chrono::steady_clock;

int MsLeft(SteadyClock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

/// Waits for events on fd or for wakeFd; 1 ready, 0 timeout or woken, -1 error.
int WaitFd(int fd, short events, int timeoutMs, int wakeFd) {
    pollfd p[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
    for (;;) {
        const int r = ::poll(p, wakeFd >= 0 ? 2 : 1, timeoutMs);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0 || (wakeFd >= 0 && (p[1].revents & POLLIN))) return 0;
        return 1;
    }
}

}  // namespace

PtyPair::PtyPair() {
    const int fd = posix_openpt(O_RDWR | O_NOCTTY);
    if (fd < 0) {
        m_error = std::string("posix_openpt: ") + std::strerror(errno);
        return;
    }
    char name[128];
    if (grantpt(fd) != 0 || unlockpt(fd) != 0 || ptsname_r(fd, name, sizeof name) != 0) {
        m_error = std::string("grantpt/unlockpt/ptsname: ") + std::strerror(errno);
        ::close(fd);
        return;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    m_deviceKeep = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios tio {};
    if (m_deviceKeep < 0 || tcgetattr(m_deviceKeep, &tio) != 0) {
        m_error = std::string("open ") + name + ": " + std::strerror(errno);
        if (m_deviceKeep >= 0) ::close(m_deviceKeep);
        m_deviceKeep = -1;
        ::close(fd);
        return;
    }
    // Raw from the start: no echo of what the fake unit sends before the port opens.
    cfmakeraw(&tio);
    tcsetattr(m_deviceKeep, TCSANOW, &tio);
    m_controller.store(fd);
    m_devicePath = name;
}

PtyPair::~PtyPair() { HangUp(); }

void PtyPair::MapCom(int comNumber) { m_env.Set("TAVIMO_COM" + std::to_string(comNumber), m_devicePath); }

int PtyPair::Read(void* buffer, size_t n, int timeoutMs) { return ReadWake(buffer, n, timeoutMs, -1); }

std::string PtyPair::ReadFor(size_t n, int timeoutMs) { return ReadForWake(n, timeoutMs, -1); }

bool PtyPair::Write(std::string_view bytes, int timeoutMs) { return WriteWake(bytes, timeoutMs, -1); }

int PtyPair::ReadWake(void* buffer, size_t n, int timeoutMs, int wakeFd, bool trackBusy) {
    const int fd = m_controller.load();
    if (fd < 0) return -1;
    if (n == 0) return 0;
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        ssize_t r;
        {
            std::lock_guard<std::mutex> io(m_ioLock);
            r = ::read(fd, buffer, n);
            if (trackBusy) m_busy = r > 0;
        }
        if (r > 0) return static_cast<int>(r);
        if (r < 0 && errno == EINTR) continue;
        if (r == 0 || errno != EAGAIN) return -1;
        const int w = WaitFd(fd, POLLIN, MsLeft(deadline), wakeFd);
        if (w <= 0) return w;
    }
}

std::string PtyPair::ReadForWake(size_t n, int timeoutMs, int wakeFd, bool trackBusy) {
    std::string got;
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    char buf[512];
    while (got.size() < n) {
        const size_t want = n - got.size() < sizeof buf ? n - got.size() : sizeof buf;
        const int r = ReadWake(buf, want, MsLeft(deadline), wakeFd, trackBusy);
        if (r <= 0) break;
        got.append(buf, static_cast<size_t>(r));
    }
    return got;
}

bool PtyPair::WriteWake(std::string_view bytes, int timeoutMs, int wakeFd) {
    const int fd = m_controller.load();
    if (fd < 0) return false;
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w > 0) {
            done += static_cast<size_t>(w);
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && errno != EAGAIN) return false;
        const int left = MsLeft(deadline);
        if (left == 0 || WaitFd(fd, POLLOUT, left, wakeFd) <= 0) return false;
    }
    return true;
}

void PtyPair::Discard() {
    std::lock_guard<std::mutex> io(m_ioLock);
    char buf[512];
    const int fd = m_controller.load();
    if (fd < 0) return;
    while (::read(fd, buf, sizeof buf) > 0) {
    }
}

void PtyPair::HangUp() {
    // Under the lock: Idle never polls a descriptor closed (and reused) meanwhile.
    std::lock_guard<std::mutex> io(m_ioLock);
    const int fd = m_controller.exchange(-1);
    if (fd >= 0) ::close(fd);
    if (m_deviceKeep >= 0) {
        ::close(m_deviceKeep);
        m_deviceKeep = -1;
    }
}

bool PtyPair::Idle() {
    std::lock_guard<std::mutex> io(m_ioLock);
    const int fd = m_controller.load();
    if (fd < 0) return !m_busy;
    // A write reaches the other side's input queue later, from a kernel worker;
    // FIONREAD does not count bytes still on their way, but a poll (like a
    // read) waits for them. So both sides are polled first: then what the port
    // wrote is counted here, and what the unit wrote waits at the port.
    pollfd sides[2] = {{fd, POLLIN, 0}, {m_deviceKeep, POLLIN, 0}};
    while (::poll(sides, 2, 0) < 0 && errno == EINTR) {
    }
    int pending = 0;
    if (ioctl(fd, FIONREAD, &pending) != 0) return !m_busy;
    return pending == 0 && !m_busy;
}

void PtyPair::SetIdle() {
    std::lock_guard<std::mutex> io(m_ioLock);
    m_busy = false;
}
