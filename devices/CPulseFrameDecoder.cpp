// CPulseFrameDecoder.cpp - decoder of the pulse-wave unit's 10-byte frames.
#include "CPulseFrameDecoder.h"

void CPulseFrameDecoder::Feed(const uint8_t* data, size_t n, PulseValueSink& sink) {
    for (size_t i = 0; i < n; ++i) {
        uint8_t b = data[i];
        if (b == kPulseFrameStart) {
            if (m_count == kBody) {
                for (int c = 0; c < kPulseChannels; ++c)
                    sink.StoreValue(c, static_cast<uint16_t>(m_body[2 * c] | (m_body[2 * c + 1] << 8)));
            }
            m_count = 0;
        } else if (m_count < kBody) {
            m_body[m_count++] = b;
        } else {
            m_count = kBody + 1;  // too long: no frame at the next "I"
        }
    }
}
