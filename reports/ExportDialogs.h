// ExportDialogs.h - what the stored-sessions screen calls.
//
//   a release that Ctrl armed:  RunExportResultsDialog(clients, source)
//   the Export button:          RunExportTestDialog(selectedDataId, clients, source)
//
// Both run their dialog modally; without an owner the active window (the
// main window) owns it. clients is the application's client selection
// (ClientSelectorOf<CHrvApp> adapts the application object); source is the
// application's first CDataSource, whose arrays and results the exports
// change as the result views do.
#ifndef TAVIMO_REPORTS_EXPORTDIALOGS_H
#define TAVIMO_REPORTS_EXPORTDIALOGS_H

#include "ClientSelector.h"

class CDataSource;
class QWidget;

/// "Excel Export Results for Statistica".
void RunExportResultsDialog(ClientSelector& clients, CDataSource& source, QWidget* owner = nullptr);
/// "Export Test" of the stored test dataId.
void RunExportTestDialog(int dataId, ClientSelector& clients, CDataSource& source, QWidget* owner = nullptr);

/// A ClientSelector over any object with GetClientId() and SelectClient(int).
template <typename App>
class ClientSelectorOf : public ClientSelector {
public:
    explicit ClientSelectorOf(App& app) : m_app(app) {}
    int GetClientId() const override { return m_app.GetClientId(); }
    void SelectClient(int clientId) override { m_app.SelectClient(clientId); }

private:
    App& m_app;
};

#endif
