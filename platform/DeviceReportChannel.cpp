// DeviceReportChannel.cpp - the report socket: path, sender and server.
#include "DeviceReportChannel.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "Clock.h"

namespace {

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

bool FillAddress(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

/// A folder the user alone can use: a real folder (no link), owned by the
/// user, without group or other permissions.
Status CheckPrivateFolder(const std::string& folder) {
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0) return Status::Failure(kReportBadPath, Errno("lstat " + folder));
    if (!S_ISDIR(st.st_mode)) return Status::Failure(kReportBadPath, folder + " is not a folder");
    if (st.st_uid != geteuid()) return Status::Failure(kReportBadPath, folder + " belongs to another user");
    if ((st.st_mode & 077) != 0) return Status::Failure(kReportBadPath, folder + " is open to other users");
    return Status::Ok();
}

/// Waits up to timeoutMs for fd to become ready for `events`.
bool WaitFor(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    for (;;) {
        int r = poll(&p, 1, timeoutMs);
        if (r > 0) return true;
        if (r == 0) return false;
        if (errno != EINTR) return false;
    }
}

}  // namespace

Result<std::string> DeviceReportSocketPath(uint32_t pid, bool createFolder) {
    const std::string name = "tavimo-report-" + std::to_string(pid);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder;
    if (runtime != nullptr && runtime[0] == '/') {
        folder = runtime;
    } else {
        folder = "/tmp/tavimo-" + std::to_string(geteuid());
        if (createFolder && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return Status::Failure(kReportBadPath, Errno("mkdir " + folder));
        if (Status s = CheckPrivateFolder(folder); !s) return s;
    }
    std::string path = folder + "/" + name;
    sockaddr_un addr;
    if (!FillAddress(path, addr)) return Status::Failure(kReportBadPath, "socket path too long: " + path);
    return path;
}

std::vector<std::string> RemoveStaleDeviceReportSockets() {
    std::vector<std::string> removed;
    Result<std::string> own = DeviceReportSocketPath(uint32_t(getpid()), false);
    if (!own) return removed;
    const std::string folder = own->substr(0, own->rfind('/'));
    const std::string prefix = "tavimo-report-";
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return removed;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size() || name.size() > prefix.size() + 9) continue;
        if (name.find_first_not_of("0123456789", prefix.size()) != std::string::npos) continue;
        const pid_t pid = pid_t(std::stol(name.substr(prefix.size())));
        const std::string path = folder + "/" + name;
        struct stat st {};
        if (pid <= 0 || pid == getpid() || lstat(path.c_str(), &st) != 0) continue;
        if (!S_ISSOCK(st.st_mode) || st.st_uid != geteuid()) continue;
        if (kill(pid, 0) == 0 || errno != ESRCH) continue;  // the process is there (or not ours to ask)
        if (unlink(path.c_str()) == 0) removed.push_back(path);
    }
    closedir(dir);
    return removed;
}

Result<uint32_t> SendDeviceReport(const std::string& path, uint32_t dwData, const std::vector<uint8_t>& payload,
                                  int replyTimeoutMs) {
    sockaddr_un addr;
    if (!FillAddress(path, addr)) return Status::Failure(kReportBadPath, "socket path too long: " + path);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return Status::Failure(kReportNoListener, Errno("socket"));
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};

    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        return Status::Failure(kReportNoListener, Errno("connect " + path));

    std::vector<uint8_t> frame = DeviceReportFrame::Encode(dwData, payload.data(), uint32_t(payload.size()));
    size_t sent = 0;
    while (sent < frame.size()) {
        ssize_t n = send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Status::Failure(kReportSendFailed, Errno("send " + path));
        sent += size_t(n);
    }

    uint8_t reply[DeviceReportFrame::kReplySize];
    size_t got = 0;
    while (got < sizeof reply) {
        if (!WaitFor(fd, POLLIN, replyTimeoutMs)) return Status::Failure(kReportNoReply, "no reply from " + path);
        ssize_t n = recv(fd, reply + got, sizeof reply - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Status::Failure(kReportNoReply, "connection closed before the reply: " + path);
        got += size_t(n);
    }
    return DeviceReportFrame::ReadU32(reply);
}

DeviceReportServer::DeviceReportServer(Handler handler) : m_handler(std::move(handler)) {}

DeviceReportServer::~DeviceReportServer() { Close(); }

