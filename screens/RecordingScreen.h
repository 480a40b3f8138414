// RecordingScreen.h - what the three recording screens share: the Start,
// Reset and Abort buttons in the button bar, the progress bar at the bar's
// right end, and the timing of the running part.
//
// Buttons (enabled / pressed / disabled skin slots): Abort 3/4/5, Start
// 6/7/8, Reset 9/10/11. A press on Start (while not running and the screen
// allows it) restarts the recording; only a release on the button starts the
// timing, and only while the main window's acquisition runs (otherwise Start
// stays usable). Reset restarts the recording while running; Abort stops the
// timing only. While running, Start is blocked (drawn disabled).
//
// Progress: the frame (bitmap 198) with its fill rectangle frame + (3, 16) to
// (139, 29). The fill width is trunc(fillWidth x elapsed / length + 0.5),
// at most the fill width; a length of 0 gives the full bar and ends the part.
// UI thread only.
#ifndef TAVIMO_SCREENS_RECORDINGSCREEN_H
#define TAVIMO_SCREENS_RECORDINGSCREEN_H

#include "CMaskedBitmap.h"
#include "CScreenTab.h"
#include "ColorRef.h"
#include "GdiGeometry.h"
#include "MainWindowIds.h"

#include <cstdint>

class RecordingScreen : public CScreenTab {
public:
    static constexpr COLORREF kProgressColor = 0xE4BE60;
    static constexpr COLORREF kProgressClearColor = 0xE7E7E7;
    static constexpr int kSlotAbort = 3, kSlotStart = 6, kSlotReset = 9;  // +1 pressed, +2 disabled

    /// Fill width for elapsed of length ms (full for a length of 0).
    static int ProgressWidth(int fillWidth, uint32_t elapsedMs, uint32_t lengthMs);

    void OnLButtonDownTab(uint32_t flags, int x, int y) override;
    void OnLButtonUpTab(uint32_t flags, int x, int y) override;

    bool IsRunning() const { return m_running; }
    bool IsTimingPart() const override { return m_running; }
    /// Start cannot be pressed (the part is being timed).
    bool IsStartBlocked() const { return m_running; }
    const Rect& StartRect() const { return m_start; }
    const Rect& ResetRect() const { return m_reset; }
    const Rect& AbortRect() const { return m_abort; }
    const Rect& ProgressFrameRect() const { return m_frame; }
    const Rect& ProgressFillRect() const { return m_fill; }

protected:
    /// The mode in which the screen takes the mouse.
    virtual int ScreenMode() const = 0;
    /// Start is usable while not running (the breathing screen also waits for beats).
    virtual bool StartUsable() const { return true; }
    /// What a press on Start sends.
    virtual void OnStartPressed();
    /// The timing has just started on a release on Start.
    virtual void OnTimingStarted() {}

    /// Button rectangles and the progress frame; loads bitmap 198.
    void LayOut();
    void FreeFrame() { m_frameBitmap.Free(); }
    /// The three buttons as the state gives them, then the progress frame.
    void DrawButtonsAndFrame(DeviceContext& dc, int dx, int dy) const;
    /// Draws one button slot on the main window now.
    void DrawButtonNow(int slot, const Rect& r) const;
    /// Buttons and frame on the main window (OnPaintTab with offsets 0, 0).
    void RepaintButtons();
    /// One tick of the progress bar on dc (window coordinates): the grey
    /// clearing when asked, then the fill while running. True when the
    /// running part has reached its length.
    bool TickProgress(DeviceContext& dc);
    /// Milliseconds since the first beat of the primary data source.
    static uint32_t ElapsedMs();

    bool m_running = false;
    bool m_clearProgress = true;
    bool m_abortPressed = false;
    bool m_startPressed = false;
    bool m_resetPressed = false;

private:
    Rect m_start, m_reset, m_abort;
    Rect m_frame, m_fill;
    CMaskedBitmap m_frameBitmap;
};

#endif
