// main.cpp - Tavimo entry point.
//
// QApplication first (numbers then set back to the C form), then the
// application object, then (inside its start-up) the main window; destroyed
// in reverse order. SIGTERM, SIGINT and SIGHUP take the orderly way out from
// the start-up on.
#include "CDlgMain.h"
#include "CHrvApp.h"
#include "NumericLocale.h"
#include "QtOperator.h"
#include "RegisterScreens.h"
#include "TerminationSignals.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    UseCNumbers();
    QtOperator op;
    SetOperator(&op);
    int rc;
    {
        CHrvApp app;
        TerminationSignals terminations([&app](int signal) { app.EndOnSignal(signal); });
        (void)app.InitInstance([](CDlgMain& dlg) { RegisterScreens(dlg); });  // always false
        rc = app.ExitInstance();
    }
    SetOperator(nullptr);
    return rc;
}
