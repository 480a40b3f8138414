// CSerialPulseDevice.h - the pulse-wave (PPG) unit on a serial port, 57600 baud.
//
// The unit only sends. Open finds which framing it speaks (pairs or frames);
// Start runs the reader thread of that framing, which stores the four channels
// into ring buffers: 0 the pulse wave, 1 the beat interval, 2 and 3 decoded but
// unused. A channel value means value x channel scale / full scale, with full
// scale 4096 (pairs) or 65535 (frames). In variant mode the port reads return
// after about 10 ms on a quiet line and beat intervals pass CStableValueFilter.
#ifndef TAVIMO_DEVICES_CSERIALPULSEDEVICE_H
#define TAVIMO_DEVICES_CSERIALPULSEDEVICE_H

#include "CAcqDevice.h"
#include "CStableValueFilter.h"
#include "PulseChannel.h"
#include "PulseFraming.h"
#include "SerialLink.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

/// One serial pulse-wave unit. Owns the port, the reader thread and the four
/// ring channels. Open/Start/Stop/Close/Update and the getters run on the UI
/// thread; the reader thread only stores into the rings. The values of one
/// read (so every frame's four values) reach the rings together, and one
/// hand-over takes all four rings together: a frame's wave sample and its
/// beat interval always arrive in the same poll.
///
///   CLOSED  -> OPEN     [Open: a port brought a recognised framing; RTS raised]
///   OPEN    -> RUNNING  [Start: reader thread of that framing started]
///   RUNNING -> OPEN     [Stop: running cleared, thread joined]
///   OPEN    -> CLOSED   [Close: stops first]
///
/// The framing found by Open fixes the reader and the full scale until the next Open.
class CSerialPulseDevice : public CAcqDevice, private PulseValueSink {
public:
    enum Error {
        ERROR_NONE = 0,
        ERROR_NOT_FOUND = SerialLink::kNotFound,  // the port cannot be opened (or names no COM1..COM8)
        ERROR_NO_DATA = 2,      // no valid data from the unit (also a port that fails while running)
        ERROR_PURGE = 3,        // purging the port failed
        ERROR_CLEAR = 4,        // clearing the port's error state failed
        ERROR_RTS = 5,          // raising RTS failed
    };
    static constexpr int kFirstPort = SerialLink::kFirstPort;
    static constexpr int kLastPort = SerialLink::kLastPort;
    static constexpr uint32_t kBaud = 57600;
    static constexpr int kCopySize = PulseChannel::kCapacity;

    CSerialPulseDevice();
    /// Stops the reader thread and closes the port when the owner has not.
    ~CSerialPulseDevice() override;

    /// Finds the unit: port null scans COM1..COM8, else only the named port.
    /// Returns 1 when a port brought a recognised framing; 0 when already open
    /// or nothing was found (the error code of the last attempt tells why).
    int Open(const char* port) override;
    /// Starts the reader thread; 0 when not open, already running or the
    /// thread cannot start.
    int Start() override;
    /// Ends the reader thread (within one read timeout) and empties the channels; 1.
    int Stop() override;
    /// Stops, drops RTS and closes the port; 1 (0 when Stop fails).
    int Close() override;
    /// Moves every ring to its read buffer; channel 0's count.
    int ReadBuffers() override;
    /// Hands over and converts channels 0, 2 and 3 into their float copies.
    void Update() override;
    /// Count of channel 0..3 at the last Update; 1 for any other channel.
    int GetCount(int channel) override;
    /// Channel 0's read-buffer value at index modulo 512, x 1000 / full scale.
    float GetScaledSample(int index) override;
    int GetBeatInterval() override { return GetBeatIntervalAt(0); }

    /// Beat interval (ms) from channel 1's read buffer at index, through the
    /// filter in variant mode; 0 when not running.
    int GetBeatIntervalAt(int index);
    /// Float copy of channel 0, 2 or 3 at index (value x scale / full scale); 0.0 otherwise.
    float GetCopy(int channel, int index) const;
    /// Variant mode: short read timeouts at the next Open, beat intervals filtered.
    void SetVariant() { m_variant = 1; }

    int GetError() const { return m_error.load(); }
    PulseFraming GetFraming() const { return m_framing; }
    int GetFullScale() const { return m_fullScale; }
    int GetPortNumber() const { return m_portNumber; }
    /// The finder's text for the current error code.
    std::string GetErrorText() const { return ErrorText(m_error.load()); }
    /// The text of one error code ("" for 0, "Unknown" outside 0..5).
    static std::string ErrorText(int code);

private:
    int OpenPort(const char* port);
    /// One port of the scan, just opened: line set-up and framing detection.
    bool TryPort(int digit, std::string& reason);
    void SetRts();
    bool DetectFraming();
    void ReaderThread(PulseFraming framing);
    /// Reads at least one byte unless running is cleared (then -1).
    int ReadSome(uint8_t* buffer, bool beepOnLineErrors, bool& reportedFailure);
    void StoreValue(int channel, uint16_t value) override;

    CStableValueFilter m_filter;
    std::atomic<int> m_error{ERROR_NONE};
    int m_variant = 0;
    std::vector<float> m_copies[3];     // channels 0, 2, 3; kCopySize each
    int m_fullScale = 65535;
    PulseFraming m_framing = PULSE_FRAMING_FRAMES;
    const int m_scales[kPulseChannels] = {1000, 2048, 1000, 100};
    PulseChannel m_channels[kPulseChannels];
    std::mutex m_batchLock;  // one read's stores against one hand-over of every ring
    int m_counts[kPulseChannels] = {0, 0, 0, 0};
    int m_portNumber = 0;
    SerialLink m_link;
    SerialPort& m_port = m_link.Port();
};

#endif
