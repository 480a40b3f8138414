// CWndBreathing.cpp - the breathing recording screen.
#include "CWndBreathing.h"

#include "CDlgMain.h"
#include "CHrvApp.h"
#include "Clock.h"
#include "Resources.h"

#include <algorithm>
#include <cmath>

namespace {
// Runs the paced breathing screen. CreateTab fixes the layout and builds one breathing cycle as a
// list of column heights, OpenTab makes the pacer image, and StartTab starts the cycle clock. Each
// timer tick then turns elapsed time into an index into that list, draws the column and picks the
// picture from the direction it moved. The same tick watches the incoming intervals to decide when
// Start becomes usable.
constexpr double kPi = 3.1415926535;
/// The last drawn column top, shared by every pacer (tells the direction).
int g_lastColumnTop = 0;

int SegmentLength(int percent, double cycleMs) {
    return static_cast<int>(std::trunc(percent * cycleMs * static_cast<double>(0.01f)));
}
}  // namespace

CWndBreathing::CWndBreathing() {
    m_breatheIn = LoadBitmapResource(210);
    m_breatheOut = LoadBitmapResource(209);
}

CWndBreathing::~CWndBreathing() {
    FreeFrame();
    CloseTab();
}

void CWndBreathing::BuildPacerWave(float rate) {
    m_wave.clear();
    m_waveMin = m_waveMax = 0.0f;
    m_samplesPerMs = 0.0f;
    // Written as a negation so that NaN is turned away too. The wave then stays empty, and
    // DrawPacer stops after clearing the background.
    if (!(rate > 0.0f)) return;
    const double cycle = 60000.0f / rate;
    // The share includes the hold, so 50 and 10 give 40 per cent of movement and 10 of hold. At 6
    // breaths a minute the segments are 3999, 999, 3999 and 999 values, 9996 in all.
    const int rise = SegmentLength(m_riseShare - m_riseHold, cycle);
    const int high = SegmentLength(m_riseHold, cycle);
    const int fall = SegmentLength(m_fallShare - m_fallHold, cycle);
    const int low = SegmentLength(m_fallHold, cycle);
    m_wave.reserve(static_cast<size_t>(rise + high + fall + low));
    for (int i = 0; i < rise; ++i) m_wave.push_back(static_cast<float>(std::sin(i * kPi / (2.0 * rise))));
    m_wave.insert(m_wave.end(), static_cast<size_t>(std::max(high, 0)), 1.0f);
    // Shifting the sine by half a turn and adding 1 gives 1 - sin, which falls from 1 towards 0,
    // quickly at first and then slower.
    for (int i = 0; i < fall; ++i) m_wave.push_back(static_cast<float>(std::sin(i * kPi / (2.0 * fall) + kPi) + 1.0));
    m_wave.insert(m_wave.end(), static_cast<size_t>(std::max(low, 0)), 0.0f);
    if (m_wave.empty()) return;
    const auto [lo, hi] = std::minmax_element(m_wave.begin(), m_wave.end());
    m_waveMin = *lo;
    m_waveMax = *hi;
    // Makes up for the values lost to truncation: 9996 over 10000 ms is 0.9996, so 9999 ms into
    // the cycle gives index 9995, the last one.
    m_samplesPerMs = static_cast<float>(m_wave.size()) / (60000.0f / rate);
}

void CWndBreathing::UpdatePacerPhase() {
    const uint32_t now = GetClock().TickCount();
    // The unsigned difference stays right when the tick counter wraps. A new cycle begins at the
    // tick that notices the end, so the excess time is dropped, not carried over.
    if (m_rate > 0 && now - m_cycleStart >= static_cast<uint32_t>(60000 / m_rate)) m_cycleStart = now;
    m_phase = static_cast<int>(std::trunc(static_cast<double>(now - m_cycleStart) * m_samplesPerMs));
    if (m_phase >= static_cast<int>(m_wave.size()) || m_phase < 0) m_phase = 0;
}

void CWndBreathing::DrawPacer() {
    UpdatePacerPhase();
    if (m_pacer.isNull()) return;
    const int w = m_pacer.width(), h = m_pacer.height();
    DeviceContext dc(&m_pacer);
    dc.FillRect({0, 0, w, h}, kPacerBackColor);
    if (m_wave.empty() || !(m_waveMax > m_waveMin)) return;
    const double value = m_wave[static_cast<size_t>(m_phase)];
    // Scales the value to the image height and rounds it: in the 347 px high image, 1 gives y 0
    // (full column), 0.5 gives 174 and 0 gives 347 (empty).
    const int y = static_cast<int>(std::trunc((m_waveMax - value) * h / (m_waveMax - m_waveMin) + 0.5));
    // An unchanged top keeps the last direction, so the picture stays the same during the holds.
    if (y < g_lastColumnTop) m_inhaling = true;
    else if (y > g_lastColumnTop) m_inhaling = false;
    dc.FillRect(Rect::FromSize(w / 10, y, 8 * w / 10, h - y), kPacerColor);
    g_lastColumnTop = y;
}

