// CAcquisitionEngine.cpp - opening, polling and closing the acquisition devices.
#include "CAcquisitionEngine.h"

#include "CBeatDetector.h"
#include "CCalibrationWnd.h"
#include "Clock.h"
#include "DeviceKindTable.h"
#include "IsValidBeatInterval.h"
#include "OperatorInterface.h"
#include "Status.h"
#include "StoredCodes.h"

#include <algorithm>
#include <cmath>
#include <limits>

bool CAcquisitionEngine::s_pollRunning = false;

namespace {
// Arrays grow in steps sized for 500 s of recording.
constexpr size_t kBeatReserve = 1000;
constexpr size_t kReserveSeconds = 500;
// The pulse-wave sensor's rate with the second library, before the driver tells its own.
constexpr int16_t kSecondLibraryRate = 240;
// Failure codes of the trace lines written here (the devices give their own).
constexpr int kNoReasonGiven = 1;
constexpr int kStartRefused = 1;

// Empties an array and makes room for the next recording.
template <typename T>
void Empty(std::vector<T>& v, size_t reserve) {
    v.clear();
    v.reserve(reserve);
}

// A value truncated toward zero into 16 bits; out-of-range values saturate
// and NaN gives 0.
int16_t ToInt16(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 32767.0) return 32767;
    if (v <= -32768.0) return -32768;
    return static_cast<int16_t>(v);
}

int ToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// A device that did not open: what and why to the trace log (the operator's
// text is the caller's).
void Trace(const char* what, const Status& failure) {
    (void)LogFailure(what, failure.ok() ? Status::Failure(kNoReasonGiven, "no reason given") : failure);
}

// Sets a flag for the life of one poll.
class PollGuard {
public:
    explicit PollGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~PollGuard() { m_flag = false; }
    PollGuard(const PollGuard&) = delete;
    PollGuard& operator=(const PollGuard&) = delete;

private:
    bool& m_flag;
};
}  // namespace

CAcquisitionEngine::CAcquisitionEngine() = default;

CAcquisitionEngine::~CAcquisitionEngine() { CloseDevice(); }

void CAcquisitionEngine::SetPulseUnitVariant() { m_serialPulse.SetVariant(); }

void CAcquisitionEngine::SetPlaybackFiles(const std::string& rrFile, const std::string& signalFile) {
    m_rrFileName = rrFile;
    m_signalFileName = signalFile;
}

