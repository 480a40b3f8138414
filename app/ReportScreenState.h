// ReportScreenState.h - what the result views and the trend screen hand to
// the printed reports, read from the application object at a Print press,
// and the norms the result graphs take when they are bound.
//
// The norms are the selected client's at the selected test's date
// (GetNormRanges), the balance box GetLnPowerNorms; the analysed test is the
// primary data source's. A view that keeps its own copies of the breathing or
// standing results (or its cycle pointer) sets them over the ones filled
// here. The print host's parent is the main window, which records the
// printer's name. UI thread only.
#ifndef TAVIMO_APP_REPORTSCREENSTATE_H
#define TAVIMO_APP_REPORTSCREENSTATE_H

#include "PrintFromScreens.h"

#include <optional>
#include <vector>

class CHrvApp;

ResultScreenState ResultScreenStateOf(CHrvApp& app);
/// The selected client's norm ranges at the selected test's date (none
/// without norms), as the result graphs and reports take them.
std::optional<NormRanges> NormRangesOf(CHrvApp& app);
/// The balance diagram's box for the selected client.
LnPowerBox LnPowerBoxOf(CHrvApp& app);
/// The trend screen's list of the selected client.
ProgressReportSource ProgressSourceOf(CHrvApp& app, const std::vector<TestSummary>& tests, int testKind);
/// The main window as the print dialog's parent; chooser null: the dialog.
PrintHost PrintHostOf(CHrvApp& app, PrinterChooser* chooser = nullptr);

#endif
