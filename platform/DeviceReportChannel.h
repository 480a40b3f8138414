// DeviceReportChannel.h - the local socket over which the finder reports the
// device it found to the main program, both sides.
//
// The main program (process id P) serves the socket "tavimo-report-P" in
// $XDG_RUNTIME_DIR, else in /tmp/tavimo-<uid>/ (a 0700 folder that must belong
// to the user). Each connection carries one frame (DeviceReportFrame.h):
//   - the peer must run under the server's own uid, else it is closed at once;
//   - a frame whose cbData is over 64 is closed without reading its payload;
//   - a frame not complete within kReadDeadlineMs of the connection is closed;
//   - a complete frame goes to the handler as a CopyDataStruct, the reply u32 0
//     is written and the connection closed.
// The server never blocks: everything it serves is behind one descriptor
// (EventFd) that turns readable when there is work, and Dispatch() does that
// work without waiting. A Qt program watches EventFd with a QSocketNotifier
// (DeviceReportListener in platform/qt does that); tests call Dispatch() and
// ExpireOverdue() themselves. Deadlines are read from GetClock().
//
// The sender connects, writes one frame, waits up to a timeout (5 s) for the
// reply and closes. Without a listener it fails with kReportNoListener.
#ifndef TAVIMO_PLATFORM_DEVICEREPORTCHANNEL_H
#define TAVIMO_PLATFORM_DEVICEREPORTCHANNEL_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "CCopyDataCommand.h"
#include "DeviceReportFrame.h"
#include "Status.h"

/// Failure codes of the sender and of the socket path.
enum DeviceReportError {
    kReportNoListener = 1,  // no socket, or nobody accepts on it
    kReportSendFailed = 2,  // the frame could not be written
    kReportNoReply = 3,     // no reply within the timeout, or a short one
    kReportBadPath = 4,     // no safe folder for the socket, or a path too long
    kReportListenFailed = 5,
};

/// Socket path of the main program with process id `pid`. With `createFolder`
/// the /tmp fallback folder is made when missing (the server does that). A
/// fallback folder that is not a real 0700 folder of the user's is refused.
Result<std::string> DeviceReportSocketPath(uint32_t pid, bool createFolder);

/// Removes the report sockets in the socket folder that a killed main program
/// left: "tavimo-report-<pid>" sockets of this user whose process has ended.
/// Anything else (another name, not a socket, another user's, a live
/// process's) stays. Returns the paths removed.
std::vector<std::string> RemoveStaleDeviceReportSockets();

/// Sends one frame to the socket at `path` and returns the reply value.
Result<uint32_t> SendDeviceReport(const std::string& path, uint32_t dwData, const std::vector<uint8_t>& payload,
                                  int replyTimeoutMs = 5000);

/// The receiving side. Single-threaded: every member runs on the thread that
/// owns the object (the UI thread in the main program). The handler runs inside
/// Dispatch() and must not destroy the server.
class DeviceReportServer {
public:
    using Handler = std::function<void(const CopyDataStruct&)>;

    /// A connection's frame must be complete within this time of its accept.
    static constexpr uint32_t kReadDeadlineMs = 2000;
    /// Connections left waiting for the rest of their frame; a newcomer whose
    /// frame is not complete on arrival is closed when the table is full.
    static constexpr size_t kMaxConnections = 128;

    explicit DeviceReportServer(Handler handler);
    ~DeviceReportServer();
    DeviceReportServer(const DeviceReportServer&) = delete;
    DeviceReportServer& operator=(const DeviceReportServer&) = delete;

    /// Serves the socket at `path` (a stale socket file there is replaced).
    Status Listen(const std::string& path);
    /// Closes every connection and the socket, and removes the socket file.
    void Close();
    bool listening() const { return m_listenFd >= 0; }
    const std::string& path() const { return m_path; }

    /// Readable whenever Dispatch has work; -1 before Listen.
    int EventFd() const { return m_epollFd; }
    /// Accepts waiting connections and reads what has arrived, without blocking;
    /// then closes overdue connections.
    void Dispatch();
    /// Closes the connections whose deadline has passed.
    void ExpireOverdue();
    size_t OpenConnections() const { return m_connections.size(); }

private:
    struct Connection {
        uint32_t acceptedTick = 0;
        DeviceReportFrame::Reader reader;
    };

    void AcceptAll();
    void Serve(int fd);
    void Drop(int fd);

    Handler m_handler;
    std::string m_path;
    int m_listenFd = -1;
    int m_epollFd = -1;
    unsigned long m_socketInode = 0;
    std::unordered_map<int, Connection> m_connections;
};

#endif