bool CAcquisitionEngine::OpenDevice(int kind, int /*port*/) {
    m_kind = kind;
    switch (kind) {
    case DEVICE_SERIAL_PULSE:
        m_deviceOpen = m_serialPulse.Open(nullptr) && m_serialPulse.Start();
        if (!m_deviceOpen) {
            Trace("Serial pulse-wave unit not opened", m_serialPulse.GetFailure());
            // Nothing to release on a failed open; Close also ends a started reader.
            (void)m_serialPulse.Close();
        }
        break;
    case DEVICE_ECG_DRIVER_B:
        ApplyKindRow();  // then opens as the first ECG unit
        [[fallthrough]];
    case DEVICE_ECG_DRIVER_A:
        m_deviceOpen = m_ecgDriver.OpenKind(2) != 0;
        if (!m_deviceOpen) {
            Trace("ECG driver not opened", m_ecgDriver.GetFailure());
        } else if (!m_ecgDriver.Start()) {
            Trace("ECG driver not started", Status::Failure(kStartRefused, "Start refused"));
            (void)m_ecgDriver.Close();  // closing a driver that did not start only releases it
            m_deviceOpen = false;
        }
        break;
    case DEVICE_SERIAL_ECG:
        m_deviceOpen = false;
        if (m_serialEcg.Open(nullptr) && m_serialEcg.Start()) {
            GetClock().Sleep(200);
            EcgUnitStatus status{};
            m_serialEcg.GetStatus(status);
            m_deviceOpen = true;  // so that CloseDevice releases the port
            if (!status.unitDetected) {
                CloseDevice();
                Operator().MessageBox("Unable to detect Ventiq ECG sensor!!!", MsgButtons::Ok, MsgIcon::None);
            }
        } else {
            Trace("Serial ECG unit not opened", m_serialEcg.GetFailure());
            // A failed start must not leave the port held until the next open.
            (void)m_serialEcg.Close();
        }
        break;
    case DEVICE_PULSE_DLL: {
        bool first = m_pulseSensor.Open(true) != 0;
        if (!first) Trace("Pulse-wave sensor, first library, not opened", m_pulseSensor.GetFailure());
        bool opened = first || m_pulseSensor.Open(false) != 0;
        if (!opened) Trace("Pulse-wave sensor, second library, not opened", m_pulseSensor.GetFailure());
        m_deviceOpen = opened;
        if (opened) {
            m_pulseSensorVariant = !first;
            m_lastBeatCounter = 0;
            if (first) {
                m_pulseSensor.StartCalibration(5, 0);
                m_calibrating = true;
                m_shownLevel = 0;
                ShowCalibration();
            }
        }
        break;
    }
    case DEVICE_SIMULATOR:
        SetPlaybackFiles("nf", "klv.ppg");
        m_deviceOpen = true;
        break;
    case DEVICE_RESERVED_ECG_PORT:  // the port number is not used
        m_deviceOpen = false;
        break;
    case DEVICE_RESERVED_ECG_500:
    case DEVICE_RESERVED_500:
        ApplyKindRow();
        m_deviceOpen = false;
        break;
    default:  // DEVICE_RESERVED_PULSE, DEVICE_RESERVED and unknown kinds leave the open flag as it was
        break;
    }
    m_stopped = false;
    return m_deviceOpen;
}

void CAcquisitionEngine::ApplyKindRow() {
    const DeviceKindRow& row = DeviceKindRowOf(m_kind);
    if (row.setsRange) SetDisplay(row.displayMin, row.displayMax);
    if (row.sampleRate > 0) m_sampleRate = row.sampleRate;
}

bool CAcquisitionEngine::Start(int /*ignored*/) {
    ApplyKindRow();
    switch (m_kind) {
    case DEVICE_SERIAL_PULSE:
        if (m_deviceOpen) m_serialPulse.Update();
        break;
    case DEVICE_ECG_DRIVER_A:
    case DEVICE_ECG_DRIVER_B:
        if (m_deviceOpen) {
            // About half a second of driver data is read and dropped.
            for (int i = 0; i < 10; ++i) {
                m_ecgDriver.Update();
                (void)m_ecgDriver.GetCount(1);
                GetClock().Sleep(55);
            }
        }
        break;
    case DEVICE_SERIAL_ECG:
        if (m_deviceOpen) m_serialEcg.Update();
        break;
    case DEVICE_PULSE_DLL: {
        if (m_pulseSensorVariant) m_sampleRate = kSecondLibraryRate;
        if (m_deviceOpen) {
            float lo = m_data.displayMin, hi = m_data.displayMax;
            m_pulseSensor.GetRange(0, lo, hi);
            SetDisplay(ToInt16(lo), ToInt16(hi));
            // Half the driver's rate: every second sample is kept. A driver
            // that reports no usable rate keeps the default.
            int rate = ToInt(m_pulseSensor.GetSignalRate(0)) / 2;
            if (rate >= 1) m_sampleRate = ToInt16(rate);
            // What the driver had buffered is read and dropped; a failed read
            // drops nothing more.
            for (int i = 0; i < 10; ++i) {
                (void)m_pulseSensor.Read();
                (void)m_pulseSensor.GetCount(1);
            }
        }
        break;
    }
    case DEVICE_SIMULATOR:
        if (!m_rrFileName.empty() && !m_signalFileName.empty()) {
            if (!m_signalPlayer) m_signalPlayer = std::make_unique<CSimulatorPlayback>(false, m_signalFileName);
            if (!m_rrPlayer) m_rrPlayer = std::make_unique<CSimulatorPlayback>(true, m_rrFileName);
            m_rrPlayer->Reset();
        }
        break;
    default:  // the kinds without a device set only their row
        break;
    }
    ResetRecording();
    if (m_kind != DEVICE_SIMULATOR && m_sampleRate > 0) {
        if (!m_beatDetector) m_beatDetector = std::make_unique<CBeatDetector>(m_sampleRate);
        m_beatDetector->Reset();
    }
    m_stopped = false;
    return true;
}

