// TestSummary.h - one row of a client's result list.
#ifndef TAVIMO_ANALYSIS_TESTSUMMARY_H
#define TAVIMO_ANALYSIS_TESTSUMMARY_H

#include "BreathingResults.h"
#include "HrvResults.h"
#include "StandingResults.h"

#include "OleDateTime.h"

/// Readers use only the result fields of the row's kind (test type and part).
struct TestSummary {
    HrvResults hrv;
    BreathingResults breathing;
    StandingResults standing;
    OleDateTime date;        ///< date of the test
    int testType = 0;        ///< a Protocol value
    int firstDataId = 0;     ///< DataID of the first stored part
    int secondDataId = 0;    ///< DataID of the second stored part (0 = none)
    bool damaged = false;    ///< a part could not be read: its results are not finite
};

#endif
