// SerialLink.cpp - the port, reader thread and deferred beeps of a serial device.
#include "SerialLink.h"

#include "OperatorInterface.h"

int SerialLink::WantedPort(const char* name) {
    if (!name)
        return 0;
    std::optional<int> n = SerialPort::ComNumber(name);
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

void SerialLink::Join() {
    if (m_thread.joinable())
        m_thread.join();
}

void SerialLink::FlushBeeps() {
    if (m_pendingBeeps.exchange(0) > 0)
        Operator().Beep();
}

void SerialLink::AddReason(std::string& reasons, const std::string& reason) {
    if (!reasons.empty()) reasons += "; ";
    reasons += reason;
}