void CAcquisitionEngine::ResetRecording(int /*ignored*/) {
    const size_t sampleReserve = size_t(m_sampleRate > 0 ? m_sampleRate : 0) * kReserveSeconds;
    Empty(m_data.signal, sampleReserve);
    Empty(m_data.signal16, sampleReserve);
    Empty(m_data.rrIntervals, kBeatReserve);
    Empty(m_data.rawRRIntervals, kBeatReserve);
    Empty(m_data.beatPositions, kBeatReserve);
    Empty(m_data.beatTimes, kBeatReserve);
    m_startTime = OleDateTime::GetCurrentTime();
    m_startTick = GetClock().TickCount();
    m_firstBeatTick = m_startTick;
    m_firstBeat = 0;
    m_decimation = 0;
    if (m_kind == DEVICE_SIMULATOR && m_rrPlayer) m_rrPlayer->Reset();
}

void CAcquisitionEngine::StopRecording() {
    m_stopped = true;
    m_beatDetector.reset();
}

void CAcquisitionEngine::CloseDevice() {
    m_stopped = true;
    m_beatDetector.reset();
    if (m_deviceOpen) {
        // Stop and Close report success in every case that leaves the device
        // released; nothing is left to undo here when they do not.
        switch (m_kind) {
        case DEVICE_SERIAL_PULSE:
            (void)m_serialPulse.Close();
            break;
        case DEVICE_ECG_DRIVER_A:
        case DEVICE_ECG_DRIVER_B:
            (void)m_ecgDriver.Stop();
            (void)m_ecgDriver.Close();
            GetClock().Sleep(2000);
            break;
        case DEVICE_SERIAL_ECG:
            (void)m_serialEcg.Stop();
            (void)m_serialEcg.Close();
            break;
        case DEVICE_PULSE_DLL:
            (void)m_pulseSensor.Close();
            break;
        default:
            break;
        }
    }
    m_signalPlayer.reset();
    m_rrPlayer.reset();
    if (m_kind == DEVICE_PULSE_DLL && !m_pulseSensorVariant) HideCalibration();
    m_calibrating = false;
    m_deviceOpen = false;
}

void CAcquisitionEngine::Poll() {
    if (m_stopped || !m_deviceOpen || s_pollRunning) return;
    PollGuard guard(s_pollRunning);
    switch (m_kind) {
    case DEVICE_SERIAL_PULSE:
        PollSerialPulse();
        break;
    case DEVICE_ECG_DRIVER_A:
    case DEVICE_ECG_DRIVER_B:
        if (m_ecgDriver.IsOpened() && m_ecgDriver.IsRunning()) {
            // A failed read shows as the driver's error code, checked next.
            (void)m_ecgDriver.ReadBuffers();
            if (m_ecgDriver.GetLastDriverError() == 0) PollEcgDriver();
        }
        break;
    case DEVICE_SERIAL_ECG:
        PollSerialEcg();
        break;
    case DEVICE_PULSE_DLL:
        if (m_pulseSensor.IsDriverOpen() && m_pulseSensor.IsOpen()) {
            if (m_calibrating && !m_pulseSensorVariant) PollCalibration();
            PollPulseSensor();
        }
        break;
    case DEVICE_SIMULATOR:
        PollSimulator();
        break;
    default:
        break;
    }
}

void CAcquisitionEngine::AppendSample(float value) {
    m_data.signal.push_back(value);
    m_data.signal16.push_back(ToInt16(value));
}

