// DriverLink.h - the library, handle and channels of a driver-library device.
//
// Both driver devices own one, by value, beside their own table of exports:
// the link loads the library, takes the handle the driver's open gave, asks
// the channel count and the rate of each channel, words a driver's failing
// result, and closes the driver and frees the library. The device resolves
// its exports and hands the link the ones it calls (Use). UI thread only.
//
//   UNLOADED -> LOADED    [Load]
//   LOADED   -> ATTACHED  [Attach: a handle >= 0]
//   ATTACHED -> COUNTED   [CountChannels: channels and rates known]
//   any      -> UNLOADED  [Unload (handle kept), Close (handle forgotten)]
#ifndef TAVIMO_DEVICES_DRIVERLINK_H
#define TAVIMO_DEVICES_DRIVERLINK_H

#include "DriverInterface.h"
#include "DynamicLibrary.h"
#include "Status.h"

#include <cstdint>
#include <functional>
#include <string>

/// Error codes of the driver devices (GetError; the device finder shows their texts).
enum DriverError : int {
    DRIVER_ERROR_NONE = 0,
    DRIVER_ERROR_NO_LIBRARY = 1,  // the library is not found
    DRIVER_ERROR_NO_EXPORT = 2,   // a required export is missing
    DRIVER_ERROR_OPEN = 3,        // the driver refused to open or to give its channel count
    DRIVER_ERROR_NO_DATA = 4,     // (device finder, ECG units) the unit sends nothing
};
static_assert(DRIVER_ERROR_NO_EXPORT == kDriverExportMissing, "a missing export is one error code");

class DriverLink {
public:
    static constexpr int kMaxChannels = 16;  // channels read
    static constexpr int kNoHandle = -999;

    /// The exports the link calls, as the device resolved them (null: missing).
    struct Calls {
        DrvTotalChannelsFn totalChannels = nullptr;
        DrvChannelValueFn signalRate = nullptr;
        DrvErrorMessageFn errorMessage = nullptr;
        DrvCloseFn close = nullptr;
    };
    /// The calls of a resolved export table (PulseDriverApi, EcgDriverApi).
    template <typename Api>
    static Calls CallsOf(const Api& api) {
        return Calls{api.Total_Channels, api.Signal_Rate, api.Error_Message, api.Close};
    }

    DynamicLibrary& Library() { return m_library; }
    const std::string& Path() const { return m_library.Path(); }

    /// Loads the library by name unless one is loaded; DRIVER_ERROR_NO_LIBRARY
    /// with the loader's reason when it is not found.
    Status Load(const char* name);
    void Use(const Calls& calls) { m_calls = calls; }
    /// Takes the handle that call gave; when it is negative, DRIVER_ERROR_OPEN
    /// with the driver's result and the handle left as it was.
    Status Attach(int handle, const char* call);
    /// Total_Channels: the count (at most kMaxChannels) kept and each
    /// channel's rate taken from rateOf; DRIVER_ERROR_OPEN when the driver
    /// refuses (LastRefusal holds its result), nothing kept.
    Status CountChannels(const std::function<int(int channel)>& rateOf);
    /// Drops the calls and frees the library; the handle stays.
    void Unload();
    /// The driver's Close when driverOpen and a handle is held, then Unload;
    /// the handle is forgotten. The driver's answer changes nothing.
    void Close(bool driverOpen);

    /// The device finder's text of a DriverError: "", "Dll is not found.",
    /// "Function is not found.", "Unable to initialize device.", "No data
    /// from device."; "Unknown" for any other code.
    static std::string ErrorText(int code);
    /// A failure code with the driver's result of call and its own text for it.
    Status Failure(int code, const char* call, int result) const;
    /// Signal_Rate(handle, channel) made finite; 1.0 without a handle, outside
    /// the channels or without the export.
    double SignalRate(int channel) const;

    int Handle() const { return m_handle; }
    /// Replaces the handle as it is (a re-open after a saved calibration).
    void SetHandle(int handle) { m_handle = handle; }
    int ChannelCount() const { return m_channelCount; }
    /// Samples per second of a channel, taken at CountChannels.
    int ChannelRate(int channel) const { return m_channelRates[channel]; }
    /// The negative result of the last refused Total_Channels.
    int LastRefusal() const { return m_lastRefusal; }

private:
    DynamicLibrary m_library;
    Calls m_calls;
    int32_t m_handle = kNoHandle;
    int32_t m_channelCount = 0;                 // 0..kMaxChannels
    int32_t m_channelRates[kMaxChannels] = {};  // samples/s
    int32_t m_lastRefusal = 0;
};

#endif
