// MainWindowIds.h - the numbers of the main window: screens, screen objects,
// private messages, the kinds of stored part, timers and the skin layout.
//
// The message ids (2024-2034) and save kinds (1004-1009) appear in traces
// and tests: never renumber them. The sub-screen (ScreenMode) comes with them
// from acquisition/ScreenMode.h, where the engine reads it.
#ifndef TAVIMO_APP_MAINWINDOWIDS_H
#define TAVIMO_APP_MAINWINDOWIDS_H

#include "GdiGeometry.h"
#include "ScreenMode.h"
#include "StoredCodes.h"

#include <array>

/// The main window's current screen.
enum ScreenId : int {
    SCREEN_HOME = 0,
    SCREEN_PATIENT = 1,
    SCREEN_SELECT_TEST = 2,
    SCREEN_TEST = 3,            // CWndBaseline, CWndBreathing or CWndStandingTest by mode
    SCREEN_SELECT_RESULTS = 4,
    SCREEN_EDIT_DATA = 5,
    SCREEN_RESULT = 6,          // CWndViewResultBsl, ...Brth or ...Stnd by mode
    SCREEN_SUMMARY = 7,
    SCREEN_OPTIONS = 8,
    SCREEN_TUTORIAL = 9,
};

/// The thirteen screen objects, in the order their CreateTab runs.
enum ScreenObject : int {
    OBJ_OPTIONS = 0,        // CWndOptions
    OBJ_PATIENT,            // CWndPatient
    OBJ_SELECT_TEST,        // CWndSelectTest
    OBJ_BASELINE,           // CWndBaseline
    OBJ_BREATHING,          // CWndBreathing
    OBJ_STANDING,           // CWndStandingTest
    OBJ_SELECT_RESULTS,     // CWndSelectResults
    OBJ_EDIT_DATA,          // CWndEditTestData
    OBJ_RESULT_BSL,         // CWndViewResultBsl
    OBJ_RESULT_BRTH,        // CWndViewResultBrth
    OBJ_RESULT_STND,        // CWndViewResultStnd
    OBJ_SUMMARY,            // CWndViewSummary
    OBJ_TUTORIAL,           // CWndTutorial
    OBJ_COUNT
};

/// Private messages of the main window (WM_USER + 1000 ...). "Sent" ones are
/// direct calls (CDlgMain::SendMessage); WMU_EXIT and WMU_SHOW_RESULT are
/// queued (CDlgMain::PostMessage).
enum PrivateMessage : int {
    WMU_EXIT = 2024,
    WMU_START_ACQUISITION = 2025,
    WMU_STOP_ACQUISITION = 2026,
    WMU_RESTART_RECORDING = 2027,
    WMU_BASELINE_DONE = 2028,
    WMU_BREATHING_DONE = 2029,
    WMU_STANDING_DONE = 2030,
    WMU_SHOW_RESULT = 2031,
    WMU_EDIT_UNCHANGED = 2032,
    WMU_EDIT_CHANGED = 2033,
    WMU_RESTART_TEST = 2034,
};

/// What CDlgMain::SaveTestResult stores.
enum SaveKind : int {
    SAVE_BASELINE = 1004,
    SAVE_BREATHING = 1005,
    SAVE_STANDING = 1006,
    SAVE_EDIT_UNCHANGED = 1008,
    SAVE_EDIT_CHANGED = 1009,
};

/// Timer and control ids.
constexpr int IDT_TEST = 102;            // the main window's test timer
constexpr int IDT_COLLECT = 102;         // each data source's poll timer
constexpr int IDC_DATA_SOURCE_1 = 143;   // primary data source
constexpr int IDC_DATA_SOURCE_2 = 144;   // secondary data source
constexpr int IDC_STATUS_PROGRESS = 141;

/// Rows of the skin layout table.
enum LayoutRow : int {
    LAYOUT_BUTTON_BAR = 0,
    LAYOUT_EXIT,
    LAYOUT_TITLE_BAND,
    LAYOUT_STATUS_LINE,
    LAYOUT_WORK_AREA,
    LAYOUT_NAV_HOME,
    LAYOUT_NAV_CLIENT,
    LAYOUT_NAV_PROTOCOL,
    LAYOUT_NAV_START,
    LAYOUT_NAV_SESSIONS,
    LAYOUT_NAV_EDIT,
    LAYOUT_NAV_RESULT,
    LAYOUT_NAV_SUMMARY,
    LAYOUT_NAV_OPTIONS,
    LAYOUT_NAV_HELP,
    LAYOUT_ROW_COUNT
};

/// The skin layout: window client coordinates, right and bottom exclusive.
constexpr std::array<Rect, LAYOUT_ROW_COUNT> kSkinLayout = {{
    {17, 477, 530, 521},   // button bar
    {561, 465, 633, 514},  // exit
    {7, 5, 660, 29},       // title band (only its height: the status font)
    {5, 527, 660, 584},    // status line
    {8, 7, 541, 522},      // work area; its top-left is every OnPaintTab origin
    {547, 7, 656, 50},     // home
    {552, 52, 661, 95},    // clients
    {552, 97, 661, 140},   // protocol
    {552, 142, 661, 185},  // start
    {552, 187, 661, 230},  // sessions
    {552, 232, 661, 275},  // edit
    {552, 277, 661, 320},  // result
    {552, 322, 661, 365},  // summary
    {552, 367, 661, 410},  // options
    {552, 412, 661, 455},  // help
}};

/// Client area of the main window.
constexpr int kMainWindowWidth = 666;
constexpr int kMainWindowHeight = 590;

#endif
