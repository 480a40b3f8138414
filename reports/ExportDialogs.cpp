// ExportDialogs.cpp - the modal runs of the export dialogs.
#include "ExportDialogs.h"

#include "CDlgExportResults.h"
#include "CDlgExportTest.h"

#include <QApplication>

// Runs each export dialog as a local object whose exec() blocks until it closes, so clients and
// source have to stay alive only for the duration of the call.
void RunExportResultsDialog(ClientSelector& clients, CDataSource& source, QWidget* owner) {
    CDlgExportResults dialog(clients, source, owner ? owner : QApplication::activeWindow());
    dialog.exec();
}

void RunExportTestDialog(int dataId, ClientSelector& clients, CDataSource& source, QWidget* owner) {
    CDlgExportTest dialog(dataId, clients, source, owner ? owner : QApplication::activeWindow());
    dialog.exec();
}
