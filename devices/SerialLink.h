// SerialLink.h - the port, reader thread and deferred beeps of a serial device.
//
// Both serial units own one, by value. The UI thread scans for the unit,
// closes the port, starts and joins the thread and gives the beeps; the reader
// thread uses the port and asks for beeps (the operator interface is UI-thread
// only).
#ifndef TAVIMO_DEVICES_SERIALLINK_H
#define TAVIMO_DEVICES_SERIALLINK_H

#include "SerialPort.h"
#include "Status.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>

class SerialLink {
public:
    static constexpr int kFirstPort = 1;
    static constexpr int kLastPort = 8;
    /// Error code of a port that does not open or a name that is no port;
    /// both units use it for "not found".
    static constexpr int kNotFound = 1;

    /// Tries the unit on the port just opened (its number given): true when
    /// it answered, the port staying open; false with why not in reason, the
    /// port closed.
    using PortTry = std::function<bool(int port, std::string& reason)>;

    /// Port to open for a name given to Open: 0 (scan COM1..COM8) for null,
    /// 1..8 for "COM1".."COM8" (first four characters), -1 for anything else.
    static int WantedPort(const char* name);
    /// Whether the status counts frame, overrun or parity errors or breaks.
    static bool HasLineErrors(const SerialStatus& status);
    /// Adds why one port of a scan was passed over to the reasons so far.
    static void AddReason(std::string& reasons, const std::string& reason);

    /// Opens each wanted port (name as for WantedPort) with access and hands
    /// it to tryPort, until one answers: its number. Otherwise a failure with
    /// the device's error code (kNotFound when it has none) and the reasons
    /// of every port passed over. A port that does not open sets error to
    /// kNotFound; tryPort sets it as it finds.
    Result<int> Scan(const char* name, SerialPort::Access access, std::atomic<int>& error, const PortTry& tryPort);

    SerialPort& Port() { return m_port; }
    std::thread& Thread() { return m_thread; }

    /// Drops RTS and closes the port (after the thread has been joined).
    void ClosePort();
    /// Ends the reader thread: running cleared, beforeJoin run (the caller's
    /// wait, if any), the thread joined and the beeps that piled up given.
    /// False when nothing was running (a thread that ended by itself is
    /// joined all the same).
    bool EndThread(std::atomic<int>& running, const std::function<void()>& beforeJoin = nullptr);
    /// The device's Close after its Stop gave stopped: when stopped, the port
    /// closed if opened was set and opened cleared, 1; else 0.
    int CloseAfter(bool stopped, std::atomic<int>& opened);
    /// Waits for the reader thread when there is one.
    void Join();
    /// Reader thread: one more beep to give.
    void RequestBeep() { ++m_pendingBeeps; }
    /// UI thread: one beep for all that piled up since the last call.
    void FlushBeeps();

private:
    SerialPort m_port;
    std::thread m_thread;
    std::atomic<int> m_pendingBeeps{0};
};

#endif
