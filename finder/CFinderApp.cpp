// CFinderApp.cpp - start-up of the device finder.
#include "CFinderApp.h"

#include "CFinderDlg.h"
#include "OperatorInterface.h"

int CFinderApp::InitInstance(const std::vector<std::string>& args) {
    m_commandLine = FinderCommandLine::Parse(args);
    m_ranDialog = false;
    if (m_commandLine.silent && m_commandLine.hostPid == 0) return 0;
    CFinderDlg dialog;
    // One finder per working folder: a second one would find the ports busy
    // and report that nothing was found.
    if (dialog.ClaimFolder() == FolderLock::State::HeldElsewhere) {
        (void)Operator().MessageBox("Unable to run more than one instance!", MsgButtons::Ok, MsgIcon::None);
        return 0;
    }
    dialog.SetSilent(m_commandLine.silent);
    dialog.SetHost(m_commandLine.hostPid);
    m_ranDialog = true;
    dialog.exec();
    return 0;
}
