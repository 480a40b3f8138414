// DeviceKindTable.cpp - the table of device kinds.
#include "DeviceKindTable.h"

#include "StoredCodes.h"

#include <array>
#include <cstddef>

namespace {
constexpr const char* kPulseSuffix = "(PPG device)";
constexpr const char* kEcgSuffix = "(ECG device)";

// Kind 3's rate is that of the first library; the second gives 240, an open
// sensor its own (see CAcquisitionEngine::Start).
constexpr std::array<DeviceKindRow, 11> kRows{{
    {DEVICE_SERIAL_PULSE, true, 0, 1000, 62, kPulseSuffix},
    {DEVICE_ECG_DRIVER_A, true, -2000, 2000, 256, kEcgSuffix},
    {DEVICE_SERIAL_ECG, true, 0, 1023, 250, kEcgSuffix},
    {DEVICE_PULSE_DLL, true, -127, 128, 250, kPulseSuffix},
    {DEVICE_ECG_DRIVER_B, true, -2000, 2000, 256, kEcgSuffix},
    {DEVICE_SIMULATOR, true, 0, 1000, 62, ""},
    {DEVICE_RESERVED_ECG_PORT, true, -2000, 2000, 0, kEcgSuffix},
    {DEVICE_RESERVED_ECG_500, true, -5, 5, 500, kEcgSuffix},
    {DEVICE_RESERVED_PULSE, false, 0, 0, 0, kPulseSuffix},
    {DEVICE_RESERVED, false, 0, 0, 0, ""},
    {DEVICE_RESERVED_500, true, -5, 5, 500, ""},
}};

constexpr DeviceKindRow kNoKind{-1, false, 0, 0, 0, ""};

constexpr bool RowsInKindOrder() {
    for (std::size_t i = 0; i < kRows.size(); ++i)
        if (kRows[i].kind != static_cast<int>(i)) return false;
    return true;
}
static_assert(RowsInKindOrder(), "row i must be kind i");
}  // namespace

const DeviceKindRow& DeviceKindRowOf(int kind) {
    return kind >= 0 && kind < static_cast<int>(kRows.size()) ? kRows[static_cast<std::size_t>(kind)] : kNoKind;
}
