// StoredCodes.h - the codes kept in stored columns and files: device kind,
// test protocol and test part.
//
// The values are stored in the database (TblData.DeviceType, TestType,
// PartType), written to "dev.ini" and carried by the device finder's report:
// never renumber them. Storage, the devices and everything above read them
// from here.
#ifndef TAVIMO_CODES_STOREDCODES_H
#define TAVIMO_CODES_STOREDCODES_H

/// Acquisition device kind (TblData.DeviceType). Kinds 6 to 10 have no device
/// object: opening one opens nothing; the engine's kind table gives what they
/// set.
enum DeviceKind : int {
    DEVICE_SERIAL_PULSE = 0,       // serial pulse-wave unit, 57600 baud
    DEVICE_ECG_DRIVER_A = 1,       // ECG unit through the driver library
    DEVICE_SERIAL_ECG = 2,         // serial ECG unit, 9600 baud
    DEVICE_PULSE_DLL = 3,          // pulse-wave sensor through its driver library
    DEVICE_ECG_DRIVER_B = 4,       // second ECG unit through the driver library
    DEVICE_SIMULATOR = 5,          // playback of "klv.ppg" and "nf"
    DEVICE_RESERVED_ECG_PORT = 6,  // ECG kind on a numbered port; no device
    DEVICE_RESERVED_ECG_500 = 7,   // ECG kind at 500 samples/s; no device
    DEVICE_RESERVED_PULSE = 8,     // pulse-wave kind; no device
    DEVICE_RESERVED = 9,           // no device, no settings
    DEVICE_RESERVED_500 = 10,      // kind at 500 samples/s; no device
};

/// Test protocol (TblData.TestType).
enum Protocol : int {
    PROTOCOL_NONE = -1,
    PROTOCOL_RESTING = 0,
    PROTOCOL_BREATHING = 1,
    PROTOCOL_ORTHOSTATIC = 2,
};

/// Part of a test (TblData.PartType).
enum TestPart : int {
    PART_BASELINE = 0,  // resting recording, or the resting part before a second part
    PART_TEST = 1,      // the breathing or standing part
};

#endif
