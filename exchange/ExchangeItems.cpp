// ExchangeItems.cpp - date and test header items of the exchange stream.
#include "ExchangeItems.h"

namespace exchangeitems {

// Decodes fixed-size little-endian items from raw bytes; the caller must supply as many bytes as
// the item takes, as no length is checked here. DecodeTestHeader takes the date, then nine 32-bit
// words, without judging them. InRange is the separate check that makes the narrowing in CopyTo
// lossless.
OleDateTime DecodeDate(const uint8_t* p) {
    uint16_t f[8];
    for (int i = 0; i < 8; ++i) f[i] = Le16(p + 2 * i);
    // f: year, month, day of week (ignored), day, hour, minute, second, ms.
    OleDateTime date;
    if (date.SetDateTime(f[0], f[1], f[3], f[4], f[5], f[6]) != 0) date.SetStatus(OleDateTime::invalid);
    return date;
}

TestHeader DecodeTestHeader(const uint8_t* p) {
    TestHeader h;
    h.created = DecodeDate(p);
    p += kExchangeDateBytes;
    uint32_t v[9];
    for (int i = 0; i < 9; ++i) v[i] = Le32(p + 4 * i);
    // A word of 0x80000000 or more turns negative here, and InRange then rejects it.
    h.rate = static_cast<int32_t>(v[0]);
    h.time = static_cast<int32_t>(v[1]);
    h.type = static_cast<int32_t>(v[2]);
    h.part = static_cast<int32_t>(v[3]);
    h.device = static_cast<int32_t>(v[4]);
    h.samples = v[5];
    h.intervals = v[6];
    h.beats = v[7];
    h.noteBytes = v[8];
    return h;
}

bool TestHeader::InRange() const {
    return rate >= 1 && rate <= 32767 && time >= 0 && time <= 32767 && type >= 0 && type <= 2 && part >= 0 &&
           part <= 1 && device >= 0 && device <= 10;
}

void TestHeader::CopyTo(TestRecord& rec) const {
    rec.DateCreate = created;
    // InRange caps rate and time at 32767; an unchecked 65537 would be stored as 1.
    rec.SampleRate = static_cast<int16_t>(rate);
    rec.Time = static_cast<int16_t>(time);
    rec.TestType = type;
    rec.PartType = part;
    rec.DeviceType = device;
}

}  // namespace exchangeitems
