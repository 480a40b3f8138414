// CCopyDataCommand.cpp - acceptance of the device report.
#include "CCopyDataCommand.h"

#include "DeviceReportFrame.h"

bool CCopyDataCommand::Parse(const CopyDataStruct* cds, uint32_t (&values)[3]) {
    if (cds == nullptr || cds->dwData != COPYDATA_DEVICE_REPORT || cds->cbData != COPYDATA_DEVICE_REPORT_SIZE ||
        cds->lpData == nullptr)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(cds->lpData);
    for (int i = 0; i < 3; ++i) {
        m_values[i] = DeviceReportFrame::ReadU32(bytes + 4 * i);
        values[i] = m_values[i];
    }
    return true;
}