void CAcquisitionEngine::AcceptBeat(int16_t rrMs, uint32_t tickMs, int32_t position, bool checkValidity,
                                    bool checkRepeat) {
    if (m_data.rrIntervals.empty() || m_data.beatTimes.empty()) {
        // The first interval needs no predecessor, but where intervals are
        // tested it must still lie in the accepted range: the serial pulse
        // unit's interval filter starts from a value that is no interval.
        if (checkValidity && !IsValidBeatInterval(rrMs, tickMs, 0, 0)) return;
        m_firstBeatTick = tickMs;
        m_firstBeat = 1;
        AddBeat(rrMs, tickMs, position);
        return;
    }
    // Without the repeat rule a previous interval of 0 leaves the range test only.
    const int16_t previous = checkRepeat ? m_data.rrIntervals.back() : 0;
    const uint32_t previousTime = checkRepeat ? m_data.beatTimes.back() : 0;
    if (checkValidity && !IsValidBeatInterval(rrMs, tickMs, previous, previousTime)) return;
    AddBeat(rrMs, tickMs, position);
}

void CAcquisitionEngine::AddBeat(int16_t rrMs, uint32_t tickMs, int32_t position) {
    auto& rr = m_data.rrIntervals;
    rr.push_back(rrMs);
    m_data.beatTimes.push_back(tickMs);
    m_data.beatPositions.push_back(position);
    m_data.rawRRIntervals.push_back(rrMs);
    const size_t n = rr.size();
    if (n > 10) {
        float middle = rr[n - 2];
        if (CArtifactDetector::CorrectMiddle(rr[n - 3], middle, rr[n - 1], false)) rr[n - 2] = ToInt16(middle);
    }
}

void CAcquisitionEngine::PollSerialPulse() {
    const uint32_t t = GetClock().TickCount();
    m_serialPulse.Update();
    const int32_t p = static_cast<int32_t>(m_data.signal16.size());
    const int s = m_serialPulse.GetCount(0);
    for (int i = 0; i < s; ++i) AppendSample(m_serialPulse.GetCopy(0, i));
    const int b = m_serialPulse.GetCount(1);
    for (int j = 0; j < b; ++j) {
        int rr = m_serialPulse.GetBeatIntervalAt(j);
        if (rr != 0) AcceptBeat(ToInt16(rr), t, p + j * s / b, true);
    }
}

void CAcquisitionEngine::PollEcgDriver() {
    const uint32_t t = GetClock().TickCount();
    const int count = m_ecgDriver.GetCount(0);
    for (int i = 0; i < count; ++i) {
        const double v = m_ecgDriver.GetValue(0, i);
        const int16_t sample = ToInt16(v);
        const int16_t rr = m_beatDetector ? m_beatDetector->ProcessSample(sample) : 0;
        m_data.signal.push_back(static_cast<float>(v));
        m_data.signal16.push_back(sample);
        if (rr != 0 && rr != 1)
            AcceptBeat(rr, t, static_cast<int32_t>(m_data.signal16.size() - 1), false);
    }
}

void CAcquisitionEngine::PollSerialEcg() {
    const uint32_t t = GetClock().TickCount();
    m_serialEcg.Update();
    const int count = m_serialEcg.GetSampleCount();
    for (int i = 0; i < count; ++i) {
        const int16_t s = static_cast<int16_t>(m_serialEcg.GetSample(i));
        m_data.signal.push_back(s);
        m_data.signal16.push_back(s);
        const int16_t rr = m_beatDetector ? m_beatDetector->ProcessSample(s) : 0;
        // The detector reports each beat once, in 4 ms steps, so two equal
        // intervals in a row are two real beats: only the range is checked
        // (the repeat rule is for units that resend their last interval).
        if (rr != 0) AcceptBeat(rr, t, static_cast<int32_t>(m_data.signal16.size() - 1), true, false);
    }
}

void CAcquisitionEngine::PollCalibration() {
    const int progress = m_pulseSensor.GetCalibrationProgress();
    if (progress != m_shownLevel) {
        m_shownLevel = progress;
        if (m_calibrationWnd && m_calibrationShown) m_calibrationWnd->Step();
    }
    if (m_pulseSensor.CalibrationStep() == 0) {
        m_calibrating = false;
        HideCalibration();
        ResetRecording();  // what came during the calibration is dropped
        m_calibrationDone = true;
    }
}

