// DeviceKindTable.h - what each device kind sets: display range, sample rate
// and the suffix of the end-of-part verdict.
//
// One row per kind 0..10; any other kind reads a row that sets nothing. The
// engine applies a row's range and rate when a recording starts (kinds 4, 7
// and 10 also when they open); the device-specific steps stay with the engine.
#ifndef TAVIMO_ACQUISITION_DEVICEKINDTABLE_H
#define TAVIMO_ACQUISITION_DEVICEKINDTABLE_H

#include <cstdint>

struct DeviceKindRow {
    int kind;
    bool setsRange;        // whether the display range below applies
    int16_t displayMin;
    int16_t displayMax;
    int16_t sampleRate;    // samples per second; 0: the rate is left as it is
    const char* suffix;    // after the verdict text: "(PPG device)", "(ECG device)" or ""
};

/// The row of a kind; a row that sets nothing (suffix "") for an unknown kind.
const DeviceKindRow& DeviceKindRowOf(int kind);

#endif
