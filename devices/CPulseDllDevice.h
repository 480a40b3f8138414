// CPulseDllDevice.h - the pulse-wave sensor behind its driver library.
//
// Opens "px40.dll" (first library, with gain calibration) or "pxq3.dll"
// (second library, no SetGainFactor needed), and copies what Read_Buffer
// delivers into a table of values per channel: channel 0 the pulse wave,
// channel 1 the beat interval in ms, channel 2 a beat sequence number. At most
// 16 channels and 2000 values per channel and read are taken.
//
// Gain calibration (first library): levels 7 down to 1 are tried for one level
// length each (blocks per level = 50 x levelLength blocks of 10 samples, of
// which the block's last sample is kept); a level's deviation is
// | |max - min| - 80 | of its block values; the level with the smallest
// deviation below 1000 wins (ties keep the lower level, none: level 1); then
// one more level length runs at the chosen gain before CalibrationStep
// returns 0. The progress reaches 100 % at the end of the seventh level.
//
//   CLOSED      -> READING      [Open: library loaded, driver open, channels known]
//   READING     -> CALIBRATING  [StartCalibration]
//   CALIBRATING -> READING      [CalibrationStep returns 0]
//   any         -> CLOSED       [Close: driver closed, library freed]
//
// Error codes: DriverError (DriverLink.h) but DRIVER_ERROR_NO_DATA. No message
// boxes. The library, the handle and the channels are the DriverLink's.
// UI thread only; the driver is called only from here.
#ifndef TAVIMO_DEVICES_CPULSEDLLDEVICE_H
#define TAVIMO_DEVICES_CPULSEDLLDEVICE_H

#include "CBlockAverager.h"
#include "DriverInterface.h"
#include "DriverLink.h"
#include "DriverValueTable.h"

#include <cstdint>
#include <string>
#include <vector>

/// Amplitude measured at one gain level.
struct GainLevelRecord {
    float deviation = 0.0f;  // | peak-to-peak - 80 |
    float minimum = 0.0f;
    float maximum = 0.0f;
};

class CPulseDllDevice {
public:
    static constexpr int kMaxChannels = DriverLink::kMaxChannels;  // channels read
    static constexpr int kRows = 2000;          // values per channel and read
    static constexpr int kColumns = 20;         // columns of the value table
    static constexpr int kNoHandle = DriverLink::kNoHandle;
    static constexpr int kTargetAmplitude = 80; // peak-to-peak the gain aims at
    static constexpr int kTopGainLevel = 7;

    CPulseDllDevice();
    virtual ~CPulseDllDevice();
    CPulseDllDevice(const CPulseDllDevice&) = delete;
    CPulseDllDevice& operator=(const CPulseDllDevice&) = delete;

    /// @name Table operations
    /// Value index of channel from the last Read; 0.0 when not reading or
    /// outside the channel's count.
    virtual double GetValue(int channel, int index);
    /// Reads every channel: 0 when not reading (or the driver threw), 1
    /// otherwise (also with no channels). A negative count of a channel is
    /// kept as its count and its magnitude as the last read error.
    virtual int Read();
    /// Clears reading; closes the driver and frees the library when open.
    /// Returns 1. (In the device finder it waits 1000 ms first.)
    virtual int Close();
    /// Opens the first ("px40.dll") or second ("pxq3.dll") library. 1 on
    /// success; 0 at once when already open, else 0 with GetError set.
    virtual int Open(bool firstLibrary);

    /// @name Channels
    /// Count of channel from the last Read (negative: the driver's error).
    int GetCount(int channel) const;
    /// Signal_Rate(handle, channel) made finite; 1.0 when not open.
    double GetSignalRate(int channel);
    /// GetSignalRate truncated (saturating) to an int; 1 when not open.
    int GetChannelRate(int channel);
    /// Minimum_Value and Maximum_Value as floats when open; otherwise the
    /// outputs stay as they were.
    void GetRange(int channel, float& minValue, float& maxValue);
    int GetChannelCount() const { return m_link.ChannelCount(); }

    /// @name State
    int GetError() const { return m_error; }
    /// Why the last Open failed (code as GetError, detail for the trace log).
    const Status& GetFailure() const { return m_failure; }
    bool IsOpen() const { return m_reading != 0; }
    bool IsDriverOpen() const { return m_driverOpen != 0; }
    /// Magnitude of the last negative Read_Buffer result since Open (0 none).
    int GetLastReadError() const { return m_lastReadError; }

    /// @name Gain calibration
    /// levelLength: level length in units of 50 blocks (the engine passes 5);
    /// mode 0 = gain search. Sets gain 7 and drops two reads.
    void StartCalibration(int levelLength, int mode);
    /// One poll of the calibration: 1 while it goes on (also when not
    /// calibrating), 0 when it has ended.
    int CalibrationStep();
    /// Calibration progress, 0 to 100 per cent.
    int GetCalibrationProgress() const { return m_progress; }
    bool IsCalibrating() const { return m_calibrating != 0; }
    int GetGainLevel() const { return m_gainLevel; }
    /// Record of gain level 0..7 (1..7 are used).
    const GainLevelRecord& GetLevelRecord(int level) const;
    /// Fills the current level's record from the block values.
    void MeasureAmplitude();
    /// Chooses the level with the smallest deviation below 1000 (ties: the
    /// lower level; none: 1), sets it and marks the search as done.
    void ChooseGain();

    /// @name Device finder
    /// "" / "Dll is not found." / "Function is not found." / "Unable to
    /// initialize device." for codes 0 to 3, else "Unknown".
    std::string GetErrorText() const { return ErrorText(m_error); }
    /// The text of one error code.
    static std::string ErrorText(int code);
    /// The driver's text for the last read error; gives the question beep.
    std::string GetDriverErrorText() const;
    /// Finder copies wait 1000 ms in Close.
    void SetFinderVariant(bool finder) { m_finder = finder; }

private:
    void SetGain(int level);
    void CloseDriver();

    int32_t m_progress = 0;              // per cent
    std::vector<float> m_blockValues;    // one per finished block at this level
    CBlockAverager m_blockFilter;
    int32_t m_blocksPerLevel = 0;
    GainLevelRecord m_levels[8];         // index = gain level
    int32_t m_blockCounter = 0;
    int32_t m_gainLevel = 0;
    int32_t m_searchDone = 0;
    int32_t m_calibrationMode = 0;       // 0 = gain search
    int32_t m_calibrating = 0;
    int32_t m_driverOpen = 0;            // the driver's Open succeeded
    int32_t m_reading = 0;               // channels known
    int32_t m_lastReadError = 0;         // positive
    int32_t m_error = DRIVER_ERROR_NONE;
    Status m_failure;
    DriverValueTable m_table;
    DriverLink m_link;
    PulseDriverApi m_api;
    bool m_finder = false;
};

#endif
