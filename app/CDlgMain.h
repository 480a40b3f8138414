// CDlgMain.h - the main window of Tavimo: a skinned 666 x 590 window that
// composes every screen from skin bitmaps.
//
// It holds the thirteen screen slots (CScreenTab.h says how a screen plugs
// in; an empty slot takes no part), the options holder, the status line and
// the back buffer, switches screens (SwitchTab), runs acquisition, the test
// timer and the storing of finished parts, and takes the device report.
//
// Painting: Qt's paintEvent only copies the surface image. The first paint
// shows the splash; then SystemInit runs once from a queued call, and from
// there on every composition (PaintScreen: frame 257, exit button, the
// screen in the back buffer, the work area copied, graphs redrawn) runs
// outside paint: directly from SwitchTab, or coalesced and queued for every
// Invalidate(). Nothing in paintEvent touches the database, a library, a
// message box, the status line or a control.
//
// Messages: SendMessage is a direct call; PostMessage queues (used for
// WMU_EXIT and WMU_SHOW_RESULT). Not a dialog: Esc and Enter never close it;
// the close box asks the exit question. UI thread only.
#ifndef TAVIMO_APP_CDLGMAIN_H
#define TAVIMO_APP_CDLGMAIN_H

#include "AppOptionsHolder.h"
#include "CMaskedBitmap.h"
#include "CCopyDataCommand.h"
#include "CScreenTab.h"
#include "DeviceContext.h"
#include "MainWindowIds.h"
#include "NavControlOwner.h"
#include "SurfaceWidget.h"

#include <QImage>
#include <QPointer>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CCalibrationPopup;
class DeviceReportListener;
class CHrvDatabase;
class CStatusLine;
class QEventLoop;
class WindowPollTimer;
class WindowTimers;

class CDlgMain : public SurfaceWidget, public NavControlOwner {
    Q_OBJECT
public:
    /// A recording started with no device ticked in the options.
    static constexpr const char* kNoDeviceText = "No device is selected. Select the ECG or PPG device in Options.";
    /// A side button pressed while a recording part is being timed.
    static constexpr const char* kAbortTestText = "Abort the test?";

    explicit CDlgMain(QWidget* parent = nullptr);
    ~CDlgMain() override;

    /// @name Screens
    /// Puts a screen in its slot (before the window is shown).
    void SetScreen(ScreenObject id, std::unique_ptr<CScreenTab> screen);
    CScreenTab* Screen(ScreenObject id) const { return m_screens[static_cast<size_t>(id)].get(); }
    template <typename T> T* ScreenAs(ScreenObject id) const { return dynamic_cast<T*>(Screen(id)); }
    /// The object that serves screen in mode (nullptr for home or an empty slot).
    CScreenTab* ScreenFor(int screen, int mode) const;
    int GetScreen() const { return m_screen; }
    /// Screen switch; nothing when screen and mode are the current ones.
    void SwitchTab(int screen, int mode);
    /// @}

    /// @name Running
    /// Shows the window and runs until WMU_EXIT; returns 2.
    int RunModal();
    /// Runs the system initialisation now when it has not run yet.
    void EnsureInitialised();
    bool IsInitialised() const { return m_initialised; }
    /// WMU_EXIT has been handled.
    bool HasEnded() const { return m_ended; }
    /// The end asked for by a termination signal, with no question: stops
    /// the acquisition, then ends as WMU_EXIT does and gives true. While a
    /// box or dialog of the program runs its own loop (its caller must not go
    /// on), it also closes the report channel and gives false: the caller
    /// then ends the process.
    bool EndOnSignal();
    /// @}

    /// @name Private messages
    /// Handles msg at once (WindowProc); the result is 0.
    long SendMessage(int msg);
    /// Handles msg after the current handler has returned.
    void PostMessage(int msg);
    /// @}

    /// @name Composition
    /// Asks for one composition (several requests before it runs give one).
    void Invalidate();
    /// Composes the current screen on the window now.
    void PaintScreen();
    /// Copies the back buffer's top-left 533 x 515 to the work area.
    void BlitWorkArea();
    /// The 534 x 517 image screens are composed in.
    QImage& BackBuffer() { return m_backBuffer; }
    /// Where the header pictures go, in back-buffer coordinates (6, 15).
    Point HeaderPosition() const { return m_headerPos; }
    /// A bitmap of the window (backgrounds, headers, frame), loaded once.
    const QImage& Bitmap(int resourceId) const;
    /// @}

    /// @name Status line and progress bar
    void SetStatusText(const std::string& text);
    void CreateProgress(int n);
    void StepProgress();
    void DestroyProgress();
    CStatusLine* StatusLine() const { return m_status; }
    /// @}

    /// @name Caption and state
    /// Window text: prefix + "Orvana" [+ " - " client] [+ " - " protocol].
    void UpdateCaption(int ignored, const std::string& prefix);
    void SetViewedTestLength(int seconds);
    int GetViewedTestLength() const;
    /// The options record (the options screen edits it; everyone reads it).
    AppOptionsHolder& OptionsHolder() { return m_options; }
    AppOptions GetOptions() const;
    /// While locked, the cursor shape (the wait cursor) stays as it is.
    void SetCursorLock(bool locked);
    bool IsCursorLocked() const { return m_cursorLock; }
    /// @}

