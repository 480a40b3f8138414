// CPulsePairDecoder.h - decoder of the pulse-wave unit's two-byte framing.
//
// A byte with its top bit clear is the first of a pair (a second one in a row
// replaces it); a byte with its top bit set completes the pair and names the
// channel; without a first byte before it, it is ignored.
#ifndef TAVIMO_DEVICES_CPULSEPAIRDECODER_H
#define TAVIMO_DEVICES_CPULSEPAIRDECODER_H

#include "PulseFraming.h"

#include <cstddef>
#include <cstdint>

/// Decoder state of one reader thread; not thread-safe.
class CPulsePairDecoder {
public:
    void Reset() { m_haveFirst = false; }
    void Feed(const uint8_t* data, size_t n, PulseValueSink& sink);

private:
    bool m_haveFirst = false;
    uint8_t m_first = 0;  // value bits 0-6
};

#endif
