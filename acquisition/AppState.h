// AppState.h - the application state that the analysis of stored tests reads
// and sets: the screen mode, the two selected data ids, the viewed test
// length and the open database.
//
// The application object implements it; tests and tools without a main
// window use MemoryAppState (the default). UI thread only.
#ifndef TAVIMO_ACQUISITION_APPSTATE_H
#define TAVIMO_ACQUISITION_APPSTATE_H

#include "OleDateTime.h"
#include "ScreenMode.h"
#include "StoredCodes.h"

#include <string>

class DaoDatabase;

class AppState {
public:
    virtual ~AppState() = default;

    virtual int GetMode() const = 0;  ///< ScreenMode
    virtual int GetSelectedDataId() const = 0;
    virtual void SetSelectedDataId(int dataId) = 0;
    virtual int GetSecondDataId() const = 0;
    /// Returns the value set.
    virtual int SetSecondDataId(int dataId) = 0;
    /// Length of the stored test part being analysed, s.
    virtual int GetViewedTestLength() const = 0;
    virtual void SetViewedTestLength(int seconds) = 0;
    /// The open database, or nullptr when there is none.
    virtual DaoDatabase* GetDatabase() = 0;
};

/// State held in plain members.
class MemoryAppState : public AppState {
public:
    int GetMode() const override { return mode; }
    int GetSelectedDataId() const override { return selectedDataId; }
    void SetSelectedDataId(int dataId) override { selectedDataId = dataId; }
    int GetSecondDataId() const override { return secondDataId; }
    int SetSecondDataId(int dataId) override { return secondDataId = dataId; }
    int GetViewedTestLength() const override { return viewedTestLength; }
    void SetViewedTestLength(int seconds) override { viewedTestLength = seconds; }
    DaoDatabase* GetDatabase() override { return database; }

    int mode = MODE_HOME;
    int selectedDataId = 0;
    int secondDataId = 0;
    int viewedTestLength = 0;        ///< s
    DaoDatabase* database = nullptr; ///< not owned
};

/// The state in use.
AppState& CurrentAppState();
/// Installs an implementation (not owned); nullptr restores the default.
void SetAppState(AppState* state);

#endif
