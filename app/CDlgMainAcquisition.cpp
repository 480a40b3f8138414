// CDlgMainAcquisition.cpp - acquisition start and stop, the test timer,
// storing a finished or edited test part, and the device finder's report.
#include "CDlgMain.h"

#include "CBandTable.h"
#include "CBeatDetector.h"
#include "CCalibrationPopup.h"
#include "CCopyDataCommand.h"
#include "CDeviceTypeFile.h"
#include "CHrvApp.h"
#include "Clock.h"
#include "OperatorInterface.h"
#include "TblData.h"
#include "WindowTimers.h"

namespace {

// Needs both option bits. SaveTestResult uses it to decide between one stored row and two.
bool BothDevices(uint16_t flags) { return (flags & OPT_ECG_DEVICE) && (flags & OPT_PPG_DEVICE); }

}  // namespace

// Both data sources receive a plain pointer while the main window keeps ownership, so
// m_calibration must stay alive as long as either source may use it.
void CDlgMain::InstallCalibrationWindow() {
    m_calibration = std::make_unique<CCalibrationPopup>(this);
    TheApp().Primary().SetCalibrationWindow(m_calibration.get());
    TheApp().Secondary().SetCalibrationWindow(m_calibration.get());
}

// ------------------------------------------------------------- test timer

void CDlgMain::StartTestTimer(int elapseMs) {
    // A running timer is left alone: a second call neither changes its interval nor starts the
    // test screen's tab again.
    if (m_testTimerId != 0) return;
    m_timers->SetTimer(IDT_TEST, elapseMs);
    m_testTimerId = IDT_TEST;
    if (CScreenTab* s = ScreenFor(SCREEN_TEST, TheApp().GetMode())) s->StartTab();
}

void CDlgMain::StopTestTimer() {
    if (m_testTimerId != 0) {
        m_timers->KillTimer(IDT_TEST);
        m_testTimerId = 0;
    }
    // Reached even when no timer was running, so the current mode's test screen is told to stop on
    // every call.
    if (CScreenTab* s = ScreenFor(SCREEN_TEST, TheApp().GetMode())) s->StopTab();
}

bool CDlgMain::IsTestTimerRunning() const { return m_testTimerId != 0; }

// The screen is looked up on each tick, so after a change of mode the next tick goes to the new
// mode's test screen. A breathing screen gets a device context that lives for this one call; the
// others get null.
void CDlgMain::OnTimer(int) {
    const int mode = TheApp().GetMode();
    CScreenTab* s = ScreenFor(SCREEN_TEST, mode);
    if (!s) return;
    if (mode == MODE_BREATHING) {
        auto dc = GetDC();
        s->OnTimerTab(dc.get());
    } else {
        s->OnTimerTab(nullptr);
    }
}

// The length follows the current mode, so the mode must be set before this is asked. A
// BaselineLength of 300 gives 300, or 300000 with milliseconds true; a mode without a test length
// gives 0.
int CDlgMain::GetTestLength(bool milliseconds, int) const {
    const AppOptions o = GetOptions();
    int seconds = 0;
    switch (TheApp().GetMode()) {
    case MODE_BASELINE: seconds = o.BaselineLength; break;
    case MODE_BREATHING: seconds = o.BreathingLength; break;
    case MODE_STANDING: seconds = o.StandingLength; break;
    default: break;
    }
    return milliseconds ? seconds * 1000 : seconds;
}

// ------------------------------------------------------------ acquisition

