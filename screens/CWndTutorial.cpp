// CWndTutorial.cpp - the help screen.
#include "CWndTutorial.h"

#include "CDlgMain.h"
#include "CHelpBrowser.h"
#include "CHrvApp.h"
#include "DynamicLibrary.h"

#include <QFileInfo>

// Shows the help pages in one viewer that is created by the first OpenTab to find index.html and
// then hidden or shown as the user leaves and returns. The viewer is a child of the main window,
// which may destroy it first; the QPointer is then null, so the destructor does not delete it
// twice.
CWndTutorial::~CWndTutorial() {
    if (m_viewer) {
        m_viewer->hide();
        delete m_viewer.data();
    }
    Trace("CloseTab");
}

std::string CWndTutorial::HelpFolder() { return DynamicLibrary::DriverFolder() + "/help"; }

Rect CWndTutorial::PlaceHelpWindow() {
    const Rect& w = kSkinLayout[LAYOUT_WORK_AREA];
    const int left = w.left + 14, top = w.top + 3;
    return {left, top, left + w.Width() - 22, top + w.Height() - 9};
}

void CWndTutorial::CreateTab(CDlgMain* dlg) {
    if (dlg) m_dlg = dlg;
}

void CWndTutorial::OpenTab() {
    Trace("OpenTab");
    if (!m_dlg) return;
    TheApp().ShowStatus("");
    if (!m_viewer) {
        const QString folder = QString::fromStdString(HelpFolder());
        if (!QFileInfo(folder + "/index.html").isFile()) return;  // tried again next time
        auto* viewer = new CHelpBrowser(folder, m_dlg);
        if (!viewer->ShowPage("index.html")) {
            // m_viewer is set only after the page has loaded, so a failed viewer is dropped and
            // the next OpenTab builds a new one.
            viewer->deleteLater();
            return;
        }
        viewer->setGeometry(PlaceHelpWindow().ToQRect());
        m_viewer = viewer;
    }
    m_viewer->show();
}

void CWndTutorial::StartTab() {
    Trace("StartTab");
    if (!m_dlg) return;
    if (m_viewer) m_viewer->show();
    TheApp().ShowSoftwareRelease();
}

void CWndTutorial::CloseTab() {
    Trace("CloseTab");
    if (m_viewer) m_viewer->hide();
}
