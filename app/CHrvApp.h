// CHrvApp.h - the application object of Tavimo: start-up, the global state
// and the services every screen, report and export calls.
//
// Exactly one exists, constructed in main() after QApplication and before
// the main window, destroyed in reverse order; TheApp() reaches it. It owns,
// for the whole run: the single-instance lock (declared first, released
// last), both data sources, the database, the skin set, the selected client
// and the state (mode, protocol, the two selected data ids, the viewed test
// length, the norm library path). It implements AppState for the engine.
//
// Start-up (InitInstance): single instance (the user's lock and the working
// folder's, both before the database is opened), database, restore of the last
// client and protocol, norm path, then the main window until it ends.
// StartUp() runs the steps before the window, so tests can open the window
// themselves. UI thread only.
#ifndef TAVIMO_APP_CHRVAPP_H
#define TAVIMO_APP_CHRVAPP_H

#include "AppState.h"
#include "CDataSource.h"
#include "CHrvDatabase.h"
#include "CSkinBitmapSet.h"
#include "ClientRecord.h"
#include "OleDateTime.h"
#include "SingleInstanceLock.h"

#include <functional>
#include <string>

class CDlgMain;

class CHrvApp : public AppState {
public:
    static constexpr const char* kMutexName = "ZUREVIvaza";
    static constexpr const char* kDatabaseName = "tavmo.mdb";

    CHrvApp();
    ~CHrvApp() override;
    CHrvApp(const CHrvApp&) = delete;
    CHrvApp& operator=(const CHrvApp&) = delete;

    /// @name Start-up and end
    /// The start-up, then the main window (prepared by prepareWindow, e.g.
    /// its screens registered) until it ends. Always false.
    bool InitInstance(const std::function<void(CDlgMain&)>& prepareWindow = {});
    /// The steps before the main window: single instance, database, restore,
    /// norm path. False when the program must end (the operator was told).
    bool StartUp();
    /// Closes the trace log. Returns 0.
    int ExitInstance();
    /// A termination signal: the orderly end with no question (acquisition
    /// stopped, report socket removed, database closed). Through the main
    /// window's loop when it runs alone; else (a box or dialog open, or no
    /// window yet) done here and the process ends with status 0.
    void EndOnSignal(int signal);
    /// @}

    /// @name Trace and status line
    void Log(const std::string& message, bool closeAfterWrite = false);
    /// The status line of the main window; nothing without one.
    void ShowStatus(const std::string& text);
    /// @}

    /// @name State (AppState)
    int GetMode() const override { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }
    int GetSelectedDataId() const override { return m_selectedDataId; }
    void SetSelectedDataId(int dataId) override { m_selectedDataId = dataId; }
    int GetSecondDataId() const override { return m_secondDataId; }
    int SetSecondDataId(int dataId) override { return m_secondDataId = dataId; }
    int GetViewedTestLength() const override { return m_viewedTestLength; }
    void SetViewedTestLength(int seconds) override { m_viewedTestLength = seconds; }
    DaoDatabase* GetDatabase() override { return &m_database; }
    /// @}

    int GetProtocol() const { return m_protocol; }
    /// "Resting HRV Test", "Metronomic Breathing Test", "Orthostatic Test", or "".
    std::string GetProtocolName() const;
    static std::string ProtocolName(int protocol);
    int GetClientId() const { return m_client.ClientID; }
    /// First and last name, or "" when no client is selected.
    std::string GetClientName() const;
    ClientRecord GetClientRecord() const { return m_client; }
    static std::string GetNormDllName() { return "norm.dll"; }
    std::string GetNormDllPath() const { return m_normPath; }
    /// Version of the settings row; 1 when it cannot be read.
    int16_t GetDatabaseVersion();

    /// @name Services
    /// Makes a client current: its row (an empty record under the id when
    /// there is none), the caption, the settings row (made when missing), both
    /// data ids cleared.
    void SelectClient(int clientId);
    /// Reads the current client's row again (after it was edited) and
    /// refreshes the caption; the selected tests stay.
    void ReloadClient();
    /// Stores the protocol, updates the caption and, when the settings row
    /// exists, its LastProtocol.
    void SelectProtocol(int protocol);
    /// The selected client's norm ranges at a test date; false (arrays
    /// untouched) without norms.
    bool GetNormRanges(float low[12], float high[12], const OleDateTime& testDate);
    /// ln HF low, ln HF high, ln LF low, ln LF high; defaults 3.8, 7.0, 5.9, 8.0.
    void GetLnPowerNorms(float* a, float* b, float* c, float* d);
    /// DateCreate of the selected row as text (and in date); "" and date
    /// untouched when there is none.
    std::string GetSelectedTestDate(OleDateTime& date);
    /// "Software release: %m-%d-%Y %H:%M" of the program file, on the status line.
    void ShowSoftwareRelease();
    /// @}

    /// @name Owned objects
    CDataSource& Primary() { return m_primary; }
    CDataSource& Secondary() { return m_secondary; }
    CHrvDatabase& Database() { return m_database; }
    CSkinBitmapSet& Skin() { return m_skin; }
    CDlgMain* GetMainWnd() const { return m_mainWnd; }
    void SetMainWnd(CDlgMain* dlg) { m_mainWnd = dlg; }
    const SingleInstanceLock& InstanceLock() const { return m_lock; }
    /// @}

private:
    /// Reads the client row into the selected record (empty under the id when missing).
    void ReadClient(int clientId);
    void UpdateCaption();

    SingleInstanceLock m_lock{kMutexName};  // first: released after everything else
    CDataSource m_primary;
    CDataSource m_secondary;
    CHrvDatabase m_database;
    CSkinBitmapSet m_skin;
    ClientRecord m_client;
    int m_protocol = PROTOCOL_RESTING;
    int m_selectedDataId = 0;
    int m_secondDataId = 0;
    int m_mode = MODE_HOME;
    int m_viewedTestLength = 0;  // s
    std::string m_normPath;
    bool m_traceOpen = false;
    bool m_ending = false;  // a termination signal has been taken
    CDlgMain* m_mainWnd = nullptr;
};

/// The application object (there must be one).
CHrvApp& TheApp();

#endif
