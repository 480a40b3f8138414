// CSerialEcgDevice.cpp - the ECG unit on a serial port.
#include "CSerialEcgDevice.h"

#include "Clock.h"
#include "OperatorInterface.h"
#include "TextFormat.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>

namespace {
constexpr uint32_t kAnswerTimeoutMs = 1000;   // probe and each start-up step
constexpr uint32_t kKeepAlivePeriodMs = 1000;
constexpr uint32_t kTickPeriodMs = 1000;
constexpr uint32_t kLoopPauseMs = 10;         // main loop pass
constexpr uint32_t kStopPollMs = 100;         // Stop's check of the thread
constexpr int kStopPolls = 100;
constexpr size_t kProbeReadBytes = 10;
constexpr size_t kReceiveBytes = 1000;

constexpr int kStartupStart = 0;
constexpr int kStartupWaitP = 1;
constexpr int kStartupWaitN = 2;
constexpr int kStartupDone = 99;
constexpr int kStartupFailed = 100;

// The time of the last "T", one for the whole process: set when a reader
// thread first reaches its main loop, not reset by a later Start.
std::atomic<bool> g_tickStarted{false};
std::atomic<uint32_t> g_lastTickMs{0};

bool WriteAll(SerialPort& port, const char* bytes, size_t n) {
    return port.Write(bytes, n) == static_cast<int>(n);
}

// A port that fails returns at once: wait as long as a loop pass would.
void PortFailurePause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(kLoopPauseMs));
}
}  // namespace

struct CSerialEcgDevice::ReaderState {
    CEcgStreamParser parser;
    bool keepAliveEnable = true;
    uint32_t lastKeepAliveMs = 0;
    int startupState = kStartupStart;
    uint32_t startupTimeMs = 0;
    std::vector<uint8_t> buffer = std::vector<uint8_t>(kReceiveBytes);
};

CSerialEcgDevice::CSerialEcgDevice() : m_sampleCopy(kCopySize, 0), m_beatCopy(kCopySize, 0) {}

CSerialEcgDevice::~CSerialEcgDevice() {
    CSerialEcgDevice::Close();
    m_link.Join();
}

int CSerialEcgDevice::Open(const char* port) {
    if (m_opened)
        return 0;
    m_error = ERROR_NONE;
    return OpenPort(port);
}

int CSerialEcgDevice::OpenPort(const char* port) {
    m_portName = port ? port : "";
    m_portNumber = 0;
    m_failure = Status::Ok();
    Result<int> found = m_link.Scan(port, SerialPort::Access::ReadWrite, m_error,
                                    [this](int, std::string& reason) { return TryPort(reason); });
    if (!found) {
        m_failure = found.status();
        return 0;
    }
    {
        std::lock_guard<std::mutex> lock(m_statusLock);
        EcgUnitStatus kept;
        kept.unitDetected = m_status.unitDetected;
        kept.markFlag6 = m_status.markFlag6;
        m_status = kept;
    }
    m_opened = 1;
    m_portNumber = *found;
    return 1;
}

bool CSerialEcgDevice::TryPort(std::string& reason) {
    if (!SetupPort()) {
        ShowSystemError();
        reason = m_portFailure;
        m_port.Close();
        return false;
    }
    SetRts();
    if (Probe())
        return true;
    reason = m_error == ERROR_PORT ? m_portFailure : m_port.Path() + ": no answer to the probe";
    m_link.ClosePort();  // the port is given up: a failure to drop RTS changes nothing
    return false;
}

bool CSerialEcgDevice::SetupPort() {
    SerialTimeouts t;
    t.readIntervalMs = SerialTimeouts::kMaxDword;  // reads return at once
    t.readMultiplierMs = 0;
    t.readConstantMs = 0;
    t.writeMultiplierMs = 55;
    t.writeConstantMs = 55;
    m_port.SetTimeouts(t);
    return m_port.Configure(kBaud) && m_port.SetDtr(false) && m_port.Purge(true, true);
}

void CSerialEcgDevice::SetRts() {
    // A port that fails here fails the probe that follows, which tells why.
    (void)m_port.SetRts(true);
    SerialStatus status;
    (void)m_port.GetStatus(status);  // clears the line errors of the set-up
    (void)m_port.Purge(true, true);
}

bool CSerialEcgDevice::Probe() {
    if (!WriteAll(m_port, "Q", 1)) {
        ShowSystemError();
        return false;
    }
    Clock& clock = GetClock();
    uint32_t start = clock.TickCount();
    uint8_t buf[kProbeReadBytes];
    bool seen = false;
    while (clock.TickCount() - start < kAnswerTimeoutMs) {
        m_error = ERROR_NONE;
        int n = m_port.Read(buf, sizeof buf);
        if (n < 0) {
            ShowSystemError();
            break;
        }
        if (n > 0) {
            std::lock_guard<std::mutex> lock(m_statusLock);
            seen = CEcgStreamParser::ParseProbeReply(buf, static_cast<size_t>(n), m_status);
        }
        if (seen)
            break;
        m_error = ERROR_TIMEOUT;
        if (n == 0)
            clock.Sleep(1);
    }
    // The unit stops sending at "Z"; a port that fails here is given up anyway.
    (void)WriteAll(m_port, "Z", 1);
    return seen;
}

