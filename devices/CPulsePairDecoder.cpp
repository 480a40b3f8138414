// CPulsePairDecoder.cpp - decoder of the pulse-wave unit's two-byte framing.
#include "CPulsePairDecoder.h"

// Joins byte pairs into 12-bit values, keeping a half pair between calls: 0x05 then 0xA3 stores 3
// x 128 + 5 = 389 for channel 1.
void CPulsePairDecoder::Feed(const uint8_t* data, size_t n, PulseValueSink& sink) {
    for (size_t i = 0; i < n; ++i) {
        uint8_t b = data[i];
        if ((b & 0x80) == 0) {
            m_first = b;
            m_haveFirst = true;
        } else if (m_haveFirst) {
            int channel = (b >> 5) & 0x03;
            uint16_t value = static_cast<uint16_t>((b & 0x1F) * 128 + m_first);
            sink.StoreValue(channel, value);
            m_haveFirst = false;
        }
    }
}
