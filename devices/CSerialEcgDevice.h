// CSerialEcgDevice.h - the ECG unit on a serial port (COM1..COM8, 9600 baud).
//
// Open finds the unit by a probe ("Q" answered by "P"); Start runs the reader
// thread, which repeats the start-up exchange ("Q" -> "P", "M" -> "N"), sends
// the start command "E" 0x88 0x82 and then decodes 250 samples per second into
// channel 0 (10-bit samples) and channel 1 (beat interval in ms at a marked
// sample, else 0). The main loop sends the keep-alive "A" 0xAA and the tick "T"
// once a second each; "Z" stops the unit.
#ifndef TAVIMO_DEVICES_CSERIALECGDEVICE_H
#define TAVIMO_DEVICES_CSERIALECGDEVICE_H

#include "BinarySemaphore.h"
#include "CAcqDevice.h"
#include "CEcgStreamParser.h"
#include "DeviceProfile.h"
#include "EcgUnitStatus.h"
#include "SerialChannel.h"
#include "SerialLink.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

/// One serial ECG unit. Owns the port, the reader thread and the two hand-over
/// channels. Open/Start/Stop/Close/Update and the getters run on the UI thread;
/// the reader thread only stores into the channels and publishes the status.
///
///   CLOSED  -> OPEN     [Open: a port answered the probe; RTS raised]
///   OPEN    -> RUNNING  [Start: reader thread started, start-up exchange done]
///   OPEN    -> CLOSED   [Start failed: thread ended, port closed]
///   RUNNING -> OPEN     [Stop: running cleared, thread ended]
///   OPEN    -> CLOSED   [Close]
///
/// Invariants: the port is closed and the channels freed only after the reader
/// thread has ended; a sample and its beat entry are stored and handed over
/// under both channel semaphores (taken in channel order), so the channels
/// stay in line.
class CSerialEcgDevice : public CAcqDevice, private EcgSampleSink {
public:
    enum Error {
        ERROR_NONE = 0,
        ERROR_NOT_FOUND = SerialLink::kNotFound,  // the port cannot be opened (or names no COM1..COM8)
        ERROR_PORT = 2,       // a port call failed (also a port that fails while running)
        ERROR_TIMEOUT = 3,    // the unit did not answer in time
    };
    static constexpr int kFirstPort = SerialLink::kFirstPort;
    static constexpr int kLastPort = SerialLink::kLastPort;
    static constexpr uint32_t kBaud = 9600;
    static constexpr int kCopySize = SerialChannel::kCapacity;

    CSerialEcgDevice();
    /// Stops the reader thread and closes the port when the owner has not.
    ~CSerialEcgDevice() override;

    /// Finds the unit: port null scans COM1..COM8, else only the named port
    /// ("COM3"; first four characters). Returns 1 when a unit answered; 0 when
    /// already open or nothing was found (the error code tells why).
    int Open(const char* port) override;
    /// Starts the reader thread and waits for its start-up exchange. Returns 1
    /// when the unit completed it; 0 when already running, when no unit was
    /// detected, or when the exchange failed (the device is then closed).
    int Start() override;
    /// Ends the reader thread ("Z" goes out) and empties the channels; 1.
    int Stop() override;
    /// Stops, drops RTS and closes the port; 1 (0 when Stop fails).
    int Close() override;
    /// Hands both channels over (under their semaphores); channel 0's count.
    int ReadBuffers() override;
    /// Takes what has arrived into the consumer copies (open and running only).
    void Update() override;

    /// Entries in the consumer copies after the last Update.
    int GetSampleCount() const { return m_consumerCount; }
    /// Sample i (0..1023) of the consumer copy; 0 when not running or i out of range.
    uint16_t GetSample(int i) const;
    /// Beat interval (ms) at sample i of the consumer copy, 0 at unmarked samples.
    uint16_t GetBeat(int i) const;
    void GetStatus(EcgUnitStatus& status) const;

    int GetError() const { return m_error.load(); }
    /// 1..8 after a successful open, else 0.
    int GetPortNumber() const { return m_portNumber; }
    /// The finder's text for the current error code.
    std::string GetErrorText() const;
    /// The text of one error code: for 0 the unit's id and version from
    /// status, for 1 the port name given to Open; "Unknown" outside 0..3.
    static std::string ErrorText(int code, const std::string& portName, const EcgUnitStatus& status);

    /// MainProgram: Stop checks the thread every 100 ms, 100 times, before it
    /// joins; Finder: Stop joins at once.
    void SetProfile(DeviceProfile profile) { m_profile = profile; }

private:
    struct ReaderState;

    int OpenPort(const char* port);
    /// One port of the scan, just opened: set-up and the probe.
    bool TryPort(std::string& reason);
    bool SetupPort();
    void SetRts();
    bool Probe();
    void ShowSystemError();
    void ReaderThread();
    void StartupStep(ReaderState& st);
    void SendKeepAlive(ReaderState& st);
    /// One read and its decoding; the count read (-1 when the port failed).
    int ParseInput(ReaderState& st);
    void PublishStatus(const EcgUnitStatus& status);
    bool StoreSample(uint16_t sample, uint16_t beatIntervalMs) override;

    std::atomic<int> m_threadAlive{0};  // set by Start, cleared by the thread as its last act
    std::string m_portName;             // name given to Open; empty when it scanned
    int m_portNumber = 0;
    std::atomic<int> m_error{ERROR_NONE};
    mutable std::mutex m_statusLock;    // guards m_status
    EcgUnitStatus m_status;
    std::vector<uint16_t> m_sampleCopy; // kCopySize entries, UI thread
    std::vector<uint16_t> m_beatCopy;   // kCopySize entries, UI thread
    int m_consumerCount = 0;
    SerialChannel m_channels[2];        // 0: samples, 1: beat intervals
    SerialLink m_link;
    SerialPort& m_port = m_link.Port();
    BinarySemaphore m_startupDone{false};  // released by the thread after its start-up
    std::atomic<bool> m_startupOk{false};
    std::string m_portFailure;  // the port's reason at the last system error (UI thread)
    DeviceProfile m_profile = DeviceProfile::MainProgram;
};

#endif
