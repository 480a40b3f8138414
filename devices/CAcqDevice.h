// CAcqDevice.h - the common interface of the acquisition devices.
//
// The acquisition engine holds one object of each device kind and drives it
// only through these virtual operations: open, start, poll (Update,
// ReadBuffers, the getters), stop and close. A device overrides what it needs;
// the base answers the rest with fixed defaults, so a device without its own
// Start, Stop or Open reports success for them. Results are 1 for success and
// 0 for failure.
#ifndef TAVIMO_DEVICES_CACQDEVICE_H
#define TAVIMO_DEVICES_CACQDEVICE_H

#include "Status.h"

#include <atomic>

/// Abstract acquisition device. Holds the opened and running flags; both are
/// atomics because a device's reader thread reads running (and may clear it)
/// while the UI thread sets and clears it.
class CAcqDevice {
public:
    CAcqDevice() = default;
    virtual ~CAcqDevice();
    CAcqDevice(const CAcqDevice&) = delete;
    CAcqDevice& operator=(const CAcqDevice&) = delete;

    /// Copies what has arrived into the device's consumer copies.
    virtual void Update();
    virtual void SetOpenMode(int mode);
    virtual void SetDriverMode(int mode);

    /// Reserved getters: 0.0; no device overrides or calls them.
    virtual float GetReserved1(int arg);
    virtual float GetReserved2(int arg);
    virtual float GetReserved3(int arg);
    virtual float GetReserved4(int arg);
    virtual float GetReserved5(int arg);

    /// Beat interval in ms; 0 by default.
    virtual int GetBeatInterval();
    virtual float GetValue(int channel, int index);
    virtual float GetScaledSample(int index);
    /// Samples per second of a channel; 1.0 by default.
    virtual float GetSignalRate(int channel);
    virtual int GetCount(int channel);
    /// Hands over what the device has gathered; returns the count of channel 0.
    virtual int ReadBuffers();
    virtual int Start();
    virtual int Stop();
    virtual int Close();
    /// Opens the device on the named port ("COM3"), or scans when port is null.
    virtual int Open(const char* port);
    /// Opens the device of one DeviceKind.
    virtual int OpenKind(int kind);

    bool IsOpened() const { return m_opened.load() != 0; }
    bool IsRunning() const { return m_running.load() != 0; }
    /// Why the last open or start failed (the device's error code and the
    /// detail for the trace log); success after one that worked. UI thread.
    const Status& GetFailure() const { return m_failure; }

protected:
    Status m_failure;
    std::atomic<int> m_opened{0};   // set by a successful open, cleared by close
    std::atomic<int> m_running{0};  // set by start, cleared by stop
};

#endif
