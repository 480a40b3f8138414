// CFinderDlg.h - the device finder's dialog.
//
// Runs the finder's search (CFinderSearch: pulse-wave sensor, USB ECG unit,
// serial ECG unit on COM1..COM8) with its buttons set for it, keeps the
// search log (list and "device.txt"), lets the search write "device.ini"
// under the folder's lock, can stream the raw signal of the device found into
// a chart, and, when the main program's process id was given, reports the
// result to it when Finish ends the dialog (the close box reports nothing).
// In silent mode it is a window of one pixel that searches at once and ends
// by itself.
//
//   START     -> SEARCHING  [New Search, Search Next, the automatic start]
//   SEARCHING -> FOUND      [a probe answered]
//   SEARCHING -> NOTHING    [every probe failed: kResultNothing]
//   FOUND     -> STREAMING  [Show Raw Signal opened the device]
//   STREAMING -> FOUND      [Hide Raw Signal: device stopped and closed]
//   any       -> ended      [Finish (report) or the close box (none); a
//                            streaming device is stopped and closed first]
//
// One finder per working folder: its files are written only under the
// folder's lock (FolderLock). Everything runs on the UI thread; the serial ECG
// unit's reader thread runs only while its raw signal streams. Waits go
// through the platform clock.
#ifndef TAVIMO_FINDER_CFINDERDLG_H
#define TAVIMO_FINDER_CFINDERDLG_H

#include <QDialog>
#include <QImage>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "CFinderSearch.h"
#include "CPulseDllDevice.h"
#include "CSerialEcgDevice.h"
#include "CSignalChart.h"
#include "DeviceIniFile.h"
#include "FinderSearchSink.h"
#include "FolderLock.h"
#include "SearchLog.h"

class CEcgDriverDevice;
class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

/// The report the finder sends: three little-endian u32 values.
struct FinderResult {
    uint32_t foundDevice = 5;         // DeviceKind 0..4, or 5 = nothing found
    uint32_t variantFlag = 0;         // 1: the pulse-wave sensor answered through "pxq3.dll"
    uint32_t dontSearchNextTime = 0;  // 1: check box 1006 ticked
};

class CFinderDlg : public QDialog, private FinderSearchSink {
    Q_OBJECT
public:
    static constexpr int kResultNothing = CFinderSearch::kFoundNothing;
    static constexpr int kChartPoints = 400;

    explicit CFinderDlg(QWidget* parent = nullptr);
    ~CFinderDlg() override;

    /// Silent mode: a frameless window of one pixel (call before it shows).
    void SetSilent(bool silent);
    /// The main program's process id (0: nobody to report to).
    void SetHost(uint32_t pid) { m_host = pid; }
    /// Takes the working folder's finder lock; HeldElsewhere: another finder
    /// works in this folder. "device.ini" and "device.txt" are written only
    /// while the lock is held (taken at the first write if not before).
    FolderLock::State ClaimFolder();

    /// @name Handlers (the buttons call these)
    void OnNewSearch();
    void OnSearchNext();
    void OnFinish();
    void OnRawSignal();
    void OnSendDetails();
    void ToggleDetails();
    void OnAbout();

    /// Runs the search from entry first (CFinderSearch::Entry) with the
    /// controls set for it; the result code.
    int Search(int first);

    /// @name State, for the window's own use and for tests
    int result() const { return m_result; }
    bool variant() const { return m_search.variant(); }
    int usbAdapterPort() const { return m_search.usbAdapterPort(); }
    bool streaming() const { return m_streaming; }
    uint32_t reportPid() const { return m_reportPid; }
    const SearchLog& log() const { return m_log; }
    CSignalChart& chart() { return m_chart; }
    /// The outcome of the last report sent ("" before one).
    const std::string& reportOutcome() const { return m_reportOutcome; }
    /// The chart's place in client coordinates.
    QRect chartRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void CreateControls();
    void UpdateLayout();
    void OnTimer();
    void AutoStart();
    int GuardedSearch(int first);
    void ReportCriticalError();
    void SendReport(const FinderResult& report);

    bool HoldFolder();
    /// @name FinderSearchSink: the list and device.txt, the status line, the bar
    void LogLine(const std::string& text) override;
    void ShowStatus(const std::string& text) override;
    void StepProgress() override;
    /// @}
    void ClearLog();
    void ResetProgress(int range);
    void ShowFoundHint();
    void ShowNothingFound();

    void StartRawSignal();
    void StopRawSignal();
    void CollectRawSamples();
    /// Closes and deletes the ECG driver device.
    void DeleteDriverDevice();
    /// DeleteDriverDevice, and the timer stops.
    void CloseDriverDevice();
    void EndDialog(bool finished);

    // Controls (ids as in the dialog template)
    QLabel* m_status = nullptr;              // 1001
    QLabel* m_hint = nullptr;                // 1002
    QProgressBar* m_progress = nullptr;      // 1261
    QCheckBox* m_dontSearch = nullptr;       // 1006
    QPushButton* m_rawButton = nullptr;      // 1012
    QPushButton* m_detailsButton = nullptr;  // 1014
    QPushButton* m_sendButton = nullptr;     // 1013
    QPushButton* m_nextButton = nullptr;     // 1005
    QPushButton* m_newButton = nullptr;      // 1003
    QPushButton* m_closeButton = nullptr;    // 1004
    QPushButton* m_aboutButton = nullptr;    // 1016
    QListWidget* m_list = nullptr;           // 1015
    QLabel* m_frequencyLabel = nullptr;
    QLabel* m_frequency = nullptr;  // 1018

    bool m_silent = false;
    uint32_t m_host = 0;
    uint32_t m_reportPid = 0;
    int m_result = kResultNothing;
    bool m_rawHidden = true;
    bool m_detailsShown = false;
    bool m_streaming = false;
    bool m_chartReady = false;
    bool m_painted = false;
    bool m_inTimer = false;
    bool m_ended = false;
    int m_progressValue = 0;
    std::string m_reportOutcome;

    FolderLock m_folderLock;
    SearchLog m_log;
    DeviceIniFile m_template;
    std::unique_ptr<CEcgDriverDevice> m_driverDevice;
    CSerialEcgDevice m_serialEcg;
    CPulseDllDevice m_pulseDevice;
    CSignalChart m_chart;
    CFinderSearch m_search{*this, m_template, m_driverDevice, [this] { return HoldFolder(); }};
    QImage m_surface;  // what the chart drew, copied by the paint

    // Raw-signal counters (64-bit on a monotonic clock)
    std::chrono::steady_clock::time_point m_streamStart;
    int64_t m_rawTotal = 0;
    double m_groupSum = 0.0;
    int m_groupCount = 0;

    QTimer m_timer;  // timer 1000
};

#endif
