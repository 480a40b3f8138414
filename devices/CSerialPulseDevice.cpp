// CSerialPulseDevice.cpp - the pulse-wave unit on a serial port.
#include "CSerialPulseDevice.h"

#include "CPulseFrameDecoder.h"
#include "CPulsePairDecoder.h"
#include "OperatorInterface.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>

namespace {
constexpr int kDetectAttempts = 3;
constexpr size_t kDetectBytes = 64;
constexpr size_t kReceiveBytes = 512;
constexpr uint32_t kMinReadBytes = 4;
constexpr int kFailurePauseSliceMs = 10;

// A read may take the multiplier times the bytes asked for, plus the constant. Four bytes wait up
// to 20 x 4 + 500 = 580 ms, or 2 x 4 + 2 = 10 ms in variant mode; the 64 bytes of a detection wait
// up to 1780 or 130 ms.
SerialTimeouts PulseTimeouts(bool variant) {
    SerialTimeouts t;
    t.readIntervalMs = SerialTimeouts::kMaxDword;
    t.readMultiplierMs = variant ? 2 : 20;
    t.readConstantMs = variant ? 2 : 500;
    t.writeMultiplierMs = 20;
    t.writeConstantMs = variant ? 55 : 500;
    return t;
}

// Channels 0, 2 and 3 map to copies 0, 1 and 2. Channel 1 has no float copy and gives -1, as does
// any unknown channel, so test the result before indexing with it.
int ChannelIndex(int channel) { return channel == 0 ? 0 : channel == 2 ? 1 : channel == 3 ? 2 : -1; }
}  // namespace

CSerialPulseDevice::CSerialPulseDevice() {
    for (std::vector<float>& copy : m_copies)
        copy.assign(kCopySize, 0.0f);
}

// The reader thread uses the port, the rings and the lock, so it has to end before these members
// are destroyed.
CSerialPulseDevice::~CSerialPulseDevice() {
    CSerialPulseDevice::Close();
    m_link.Join();
}

int CSerialPulseDevice::Open(const char* port) {
    if (m_opened)
        return 0;
    return OpenPort(port);
}

int CSerialPulseDevice::OpenPort(const char* port) {
    m_error = ERROR_NONE;
    m_failure = Status::Ok();
    Result<int> found = m_link.Scan(port, SerialPort::Access::Read, m_error, [this](int digit, std::string& reason) {
        return TryPort(digit, reason);
    });
    if (!found) {
        m_failure = found.status();
        return 0;
    }
    m_opened = 1;
    return 1;
}

bool CSerialPulseDevice::TryPort(int digit, std::string& reason) {
    // Line settings as the unit needs them; a failure shows in the detection.
    (void)m_port.Configure(kBaud);
    (void)m_port.SetDtr(true);
    (void)m_port.SetRts(true);
    m_port.SetTimeouts(PulseTimeouts(m_variant != 0));
    (void)m_port.Purge(true, true);
    m_portNumber = digit;
    SetRts();
    if (DetectFraming())
        return true;
    const std::string why = m_port.LastError();
    reason = m_port.Path() + ": " + ErrorText(m_error.load()) + (why.empty() ? "" : " (" + why + ")");
    m_link.ClosePort();  // the port is given up: a failure to drop RTS changes nothing
    return false;
}

// The steps stop at the first failure, which is only recorded: OpenPort goes on to the detection
// regardless. The purge discards what arrived before RTS was up.
void CSerialPulseDevice::SetRts() {
    SerialStatus status;
    if (!m_port.SetRts(true))
        m_error = ERROR_RTS;
    else if (!m_port.GetStatus(status))
        m_error = ERROR_CLEAR;
    else if (!m_port.Purge(true, true))
        m_error = ERROR_PURGE;
}

