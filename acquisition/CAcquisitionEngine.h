// CAcquisitionEngine.h - opens, polls and closes the device of one DeviceKind.
//
// The engine owns one object of each device class and the two simulator
// players, and appends what the open device delivers to SignalData: samples
// on every poll, beats (interval, tick, sample position) as the device or the
// beat detector reports them. It has no thread and no timer of its own: its
// owner calls Poll on the UI thread (CDataSource from its poll timer).
//
//   closed  -> open       [OpenDevice: true]
//   open    -> recording  [Start: arrays reset, beat detector made]
//   recording: Poll appends; ResetRecording empties the arrays
//   recording -> open     [StopRecording: stopped, detector deleted]
//   open    -> closed     [CloseDevice]
//
// One poll re-entry flag serves every engine of the process: a poll that
// starts while another one runs returns at once.
#ifndef TAVIMO_ACQUISITION_CACQUISITIONENGINE_H
#define TAVIMO_ACQUISITION_CACQUISITIONENGINE_H

#include "CArtifactDetector.h"
#include "CEcgDriverDevice.h"
#include "CPulseDllDevice.h"
#include "CSerialEcgDevice.h"
#include "CSerialPulseDevice.h"
#include "CSimulatorPlayback.h"
#include "OleDateTime.h"
#include "SignalData.h"

#include <cstdint>
#include <memory>
#include <string>

class CBeatDetector;
class CCalibrationWnd;

class CAcquisitionEngine {
public:
    CAcquisitionEngine();
    virtual ~CAcquisitionEngine();
    CAcquisitionEngine(const CAcquisitionEngine&) = delete;
    CAcquisitionEngine& operator=(const CAcquisitionEngine&) = delete;

    /// Records kind and opens its device; port is used by no kind of this
    /// system. Returns whether a device is open.
    bool OpenDevice(int kind, int port);
    /// Sets range and rate of the kind, prepares the device, resets the
    /// recording and makes the beat detector. Always true.
    bool Start(int ignored = 0);
    /// One poll: appends what the open device has delivered since the last.
    void Poll();
    /// Empties the arrays and restarts the recording's clock.
    void ResetRecording(int ignored = 0);
    /// Stopped; the beat detector is deleted.
    void StopRecording();
    /// Stops and closes the device, deletes the simulator players.
    void CloseDevice();

    int GetDeviceKind() const { return m_kind; }
    void SetPulseUnitVariant();
    void SetPulseSensorVariant(bool secondLibrary = true) { m_pulseSensorVariant = secondLibrary; }
    bool GetPulseSensorVariant() const { return m_pulseSensorVariant; }
    void SetPlaybackFiles(const std::string& rrFile, const std::string& signalFile);
    /// Installs the calibration popup of the pulse sensor (not owned; none:
    /// calibration runs without one). It must stay alive while shown.
    void SetCalibrationWindow(CCalibrationWnd* wnd) { m_calibrationWnd = wnd; }

    bool IsDeviceOpen() const { return m_deviceOpen; }
    bool IsStopped() const { return m_stopped; }
    bool IsCalibrating() const { return m_calibrating; }
    bool IsCalibrationDone() const { return m_calibrationDone; }
    /// True while a poll of any engine runs.
    static bool IsPollRunning() { return s_pollRunning; }

    /// Appends one beat and applies the three-beat correction to the
    /// interval before it once more than 10 intervals exist.
    void AddBeat(int16_t rrMs, uint32_t tickMs, int32_t position);

protected:
    /// The display range and sample rate of the current kind's row, where it sets them.
    void ApplyKindRow();
    void SetDisplay(int16_t minValue, int16_t maxValue) {
        m_data.displayMin = minValue;
        m_data.displayMax = maxValue;
    }
    /// First beat of a recording: taken as it is; later ones only when
    /// checkValidity is false or IsValidBeatInterval accepts them.
    /// checkValidity: range test of the interval; checkRepeat: also the rule
    /// that an interval equal to the previous one is a resent value.
    void AcceptBeat(int16_t rrMs, uint32_t tickMs, int32_t position, bool checkValidity,
                    bool checkRepeat = true);
    void AppendSample(float value);

    void PollSerialPulse();
    void PollEcgDriver();
    void PollSerialEcg();
    void PollPulseSensor();
    void PollCalibration();
    void PollSimulator();
    /// Index of the sample recorded at ms after the start (within the signal).
    int32_t SamplePositionAt(double ms) const;
    void ShowCalibration();
    void HideCalibration();

    SignalData m_data;
    int16_t m_sampleRate = 0;        // samples per second
    int32_t m_firstBeat = 0;         // 1 once the first beat has arrived
    uint32_t m_startTick = 0;        // ms, at the last reset
    int32_t m_decimation = 0;        // pulse-sensor samples since the last reset
    uint32_t m_firstBeatTick = 0;    // ms
    bool m_stopped = false;
    bool m_deviceOpen = false;
    bool m_calibrationDone = false;  // pulse sensor
    bool m_calibrating = false;      // pulse sensor, first library
    int32_t m_kind = 0;              // DeviceKind
    OleDateTime m_startTime;
    std::string m_rrFileName;        // simulator
    std::string m_signalFileName;
    int32_t m_shownLevel = 0;        // calibration progress shown (%)
    int32_t m_lastBeatCounter = 0;   // pulse sensor, second library
    bool m_pulseSensorVariant = true;  // true: second library, no gain calibration

    std::unique_ptr<CBeatDetector> m_beatDetector;
    CEcgDriverDevice m_ecgDriver;       // kinds 1 and 4
    CSerialPulseDevice m_serialPulse;   // kind 0
    CSerialEcgDevice m_serialEcg;       // kind 2
    CPulseDllDevice m_pulseSensor;      // kind 3
    std::unique_ptr<CSimulatorPlayback> m_rrPlayer;      // "nf"
    std::unique_ptr<CSimulatorPlayback> m_signalPlayer;  // "klv.ppg"
    CArtifactDetector m_artifactDetector;
    CCalibrationWnd* m_calibrationWnd = nullptr;
    bool m_calibrationShown = false;  // the popup is up (shown by this engine)

private:
    static bool s_pollRunning;
};

#endif