void CAcquisitionEngine::PollPulseSensor() {
    const uint32_t t = GetClock().TickCount();
    const bool calibrating = m_calibrating && !m_pulseSensorVariant;
    if (!calibrating) m_pulseSensor.Read();
    const int32_t p = static_cast<int32_t>(m_data.signal.size());
    int taken = 0;
    const int count = m_pulseSensor.GetCount(0);
    for (int i = 0; i < count; ++i) {
        const double v = m_pulseSensor.GetValue(0, i);
        if (++m_decimation % 2 == 0) {
            AppendSample(static_cast<float>(v));
            ++taken;
        }
    }
    if (calibrating) return;
    const int b = m_pulseSensor.GetCount(1);
    for (int j = 0; j < b; ++j) {
        const int rr = ToInt(m_pulseSensor.GetValue(1, j));
        const int c = ToInt(m_pulseSensor.GetValue(2, j));
        if (rr == 0) continue;
        if (m_pulseSensorVariant) {
            const bool counts = c >= 2 && c != m_lastBeatCounter;
            m_lastBeatCounter = c;
            if (!counts) continue;
        }
        if (rr < 300 || rr > 2000) continue;
        AcceptBeat(static_cast<int16_t>(rr), t, p + j * taken / b, !m_pulseSensorVariant);
    }
}

void CAcquisitionEngine::PollSimulator() {
    // Samples and beats follow one clock, the time since the recording
    // started: every sample owed by then is appended (all of them after a
    // stall), and each beat sits at the sample of its own time.
    const uint32_t elapsedMs = GetClock().TickCount() - m_startTick;
    if (m_signalPlayer) {
        const uint64_t owed = uint64_t(elapsedMs) * uint64_t(m_sampleRate) / 1000u;
        while (m_data.signal16.size() < owed) {
            AppendSample(ToInt16(m_signalPlayer->Next()));
            m_signalPlayer->Next();  // every second value of the file is used
        }
    }
    if (m_rrPlayer) {
        // Beats are handed out at whole seconds, never before their samples.
        const float limitMs = static_cast<float>(elapsedMs / 1000u) * 1000.0f;
        // Each beat is timed at the end of its interval on the player's time
        // line (the player restarts with the recording): beats released
        // together at a whole second still get their own times.
        float beatTimeMs = m_rrPlayer->GetAccumulatedTime();
        std::vector<float> intervals;
        m_rrPlayer->TakeUntil(intervals, limitMs);
        for (float rr : intervals) {
            beatTimeMs += rr;
            uint32_t tick = m_startTick + static_cast<uint32_t>(beatTimeMs);
            // A value no heart gives is no beat; its time still passes.
            if (!IsValidBeatInterval(ToInt16(rr), tick, 0, 0)) continue;
            AddBeat(ToInt16(rr), tick, SamplePositionAt(beatTimeMs));
        }
    }
}

int32_t CAcquisitionEngine::SamplePositionAt(double ms) const {
    // The sample nearest to that time, inside the signal recorded so far.
    const double nearest = std::floor(ms * m_sampleRate / 1000.0 + 0.5);
    const double last = static_cast<double>(m_data.signal16.size()) - 1.0;
    return static_cast<int32_t>(std::clamp(nearest, 0.0, std::max(last, 0.0)));
}

void CAcquisitionEngine::ShowCalibration() {
    if (!m_calibrationWnd || m_calibrationShown) return;
    m_calibrationWnd->Show(100);
    m_calibrationShown = true;
}

void CAcquisitionEngine::HideCalibration() {
    // Once hidden the popup is forgotten: nothing touches it again until the
    // next calibration shows it.
    if (!m_calibrationWnd || !m_calibrationShown) return;
    m_calibrationWnd->Hide();
    m_calibrationShown = false;
}
