// PtyPair.h - a pseudo-terminal pair standing in for a serial cable.
//
// The device side (DevicePath(), "/dev/pts/N") is what SerialPort opens; the
// test or a fake unit talks on the controller side. The pair keeps a device-side
// descriptor of its own (raw mode, never read), so the terminal exists and does
// not echo before the port under test opens it, and the controller side sees
// no hang-up while the port is closed and opened again.
//
//   PtyPair pty;
//   ASSERT_TRUE(pty.Ok()) << pty.Error();
//   pty.MapCom(3);                       // TAVIMO_COM3=/dev/pts/N until ~PtyPair
//   SerialPort port; port.Open(3);
//   pty.Write("P\x81\x82");              // bytes the port will read
//   std::string got = pty.ReadFor(1, 200);  // bytes the port wrote
//   pty.HangUp();                        // port's Read now returns -1
//
// COM1 is a real port on some machines: a test that scans COM1..COM8 should
// call ScopedEnv::HideComPorts() first and then MapCom the pty's number.
//
// One thread uses the controller side at a time (FakeSerialDevice runs it on
// its own thread). Reads and writes are non-blocking with poll timeouts.
#ifndef TAVIMO_TESTS_PTYPAIR_H
#define TAVIMO_TESTS_PTYPAIR_H

#include "ScopedEnv.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

class PtyPair {
public:
    /// Opens the pair (posix_openpt, grantpt, unlockpt); check Ok().
    PtyPair();
    /// Closes both sides and restores TAVIMO_COMn changed by MapCom.
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool Ok() const { return !m_devicePath.empty(); }
    /// Why the pair could not be made ("" when Ok()).
    const std::string& Error() const { return m_error; }
    /// Path of the device side, the "serial port" ("/dev/pts/N").
    const std::string& DevicePath() const { return m_devicePath; }
    /// Controller side descriptor (non-blocking), -1 after HangUp.
    int ControllerFd() const { return m_controller.load(); }

    /// Sets TAVIMO_COMn to DevicePath() until destruction (before threads start).
    void MapCom(int comNumber);

    /// Waits up to timeoutMs for data written by the port and returns what is
    /// there (1..n bytes); 0 on timeout, -1 after HangUp or on an error.
    int Read(void* buffer, size_t n, int timeoutMs);
    /// Gathers bytes until n have come or timeoutMs has passed; returns them.
    std::string ReadFor(size_t n, int timeoutMs);
    /// Sends all bytes to the port within timeoutMs; false when they did not all go.
    bool Write(std::string_view bytes, int timeoutMs = 2000);
    /// Discards whatever the port has written so far.
    void Discard();
    /// Closes the controller side (and the pair's own device-side descriptor):
    /// the port sees a hang-up, as when an adapter is unplugged.
    void HangUp();

    /// True when nothing the port sent waits unread (bytes still crossing the
    /// pair count as waiting) and the reader is not busy with bytes it took
    /// (busy from a read that returned data until the reader reads, sleeps or
    /// ends again: see FakeSerialDevice). Also lets what the reader wrote so
    /// far reach the port's input queue.
    bool Idle();
    /// The reader is done with what it took.
    void SetIdle();

private:
    friend class FakeSerialDevice;
    // The same, returning 0 as soon as wakeFd (if >= 0) becomes readable.
    // trackBusy: the read is the script's, and marks it busy when it returns data.
    int ReadWake(void* buffer, size_t n, int timeoutMs, int wakeFd, bool trackBusy = false);
    std::string ReadForWake(size_t n, int timeoutMs, int wakeFd, bool trackBusy = false);
    bool WriteWake(std::string_view bytes, int timeoutMs, int wakeFd);

    std::atomic<int> m_controller{-1};
    std::mutex m_ioLock;  // one read attempt against one Idle check
    bool m_busy = false;  // under m_ioLock
    int m_deviceKeep = -1;  // closed under m_ioLock
    std::string m_devicePath;
    std::string m_error;
    ScopedEnv m_env;
};

#endif