void CSerialEcgDevice::ShowSystemError() {
    m_error = ERROR_PORT;
    m_portFailure = m_port.LastError();
    // The operator gets the system's text; the port's detail goes with the
    // open's failure to the trace log.
    (void)Operator().MessageBox(m_port.LastSystemText(), MsgButtons::Ok, MsgIcon::Information);
}

int CSerialEcgDevice::Start() {
    if (m_running)
        return 0;
    m_link.Join();
    m_running = 1;
    m_channels[0].Clear();
    m_channels[1].Clear();
    m_consumerCount = 0;
    bool detected;
    {
        std::lock_guard<std::mutex> lock(m_statusLock);
        detected = m_status.unitDetected != 0;
    }
    if (!detected || !m_port.IsOpen()) {
        m_running = 0;
        m_failure = Status::Failure(m_error.load() ? m_error.load() : int(ERROR_NOT_FOUND), "start: no unit was found");
        return 0;
    }
    m_threadAlive = 1;
    m_startupOk = false;
    try {
        m_link.Thread() = std::thread(&CSerialEcgDevice::ReaderThread, this);
    } catch (const std::system_error& e) {
        m_threadAlive = 0;
        m_running = 0;
        m_failure = Status::Failure(ERROR_PORT, std::string("start: no reader thread: ") + e.what());
        (void)Close();  // the port is released; nothing else to undo
        return 0;
    }
    // The thread's start-up exchange is bounded by its answer timeouts.
    m_startupDone.acquire();
    if (m_startupOk)
        return 1;
    // The unit answered the probe but not the start-up: leave nothing half-open.
    m_failure = Status::Failure(m_error.load() ? m_error.load() : int(ERROR_TIMEOUT),
                                m_port.Path() + ": the unit answered the probe but not the start-up");
    m_running = 0;
    m_link.Join();
    m_link.FlushBeeps();
    (void)Close();  // the port is released; nothing else to undo
    return 0;
}

int CSerialEcgDevice::Stop() {
    const bool wasRunning = m_link.EndThread(m_running, [this] {
        if (m_profile != DeviceProfile::MainProgram)
            return;
        for (int i = 0; i < kStopPolls && m_threadAlive; ++i)
            GetClock().Sleep(kStopPollMs);
    });
    // Whatever the checks saw, the port and buffers outlive the thread.
    if (wasRunning) {
        m_channels[0].Clear();
        m_channels[1].Clear();
    }
    return 1;
}

int CSerialEcgDevice::Close() { return m_link.CloseAfter(Stop() != 0, m_opened); }

int CSerialEcgDevice::ReadBuffers() {
    if (!m_running)
        return 0;
    // Both channels in one step, so that beat entries stay in line with their
    // samples; the semaphores are always taken in channel order.
    m_channels[0].Acquire();
    m_channels[1].Acquire();
    for (SerialChannel& channel : m_channels) {
        bool overflowed = false;
        channel.HandOverLocked(overflowed);
        // Lost values ("Buffer full in ch:%d") are not reported further.
        (void)overflowed;
    }
    m_channels[1].Release();
    m_channels[0].Release();
    return m_channels[0].ReadCount();
}

void CSerialEcgDevice::Update() {
    m_link.FlushBeeps();
    if (!m_opened || !m_running)
        return;
    m_consumerCount = ReadBuffers();
    std::copy_n(m_channels[0].ReadData(), m_consumerCount, m_sampleCopy.begin());
    std::copy_n(m_channels[1].ReadData(), m_consumerCount, m_beatCopy.begin());
}

uint16_t CSerialEcgDevice::GetSample(int i) const {
    if (!m_running || i < 0 || i >= kCopySize)
        return 0;
    return m_sampleCopy[i];
}

uint16_t CSerialEcgDevice::GetBeat(int i) const {
    if (!m_running || i < 0 || i >= kCopySize)
        return 0;
    return m_beatCopy[i];
}

void CSerialEcgDevice::GetStatus(EcgUnitStatus& status) const {
    std::lock_guard<std::mutex> lock(m_statusLock);
    status = m_status;
}

std::string CSerialEcgDevice::GetErrorText() const {
    EcgUnitStatus status;
    GetStatus(status);
    return ErrorText(m_error.load(), m_portName, status);
}

std::string CSerialEcgDevice::ErrorText(int code, const std::string& portName, const EcgUnitStatus& status) {
    switch (code) {
    case ERROR_NONE: return FormatText("ID = %d Version = %d", status.firstValue, status.secondValue);
    case ERROR_NOT_FOUND: return portName.empty() ? "COM-port is not found" : portName + " is not found";
    case ERROR_PORT: return "Command error";
    case ERROR_TIMEOUT: return "Ventiq is not found (timeout).";
    default: return "Unknown";
    }
}

void CSerialEcgDevice::PublishStatus(const EcgUnitStatus& status) {
    std::lock_guard<std::mutex> lock(m_statusLock);
    m_status = status;
}