    /// @name Printer metrics
    void SetPrinterName(const std::string& name) { m_printerName = name; }
    const std::string& GetPrinterName() const { return m_printerName; }
    /// Vertical resolution (dpi) and print quality of the named printer;
    /// true without a name (nothing written); the result tells a colour printer.
    bool GetPrinterCaps(int& verticalResolution, int& printQuality);
    /// The printer context's text metrics, its caps, and tm.height = resolution / 8.
    void GetPrinterTextMetrics(DeviceContext* printerDc, int& verticalResolution, int& printQuality,
                               TextMetrics& tm);
    /// @}

    /// @name Mouse (window client coordinates) and form-control notifications
    void OnLButtonDown(uint32_t flags, int x, int y);
    void OnLButtonUp(uint32_t flags, int x, int y) override;
    void OnLButtonDblClk(uint32_t flags, int x, int y);
    void OnListClick();
    void OnControlKey(int orderId, bool forward) override;
    void OnComboSelChange() override;
    void OnSummaryComboChange() override;
    void OnEditChange() override;
    /// @}

    /// @name Acquisition, the test timer and storing
    void StartAcquisition();
    void StopAcquisition();
    bool IsAcquisitionRunning() const { return m_acquisitionRunning; }
    /// Length of the running part from the options (s, or ms when asked).
    int GetTestLength(bool milliseconds, int ignored = 0) const;
    void StartTestTimer(int elapseMs);
    void StopTestTimer();
    bool IsTestTimerRunning() const;
    /// One test-timer tick (whatever the id).
    void OnTimer(int id);
    void SaveTestResult(int kind);
    /// The row the beat editor loaded: the edit kinds write to it (0: the
    /// selected id in the edit modes 9 and 10, else the second id). The edit
    /// save writes the primary's SavedRRIntervals (SAVE_EDIT_CHANGED only)
    /// and GetBeatPositions(), never the signal.
    void SetEditedDataId(int dataId) { m_editedDataId = dataId; }
    int GetEcgKind() const { return m_ecgKind; }
    int GetPulseKind() const { return m_pulseKind; }
    /// @}

    /// @name Device report
    /// A report received from the channel. A device report is handled at
    /// once after the initialisation and queued before it (and while another
    /// one is handled); anything else is ignored. The result is 0.
    uint32_t OnCopyData(const CopyDataStruct& cds);
    /// The report channel's server (listening once the window exists).
    DeviceReportListener* ReportListener() const { return m_reports.get(); }
    /// Device reports received and not handled yet.
    size_t PendingReports() const { return m_pendingReports.size(); }
    /// Compositions so far (PaintScreen runs).
    int CompositionCount() const { return m_compositions; }
    /// @}

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SystemInit();
    void LoadBitmaps();
    /// Loads the other bitmaps after the first composition has been shown.
    void PreloadBitmaps();
    const CMaskedBitmap* ResultTab(int resourceId);
    void RunFormatUpgrade();
    /// False when the initialisation ends here (a failed second step).
    bool FormatUpgradeStep();
    void BackupReminder();
    void ComposeScreen(DeviceContext& backBuffer);
    void PaintTestScreen(DeviceContext& backBuffer);
    void PaintResultScreen(DeviceContext& backBuffer);
    void DrawExitButton(int slot);
    void AskExit();
    /// A side button's switch: while a recording part is timed, only after
    /// the operator confirmed that the part is given up.
    void Navigate(int screen, int mode);
    /// At least one device kind is ticked in the options.
    bool AnyDeviceTicked() const;
    void Exit();
    void ShowResult();
    /// Forwards a press or release to the current screen's objects.
    void ForwardMouse(bool press, uint32_t flags, int x, int y);
    void HandleReport(const uint32_t values[3]);
    void DrainReports();
    void InstallCalibrationWindow();
    void RestartRecording();
    /// Runs the backup; true only when an archive was written.
    static bool BackupDatabase(CHrvDatabase& db);

    std::array<std::unique_ptr<CScreenTab>, OBJ_COUNT> m_screens;
    AppOptionsHolder m_options;
    CStatusLine* m_status = nullptr;  // child widget
    std::unique_ptr<WindowTimers> m_timers;  // the test timer
    std::unique_ptr<WindowPollTimer> m_pollTimer1;
    std::unique_ptr<WindowPollTimer> m_pollTimer2;
    std::unique_ptr<CCalibrationPopup> m_calibration;
    std::unique_ptr<DeviceReportListener> m_reports;
    QEventLoop* m_loop = nullptr;

    bool m_acquisitionRunning = false;
    bool m_initialised = false;
    bool m_initQueued = false;
    bool m_exitPressed = false;
    bool m_ended = false;
    bool m_paintQueued = false;
    bool m_cursorLock = false;
    std::string m_printerName;
    int m_ecgKind = DEVICE_ECG_DRIVER_B;
    int m_pulseKind = DEVICE_PULSE_DLL;
    int m_testTimerId = 0;  // 0: not running
    int m_screen = SCREEN_HOME;
    bool m_startedBoth = false;    // StartAcquisition started both data sources
    bool m_initDone = false;       // SystemInit has returned
    bool m_handlingReport = false;
    int m_editedDataId = 0;        // the row the beat editor loaded
    int m_compositions = 0;
    QImage m_splash;
    QImage m_backBuffer;
    mutable std::map<int, QImage> m_bitmaps;  // loaded on first use
    std::map<int, CMaskedBitmap> m_tabs;  // result tabs 250, 248, 247, 277
    Point m_headerPos{6, 15};
    std::deque<std::vector<uint32_t>> m_pendingReports;
};

#endif
