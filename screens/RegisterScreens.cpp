// RegisterScreens.cpp - the screens of the main window, one line each:
//     dlg.SetScreen(OBJ_PATIENT, std::make_unique<CWndPatient>());
// A slot left out takes no part (see CScreenTab.h).
#include "RegisterScreens.h"

#include "CDlgMain.h"

#include <memory>

void RegisterScreens(CDlgMain& dlg) {
    (void)dlg;
}
