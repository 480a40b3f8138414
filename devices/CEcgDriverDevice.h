// CEcgDriverDevice.h - the ECG units behind the driver library "Mavrel.DLL".
//
// OpenKind loads the library, hands it the set-up file "device.ini" of the
// working directory (Set_File_Name), opens the unit through the driver's Open
// when it has one (else Initialize) and reads the channel count and rates.
// Each ReadBuffers copies what Read_Buffer delivers into a table of values
// per channel (channel 0 the ECG): at most 16 channels and 4096 values per
// channel and read. No thread: everything runs on the UI thread.
//
//   CLOSED -> OPEN+RUNNING  [OpenKind]
//   OPEN   -> CLOSED        [Close: optional save question, driver closed,
//                            library freed]
//
// A negative Read_Buffer result marks the last driver error; it reflects the
// latest read only, so a failed read does not end the recording.
//
// Error codes: DriverError (DriverLink.h), DRIVER_ERROR_NO_DATA only in the
// device finder. No message boxes except the save question. The library, the
// handle and the channels are the DriverLink's.
#ifndef TAVIMO_DEVICES_CECGDRIVERDEVICE_H
#define TAVIMO_DEVICES_CECGDRIVERDEVICE_H

#include "CAcqDevice.h"
#include "DriverInterface.h"
#include "DriverLink.h"
#include "DriverValueTable.h"

#include <cstdint>
#include <string>

class CEcgDriverDevice : public CAcqDevice {
public:
    static constexpr int kMaxChannels = DriverLink::kMaxChannels;  // channels read
    static constexpr int kRows = 4096;       // values per channel and read
    static constexpr int kColumns = 30;      // columns of the value table
    static constexpr int kNoHandle = DriverLink::kNoHandle;

    CEcgDriverDevice();
    ~CEcgDriverDevice() override;

    /// @name Table operations
    void Update() override;
    void SetOpenMode(int mode) override { m_openMode = mode; }
    void SetDriverMode(int mode) override { m_driverMode = mode; }
    /// Value index of channel from the last read; 0.0 unless running and
    /// 0 <= index < GetCount(channel).
    float GetValue(int channel, int index) override;
    /// Signal_Rate(handle, channel) made finite; 1.0 when not open.
    float GetSignalRate(int channel) override;
    /// Count of channel from the last read (negative: the driver's error).
    int GetCount(int channel) override;
    /// Read under an exception guard: a driver exception gives 0 and the
    /// last error text "Driver Error"; the device stays open.
    int ReadBuffers() override;
    int Close() override;
    /// Opens the unit of kind (the engine passes 2). 1 on success; 0 at once
    /// when already open, else 0 with GetError set.
    int OpenKind(int kind) override;

    /// @name Driver
    /// The open without the library steps (used when re-initialising).
    int InitializeDriver(int kind);
    /// Reads every channel: 0 unless running with a handle, 1 otherwise.
    int Read();
    /// GetSignalRate truncated (saturating) when open, else 1.
    int GetChannelRate(int channel);
    /// Asks whether a changed calibration is to be saved, and saves it.
    void SaveCalibration();
    int GetError() const { return m_error; }
    /// Magnitude of a negative Read_Buffer result of the latest read (0 none).
    int GetLastDriverError() const { return m_lastDriverError; }
    const std::string& GetLastErrorText() const { return m_lastErrorText; }
    /// OleDateTime value (days) of the last driver error.
    double GetLastErrorTime() const { return m_lastErrorTime; }
    int GetChannelCount() const { return m_link.ChannelCount(); }
    /// Largest count of one channel in the last read.
    int GetLargestCount() const { return m_largestCount; }

    /// @name Device finder
    /// "" / "Dll is not found." / "Function is not found." / "Unable to
    /// initialize device." / "No data from device." for codes 0 to 4, else
    /// "Unknown".
    std::string GetErrorText() const { return ErrorText(m_error); }
    /// The text of one error code.
    static std::string ErrorText(int code);
    /// The driver's text for the last driver error; gives the question beep.
    std::string GetDriverErrorText() const;
    /// Waits 400 ms, reads once; whether any channel delivered values.
    bool HasData();
    /// Finder copies check in OpenKind that data arrive (DRIVER_ERROR_NO_DATA otherwise).
    void SetFinderVariant(bool finder) { m_finder = finder; }

protected:
    /// Receives the driver's error texts of a failed open; does nothing here.
    virtual void TraceHook(const std::string& text);
    bool m_calibrationChanged = false;  // set only by a command 21 to the unit

private:
    /// Takes the handle that Open or Initialize returned: on success the unit
    /// is open and running with its channels and rates known.
    int Attach(int handle);
    void TraceDriverError(int result);
    void FreeLibrary();

    int32_t m_error = DRIVER_ERROR_NONE;
    int32_t m_largestCount = 0;       // of the last read
    std::string m_lastErrorText;
    double m_lastErrorTime = 0.0;     // OleDateTime days
    int32_t m_driverMode = 0;
    int32_t m_lastDriverError = 0;    // positive, 0 none
    int32_t m_openMode = 1;           // 1: the driver's Open when exported
    int32_t m_reinitialise = 0;       // nothing in this system sets it
    DriverValueTable m_table;
    DriverLink m_link;
    EcgDriverApi m_api;
    bool m_finder = false;
};

#endif
