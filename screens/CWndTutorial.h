// CWndTutorial.h - the help screen: the program's help pages shown over the
// work area of the main window.
//
// The pages are plain HTML in the folder "help" beside the program (found
// the way driver libraries are), index.html first. The viewer is a child of
// the main window at (22, 10)-(533, 516), made on the first visit and then
// only shown and hidden, so a page survives a leave and return. Without the
// folder nothing is shown and the next visit tries again. (The help file and
// window type of the original system were "ORV PX.chm" and "mainwin".)
// UI thread only.
#ifndef TAVIMO_SCREENS_CWNDTUTORIAL_H
#define TAVIMO_SCREENS_CWNDTUTORIAL_H

#include "CScreenTab.h"
#include "GdiGeometry.h"

#include <QPointer>

#include <string>

#include "CHelpBrowser.h"

class CWndTutorial : public CScreenTab {
public:
    ~CWndTutorial() override;
    const char* ClassName() const override { return "CWndTutorial"; }

    void CreateTab(CDlgMain* dlg) override;
    void OpenTab() override;
    void StartTab() override;
    void CloseTab() override;

    /// The help folder: "help" in the program's folder.
    static std::string HelpFolder();
    /// The viewer's rectangle from the work area W: (W.left + 14, W.top + 3)
    /// with W's size less 22 x 9 (window client coordinates).
    static Rect PlaceHelpWindow();

    CHelpBrowser* Viewer() const { return m_viewer; }

private:
    QPointer<CHelpBrowser> m_viewer;
};

#endif
