// EcgUnitStatus.h - what the serial ECG unit has reported about itself.
//
// Handed out as a block of 14 32-bit words (56 bytes) in this field order;
// callers read only unitDetected. Flags are 0 or 1 unless noted.
#ifndef TAVIMO_DEVICES_ECGUNITSTATUS_H
#define TAVIMO_DEVICES_ECGUNITSTATUS_H

#include <cstdint>

struct EcgUnitStatus {
    uint8_t unitDetected = 0;  // the probe saw "P" / the start-up sequence completed
    uint8_t flag = 0;          // bit 6 of the first data byte of "P" (and probe) or "S"
    int32_t firstValue = 0;    // probe: unit id (low 4 bits); "P" message: bit 2 (0 or 4)
    int32_t secondValue = 0;   // probe: unit version (low 7 bits); "P" message: second byte
    uint8_t kFlag = 0;         // "K": bit 0 of the third data byte
    uint8_t sampleFlag = 0;    // bit 1 of the data byte of the last sample stored in channel 1
    int32_t unitNumber = 0;    // "N" reply: first 14-bit value x 10000 + second
    uint8_t markFlag1 = 0;     // mark message, first byte bit 6; cleared by every sample
    uint8_t markFlag2 = 0;     // first byte bit 5
    uint8_t markFlag3 = 0;     // first byte bit 4
    uint8_t markFlag4 = 0;     // second byte bit 5
    uint8_t markFlag5 = 0;     // second byte bit 4
    int32_t kValue = 0;        // "K": byte 1 x 8 + bits 4-6 of byte 3
    int32_t kField = 0;        // "K": bits 1-3 of byte 3
    int32_t hValue = 0;        // "H", "V", "X", "R": byte 1 x 8 + bits 4-6 of byte 2
    int32_t vValue = 0;
    int32_t xValue = 0;
    int32_t rValue = 0;
    uint8_t markFlag6 = 0;     // mark message, first byte bit 3
};

static_assert(sizeof(EcgUnitStatus) == 14 * 4, "the status block is 14 32-bit words");

#endif
