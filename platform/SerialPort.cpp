// SerialPort.cpp - COMn over termios: exclusive open, raw 8N1, poll-based
// reads and writes under Windows-style timeouts.
#include "SerialPort.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The kernel's "ioctl not implemented" code; a driver may let it through.
constexpr int kErrNoIoctlCmd = 515;

using SteadyClock = std::chrono::steady_clock;

/// Milliseconds left until deadline, rounded up so a wait never ends early.
int MsLeft(SteadyClock::time_point deadline) {
    // A result of 0 means the deadline has passed. With 0.2 ms left the result is 1, so the
    // callers still wait instead of taking it for a timeout.
    const auto left = deadline - SteadyClock::now();
    if (left <= SteadyClock::duration::zero()) return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return ms > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(ms);
}

/// Total timeout in ms of multiplier x bytes + constant, capped at about a
/// year so that the deadline arithmetic cannot overflow.
uint64_t TotalMs(uint32_t multiplierMs, uint32_t constantMs, size_t bytes) {
    constexpr uint64_t kCapMs = 365ull * 24 * 3600 * 1000;
    // Compares by division because the product itself could overflow. In the normal case 2 ms per
    // byte, 50 bytes and a constant of 100 ms give 200 ms.
    if (multiplierMs != 0 && bytes > kCapMs / multiplierMs) return kCapMs;
    const uint64_t total = static_cast<uint64_t>(multiplierMs) * bytes + constantMs;
    return total < kCapMs ? total : kCapMs;
}

