// PulseFraming.h - the two framings of the serial pulse-wave unit's stream.
//
//   PULSE_FRAMING_PAIRS   two bytes per value: first byte top bit clear, value
//                         bits 0-6; second byte top bit set, bits 5-6 the channel
//                         (0..3), bits 0-4 the value's bits 7-11 (value 0..4095)
//   PULSE_FRAMING_FRAMES  10-byte frames: "I" (0x49), channels 0..3 as 16-bit
//                         little-endian values (bytes 1-8), a check byte (XOR of
//                         the nine bytes before it)
//
// DetectPulseFraming tells them apart from one read of the stream.
#ifndef TAVIMO_DEVICES_PULSEFRAMING_H
#define TAVIMO_DEVICES_PULSEFRAMING_H

#include <cstddef>
#include <cstdint>
#include <optional>

enum PulseFraming : int {
    PULSE_FRAMING_PAIRS = 0,
    PULSE_FRAMING_FRAMES = 1,
};

constexpr int kPulseChannels = 4;
constexpr uint8_t kPulseFrameStart = 0x49;  // "I"
constexpr size_t kPulseFrameBytes = 10;

/// Receives decoded values.
class PulseValueSink {
public:
    virtual ~PulseValueSink() = default;
    /// channel 0..3; value 0..4095 (pairs) or 0..65535 (frames).
    virtual void StoreValue(int channel, uint16_t value) = 0;
};

/// Frames when some "I" has another "I" ten bytes after it; else pairs when
/// every little-endian 16-bit word has exactly one byte with its top bit set
/// (a read of one byte holds no word, so nothing contradicts pairs); else
/// nothing. n must be at least 1.
std::optional<PulseFraming> DetectPulseFraming(const uint8_t* data, size_t n);

#endif
