// SerialLink.cpp - the port, reader thread and deferred beeps of a serial device.
#include "SerialLink.h"

#include "OperatorInterface.h"

int SerialLink::WantedPort(const char* name) {
    if (!name)
        return 0;
    std::optional<int> n = SerialPort::ComNumber(name);
    // A bad name must not give 0, because Scan takes 0 as a request to try all eight ports: "COM9"
    // gives -1.
    return n && *n >= kFirstPort && *n <= kLastPort ? *n : -1;
}

bool SerialLink::HasLineErrors(const SerialStatus& status) {
    return status.frameErrors || status.overrunErrors || status.parityErrors || status.breaks;
}

void SerialLink::ClosePort() {
    if (m_port.IsOpen())
        (void)m_port.SetRts(false);  // the port closes next whatever the line does
    m_port.Close();
}

Result<int> SerialLink::Scan(const char* name, SerialPort::Access access, std::atomic<int>& error,
                             const PortTry& tryPort) {
    const int wanted = WantedPort(name);
    // A null name gives 0, so name is not null in this branch and can be joined into the text.
    if (wanted < 0) {
        error = kNotFound;
        return Status::Failure(kNotFound, std::string("port \"") + name + "\" is none of COM1..COM8");
    }
    std::string reasons;
    for (int port = kFirstPort; port <= kLastPort; ++port) {
        if (wanted && port != wanted)
            continue;
        if (!m_port.Open(port, access)) {
            error = kNotFound;
            AddReason(reasons, m_port.LastError());
            continue;
        }
        std::string reason;
        if (tryPort(port, reason))
            return port;
        AddReason(reasons, reason);
    }
    // The code is the one stored last: a port that fails to open replaces what tryPort stored for
    // an earlier one, while the reasons keep both.
    return Status::Failure(error.load() ? error.load() : kNotFound, reasons);
}

bool SerialLink::EndThread(std::atomic<int>& running, const std::function<void()>& beforeJoin) {
    if (!running) {
        // A thread that returned by itself is still joinable, and assigning a new one over it
        // would call std::terminate.
        Join();
        return false;
    }
    running = 0;
    if (beforeJoin)
        beforeJoin();
    Join();
    // After the join the thread can ask for no more beeps, so this takes the last of them.
    FlushBeeps();
    return true;
}

int SerialLink::CloseAfter(bool stopped, std::atomic<int>& opened) {
    if (!stopped)
        return 0;
    if (opened) {
        ClosePort();
        opened = 0;
    }
    return 1;
}

void SerialLink::Join() {
    if (m_thread.joinable())
        m_thread.join();
}

void SerialLink::FlushBeeps() {
    // Reading and zeroing are one atomic step, so a concurrent request counts now or at the next
    // call. Three waiting requests give one beep.
    if (m_pendingBeeps.exchange(0) > 0)
        Operator().Beep();
}

void SerialLink::AddReason(std::string& reasons, const std::string& reason) {
    if (!reasons.empty()) reasons += "; ";
    reasons += reason;
}