// Accepts exact table rates only and leaves speed untouched otherwise; 14400, for example, is
// refused rather than rounded to a neighbour.
bool BaudConstant(uint32_t baud, speed_t& speed) {
    static const struct {
        uint32_t baud;
        speed_t speed;
    } kRates[] = {
        {50, B50},         {75, B75},         {110, B110},       {134, B134},       {150, B150},
        {200, B200},       {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
        {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
        {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
        {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {1152000, B1152000},
        {1500000, B1500000}, {2000000, B2000000}, {3000000, B3000000}, {4000000, B4000000},
    };
    for (const auto& r : kRates) {
        if (r.baud == baud) {
            speed = r.speed;
            return true;
        }
    }
    return false;
}

/// Modem-line ioctls that a pseudo-terminal or a simple adapter lacks.
bool NotSupported(int err) { return err == ENOTTY || err == EINVAL || err == kErrNoIoctlCmd; }

}  // namespace

// COM3 is /dev/ttyS2 unless the environment variable TAVIMO_COM3 holds a path; an empty variable
// counts as not set. Numbers below 1 give an empty string, which Open reports as a missing port.
std::string SerialPort::ResolvePath(int comNumber) {
    if (comNumber < 1) return std::string();
    const std::string name = "TAVIMO_COM" + std::to_string(comNumber);
    if (const char* setting = std::getenv(name.c_str()); setting && *setting) return setting;
    return "/dev/ttyS" + std::to_string(comNumber - 1);
}

std::optional<int> SerialPort::ComNumber(std::string_view name) {
    // The length test comes first because the checks below index four characters.
    if (name.size() < 4) return std::nullopt;
    auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
    if (upper(name[0]) != 'C' || upper(name[1]) != 'O' || upper(name[2]) != 'M') return std::nullopt;
    if (name[3] < '1' || name[3] > '9') return std::nullopt;
    return name[3] - '0';
}

bool SerialPort::Open(int comNumber, Access access) {
    const std::string path = ResolvePath(comNumber);
    if (path.empty()) {
        // OpenPath starts by closing the old port; doing the same here means that a failed Open
        // leaves no earlier port open, whatever the reason.
        Close();
        return Fail("COM" + std::to_string(comNumber) + ": no such port", ENOENT);
    }
    return OpenPath(path, access);
}

// Works on a local descriptor and stores it in m_fd only after the last step has succeeded. Each
// failure on the way closes the descriptor, so the object is then simply closed and LastError
// tells why.
bool SerialPort::OpenPath(const std::string& path, Access access) {
    Close();
    struct stat st {};
    // Looks at the type before opening, so that a FIFO or an ordinary file named by mistake is
    // refused without being opened.
    if (stat(path.c_str(), &st) != 0) return FailErrno("open " + path, errno);
    if (!S_ISCHR(st.st_mode)) return Fail("open " + path + ": not a character device", ENOTTY);

    // O_NOCTTY keeps the port from becoming the controlling terminal of the process. O_NONBLOCK
    // lets open return without waiting for a carrier, and it stays set because Read and Write
    // depend on EAGAIN to apply their own timeouts. O_CLOEXEC keeps the descriptor out of programs
    // started later.
    const int flags = (access == Access::Read ? O_RDONLY : O_RDWR) | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) return FailErrno("open " + path, errno);
    // err is passed by value, so closing the file cannot change the code that is reported. An err
    // of 0 means that why is already the complete text.
    auto reject = [&](const std::string& why, int err) {
        ::close(fd);
        return err ? FailErrno(why, err) : Fail(why, ENOTTY);
    };
    // The path may have changed between stat and open: check the open file.
    if (fstat(fd, &st) != 0) return reject("open " + path, errno);
    // A character device need not be a terminal: /dev/null passes the first test and fails isatty.
    if (!S_ISCHR(st.st_mode) || !isatty(fd)) return reject("open " + path + ": not a terminal", 0);
    // The lock first: a refused second open must not touch the holder's TIOCEXCL.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        // A lock held elsewhere gets its own text and EBUSY, so that a busy port can be told from
        // a broken one.
        if (err == EWOULDBLOCK) {
            ::close(fd);
            return Fail("open " + path + ": port is in use", EBUSY);
        }
        return reject("open " + path, err);
    }
    // The flock stops only programs that also ask for it; TIOCEXCL makes the kernel refuse further
    // opens of the terminal by unprivileged processes.
    if (ioctl(fd, TIOCEXCL) != 0) return reject("TIOCEXCL " + path, errno);

    termios tio {};
    if (tcgetattr(fd, &tio) != 0) {
        // errno is saved first because the ioctl may overwrite it. From here on a failure must
        // also undo TIOCEXCL, which could otherwise outlast this descriptor while another one
        // keeps the terminal open.
        const int err = errno;
        ioctl(fd, TIOCNXCL);
        return reject("tcgetattr " + path, err);
    }
    // Raw mode passes bytes through without echo, line editing or translation. CLOCAL ignores the
    // carrier line, so a device that does not drive it still works, and CREAD turns the receiver
    // on.
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // VMIN 1: a read of an empty queue gives EAGAIN, so 0 only means hang-up.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &tio) != 0) {
        const int err = errno;
        ioctl(fd, TIOCNXCL);
        return reject("tcsetattr " + path, err);
    }

    m_fd = fd;
    m_path = path;
    {
        // LastError and LastSystemText take the same mutex, so text and number are cleared
        // together for a reader on another thread.
        std::lock_guard<std::mutex> lock(m_errorMutex);
        m_lastError.clear();
        m_lastErrno = 0;
    }
    // The driver may have counted errors before this open; taking its present counts as the base
    // keeps them out of the first GetStatus.
    m_counterBase = SerialStatus();
    ReadCounters(m_counterBase);
    return true;
}

// Does nothing on a closed port, so it may be called repeatedly. The last error stays readable
// afterwards.
void SerialPort::Close() {
    if (m_fd < 0) return;
    // TIOCEXCL belongs to the terminal, not the file: clear it for the next open.
    ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);  // also drops the flock
    m_fd = -1;
}

// Needs an open port and changes only the speed and the line format; the raw mode and the VMIN
// setting from OpenPath are read back and kept.
bool SerialPort::Configure(uint32_t baud) {
    if (m_fd < 0) return Fail("configure: port is not open", EBADF);
    speed_t speed;
    if (!BaudConstant(baud, speed)) return Fail("configure " + m_path + ": unsupported baud rate " + std::to_string(baud), EINVAL);
    termios tio {};
    if (tcgetattr(m_fd, &tio) != 0) return FailErrno("tcgetattr " + m_path, errno);
    // CSIZE is a field of several bits, so it must be cleared before CS8 is put in. Clearing
    // PARENB and CSTOPB gives no parity and one stop bit.
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~static_cast<tcflag_t>(INPCK | ISTRIP | IXON | IXOFF | IXANY);
    // These calls change only the local structure; the port takes the new speed at tcsetattr.
    if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0)
        return FailErrno("cfsetspeed " + m_path, errno);
    if (tcsetattr(m_fd, TCSANOW, &tio) != 0) return FailErrno("tcsetattr " + m_path, errno);
    return true;
}