// Makes up to three attempts, each on freshly received bytes. A silent port costs three full read
// timeouts, about 5.3 s outside variant mode, and a scan pays that for each such port. The beep
// sounds only when bytes came but matched no framing.
bool CSerialPulseDevice::DetectFraming() {
    uint8_t buf[kDetectBytes];
    for (int attempt = 0; attempt < kDetectAttempts; ++attempt) {
        SerialStatus status;
        if (!m_port.GetStatus(status))
            m_error = ERROR_CLEAR;
        if (!m_port.Purge(true, true))
            m_error = ERROR_PURGE;
        int n = m_port.Read(buf, sizeof buf);
        if (n <= 0) {
            m_error = ERROR_NO_DATA;
            continue;
        }
        std::optional<PulseFraming> framing = DetectPulseFraming(buf, static_cast<size_t>(n));
        if (framing) {
            m_framing = *framing;
            return true;
        }
        Operator().Beep();
    }
    m_error = ERROR_NO_DATA;
    return false;
}

int CSerialPulseDevice::Start() {
    // A device that found no unit has nothing to start.
    if (m_running || !m_opened)
        return 0;
    // Assigning to a std::thread that is still joinable would end the program.
    m_link.Join();
    // Set before the thread starts, because the reader's loop would otherwise find it cleared and
    // end at once.
    m_running = 1;
    for (PulseChannel& channel : m_channels)
        channel.Clear();
    m_fullScale = m_framing == PULSE_FRAMING_PAIRS ? 4096 : 65535;
    try {
        m_link.Thread() = std::thread(&CSerialPulseDevice::ReaderThread, this, m_framing);
    } catch (const std::system_error& e) {
        // Leave nothing half-open for the next Open.
        m_running = 0;
        // With running already cleared, the Stop inside Close has only to join before the port is
        // released.
        m_failure = Status::Failure(ERROR_NO_DATA, std::string("start: no reader thread: ") + e.what());
        (void)Close();
        return 0;
    }
    return 1;
}

int CSerialPulseDevice::Stop() {
    if (m_link.EndThread(m_running)) {
        for (PulseChannel& channel : m_channels)
            channel.Clear();
    }
    return 1;
}

int CSerialPulseDevice::Close() { return m_link.CloseAfter(Stop() != 0, m_opened); }

int CSerialPulseDevice::ReadBuffers() {
    if (!m_running)
        return 0;
    {
        std::lock_guard<std::mutex> batch(m_batchLock);
        for (PulseChannel& channel : m_channels)
            channel.HandOver();
    }
    return m_channels[0].ReadCount();
}

void CSerialPulseDevice::Update() {
    m_link.FlushBeeps();
    if (!m_opened || !m_running)
        return;
    // The hand-over comes first, so that the counts and values below belong to the same batch.
    ReadBuffers();
    for (int c = 0; c < kPulseChannels; ++c)
        m_counts[c] = m_channels[c].ReadCount();
    // With pairs, a raw 2048 on channel 0 becomes 2048 x 1000 / 4096 = 500. Copy entries beyond
    // the new count keep their earlier values.
    for (int c : {0, 2, 3}) {
        std::vector<float>& copy = m_copies[ChannelIndex(c)];
        int n = std::min(m_counts[c], kCopySize);
        for (int i = 0; i < n; ++i)
            copy[i] = static_cast<float>(m_channels[c].ReadValue(i)) * m_scales[c] / m_fullScale;
    }
}

int CSerialPulseDevice::GetCount(int channel) {
    return channel >= 0 && channel < kPulseChannels ? m_counts[channel] : 1;
}

float CSerialPulseDevice::GetScaledSample(int index) {
    if (!m_running)
        return 0.0f;
    // The remainder of a negative index is negative in C++, hence the second step: -1 gives -1 +
    // 512 = 511.
    int i = ((index % kCopySize) + kCopySize) % kCopySize;
    return static_cast<float>(m_channels[0].ReadValue(i)) * 1000.0f / m_fullScale;
}