void CWndBreathing::CreateTab(CDlgMain* dlg) {
    Trace("CreateTab");
    m_dlg = dlg;
    LayOut();
    const Rect& work = kSkinLayout[LAYOUT_WORK_AREA];
    const int x0 = work.left, y0 = work.top;
    m_pacerRect = {x0 + 219, y0 + 67, x0 + 316, y0 + 414};
    m_imageRect = {x0 + 18, y0 + 424, x0 + 514, y0 + 455};
    m_running = false;
    m_clearProgress = true;
    BuildPacerWave(static_cast<float>(m_rate));
    m_created = true;
}

void CWndBreathing::OpenTab() {
    Trace("OpenTab");
    if (!m_created) return;
    // The image size comes from m_pacerRect, which is why CreateTab has to run first. An image
    // still present from an earlier opening is used again.
    if (m_pacer.isNull()) {
        m_pacer = QImage(m_pacerRect.Width(), m_pacerRect.Height(), QImage::Format_RGB32);
        if (m_pacer.isNull()) return;
        m_pacer.fill(Qt::white);
    }
    if (m_breatheIn.isNull() || m_breatheOut.isNull()) return;
    m_inhaling = true;
    m_phase = 0;
    m_pacerOn = false;
    m_ready = false;
}

void CWndBreathing::StartTab() {
    Trace("StartTab");
    m_pacerOn = true;
    m_phase = 0;
    m_cycleStart = GetClock().TickCount();
    m_ready = false;
}

// The pacer flag is left set, so the column keeps moving after a stop.
void CWndBreathing::StopTab() {
    Trace("StopTab");
    m_ready = false;  // Start waits for beats again
}

void CWndBreathing::CloseTab() {
    Trace("CloseTab");
    ReleaseImages();
    m_running = false;
    m_ready = false;
    m_clearProgress = true;
}

// Only the pacer image is dropped; the two breathing pictures are loaded once in the constructor
// and serve the next opening.
void CWndBreathing::ReleaseImages() { m_pacer = QImage(); }

void CWndBreathing::OnPaintTab(DeviceContext& dc, int dx, int dy) {
    if (!m_dlg) return;
    DrawButtonsAndFrame(dc, dx, dy);
}

const std::vector<int16_t>* CWndBreathing::RecordingIntervals() const {
    const uint16_t flags = m_dlg->GetOptions().Flags;
    const bool ecg = flags & OPT_ECG_DEVICE, ppg = flags & OPT_PPG_DEVICE;
    if (ecg && ppg) return &TheApp().Secondary().GetRRIntervals();
    if (ecg || ppg) return &TheApp().Primary().GetRRIntervals();
    // With neither device there is nothing to count, so m_ready stays false and Start unusable.
    return nullptr;
}

void CWndBreathing::OnStartPressed() { m_dlg->SendMessage(WMU_RESTART_RECORDING); }

void CWndBreathing::OnTimerTab(DeviceContext* windowDc) {
    if (!m_dlg || !windowDc) return;
    DeviceContext& dc = *windowDc;
    if (TickProgress(dc)) {
        m_dlg->SendMessage(WMU_BREATHING_DONE);
        // Stored: the result follows; nothing more is drawn by this tick.
        m_running = false;
        return;
    }
    if (!m_pacer.isNull() && !m_breatheIn.isNull() && !m_breatheOut.isNull() && m_pacerOn) {
        DrawPacer();
        dc.BitBlt(m_pacerRect.left, m_pacerRect.top, m_pacerRect.Width(), m_pacerRect.Height(), m_pacer, 0, 0,
                  RasterOp::SrcCopy);
        const QImage& picture = m_inhaling ? m_breatheIn : m_breatheOut;
        dc.BitBlt(m_imageRect.left, m_imageRect.top, picture.width(), picture.height(), picture, 0, 0,
                  RasterOp::SrcCopy);
    }
    // Checked only until the second interval arrives; after that the buttons are repainted once
    // and the test is skipped until m_ready is cleared again.
    if (!m_ready) {
        const std::vector<int16_t>* rr = RecordingIntervals();
        if (rr && rr->size() > 1) {
            m_ready = true;
            TheApp().ShowStatus("");
            RepaintButtons();
        }
    }
}
