// CCopyDataCommand.h - the device report that the finder sends to the main program.
//
// A report is a (dwData, bytes) pair as it arrived over the report channel
// (DeviceReportChannel.h). Only dwData 55 with exactly 12 bytes is a device
// report: three little-endian 32-bit values, the device found (0 to 5), the
// variant flag and the "Don't search for devices next time" choice.
#ifndef TAVIMO_PLATFORM_CCOPYDATACOMMAND_H
#define TAVIMO_PLATFORM_CCOPYDATACOMMAND_H

#include <cstdint>

/// What one report frame carries. Does not own lpData: it points into the
/// receiver's buffer and is valid only during the call that hands it over.
struct CopyDataStruct {
    uint32_t dwData = 0;
    uint32_t cbData = 0;
    const void* lpData = nullptr;
};

/// dwData of the finder's device report.
constexpr uint32_t COPYDATA_DEVICE_REPORT = 55;
/// Size of the device report's payload in bytes (three uint32 values).
constexpr uint32_t COPYDATA_DEVICE_REPORT_SIZE = 12;

class CCopyDataCommand {
public:
    CCopyDataCommand() = default;
    virtual ~CCopyDataCommand() = default;

    /// True, with the three values copied into `values` and kept in this object,
    /// only for dwData 55 with cbData exactly 12 (and a payload). Otherwise false
    /// and nothing copied.
    bool Parse(const CopyDataStruct* cds, uint32_t (&values)[3]);

    /// The values of the last accepted report (all 0 before one).
    uint32_t Value(int index) const { return m_values[index]; }

private:
    uint32_t m_values[3] = {0, 0, 0};
};

#endif
