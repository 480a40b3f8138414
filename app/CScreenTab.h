// CScreenTab.h - the base of every screen of the main window, and how a
// screen plugs in.
//
// HOW A SCREEN PLUGS IN
//   1. Write screens/CWndXxx.h/.cpp: a class derived from CScreenTab that
//      overrides the protocol methods its screen uses (the defaults do
//      nothing) and ClassName() ("CWndXxx", for its trace lines).
//   2. Add CWndXxx.cpp to SCREEN_SOURCES in screens/CMakeLists.txt.
//   3. Register it in screens/RegisterScreens.cpp with its ScreenObject id
//      (MainWindowIds.h), one line:
//          dlg.SetScreen(OBJ_PATIENT, std::make_unique<CWndPatient>());
//   A slot without a screen takes no part: the main window skips its calls,
//   and home, navigation, exit and the status line work without any screen.
//   Tests: tests/screens/MainWindowHarness.h opens the real main window with
//   the registered screens (see its file comment).
//
// WHEN THE MAIN WINDOW CALLS WHAT (all on the UI thread)
//   CreateTab(dlg)   once, at the system initialisation, in ScreenObject order;
//                    the options are loaded just before the options screen's.
//                    Dialog() is set already when it runs.
//   OpenTab()        when the screen becomes current (SwitchTab step 5);
//                    for a recording screen acquisition starts right after it.
//   OnPaintTab(dc, dx, dy)  at every composition: dc is the back buffer,
//                    (dx, dy) = (8, 7), the work area's top-left. Draw what
//                    lies at window position p at p - (dx, dy). Composition
//                    only draws: no SQL, no library load, no message box, no
//                    status line, no control state, no timer. Compute what
//                    the screen shows in OpenTab/StartTab/the handlers and
//                    cache it.
//   StartTab()       after the first composition of the opened screen; a
//                    recording screen's StartTab runs from StartTestTimer.
//   StopTab()        recording screens: when the test timer is stopped.
//   CanCloseTab()    before the navigation buttons make another screen
//                    current, and before the exit question; false keeps this
//                    one (a changed form not saved).
//   CloseTab()       when another screen becomes current. Widgets it removes
//                    go through DropWidget (held by QPointer), never delete
//                    them inside their own event.
//   OnTimerTab(dc)   recording screens: each test-timer tick (dc: a window
//                    context in the breathing mode, else nullptr).
//   OnLButtonDownTab/UpTab(flags, x, y)  every press/release on the window of
//                    the current screen (window client coordinates); on the
//                    result screen all three views get it, Bsl, Brth, Stnd.
//   OnLButtonDblClkTab  a double-click (delivered once, never also a press).
//   RedrawGraphs()   result views and the beat editor, after the work area
//                    is copied to the window (draw on dlg->GetDC()).
//   The *Tab notifications below come from the form controls and lists.
//
// A screen asks for a full repaint with CDlgMain::Invalidate() (coalesced,
// queued), draws changed parts at once on CDlgMain::GetDC(), and sends
// private messages with CDlgMain::SendMessage (direct) or PostMessage. A
// handler that calls SwitchTab returns right after it: the old screen is not
// touched afterwards.
#ifndef TAVIMO_APP_CSCREENTAB_H
#define TAVIMO_APP_CSCREENTAB_H

#include <cstdint>
#include <string>

class CDlgMain;
class DeviceContext;
class QWidget;

/// The one way to remove a widget: hidden at once, deleted once the event
/// loop has it back (it may be inside its own event). Null does nothing; the
/// caller clears its pointer.
void DropWidget(QWidget* widget);

class CScreenTab {
public:
    virtual ~CScreenTab() = default;

    /// The class name of the screen's trace lines ("CWndPatient").
    virtual const char* ClassName() const = 0;

    virtual void CreateTab(CDlgMain* dlg) { (void)dlg; }
    virtual void OpenTab() {}
    virtual void StartTab() {}
    virtual void StopTab() {}
    virtual void CloseTab() {}
    /// Before the operator leaves the screen (a navigation button, the exit):
    /// false keeps it current. May ask the operator.
    virtual bool CanCloseTab() { return true; }
    virtual void OnPaintTab(DeviceContext& dc, int dx, int dy) { (void)dc, (void)dx, (void)dy; }
    virtual void OnTimerTab(DeviceContext* windowDc) { (void)windowDc; }
    virtual void OnLButtonDownTab(uint32_t flags, int x, int y) { (void)flags, (void)x, (void)y; }
    virtual void OnLButtonUpTab(uint32_t flags, int x, int y) { (void)flags, (void)x, (void)y; }
    virtual void OnLButtonDblClkTab(uint32_t flags, int x, int y) { (void)flags, (void)x, (void)y; }
    virtual void OnMoveTab(int x, int y) { (void)x, (void)y; }
    virtual void RedrawGraphs() {}
    /// A recording part is being timed: leaving the screen loses it.
    virtual bool IsTimingPart() const { return false; }

    /// @name Notifications from the form controls, as the main window routes them
    /// A list's click (client list, stored tests).
    virtual void OnListClickTab() {}
    /// Tab / Shift+Tab / Enter in the control with this order id (client form).
    virtual void OnControlKeyTab(int orderId, bool forward) { (void)orderId, (void)forward; }
    /// The test-type combo box changed (stored tests, trend).
    virtual void OnComboSelChangeTab() {}
    /// The trend's parameter combo box changed.
    virtual void OnSummaryComboChangeTab() {}
    /// An edit box's text changed (comment, backup days).
    virtual void OnEditChangeTab() {}
    /// @}

    CDlgMain* Dialog() const { return m_dlg; }

protected:
    friend class CDlgMain;  // sets m_dlg when the screen is registered

    /// Writes "ClassName::method" to the trace log.
    void Trace(const char* method) const;

    CDlgMain* m_dlg = nullptr;
};

#endif
