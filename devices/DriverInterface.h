/* DriverInterface.h - the exports of the pulse-wave and ECG driver libraries.
 *
 * A driver library is a shared object in the driver folder, loaded by its
 * Windows name ("px40.dll" -> px40.so, see DynamicLibrary.h), whose exports
 * are looked up by these exact names. Handles and counts are 32-bit ints,
 * rates and values doubles. A negative handle or count is minus an error code
 * that Error_Message turns into a text.
 *
 * Pulse-wave driver ("px40.dll", "pxq3.dll"), all required except where noted:
 *   Open(1, firstLibrary 0/1)          handle >= 0, or minus an error code
 *   Initialize                         not called
 *   Signal_Rate(handle, channel)       samples per second of the channel
 *   Signal_Name                        not called
 *   Minimum_Value, Maximum_Value(handle, channel)   the channel's value range
 *   Total_Channels(handle)             channels (at most 16 used) or -code
 *   Error_Message(code)                pointer to a NUL-terminated text
 *   Read_Buffer(handle, channel, buffer, maxCount)  values written (at most
 *                                      maxCount), 0 for none, or -code;
 *                                      channel 0 pulse wave, 1 beat interval
 *                                      in ms, 2 beat sequence number
 *   Close(handle)                      releases the device
 *   Send_Command                       not called
 *   SetGainFactor(level 1..7)          sensor gain; required only in px40
 *
 * ECG driver ("Mavrel.DLL"):
 *   Set_File_Name(path of "device.ini", 0)  required
 *   Open(1, kind)                      optional; else Initialize is used
 *   Initialize(1, kind)                required; (1, 1) after a saved calibration
 *   Total_Channels, Signal_Rate, Read_Buffer, Error_Message, Close
 *                                      required, as above; channel 0 the ECG
 *   Send_Command(handle, 22, 1.0)      required; saves a changed calibration
 *   Signal_Name, Minimum_Value, Maximum_Value, Pause, Read_DFT,
 *   Is_Impedance_Mode                  required, never called
 *   SetIniFile, Reset_CO2_T0_0, Callibrate_CO2_T0_5   looked up only
 *
 * The caller trusts nothing a driver returns: counts are clamped to what was
 * asked for, values are made finite, texts are read up to a length cap.
 *
 * The first part of this header is plain C so that drivers (and the test
 * fakes) can check their definitions against it.
 */
#ifndef TAVIMO_DEVICES_DRIVERINTERFACE_H
#define TAVIMO_DEVICES_DRIVERINTERFACE_H

#ifdef __cplusplus
extern "C" {
#endif

/* Open, Initialize: (mode, firstLibrary or kind) -> handle or -code. */
typedef int (*DrvOpenFn)(int mode, int kind);
/* Signal_Rate (samples/s), Minimum_Value, Maximum_Value. */
typedef double (*DrvChannelValueFn)(int handle, int channel);
typedef const char* (*DrvSignalNameFn)(int handle, int channel);
typedef int (*DrvTotalChannelsFn)(int handle);
typedef const char* (*DrvErrorMessageFn)(int code);
/* Read_Buffer, Read_DFT: writes at most maxCount doubles to buffer. */
typedef int (*DrvReadBufferFn)(int handle, int channel, double* buffer, int maxCount);
typedef int (*DrvCloseFn)(int handle);
typedef int (*DrvSendCommandFn)(int handle, int command, double value);
typedef void (*DrvSetGainFactorFn)(int level);
typedef int (*DrvSetFileNameFn)(const char* path, int flags);
typedef int (*DrvSetIniFileFn)(const char* path);
typedef int (*DrvPauseFn)(int handle, int pause);
/* Is_Impedance_Mode, Reset_CO2_T0_0, Callibrate_CO2_T0_5. */
typedef int (*DrvHandleFn)(int handle);

#ifdef __cplusplus
}  // extern "C"

#include "Status.h"

#include <string>

class DynamicLibrary;

/// Failure code of a lookup that misses a required export.
constexpr int kDriverExportMissing = 2;

/// The resolved exports of a pulse-wave driver. Pointers are null when the
/// library lacks the export.
struct PulseDriverApi {
    DrvOpenFn Open = nullptr;
    DrvOpenFn Initialize = nullptr;
    DrvChannelValueFn Signal_Rate = nullptr;
    DrvSignalNameFn Signal_Name = nullptr;
    DrvChannelValueFn Minimum_Value = nullptr;
    DrvChannelValueFn Maximum_Value = nullptr;
    DrvTotalChannelsFn Total_Channels = nullptr;
    DrvErrorMessageFn Error_Message = nullptr;
    DrvReadBufferFn Read_Buffer = nullptr;
    DrvCloseFn Close = nullptr;
    DrvSendCommandFn Send_Command = nullptr;
    DrvSetGainFactorFn SetGainFactor = nullptr;

    /// Looks up all twelve exports. A failure (kDriverExportMissing, the
    /// first missing name and the library's path as its detail) when a
    /// required one is missing (SetGainFactor is required only with
    /// gainRequired); then every pointer is null.
    Status Resolve(const DynamicLibrary& library, bool gainRequired);
};

/// The resolved exports of the ECG driver. Pointers are null when missing.
struct EcgDriverApi {
    DrvSetFileNameFn Set_File_Name = nullptr;
    DrvOpenFn Open = nullptr;
    DrvOpenFn Initialize = nullptr;
    DrvTotalChannelsFn Total_Channels = nullptr;
    DrvChannelValueFn Signal_Rate = nullptr;
    DrvReadBufferFn Read_Buffer = nullptr;
    DrvErrorMessageFn Error_Message = nullptr;
    DrvCloseFn Close = nullptr;
    DrvSendCommandFn Send_Command = nullptr;
    DrvSignalNameFn Signal_Name = nullptr;
    DrvChannelValueFn Minimum_Value = nullptr;
    DrvChannelValueFn Maximum_Value = nullptr;
    DrvPauseFn Pause = nullptr;
    DrvReadBufferFn Read_DFT = nullptr;
    DrvHandleFn Is_Impedance_Mode = nullptr;
    DrvSetIniFileFn SetIniFile = nullptr;
    DrvHandleFn Reset_CO2_T0_0 = nullptr;
    DrvHandleFn Callibrate_CO2_T0_5 = nullptr;

    /// Looks up all eighteen exports. With requireCore, a failure as above
    /// when one of the fourteen required ones is missing (all but Open,
    /// SetIniFile, Reset_CO2_T0_0, Callibrate_CO2_T0_5); then every pointer
    /// is null.
    Status Resolve(const DynamicLibrary& library, bool requireCore);
};

/// Longest driver text taken from Error_Message (bytes).
constexpr size_t kDriverTextCap = 255;

/// A driver's value made safe for float arithmetic: NaN gives 0, values
/// beyond the float range saturate at +-FLT_MAX.
double SaturateDriverValue(double value);
/// A driver's value truncated toward zero into an int, saturating; NaN gives 0.
int TruncateDriverValue(double value);
/// Error_Message(code) as a string: "" without the export or for a null
/// pointer, at most kDriverTextCap bytes otherwise.
std::string DriverErrorText(DrvErrorMessageFn errorMessage, int code);
/// Magnitude of a negative driver result, saturating (-INT_MIN gives INT_MAX).
int DriverErrorCode(int negativeResult);

#endif  // __cplusplus

#endif
