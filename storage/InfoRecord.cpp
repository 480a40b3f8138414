// InfoRecord.cpp - the Data1 block of the settings row.
#include "InfoRecord.h"

#include <algorithm>
#include <cstring>

namespace {
// Packs the settings into a fixed 20-byte block and back, byte by byte with shifts, so the layout
// does not depend on the machine's byte order; both directions must use the same offsets, or saved
// values return in the wrong fields.
void Put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
    // Each byte is widened before its shift, since 0x80 or more shifted by 24 would overflow a
    // signed int.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
}  // namespace

std::array<uint8_t, InfoRecord::kData1Bytes> InfoRecord::GetData1() const {
    std::array<uint8_t, kData1Bytes> b{};
    Put32(&b[0], uint32_t(LastProtocol));
    Put32(&b[4], uint32_t(LastClientID));
    Put16(&b[8], Options.BaselineLength);
    Put16(&b[10], Options.BreathingLength);
    Put16(&b[12], Options.SpareLength);
    Put16(&b[14], Options.StandingLength);
    Put16(&b[16], Options.Flags);
    Put16(&b[18], Options.BackupDays);
    return b;
}

void InfoRecord::SetData1(const uint8_t* bytes, size_t n) {
    std::array<uint8_t, kData1Bytes> b{};
    // The zeroed copy covers a null or short block: with n = 10 the fields up to BaselineLength
    // are filled and the others read 0.
    if (bytes) std::memcpy(b.data(), bytes, std::min(n, kData1Bytes));
    LastProtocol = int32_t(Get32(&b[0]));
    LastClientID = int32_t(Get32(&b[4]));
    Options.BaselineLength = Get16(&b[8]);
    Options.BreathingLength = Get16(&b[10]);
    Options.SpareLength = Get16(&b[12]);
    Options.StandingLength = Get16(&b[14]);
    Options.Flags = Get16(&b[16]);
    Options.BackupDays = Get16(&b[18]);
}
