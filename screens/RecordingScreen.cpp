// RecordingScreen.cpp - buttons, progress bar and timing of the recording screens.
#include "RecordingScreen.h"

#include "ButtonBar.h"
#include "CDlgMain.h"
#include "CHrvApp.h"
#include "Clock.h"

#include <algorithm>
#include <cmath>

// Draws the Start, Reset and Abort buttons with the progress bar and turns mouse input into the
// timing of a part. LayOut must run first, since painting and hit tests use its rectangles. A
// press sends messages and shows the pressed picture; the release changes m_running, which decides
// how the buttons look and whether TickProgress fills the bar. TickProgress reports the end of a
// part through its return value and leaves m_running as it is.
int RecordingScreen::ProgressWidth(int fillWidth, uint32_t elapsedMs, uint32_t lengthMs) {
    if (fillWidth <= 0) return 0;
    // Handled before the division: 0 of 0 ms would give NaN, which cannot be cast to int.
    if (lengthMs == 0) return fillWidth;
    // Working in double keeps the product from overflowing 32 bits. For a fill 136 wide, 2000 of
    // 300000 ms gives 0.91 + 0.5, cut to 1.
    const double width = std::trunc(static_cast<double>(fillWidth) * elapsedMs / lengthMs + 0.5);
    // Compared as a double before the cast, so a very late tick cannot exceed the range of int.
    return width >= fillWidth ? fillWidth : static_cast<int>(width);
}

// The unsigned difference stays right when the tick counter wraps: a first beat at 0xFFFFFF00 and
// a tick of 0x100 give 512 ms.
uint32_t RecordingScreen::ElapsedMs() { return GetClock().TickCount() - TheApp().Primary().GetFirstBeatTick(); }

void RecordingScreen::LayOut() {
    m_start = BarButtonFromLeft(0);
    m_reset = BarButtonFromLeft(1);
    m_abort = BarButtonFromLeft(2);
    m_frameBitmap.Load(198);
    const Rect& bar = kSkinLayout[LAYOUT_BUTTON_BAR];
    const int bw = TheApp().Skin().ButtonSize().cx;
    const int fw = m_frameBitmap.Width(), fh = m_frameBitmap.Height();
    // Needs the bitmap loaded above for its size. The frame ends a quarter of a button width
    // before the bar's right edge and is centred in its height.
    m_frame = Rect::FromSize(bar.right - bw / 4 - fw, bar.top + (bar.Height() - fh) / 2, fw, fh);
    m_fill = {m_frame.left + 3, m_frame.top + 16, m_frame.left + 139, m_frame.top + 29};
}

void RecordingScreen::DrawButtonsAndFrame(DeviceContext& dc, int dx, int dy) const {
    const bool usable = !m_running && StartUsable();
    DrawSkinSlot(dc, kSlotStart + (usable ? 0 : 2), m_start.left, m_start.top, dx, dy);
    DrawSkinSlot(dc, kSlotReset + (m_running ? 0 : 2), m_reset.left, m_reset.top, dx, dy);
    DrawSkinSlot(dc, kSlotAbort + (m_running ? 0 : 2), m_abort.left, m_abort.top, dx, dy);
    DrawMaskedBitmap(m_frame.left - dx, m_frame.top - dy, dc, &m_frameBitmap);
}

void RecordingScreen::DrawButtonNow(int slot, const Rect& r) const { DrawSkinSlotOnWindow(slot, r); }

void RecordingScreen::RepaintButtons() {
    if (!m_dlg) return;
    auto dc = m_dlg->GetDC();
    OnPaintTab(*dc, 0, 0);
}

bool RecordingScreen::TickProgress(DeviceContext& dc) {
    // The fill only paints over what is there, so a shorter fill after a restart needs this wipe
    // first. It runs once per request, also while nothing is timed.
    if (m_clearProgress) {
        dc.FillRect(m_fill, kProgressClearColor);
        m_clearProgress = false;
    }
    if (!m_running) return false;
    const uint32_t elapsed = ElapsedMs();
    // A negative length becomes 0; cast directly it would turn into a huge unsigned value and the
    // part would not end.
    const uint32_t length = static_cast<uint32_t>(std::max(m_dlg->GetTestLength(true), 0));
    const int width = ProgressWidth(m_fill.Width(), elapsed, length);
    if (width > 0) dc.FillRect({m_fill.left, m_fill.top, m_fill.left + width, m_fill.bottom}, kProgressColor);
    return elapsed >= length;
}

void RecordingScreen::OnStartPressed() {
    m_dlg->SendMessage(WMU_START_ACQUISITION);
    m_dlg->SendMessage(WMU_RESTART_RECORDING);
}

void RecordingScreen::OnLButtonDownTab(uint32_t, int x, int y) {
    if (!m_dlg || TheApp().GetMode() != ScreenMode()) return;
    if (m_running && m_abort.Contains(x, y)) {
        // Remembered so that a release away from the button still puts its normal picture back.
        m_abortPressed = true;
        m_clearProgress = true;
        DrawButtonNow(kSlotAbort + 1, m_abort);
    }
    if (!m_running && StartUsable() && m_start.Contains(x, y)) {
        m_startPressed = true;
        DrawButtonNow(kSlotStart + 1, m_start);
        OnStartPressed();
    }
    if (m_running && m_reset.Contains(x, y)) {
        m_resetPressed = true;
        m_clearProgress = true;
        DrawButtonNow(kSlotReset + 1, m_reset);
        m_dlg->SendMessage(WMU_RESTART_RECORDING);
    }
}

void RecordingScreen::OnLButtonUpTab(uint32_t, int x, int y) {
    if (!m_dlg || TheApp().GetMode() != ScreenMode()) return;
    const bool onAbort = m_abort.Contains(x, y);
    if (onAbort || m_abortPressed) {
        m_abortPressed = false;
        if (onAbort) {
            m_running = false;
            RepaintButtons();
        } else {
            // Released elsewhere: the timing goes on and just the pressed picture is undone.
            DrawButtonNow(kSlotAbort + (m_running ? 0 : 2), m_abort);
        }
    }
    const bool onStart = m_start.Contains(x, y);
    if ((onStart || m_startPressed) && !IsStartBlocked() && StartUsable()) {
        m_startPressed = false;
        // A part is timed only while beats are being recorded.
        if (onStart && m_dlg->IsAcquisitionRunning()) {
            m_running = true;
            OnTimingStarted();
            // Comes after m_running is set, because the painting reads it: Start turns disabled,
            // Reset and Abort enabled.
            RepaintButtons();
        } else {
            DrawButtonNow(kSlotStart, m_start);
        }
    }
    const bool onReset = m_reset.Contains(x, y);
    if (onReset || m_resetPressed) {
        m_resetPressed = false;
        DrawButtonNow(kSlotReset + (m_running ? 0 : 2), m_reset);
    }
}