// In variant mode a call is not a pure read: it feeds the filter once, whatever the index. A value
// gets through at its eleventh call in a row and then stays the result until another has held as
// long.
int CSerialPulseDevice::GetBeatIntervalAt(int index) {
    if (!m_running || index < 0 || index >= kCopySize)
        return 0;
    int value = m_channels[1].ReadValue(index);
    if (m_variant) {
        m_filter.Feed(static_cast<float>(value));
        // Until a value has held steady the filter's output is only its
        // placeholder (1000 units: 31 ms with frames, 500 ms with pairs), no
        // interval the unit reported.
        if (!m_filter.HasOutput())
            return 0;
        value = static_cast<int>(m_filter.Value());
    }
    // Integer arithmetic drops the fraction: a raw 2000 gives 1000 ms with pairs, a raw 1000 gives
    // 31 ms with frames. Even 65535 x 2048 fits an int.
    return value * 2048 / m_fullScale;
}

float CSerialPulseDevice::GetCopy(int channel, int index) const {
    int c = ChannelIndex(channel);
    if (c < 0 || index < 0 || index >= kCopySize)
        return 0.0f;
    return m_copies[c][index];
}

std::string CSerialPulseDevice::ErrorText(int code) {
    switch (code) {
    case ERROR_NONE: return "";
    case ERROR_NOT_FOUND: return "Unable to initialize a serial port(0).";
    case ERROR_NO_DATA: return "No valid data coming from the device.";
    case ERROR_PURGE: return "Unable to initialize a serial port(1).";
    case ERROR_CLEAR: return "Unable to initialize a serial port(2).";
    case ERROR_RTS: return "Unable to initialize a serial port(3).";
    default: return "Unknown";
    }
}

// Called by the decoders on the reader thread, while ReaderThread holds the batch lock.
void CSerialPulseDevice::StoreValue(int channel, uint16_t value) {
    if (channel >= 0 && channel < kPulseChannels)
        m_channels[channel].Store(value);
}

int CSerialPulseDevice::ReadSome(uint8_t* buffer, bool beepOnLineErrors, bool& reportedFailure) {
    SerialStatus status;
    uint32_t waiting = 0;
    if (m_port.GetStatus(status)) {
        waiting = status.bytesWaiting;
        if (beepOnLineErrors && SerialLink::HasLineErrors(status))
            m_link.RequestBeep();
    }
    // Asking for what is already waiting lets the read return without delay. On an empty line it
    // asks for four bytes, which keeps the timeout short; the upper limit is the size of the
    // caller's buffer.
    size_t want = std::min<size_t>(std::max(waiting, kMinReadBytes), kReceiveBytes);
    for (;;) {
        int n = m_port.Read(buffer, want);
        if (n > 0)
            return n;
        if (!m_running)
            return -1;
        (void)m_port.GetStatus(status);  // clears the line errors; the read result tells the rest
        if (n < 0) {
            // A failed port returns at once: wait out the read timeout instead.
            if (!reportedFailure) {
                m_error = ERROR_NO_DATA;
                reportedFailure = true;
            }
            // Sleeping in 10 ms slices lets Stop end the pause early instead of waiting it out.
            const SerialTimeouts& t = m_port.GetTimeouts();
            int pauseMs = static_cast<int>(t.readMultiplierMs * want + t.readConstantMs);
            for (int slept = 0; slept < pauseMs && m_running; slept += kFailurePauseSliceMs)
                std::this_thread::sleep_for(std::chrono::milliseconds(kFailurePauseSliceMs));
        }
    }
}

void CSerialPulseDevice::ReaderThread(PulseFraming framing) {
    if (!m_port.IsOpen())
        return;
    std::vector<uint8_t> buffer(kReceiveBytes);
    // Both decoders live as long as the thread, so their state carries over from read to read and
    // starts afresh with each Start.
    CPulsePairDecoder pairs;
    CPulseFrameDecoder frames;
    bool reportedFailure = false;
    while (m_running) {
        int n = ReadSome(buffer.data(), framing == PULSE_FRAMING_PAIRS, reportedFailure);
        if (n < 0)
            break;
        // Taken only after the read has returned: held across a blocking read, it would stall the
        // UI thread in ReadBuffers.
        std::lock_guard<std::mutex> batch(m_batchLock);
        if (framing == PULSE_FRAMING_PAIRS)
            pairs.Feed(buffer.data(), static_cast<size_t>(n), *this);
        else
            frames.Feed(buffer.data(), static_cast<size_t>(n), *this);
    }
    m_link.RequestBeep();
}
