// CCopyDataCommand.h - the device finder's report: three 32-bit values.
//
// Payload (12 bytes, little-endian): u32 device found (0 to 5), u32 variant
// flag, u32 "Don't search for devices next time". Only dwData 55 with
// exactly 12 bytes is a report; everything else is not. Plain C++, no Qt.
#ifndef TAVIMO_APP_CCOPYDATACOMMAND_H
#define TAVIMO_APP_CCOPYDATACOMMAND_H

#include <cstddef>
#include <cstdint>

constexpr uint32_t COPYDATA_DEVICE_REPORT = 55;

class CCopyDataCommand {
public:
    CCopyDataCommand() = default;
    virtual ~CCopyDataCommand() = default;

    /// True, and the three values copied into out, only for a report;
    /// otherwise false and out untouched.
    static bool Parse(uint32_t dwData, const uint8_t* data, size_t cbData, uint32_t out[3]);
    /// Parse into this object's values.
    bool Read(uint32_t dwData, const uint8_t* data, size_t cbData) { return Parse(dwData, data, cbData, values); }

    uint32_t values[3] = {0, 0, 0};  // device found, variant flag, don't search again
};

#endif