void CDlgMain::StartAcquisition() {
    if (m_acquisitionRunning) return;
    CHrvApp& app = TheApp();
    const uint16_t flags = GetOptions().Flags;
    const bool ecg = flags & OPT_ECG_DEVICE, ppg = flags & OPT_PPG_DEVICE;
    CDataSource& primary = app.Primary();
    // With both devices ticked the ECG goes to the primary source and the pulse device to the
    // secondary. A single device of either type goes to the primary, so the secondary is used only
    // in this branch.
    if (ecg && ppg) {
        if (!primary.OpenDevice(m_ecgKind, 6)) {
            (void)Operator().MessageBox("ECG device is not found.", MsgButtons::Ok, MsgIcon::Error);
            return;
        }
        if (!app.Secondary().OpenDevice(m_pulseKind, 6)) {
            // A failed start leaves nothing open: a later start opens afresh.
            primary.CloseDevice();
            (void)Operator().MessageBox("PPG device is not found.", MsgButtons::Ok, MsgIcon::Error);
            return;
        }
    } else if (ecg) {
        if (!primary.OpenDevice(m_ecgKind, 6)) {
            (void)Operator().MessageBox("ECG device is not found.", MsgButtons::Ok, MsgIcon::Error);
            return;
        }
    } else if (ppg) {
        if (!primary.OpenDevice(m_pulseKind, 6)) {
            (void)Operator().MessageBox("PPG device is not found.", MsgButtons::Ok, MsgIcon::Error);
            return;
        }
    } else {
        // Nothing would be recorded: say so, and where to tick a device.
        (void)Operator().MessageBox(kNoDeviceText, MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    // Set only after every needed device has opened. Each failure above returns with the flag
    // still false, and StopAcquisition then does nothing.
    m_acquisitionRunning = true;
    // The options may change during a run. StopAcquisition and RestartRecording go by this
    // remembered value, so they treat the same sources that were started here.
    m_startedBoth = ecg && ppg;
    primary.StartCollectData(true);
    if (m_startedBoth) app.Secondary().StartCollectData(true);
    // Breathing mode ticks about 18 times a second (1000 / 55), the other modes twice a second.
    StartTestTimer(app.GetMode() == MODE_BREATHING ? 55 : 500);
}

bool CDlgMain::AnyDeviceTicked() const { return GetOptions().Flags & (OPT_ECG_DEVICE | OPT_PPG_DEVICE); }

void CDlgMain::StopAcquisition() {
    if (!m_acquisitionRunning) return;
    CHrvApp& app = TheApp();
    // Cleared before the steps below, so a nested call to this method returns at the check above.
    m_acquisitionRunning = false;
    // The timer ends before the devices do, so the test screen gets no tick for a source that is
    // being closed.
    StopTestTimer();
    // What was started is stopped, whatever the options say now.
    app.Primary().StopCollectData();
    if (m_startedBoth) app.Secondary().StopCollectData();
    // Collection has been stopped on each started source before the first device is closed.
    app.Primary().CloseDevice();
    if (m_startedBoth) app.Secondary().CloseDevice();
    // The pause lets a device be opened again; no event loop runs meanwhile.
    GetClock().Sleep(2000);
}

// Starts the recording afresh on the open devices. Devices, timer and m_startedBoth stay as they
// are, and the length is that of the mode current now.
void CDlgMain::RestartRecording() {
    if (!m_acquisitionRunning) return;
    const int seconds = GetTestLength(false);
    TheApp().Primary().ResetRecording(seconds);
    if (m_startedBoth) TheApp().Secondary().ResetRecording(seconds);
}

// ---------------------------------------------------------------- storing

void CDlgMain::SaveTestResult(int kind) {
    CHrvApp& app = TheApp();
    const int protocol = app.GetProtocol();
    if (app.GetClientId() == 0 || protocol == PROTOCOL_NONE) {
        (void)Operator().MessageBox("Error Client or Protocol", MsgButtons::Ok, MsgIcon::None);
        return;
    }
    const int mode = app.GetMode();
    const bool edit = kind == SAVE_EDIT_UNCHANGED || kind == SAVE_EDIT_CHANGED;
    const bool both = BothDevices(GetOptions().Flags);
    CDataSource& primary = app.Primary();
    CDataSource& secondary = app.Secondary();

    // The verdict is advisory: the part is stored whatever it says.
    const bool accepted = primary.CheckDataQuality(mode, 0.1f);
    if (both && !edit) {
        if (accepted) {
            (void)secondary.CheckDataQuality(mode, 0.1f);
        } else {
            // No second box, but the row still gets its real score.
            float meanHr = 0.0f;
            secondary.m_qualityScore = static_cast<float>(
                CBandTable().QualityScore(secondary.GetRRIntervals(), secondary.GetBeatTimes(), meanHr));
        }
    }

    TblData table(&app.Database());
    if (edit) {
        // An id set in m_editedDataId wins. At 0 the mode picks the first or second selected test,
        // and if that is 0 too, or its row is gone, nothing is written.
        int id = m_editedDataId;
        if (id == 0)
            id = (mode == MODE_EDIT_DATA || mode == MODE_EDIT_DATA_BREATHING) ? app.GetSelectedDataId()
                                                                              : app.GetSecondDataId();
        TestRecord rec;
        if (id == 0 || !table.FindById(id, rec)) return;
        // The raw edited intervals (the saved copy), never the interpolated
        // series; the signal stays as stored.
        std::vector<int16_t> rr = primary.GetSavedRRIntervals();
        // Beat positions are written for both edit kinds, the intervals only for
        // SAVE_EDIT_CHANGED.
        std::vector<int32_t> beats = primary.GetBeatPositions();
        (void)table.Update(rec, kind == SAVE_EDIT_CHANGED ? &rr : nullptr, nullptr, &beats);
        return;
    }

    // Local copies: the detection further down replaces rr1 and beats1 without changing what the
    // source holds.
    std::vector<int16_t> rr1 = primary.GetRRIntervals();
    std::vector<float> signal1 = primary.GetSignal();
    std::vector<int32_t> beats1 = primary.GetBeatPositions();
    std::vector<int16_t> rr2;
    std::vector<float> signal2;
    std::vector<int32_t> beats2;
    if (both) {
        rr2 = secondary.GetRRIntervals();
        signal2 = secondary.GetSignal();
        beats2 = secondary.GetBeatPositions();
    }
    // Taken once, so the rows of both devices carry the same creation time.
    const OleDateTime now = OleDateTime::GetCurrentTime();
    // Must be called after the quality step above, because it copies the source's m_qualityScore
    // into the row.
    auto recordOf = [&](CDataSource& source) {
        TestRecord rec;
        rec.DateCreate = now;
        rec.ClientID = app.GetClientId();
        rec.TestType = protocol;
        rec.SampleRate = source.GetSampleRate();
        rec.DeviceType = source.GetDeviceKind();
        rec.QualityRR = source.m_qualityScore;
        rec.Time = static_cast<int16_t>(GetTestLength(false));
        rec.PartType = kind == SAVE_BASELINE ? PART_BASELINE : PART_TEST;
        return rec;
    };
    const TestRecord rec1 = recordOf(primary);
    const int primaryKind = primary.GetDeviceKind();
    // Only these two ECG kinds are detected again. Other kinds, an empty signal or a sample rate
    // of 0 keep the beats found during recording.
    if ((primaryKind == DEVICE_ECG_DRIVER_A || primaryKind == DEVICE_SERIAL_ECG) && !signal1.empty() &&
        rec1.SampleRate > 0) {
        // The stored beats are found again over the whole signal.
        CBeatDetector detector(rec1.SampleRate);
        rr1.clear();
        beats1.clear();
        detector.DetectOffline(signal1, rr1, beats1);
    }
    // Done before the row is added, so the resting beats are kept even when storing fails.
    if (kind == SAVE_BASELINE && protocol == PROTOCOL_ORTHOSTATIC) {
        primary.KeepRestingBeats();
        if (both) secondary.KeepRestingBeats();
    }
    const int32_t id = table.Add(rec1, &rr1, &signal1, &beats1);
    if (both) {
        const TestRecord rec2 = recordOf(secondary);
        (void)table.Add(rec2, &rr2, &signal2, &beats2);  // only the primary's id is used further
    }
    // A baseline or breathing part begins a new result and clears the second id; other kinds fill
    // only the second. A baseline stored as row 41 gives 41 and 0, and a later test part stored as
    // row 45 gives 41 and 45. A failed add puts 0 in the same place.
    if (kind == SAVE_BASELINE || kind == SAVE_BREATHING) {
        app.SetSelectedDataId(id);
        app.SetSecondDataId(0);
    } else {
        app.SetSecondDataId(id);
    }
    if (id == 0) return;  // the table has told the operator
    // A baseline shows a result only in the resting protocol; in the others it is not the last
    // part.
    if (kind != SAVE_BASELINE || protocol == PROTOCOL_RESTING) PostMessage(WMU_SHOW_RESULT);
}

// ---------------------------------------------------------- device report

uint32_t CDlgMain::OnCopyData(const CopyDataStruct& cds) {
    uint32_t values[3];
    // A message that does not parse is dropped, and the reply is 0 either way.
    if (!CCopyDataCommand().Parse(&cds, values)) return 0;
    m_pendingReports.push_back({values[0], values[1], values[2]});
    // Before the initialisation has finished, and while a report is being
    // handled, reports wait their turn.
    if (m_initDone) DrainReports();
    return 0;
}

void CDlgMain::DrainReports() {
    // A report that arrives while HandleReport runs only joins the queue. The loop already running
    // takes it next, so reports are handled one at a time and in order of arrival.
    if (!m_initDone || m_handlingReport) return;
    m_handlingReport = true;
    while (!m_pendingReports.empty()) {
        // Copied, because pop_front ends the life of the element that front refers to.
        const std::vector<uint32_t> v = m_pendingReports.front();
        m_pendingReports.pop_front();
        const uint32_t values[3] = {v[0], v[1], v[2]};
        HandleReport(values);
    }
    m_handlingReport = false;
}

// The first value selects the device kind, the second a variant of the pulse devices, and the
// third switches the finder search: non-zero clears the flag, 0 sets it. The flag is updated even
// for a code that changes no kind.
void CDlgMain::HandleReport(const uint32_t values[3]) {
    CHrvApp& app = TheApp();
    AppOptions options = GetOptions();
    if (values[2] != 0) options.Flags &= static_cast<uint16_t>(~OPT_FINDER_SEARCH);
    else options.Flags |= OPT_FINDER_SEARCH;
    switch (values[0]) {
    case 0:
        m_pulseKind = DEVICE_SERIAL_PULSE;
        if (values[1] != 0) app.Secondary().SetPulseUnitVariant();
        break;
    case 1: m_ecgKind = DEVICE_ECG_DRIVER_A; break;
    case 2: m_ecgKind = DEVICE_SERIAL_ECG; break;
    case 3:
        m_pulseKind = DEVICE_PULSE_DLL;
        if (values[1] != 0) app.Secondary().SetPulseSensorVariant();
        break;
    case 5: m_ecgKind = DEVICE_SIMULATOR; break;
    default: break;  // 4 and unknown codes change no kind
    }
    (void)m_options.SetOptions(options);  // a failed write is reported by the table
    // Runs after every report, so a pulse report passes on the ECG kind already held.
    CDeviceTypeFile file(m_ecgKind, true);
    const int readBack = file.GetDeviceType();
    // A mismatch is only logged; m_ecgKind keeps the reported value for this run.
    if (readBack != m_ecgKind) {
        // dev.ini was not written: a found unit must not silently become another kind.
        app.Log("dev.ini not written for device kind " + std::to_string(m_ecgKind) + " (read back " +
                std::to_string(readBack) + "): kind kept");
    }
}
