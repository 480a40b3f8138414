// ReportScreenState.cpp - report sources and print host from the application object.
#include "ReportScreenState.h"

#include "CDlgMain.h"
#include "CHrvApp.h"

// Reads the application object's current selection, results and norms into plain structures for
// the result views, graphs and printed reports. ResultScreenStateOf takes its norms through
// NormRangesOf and LnPowerBoxOf, so graphs and reports that use them work from the same ranges.
ResultScreenState ResultScreenStateOf(CHrvApp& app) {
    ResultScreenState s;
    s.database = app.GetDatabase();
    s.client = app.GetClientRecord();
    s.clientName = app.GetClientName();
    s.protocol = app.GetProtocol();
    s.selectedDataId = app.GetSelectedDataId();
    s.secondDataId = app.GetSecondDataId();
    CDataSource& first = app.Primary();
    s.firstSource = &first;
    s.breathing = first.GetBreathingResults();
    s.standing = first.GetStandingResults();
    // Only an address is kept, as for firstSource, so the state must not be used after the primary
    // source's data is gone.
    s.cycles = &first.GetBreathingCycles();
    s.norms = NormRangesOf(app);
    s.lnPowerBox = LnPowerBoxOf(app);
    return s;
}

std::optional<NormRanges> NormRangesOf(CHrvApp& app) {
    OleDateTime testDate;
    (void)app.GetSelectedTestDate(testDate);  // the date is what is wanted
    NormRanges norms;
    // The norms are asked for whatever the date call returned; only a failure here gives nullopt.
    if (!app.GetNormRanges(norms.low, norms.high, testDate)) return std::nullopt;
    return norms;
}

LnPowerBox LnPowerBoxOf(CHrvApp& app) {
    LnPowerBox box;
    app.GetLnPowerNorms(&box.hfLow, &box.hfHigh, &box.lfLow, &box.lfHigh);
    return box;
}

ProgressReportSource ProgressSourceOf(CHrvApp& app, const std::vector<TestSummary>& tests, int testKind) {
    return ProgressReportSource{app.GetClientRecord(), app.GetClientName(), tests, testKind};
}

PrintHost PrintHostOf(CHrvApp& app, PrinterChooser* chooser) {
    PrintHost host;
    CDlgMain* window = app.GetMainWnd();
    host.parent = window;
    host.chooser = chooser;
    // The window pointer is captured by value, so the callback stays valid when host is returned,
    // but the window must outlive it.
    host.setPrinterName = [window](const std::string& name) {
        if (window) window->SetPrinterName(name);
    };
    return host;
}
