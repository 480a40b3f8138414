// DriverLink.cpp - the library, handle and channels of a driver-library device.
#include "DriverLink.h"

#include <algorithm>

Status DriverLink::Load(const char* name) {
    if (m_library.IsLoaded()) return Status::Ok();
    if (Status loaded = m_library.Load(name); !loaded) return Status::Failure(DRIVER_ERROR_NO_LIBRARY, loaded.detail());
    return Status::Ok();
}

Status DriverLink::Attach(int handle, const char* call) {
    if (handle < 0) return Failure(DRIVER_ERROR_OPEN, call, handle);
    m_handle = handle;
    return Status::Ok();
}

Status DriverLink::CountChannels(const std::function<int(int channel)>& rateOf) {
    const int count = m_calls.totalChannels(m_handle);
    if (count < 0) {
        m_lastRefusal = count;
        return Failure(DRIVER_ERROR_OPEN, "Total_Channels", count);
    }
    m_channelCount = std::min(count, kMaxChannels);
    for (int c = 0; c < m_channelCount; ++c) m_channelRates[c] = rateOf(c);
    return Status::Ok();
}

void DriverLink::Unload() {
    m_calls = Calls{};
    m_library.Unload();
}

void DriverLink::Close(bool driverOpen) {
    // The driver's answer to Close changes nothing: the library goes either way.
    if (driverOpen && m_handle >= 0 && m_calls.close) (void)m_calls.close(m_handle);
    Unload();
    m_handle = kNoHandle;
}

std::string DriverLink::ErrorText(int code) {
    switch (code) {
    case DRIVER_ERROR_NONE: return "";
    case DRIVER_ERROR_NO_LIBRARY: return "Dll is not found.";
    case DRIVER_ERROR_NO_EXPORT: return "Function is not found.";
    case DRIVER_ERROR_OPEN: return "Unable to initialize device.";
    case DRIVER_ERROR_NO_DATA: return "No data from device.";
    default: return "Unknown";
    }
}

Status DriverLink::Failure(int code, const char* call, int result) const {
    return Status::Failure(code, m_library.Path() + ": " + call + " gave " + std::to_string(result) + " (" +
                                     DriverErrorText(m_calls.errorMessage, DriverErrorCode(result)) + ")");
}

double DriverLink::SignalRate(int channel) const {
    if (m_handle < 0 || channel < 0 || channel >= kMaxChannels || !m_calls.signalRate) return 1.0;
    return SaturateDriverValue(m_calls.signalRate(m_handle, channel));
}
