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

    /// @name Norms of the selected client (the application object asks the
    /// norm library; these defaults answer "no norms")
    /// The twelve low and high norm values at a test date; false (arrays
    /// untouched) when there are none.
    virtual bool GetNormRanges(float low[12], float high[12], const OleDateTime& testDate) {
        (void)low, (void)high, (void)testDate;
        return false;
    }
    /// The limits of ln HF (low, high) and ln LF (low, high); the defaults
    /// 3.8, 7.0, 5.9 and 8.0 when there are no norms.
    virtual void GetLnPowerNorms(float* hfLow, float* hfHigh, float* lfLow, float* lfHigh) {
        *hfLow = 3.8f, *hfHigh = 7.0f, *lfLow = 5.9f, *lfHigh = 8.0f;
    }
    /// The selected test's creation date as text, and the date itself in
    /// date; "" (date untouched) without a selected test.
    virtual std::string GetSelectedTestDate(OleDateTime& date) {
        (void)date;
        return {};
    }
    /// @}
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