bool SerialPort::SetDtr(bool on) { return SetModemLine(TIOCM_DTR, on, "DTR"); }

bool SerialPort::SetRts(bool on) { return SetModemLine(TIOCM_RTS, on, "RTS"); }

bool SerialPort::SetModemLine(int bit, bool on, const char* name) {
    if (m_fd < 0) return Fail(std::string(name) + ": port is not open", EBADF);
    // TIOCMBIS and TIOCMBIC touch just the given bit, so setting DTR leaves RTS as it is. A device
    // without modem lines counts as success, which lets the same start sequence run on a
    // pseudo-terminal.
    if (ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &bit) != 0 && !NotSupported(errno))
        return FailErrno(std::string(name) + " " + m_path, errno);
    return true;
}

bool SerialPort::Purge(bool input, bool output) {
    if (m_fd < 0) return Fail("purge: port is not open", EBADF);
    if (!input && !output) return true;
    // Input means bytes received but not yet read, output means bytes written but not yet sent.
    // Both are discarded, not waited for.
    const int which = input && output ? TCIOFLUSH : input ? TCIFLUSH : TCOFLUSH;
    if (tcflush(m_fd, which) != 0) return FailErrno("tcflush " + m_path, errno);
    return true;
}

void SerialPort::ReadCounters(SerialStatus& counts) const {
    serial_icounter_struct ic {};
    // counts stays unchanged here, and both callers rely on it: they fill it beforehand, so a
    // driver without counters reports no errors.
    if (ioctl(m_fd, TIOCGICOUNT, &ic) != 0) return;  // not counted by this driver
    counts.frameErrors = static_cast<uint32_t>(ic.frame);
    counts.overrunErrors = static_cast<uint32_t>(ic.overrun + ic.buf_overrun);
    counts.parityErrors = static_cast<uint32_t>(ic.parity);
    counts.breaks = static_cast<uint32_t>(ic.brk);
}

// The error counts are those since the last successful call: with a base of 7 and a driver count
// of 9 it reports 2, and the next call starts from 9. If a queue query fails, the base does not
// move and nothing is lost.
bool SerialPort::GetStatus(SerialStatus& status) {
    status = SerialStatus();
    if (m_fd < 0) return Fail("status: port is not open", EBADF);
    int waiting = 0;
    int toSend = 0;
    if (ioctl(m_fd, FIONREAD, &waiting) != 0) return FailErrno("FIONREAD " + m_path, errno);
    if (ioctl(m_fd, TIOCOUTQ, &toSend) != 0) return FailErrno("TIOCOUTQ " + m_path, errno);
    status.bytesWaiting = static_cast<uint32_t>(waiting < 0 ? 0 : waiting);
    status.bytesToSend = static_cast<uint32_t>(toSend < 0 ? 0 : toSend);
    // The driver's counters only grow; report what came since the last call.
    SerialStatus now = m_counterBase;
    ReadCounters(now);
    status.frameErrors = now.frameErrors - m_counterBase.frameErrors;
    status.overrunErrors = now.overrunErrors - m_counterBase.overrunErrors;
    status.parityErrors = now.parityErrors - m_counterBase.parityErrors;
    status.breaks = now.breaks - m_counterBase.breaks;
    m_counterBase = now;
    return true;
}

