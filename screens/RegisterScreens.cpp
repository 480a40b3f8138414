// RegisterScreens.cpp - the screens of the main window, one line each:
//     dlg.SetScreen(OBJ_PATIENT, std::make_unique<CWndPatient>());
// A slot left out takes no part (see CScreenTab.h).
#include "RegisterScreens.h"

#include "CDlgMain.h"
#include "CExportImport.h"
#include "CHrvApp.h"
#include "ExportDialogs.h"
#include "CWndBaseline.h"
#include "CWndBreathing.h"
#include "CWndEditTestData.h"
#include "CWndOptions.h"
#include "CWndPatient.h"
#include "CWndSelectResults.h"
#include "CWndSelectTest.h"
#include "CWndStandingTest.h"
#include "CWndTutorial.h"
#include "CWndViewResultBrth.h"
#include "CWndViewResultBsl.h"
#include "CWndViewResultStnd.h"
#include "CWndViewSummary.h"

#include <memory>

namespace {

/// The exchange and export commands behind the screens' Send, Receive and
/// Export buttons, each on an object made for the command.
void WireCommands() {
    // The lambdas capture nothing and call TheApp() when they run, so they use the database the
    // application has at the moment of the command, not at wiring time. Each CExportImport is a
    // temporary that lives until its call returns, so no state passes from one command to the
    // next.
    CWndPatient::SetExchange({[](const std::vector<int32_t>& clientIds) {
                                  CExportImport(&TheApp().Database()).ExportClients(clientIds);
                              },
                              [] { CExportImport(&TheApp().Database()).Import(); }});
    // The three actions are told apart by their position in the braces: chosen records of one
    // client, one test by its data id, then the results export that takes no id.
    CWndSelectResults::SetActions({[](int32_t clientId, const std::vector<int32_t>& dataIds) {
                                       CExportImport(&TheApp().Database()).ExportClient(clientId, dataIds, true);
                                   },
                                   [](int32_t dataId) {
                                       CHrvApp& app = TheApp();
                                       // A local object, so the selector lasts for the whole
                                       // dialog call and is gone afterwards.
                                       ClientSelectorOf<CHrvApp> clients(app);
                                       RunExportTestDialog(dataId, clients, app.Primary(), app.GetMainWnd());
                                   },
                                   [] {
                                       CHrvApp& app = TheApp();
                                       ClientSelectorOf<CHrvApp> clients(app);
                                       RunExportResultsDialog(clients, app.Primary(), app.GetMainWnd());
                                   }});
}

}  // namespace

void RegisterScreens(CDlgMain& dlg) {
    // These are static setters, so the commands are in place before the first screen object is
    // constructed.
    WireCommands();
    // Each screen is constructed here without arguments and handed over as a unique_ptr; no
    // pointer to it is kept here. A further screen needs its header included above and a slot
    // constant of its own.
    dlg.SetScreen(OBJ_OPTIONS, std::make_unique<CWndOptions>());
    dlg.SetScreen(OBJ_PATIENT, std::make_unique<CWndPatient>());
    dlg.SetScreen(OBJ_SELECT_TEST, std::make_unique<CWndSelectTest>());
    dlg.SetScreen(OBJ_SELECT_RESULTS, std::make_unique<CWndSelectResults>());
    dlg.SetScreen(OBJ_EDIT_DATA, std::make_unique<CWndEditTestData>());
    dlg.SetScreen(OBJ_RESULT_BSL, std::make_unique<CWndViewResultBsl>());
    dlg.SetScreen(OBJ_RESULT_BRTH, std::make_unique<CWndViewResultBrth>());
    dlg.SetScreen(OBJ_RESULT_STND, std::make_unique<CWndViewResultStnd>());
    dlg.SetScreen(OBJ_TUTORIAL, std::make_unique<CWndTutorial>());
    dlg.SetScreen(OBJ_BASELINE, std::make_unique<CWndBaseline>());
    dlg.SetScreen(OBJ_BREATHING, std::make_unique<CWndBreathing>());
    dlg.SetScreen(OBJ_STANDING, std::make_unique<CWndStandingTest>());
    dlg.SetScreen(OBJ_SUMMARY, std::make_unique<CWndViewSummary>());
}
