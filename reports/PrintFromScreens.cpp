// PrintFromScreens.cpp - report sources from the screens, and their print jobs.
#include "PrintFromScreens.h"

#include "BreathingPartId.h"
#include "CDataSource.h"
#include "TblData.h"

namespace {

// Turns the state of a result screen into a report source and prints it as one page. The Print
// functions for the result views build their source first and then pass RunPrintJob a callback
// that draws from it; capturing by reference works because RunPrintJob calls it before returning.
// The header's test comes from the database row, while beats and spectrum come from firstSource,
// so either can be absent without stopping the other.
void TakeBeats(const ResultScreenState& screen, TestReportSource& src) {
    // With no analysed test the three fields keep their defaults, and the page is still built from
    // the rest of the screen state.
    if (!screen.firstSource) return;
    src.rrIntervals = screen.firstSource->GetRRIntervals();
    src.beatTimes = screen.firstSource->GetBeatTimes();
    src.spectrum = screen.firstSource->GetSpectrum();
}

}  // namespace

ReportHeader LoadReportHeader(DaoDatabase* database, const ClientRecord& client, const std::string& clientName,
                              int dataId) {
    ReportHeader header;
    header.client = client;
    header.clientName = clientName;
    TestRecord row;
    // The row is copied only after a successful lookup, so a missing database, an id of 0 or an
    // unknown id leaves header.test as it was constructed.
    if (database && dataId != 0 && TblData(database).FindById(dataId, row)) header.test = row;
    return header;
}

RestingReportSource RestingSourceOf(const ResultScreenState& screen) {
    RestingReportSource src;
    src.header = LoadReportHeader(screen.database, screen.client, screen.clientName, screen.selectedDataId);
    if (screen.firstSource) {
        // Only the resting source takes the HRV results from firstSource; the other two carry the
        // breathing or standing results held in the screen state.
        src.results = screen.firstSource->GetHrvResults();
        src.rrIntervals = screen.firstSource->GetRRIntervals();
        src.spectrum = screen.firstSource->GetSpectrum();
    }
    src.norms = screen.norms;
    src.lnPowerBox = screen.lnPowerBox;
    return src;
}

TestReportSource BreathingSourceOf(const ResultScreenState& screen) {
    TestReportSource src;
    // The same id must serve the whole header, so the choice between the two rows is made once,
    // before the lookup.
    const int id = BreathingPartId(screen.selectedDataId, screen.secondDataId);
    src.header = LoadReportHeader(screen.database, screen.client, screen.clientName, id);
    src.protocol = screen.protocol;
    src.breathing = screen.breathing;
    // The pointer may be null, in which case src.cycles keeps its default.
    if (screen.cycles) src.cycles = *screen.cycles;
    TakeBeats(screen, src);
    return src;
}

TestReportSource StandingSourceOf(const ResultScreenState& screen) {
    TestReportSource src;
    // A second id of 0 gives a header with the client but no test, since LoadReportHeader skips
    // the lookup.
    src.header = LoadReportHeader(screen.database, screen.client, screen.clientName, screen.secondDataId);
    src.protocol = screen.protocol;
    src.standing = screen.standing;
    TakeBeats(screen, src);
    return src;
}

bool PrintRestingView(const ResultScreenState& screen, CWndPrintResult& report, const PrintHost& host) {
    // The source is complete before the printer is chosen, so a cancelled job has already read the
    // database but changed nothing on the screen.
    const RestingReportSource src = RestingSourceOf(screen);
    return RunPrintJob(host, [&](DeviceContext& dc) { report.PrintPage(dc, src); });
}

bool PrintBreathingView(const ResultScreenState& screen, CWndPrintTestResult& report, const PrintHost& host) {
    const TestReportSource src = BreathingSourceOf(screen);
    return RunPrintJob(host, [&](DeviceContext& dc) { report.PrintPage(dc, src); });
}

bool PrintStandingView(const ResultScreenState& screen, CWndPrintTestResult& report, const PrintHost& host) {
    const TestReportSource src = StandingSourceOf(screen);
    return RunPrintJob(host, [&](DeviceContext& dc) { report.PrintPage(dc, src); });
}

// Here the caller has already built the source; trend is used by reference and must stay valid
// until the call returns.
bool PrintTrendSummary(const ProgressReportSource& trend, CWndPrintSummaty& report, const PrintHost& host) {
    return RunPrintJob(host, [&](DeviceContext& dc) { report.PrintPage(dc, trend); });
}
