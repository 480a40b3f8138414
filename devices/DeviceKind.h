// DeviceKind.h - the enumerations shared by the devices, acquisition and storage.
//
// The values are stored in the database (TblData.DeviceType, TestType,
// PartType), written to "dev.ini" and carried by the device finder's report:
// never renumber them.
#ifndef TAVIMO_DEVICES_DEVICEKIND_H
#define TAVIMO_DEVICES_DEVICEKIND_H

/// Acquisition device kind; 6 to 10 open no device.
enum DeviceKind : int {
    DEVICE_SERIAL_PULSE = 0,  // serial pulse-wave unit, 57600 baud
    DEVICE_ECG_DRIVER_A = 1,  // ECG unit through the driver library
    DEVICE_SERIAL_ECG = 2,    // serial ECG unit, 9600 baud
    DEVICE_PULSE_DLL = 3,     // pulse-wave sensor through its driver library
    DEVICE_ECG_DRIVER_B = 4,  // second ECG unit through the driver library
    DEVICE_SIMULATOR = 5,     // playback of "klv.ppg" and "nf"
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

/// The application's current sub-screen; 5 is not used.
enum ScreenMode : int {
    MODE_HOME = 1,
    MODE_BASELINE = 2,
    MODE_BREATHING = 3,
    MODE_STANDING = 4,
    MODE_PATIENT = 6,
    MODE_SELECT_TEST = 7,
    MODE_SELECT_RESULTS = 8,
    MODE_EDIT_DATA = 9,
    MODE_EDIT_DATA_BREATHING = 10,
    MODE_EDIT_DATA_STANDING = 11,
    MODE_RESULT_BASELINE = 12,
    MODE_RESULT_BREATHING = 13,
    MODE_RESULT_STANDING = 14,
    MODE_SUMMARY = 15,
    MODE_OPTIONS = 16,
    MODE_TUTORIAL = 17,
};

#endif
