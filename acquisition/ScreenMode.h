// ScreenMode.h - the application's current sub-screen.
//
// A screen idea, kept here because the engine reads it: AppState carries it,
// the end-of-part verdict and the analysis of stored parts look at it. The
// main window's screen ids (app/MainWindowIds.h) include it; the values appear
// in traces and tests: never renumber them.
#ifndef TAVIMO_ACQUISITION_SCREENMODE_H
#define TAVIMO_ACQUISITION_SCREENMODE_H

/// The application's current sub-screen; 5 is not used.
enum ScreenMode : int {
    MODE_HOME = 1,
    MODE_BASELINE = 2,
    MODE_BREATHING = 3,
    MODE_STANDING = 4,
    MODE_PATIENT = 6,
    MODE_SELECT_TEST = 7,
    MODE_SELECT_RESULTS = 8,
    MODE_EDIT_DATA = 9,
    MODE_EDIT_DATA_BREATHING = 10,
    MODE_EDIT_DATA_STANDING = 11,
    MODE_RESULT_BASELINE = 12,
    MODE_RESULT_BREATHING = 13,
    MODE_RESULT_STANDING = 14,
    MODE_SUMMARY = 15,
    MODE_OPTIONS = 16,
    MODE_TUTORIAL = 17,
};

#endif
