// CCopyDataCommand.cpp - the report's check and decoding.
#include "CCopyDataCommand.h"

bool CCopyDataCommand::Parse(uint32_t dwData, const uint8_t* data, size_t cbData, uint32_t out[3]) {
    if (dwData != COPYDATA_DEVICE_REPORT || cbData != 12 || !data) return false;
    for (int i = 0; i < 3; ++i) {
        const uint8_t* p = data + 4 * i;
        // Built byte by byte, so neither the buffer's alignment nor the host's byte order matters:
        // 05 00 00 00 gives 5.
        out[i] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    return true;
}