Status DeviceReportServer::Listen(const std::string& path) {
    Close();
    sockaddr_un addr;
    if (!FillAddress(path, addr)) return Status::Failure(kReportBadPath, "socket path too long: " + path);

    // The name holds our own process id, so a socket file left there belongs to
    // a process that has ended; anything else is left alone.
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) return Status::Failure(kReportListenFailed, path + " exists and is not a socket");
        if (unlink(path.c_str()) != 0) return Status::Failure(kReportListenFailed, Errno("unlink " + path));
    }

    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return Status::Failure(kReportListenFailed, Errno("socket"));
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || chmod(path.c_str(), 0600) != 0 ||
        listen(fd, SOMAXCONN) != 0) {
        Status failed = Status::Failure(kReportListenFailed, Errno("listen " + path));
        close(fd);
        return failed;
    }
    int ep = epoll_create1(EPOLL_CLOEXEC);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = fd;
    if (ep < 0 || epoll_ctl(ep, EPOLL_CTL_ADD, fd, &ev) != 0) {
        Status failed = Status::Failure(kReportListenFailed, Errno("epoll"));
        if (ep >= 0) close(ep);
        close(fd);
        unlink(path.c_str());
        return failed;
    }
    if (lstat(path.c_str(), &st) == 0) m_socketInode = st.st_ino;
    m_listenFd = fd;
    m_epollFd = ep;
    m_path = path;
    return Status::Ok();
}

void DeviceReportServer::Close() {
    while (!m_connections.empty()) Drop(m_connections.begin()->first);
    if (m_listenFd >= 0) {
        close(m_listenFd);
        // Remove the socket file only while it is still the one we made.
        struct stat st {};
        if (lstat(m_path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_ino == m_socketInode)
            unlink(m_path.c_str());
    }
    if (m_epollFd >= 0) close(m_epollFd);
    m_listenFd = -1;
    m_epollFd = -1;
    m_path.clear();
}

void DeviceReportServer::Dispatch() {
    if (m_epollFd < 0) return;
    epoll_event events[64];
    // Bounded: one call serves at most a few batches, so the UI thread gets
    // back to its other work during a flood.
    for (int round = 0; round < 8; ++round) {
        int n = epoll_wait(m_epollFd, events, 64, 0);
        if (n <= 0) break;
        for (int i = 0; i < n; ++i) {
            int fd = events[i].data.fd;
            if (fd == m_listenFd)
                AcceptAll();
            else if (m_connections.count(fd) != 0)
                Serve(fd);
        }
        if (n < 64) break;
    }
    ExpireOverdue();
}

void DeviceReportServer::AcceptAll() {
    for (;;) {
        int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;  // EAGAIN: no more waiting; anything else: try on the next event
        ucred cred{};
        socklen_t len = sizeof cred;
        bool sameUser = getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == geteuid();
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLRDHUP;
        ev.data.fd = fd;
        if (!sameUser || epoll_ctl(m_epollFd, EPOLL_CTL_ADD, fd, &ev) != 0) {
            close(fd);
            continue;
        }
        m_connections[fd].acceptedTick = GetClock().TickCount();
        // A sender writes its frame right after connecting: serve it now. Only a
        // connection that has to wait for the rest counts against the limit, so
        // silent peers never keep a whole report out.
        Serve(fd);
        if (m_connections.size() > kMaxConnections && m_connections.count(fd) != 0) Drop(fd);
    }
}

void DeviceReportServer::Serve(int fd) {
    Connection& c = m_connections.at(fd);
    // Only what the frame still needs is read: the header first, then at most
    // kMaxPayload bytes.
    uint8_t buffer[DeviceReportFrame::kMaxPayload];
    while (!c.reader.done()) {
        size_t want = c.reader.Wanted();
        if (want > sizeof buffer) want = sizeof buffer;
        ssize_t n = recv(fd, buffer, want, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // the rest later
        if (n <= 0) {
            Drop(fd);
            return;
        }  // peer gone
        c.reader.Feed(buffer, size_t(n));
    }
    if (c.reader.state() == DeviceReportFrame::Reader::State::Complete) {
        const CopyDataStruct cds = c.reader.AsCopyData();
        if (m_handler) m_handler(cds);
        uint8_t reply[DeviceReportFrame::kReplySize];
        DeviceReportFrame::WriteU32(reply, 0);
        // The socket buffer is empty, so 4 bytes go at once; a peer that has
        // gone simply misses its reply.
        (void)send(fd, reply, sizeof reply, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    Drop(fd);
}

void DeviceReportServer::ExpireOverdue() {
    const uint32_t now = GetClock().TickCount();
    std::vector<int> overdue;
    for (const auto& [fd, c] : m_connections)
        if (uint32_t(now - c.acceptedTick) >= kReadDeadlineMs) overdue.push_back(fd);
    for (int fd : overdue) Drop(fd);
}

void DeviceReportServer::Drop(int fd) {
    if (m_epollFd >= 0) epoll_ctl(m_epollFd, EPOLL_CTL_DEL, fd, nullptr);
    close(fd);
    m_connections.erase(fd);
}
