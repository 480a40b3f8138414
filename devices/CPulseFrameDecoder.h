// CPulseFrameDecoder.h - decoder of the pulse-wave unit's 10-byte frames.
//
// A frame counts as complete when the next "I" arrives exactly nine bytes after
// the previous one (before the first "I", counting from the first byte fed);
// its four values are then stored whether or not the check byte matches. An
// "I" after fewer or more bytes, also a data byte equal to 0x49, drops what was
// gathered and starts a new frame.
#ifndef TAVIMO_DEVICES_CPULSEFRAMEDECODER_H
#define TAVIMO_DEVICES_CPULSEFRAMEDECODER_H

#include "PulseFraming.h"

#include <cstddef>
#include <cstdint>

/// Decoder state of one reader thread; not thread-safe.
class CPulseFrameDecoder {
public:
    void Reset() { m_count = 0; }
    void Feed(const uint8_t* data, size_t n, PulseValueSink& sink);

private:
    static constexpr size_t kBody = kPulseFrameBytes - 1;  // eight data bytes and the check byte
    uint8_t m_body[kBody] = {};
    size_t m_count = 0;  // bytes since the last "I", at most kBody + 1
};

#endif
