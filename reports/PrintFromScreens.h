// PrintFromScreens.h - what the Print buttons of the result views and of the
// trend screen call: build the report's source from what the screen holds,
// run the print dialog, print one page of document "test".
//
// Each print reads the screen's values again, so two presses in one visit
// print the same page twice. The breathing page shows the breathing part of
// the pair (the selected row when it is the test part, else the second id);
// the orthostatic page the second id; the resting page the selected id.
// UI thread only.
#ifndef TAVIMO_REPORTS_PRINTFROMSCREENS_H
#define TAVIMO_REPORTS_PRINTFROMSCREENS_H

#include "CWndPrintResult.h"
#include "CWndPrintSummaty.h"
#include "CWndPrintTestResult.h"
#include "ReportPrinting.h"
#include "ReportSources.h"

#include <optional>
#include <string>
#include <vector>

class CDataSource;
class DaoDatabase;

/// What a result view holds when its Print button is released.
struct ResultScreenState {
    DaoDatabase* database = nullptr;      ///< not owned
    ClientRecord client;                  ///< the selected client
    std::string clientName;
    int protocol = -1;                    ///< the selected Protocol
    int selectedDataId = 0;
    int secondDataId = 0;
    CDataSource* firstSource = nullptr;   ///< the analysed test; not owned
    std::optional<NormRanges> norms;      ///< the client's norms at the test date
    LnPowerBox lnPowerBox;                ///< the balance diagram's box for the client
    BreathingResults breathing;           ///< the breathing view's copy
    StandingResults standing;             ///< the standing view's copy
    const std::vector<BreathingCycle>* cycles = nullptr;  ///< the breathing view's; may be null
};

/// The client and test block of the row dataId (no test when it is not found).
ReportHeader LoadReportHeader(DaoDatabase* database, const ClientRecord& client, const std::string& clientName,
                              int dataId);

RestingReportSource RestingSourceOf(const ResultScreenState& screen);
TestReportSource BreathingSourceOf(const ResultScreenState& screen);
TestReportSource StandingSourceOf(const ResultScreenState& screen);

/// @name Print buttons: true when a page was printed
bool PrintRestingView(const ResultScreenState& screen, CWndPrintResult& report, const PrintHost& host);
bool PrintBreathingView(const ResultScreenState& screen, CWndPrintTestResult& report, const PrintHost& host);
bool PrintStandingView(const ResultScreenState& screen, CWndPrintTestResult& report, const PrintHost& host);
bool PrintTrendSummary(const ProgressReportSource& trend, CWndPrintSummaty& report, const PrintHost& host);

#endif