bool CSerialEcgDevice::StoreSample(uint16_t sample, uint16_t beatIntervalMs) {
    // A sample and its beat entry go in together (see ReadBuffers).
    m_channels[0].Acquire();
    m_channels[1].Acquire();
    m_channels[0].StoreLocked(sample);
    bool stored = m_channels[1].StoreLocked(beatIntervalMs);
    m_channels[1].Release();
    m_channels[0].Release();
    return stored;
}

void CSerialEcgDevice::ReaderThread() {
    ReaderState st;
    st.parser.Reset();
    GetStatus(st.parser.Status());
    if (!m_port.IsOpen()) {
        m_startupOk = false;
        m_startupDone.release();
        m_threadAlive = 0;
        return;
    }
    Clock& clock = GetClock();

    // Start-up exchange: "Q" -> "P", "M" -> "N", each within 1000 ms.
    StartupStep(st);
    while (st.keepAliveEnable && m_running) {
        // A failed port is reported and waited on like a quiet one until the
        // step times out.
        int n = ParseInput(st);
        if (n < 0)
            m_error = ERROR_PORT;
        if (n <= 0)
            clock.Sleep(1);
        if (st.startupState == kStartupDone)
            break;
        if (st.startupState == kStartupFailed) {
            st.keepAliveEnable = false;
            // Answering the probe alone does not make a working unit.
            st.parser.Status().unitDetected = 0;
            PublishStatus(st.parser.Status());
            break;
        }
        StartupStep(st);
    }
    m_startupOk = st.startupState == kStartupDone && m_running;
    m_startupDone.release();

    if (st.keepAliveEnable && m_running) {
        st.lastKeepAliveMs = 0;
        SendKeepAlive(st);
        // Writes of the reader thread: a failing port shows in the next read.
        (void)WriteAll(m_port, "E\x88\x82", 3);
    }
    if (!g_tickStarted.exchange(true))
        g_lastTickMs = clock.TickCount();
    bool reportedFailure = false;
    while (st.keepAliveEnable && m_running) {
        SerialStatus status;
        if (m_port.GetStatus(status)) {
            if (SerialLink::HasLineErrors(status))
                m_link.RequestBeep();
        }
        uint32_t now = clock.TickCount();
        if (now - g_lastTickMs.load() >= kTickPeriodMs) {
            (void)WriteAll(m_port, "T", 1);  // a failing port shows in the next read
            g_lastTickMs = now;
        }
        SendKeepAlive(st);
        if (ParseInput(st) < 0) {
            if (!reportedFailure) {
                m_error = ERROR_PORT;
                reportedFailure = true;
            }
            PortFailurePause();
        }
        clock.Sleep(kLoopPauseMs);
    }

    (void)WriteAll(m_port, "Z", 1);  // the last word; the port may already be gone
    m_running = 0;
    m_link.RequestBeep();
    m_threadAlive = 0;
}

void CSerialEcgDevice::StartupStep(ReaderState& st) {
    uint32_t now = GetClock().TickCount();
    CEcgStreamParser& parser = st.parser;
    switch (st.startupState) {
    case kStartupStart:
        parser.ClearPReceived();
        (void)WriteAll(m_port, "Q", 1);  // an unanswered probe times out below
        st.startupTimeMs = now;
        st.startupState = kStartupWaitP;
        break;
    case kStartupWaitP:
        if (parser.PReceived()) {
            parser.ClearNReceived();
            (void)WriteAll(m_port, "M", 1);  // an unanswered request times out below
            st.startupTimeMs = GetClock().TickCount();
            st.lastKeepAliveMs = 0;
            SendKeepAlive(st);
            st.startupState = kStartupWaitN;
        } else if (now - st.startupTimeMs > kAnswerTimeoutMs) {
            st.startupState = kStartupFailed;
        }
        break;
    case kStartupWaitN:
        if (parser.NReceived()) {
            parser.Status().unitNumber = parser.NFirst() * 10000 + parser.NSecond();
            parser.Status().unitDetected = 1;
            PublishStatus(parser.Status());
            st.startupState = kStartupDone;
        } else if (now - st.startupTimeMs > kAnswerTimeoutMs) {
            st.startupState = kStartupFailed;
        }
        break;
    default: break;
    }
}

void CSerialEcgDevice::SendKeepAlive(ReaderState& st) {
    uint32_t now = GetClock().TickCount();
    if (st.keepAliveEnable && now - st.lastKeepAliveMs > kKeepAlivePeriodMs) {
        if (WriteAll(m_port, "A\xAA", 2))
            st.lastKeepAliveMs = now;
    }
}

int CSerialEcgDevice::ParseInput(ReaderState& st) {
    int n = m_port.Read(st.buffer.data(), st.buffer.size());
    if (n <= 0) {
        SerialStatus status;
        (void)m_port.GetStatus(status);  // clears the line errors; the read result tells the rest
    }
    if (n > 0) {
        st.parser.Feed(st.buffer.data(), static_cast<size_t>(n), *this);
        PublishStatus(st.parser.Status());
    }
    return n;
}
