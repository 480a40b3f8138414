// SerialPort.h - a serial port (COM1..COMn) over POSIX termios.
//
// COMn maps to a device path through ResolvePath: the environment setting
// TAVIMO_COMn (for example TAVIMO_COM3=/dev/ttyUSB0) first, else /dev/ttyS(n-1).
// Only character-device terminals are accepted. A missing, busy or
// non-terminal port fails Open with a reason; it never crashes. Modem-line
// calls that a pseudo-terminal does not support count as success.
//
// Timeouts follow the Windows rules the device code was written for:
//   interval = MAXDWORD, multiplier = 0, constant = 0: Read returns at once
//     with what has arrived (possibly nothing);
//   otherwise Read waits until all requested bytes have arrived or the total
//     timeout (readMultiplierMs x bytes + readConstantMs) has passed;
//   Write gives up after writeMultiplierMs x bytes + writeConstantMs
//     (0 and 0: no deadline).
// One thread reads while another may write; Open/Close on one thread only,
// never while another thread is inside Read or Write.
#ifndef TAVIMO_PLATFORM_SERIALPORT_H
#define TAVIMO_PLATFORM_SERIALPORT_H

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

struct SerialTimeouts {
    static constexpr uint32_t kMaxDword = 0xFFFFFFFFu;
    uint32_t readIntervalMs = kMaxDword;
    uint32_t readMultiplierMs = 0;
    uint32_t readConstantMs = 0;
    uint32_t writeMultiplierMs = 0;
    uint32_t writeConstantMs = 0;
};

/// Line errors and queue state, as ClearCommError reports them: the error
/// counts are those since the previous GetStatus (or since Open).
struct SerialStatus {
    uint32_t bytesWaiting = 0;   // in the receive queue
    uint32_t bytesToSend = 0;    // in the transmit queue
    uint32_t frameErrors = 0;    // where the driver counts them (0 otherwise)
    uint32_t overrunErrors = 0;
    uint32_t parityErrors = 0;
    uint32_t breaks = 0;
};

class SerialPort {
public:
    enum class Access { Read, ReadWrite };

    SerialPort() = default;
    ~SerialPort() { Close(); }
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    /// Device path of COMn (n >= 1).
    static std::string ResolvePath(int comNumber);
    /// "COM3" (case-insensitive, first four characters) -> 3; nothing otherwise.
    static std::optional<int> ComNumber(std::string_view name);

    /// Opens COMn exclusively (TIOCEXCL and an advisory lock) in raw mode.
    bool Open(int comNumber, Access access = Access::ReadWrite);
    /// Opens a device path directly (same rules).
    bool OpenPath(const std::string& path, Access access = Access::ReadWrite);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    /// Baud rate and 8 data bits, no parity, 1 stop bit.
    bool Configure(uint32_t baud);
    void SetTimeouts(const SerialTimeouts& t) { m_timeouts = t; }
    const SerialTimeouts& GetTimeouts() const { return m_timeouts; }
    bool SetDtr(bool on);
    bool SetRts(bool on);
    /// Discards unread input and/or unsent output.
    bool Purge(bool input, bool output);
    /// Queue state and error counters; false when the port failed.
    bool GetStatus(SerialStatus& status);

    /// Reads up to n bytes under the timeouts; returns the count, -1 on a port
    /// failure (hang-up, unplugged adapter).
    int Read(void* buffer, size_t n);
    /// Writes n bytes under the write deadline; returns the count written, -1 on failure.
    int Write(const void* buffer, size_t n);

    /// Reason of the last failure, for the trace log ("open /dev/ttyS2: No such file").
    std::string LastError() const;
    /// The system's own text for the last failure's error code ("Input/output
    /// error" for a hang-up), for the operator.
    std::string LastSystemText() const;
    const std::string& Path() const { return m_path; }

private:
    bool SetModemLine(int bit, bool on, const char* name);
    bool Fail(const std::string& what, int err = EIO);
    bool FailErrno(const std::string& what, int err);
    void ReadCounters(SerialStatus& counts) const;

    int m_fd = -1;
    std::string m_path;
    mutable std::mutex m_errorMutex;  // guards m_lastError (reader and writer threads)
    std::string m_lastError;
    int m_lastErrno = 0;  // under m_errorMutex
    SerialTimeouts m_timeouts;
    SerialStatus m_counterBase;  // driver error counters at the last GetStatus
};

#endif