// Returns the number of bytes read, which may be less than n after a timeout, or -1 on failure.
// There are three modes: immediate takes what is queued, unlimited waits until n bytes are in, and
// otherwise one deadline covers the whole call and is not extended by arriving bytes.
int SerialPort::Read(void* buffer, size_t n) {
    if (m_fd < 0) {
        Fail("read: port is not open", EBADF);
        return -1;
    }
    if (n == 0) return 0;
    // A copy, so the mode and the deadline are worked out from the same values.
    const SerialTimeouts t = m_timeouts;
    const bool immediate = t.readIntervalMs == SerialTimeouts::kMaxDword && t.readMultiplierMs == 0 && t.readConstantMs == 0;
    const bool unlimited = !immediate && t.readMultiplierMs == 0 && t.readConstantMs == 0;
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(TotalMs(t.readMultiplierMs, t.readConstantMs, n));
    auto* out = static_cast<unsigned char*>(buffer);
    size_t got = 0;
    for (;;) {
        // Reading comes before the deadline check, so bytes already queued are taken even when no
        // time is left.
        const ssize_t r = ::read(m_fd, out + got, n - got);
        if (r > 0) {
            got += static_cast<size_t>(r);
            if (got == n) return static_cast<int>(got);
            continue;
        }
        if (r < 0 && errno == EINTR) continue;
        if (r == 0 || errno != EAGAIN) {
            // Hang-up (0 or EIO) or another failure; hand out what came first.
            if (r == 0) Fail("read " + m_path + ": hang-up");
            else FailErrno("read " + m_path, errno);
            // Bytes received before the failure are returned as a normal count, with the error
            // already recorded; a caller that sees fewer than n can look at LastError.
            return got > 0 ? static_cast<int>(got) : -1;
        }
        if (immediate) return static_cast<int>(got);
        const int waitMs = unlimited ? -1 : MsLeft(deadline);
        if (waitMs == 0) return static_cast<int>(got);
        pollfd p {m_fd, POLLIN, 0};
        const int pr = ::poll(&p, 1, waitMs);
        // An interrupted poll is no failure: the loop reads again and computes the remaining time
        // anew.
        if (pr < 0 && errno != EINTR) {
            FailErrno("poll " + m_path, errno);
            return got > 0 ? static_cast<int>(got) : -1;
        }
        // A hang-up ends the read only when no input is reported, so that the last bytes from the
        // other side are not dropped.
        if (pr > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(p.revents & POLLIN)) {
            Fail("read " + m_path + ": hang-up");
            return got > 0 ? static_cast<int>(got) : -1;
        }
        // Readable (or readable and hung up): the next read tells which.
    }
}

// Returns n when the driver has taken everything, a smaller count at the deadline and -1 on
// failure. Unlike Read, it does not return a partial count after an error. Taken bytes may still
// be waiting in the output queue, which GetStatus reports as bytesToSend.
int SerialPort::Write(const void* buffer, size_t n) {
    if (m_fd < 0) {
        Fail("write: port is not open", EBADF);
        return -1;
    }
    const SerialTimeouts t = m_timeouts;
    const uint64_t totalMs = TotalMs(t.writeMultiplierMs, t.writeConstantMs, n);
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(totalMs);
    const auto* in = static_cast<const unsigned char*>(buffer);
    size_t done = 0;
    while (done < n) {
        const ssize_t w = ::write(m_fd, in + done, n - done);
        if (w > 0) {
            done += static_cast<size_t>(w);
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && errno != EAGAIN) {
            FailErrno("write " + m_path, errno);
            return -1;
        }
        // A total of 0 means no time limit, and poll takes -1 for that; passing the 0 on would end
        // the write as soon as the queue is full.
        const int waitMs = totalMs == 0 ? -1 : MsLeft(deadline);
        if (waitMs == 0) break;  // deadline: report the bytes that went out
        pollfd p {m_fd, POLLOUT, 0};
        const int pr = ::poll(&p, 1, waitMs);
        if (pr < 0 && errno != EINTR) {
            FailErrno("poll " + m_path, errno);
            return -1;
        }
        if (pr > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(p.revents & POLLOUT)) {
            Fail("write " + m_path + ": hang-up");
            return -1;
        }
    }
    return static_cast<int>(done);
}

std::string SerialPort::LastError() const {
    std::lock_guard<std::mutex> lock(m_errorMutex);
    return m_lastError;
}

std::string SerialPort::LastSystemText() const {
    std::lock_guard<std::mutex> lock(m_errorMutex);
    return m_lastErrno ? std::strerror(m_lastErrno) : std::string();
}

// Returns false so that callers can record and return in one statement. Text and code change under
// one lock, so neither is paired with that of another failure.
bool SerialPort::Fail(const std::string& what, int err) {
    std::lock_guard<std::mutex> lock(m_errorMutex);
    m_lastError = what;
    m_lastErrno = err;
    return false;
}

bool SerialPort::FailErrno(const std::string& what, int err) { return Fail(what + ": " + std::strerror(err), err); }
