// CDataSource.cpp - recording control, the end-of-part verdict, resting copies.
#include "CDataSource.h"

#include "CBandTable.h"
#include "DeviceKindTable.h"
#include "OperatorInterface.h"
#include "ScreenMode.h"
#include "TextFormat.h"
#include "TraceLog.h"

CDataSource::CDataSource() {
    m_bands.reserve(4);
    AddHrvFrequencyBands(m_bands);  // HF, LF, VLF, TP
    SetPulseUnitVariant();
}

// The timer callback holds this object, so the timer stops before the device closes. The base
// destructor calls CloseDevice again, which by then finds no open device.
CDataSource::~CDataSource() {
    StopTimer();
    CloseDevice();
}

// Stops the timer only if this object started it; otherwise an installed timer is left alone.
void CDataSource::StopTimer() {
    if (m_timer && m_timerRunning) m_timer->Stop();
    m_timerRunning = false;
}

void CDataSource::StartCollectData(bool withTimer) {
    m_stopped = false;
    AppTrace().Log("CDataSource::StartCollectData");
    // Start empties the arrays before the timer can tick. A repeated call begins a new recording
    // but keeps the timer already running.
    Start(0);
    if (withTimer && m_timer && !m_timerRunning) {
        m_timer->Start(kPollPeriodMs, [this] { OnTimer(); });
        m_timerRunning = true;
    }
    m_qualityScore = 0.0f;
}

// The device stays open and the arrays keep their contents, so the verdict can still be computed
// afterwards.
void CDataSource::StopCollectData() {
    m_stopped = true;
    StopTimer();
    StopRecording();
}

void CDataSource::OnTimer() {
    if (!m_stopped) Poll();
}

const char* CDataSource::DeviceSuffix(int kind) { return DeviceKindRowOf(kind).suffix; }

bool CDataSource::CheckDataQuality(int mode, float breathingFrequencyHz) {
    float meanHr = 0.0f;
    const double q = CBandTable().QualityScore(m_data.rrIntervals, m_data.beatTimes, meanHr);
    return GiveVerdict(q, mode, breathingFrequencyHz);
}

bool CDataSource::GiveVerdict(double q, int mode, float breathingFrequencyHz) {
    m_qualityScore = static_cast<float>(q);
    const double f = breathingFrequencyHz;
    const char* format;
    MsgIcon icon;
    bool accepted;
    // Pace is judged before the score: in breathing mode 0.12 Hz is refused even with q = 2, while
    // 0.10 Hz (6 breaths a minute) goes on to the score limits.
    if (mode == MODE_BREATHING && (f < 0.092 || f > 0.108)) {
        format = "This test did not meet complance requirements to maintain paced breathing. "
                 "It is strongly recomended to repeat testing. (%3.2f %3.2f)";
        icon = MsgIcon::Information;
        accepted = false;
    } else if (q <= 5.0) {
        format = "Test is completed. The quality of test data is good, so the data is acceptable. "
                 "Thank you. (%3.2f %3.2f)";
        icon = MsgIcon::Information;
        accepted = true;
    } else if (q <= 10.0) {
        format = "Test is completed. The quality of test data is fair, so the data can be accepted "
                 "but some editing might be required at later time. Thank you. (%3.2f %3.2f)";
        icon = MsgIcon::Warning;
        accepted = true;
    } else {
        // A NaN score fails both comparisons above, so it too ends here and is refused.
        format = "Test is completed. The quality of test data is poor, so the data cannot be accepted. "
                 "It is strongly recomended to repeat testing. (%3.2f %3.2f)";
        icon = MsgIcon::Error;
        accepted = false;
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The format check is off here, so every text must keep exactly two floating-point fields,
    // score first and frequency second.
    m_lastVerdict = FormatText(format, q, f);
#pragma GCC diagnostic pop
    Operator().MessageBox(m_lastVerdict + DeviceSuffix(m_kind), MsgButtons::Ok, icon);
    return accepted;
}

// These are full copies, so they survive the next Start, which empties the live arrays.
void CDataSource::KeepRestingBeats() {
    RestingRRIntervals = m_data.rrIntervals;
    m_restingBeatTimes = m_data.beatTimes;
}
