// CFinderApp.h - the device finder program: command line and dialog.
//
// Reads the command line (FinderCommandLine), runs the finder dialog modally
// and ends with it. Silent mode without a host ends at once: there is nobody
// to report to, and a window of one pixel that never ends would be a process
// nobody can see or close.
#ifndef TAVIMO_FINDER_CFINDERAPP_H
#define TAVIMO_FINDER_CFINDERAPP_H

#include <string>
#include <vector>

#include "FinderCommandLine.h"

class CFinderApp {
public:
    /// Runs the finder for args (after the program name); the exit code.
    int InitInstance(const std::vector<std::string>& args);

    const FinderCommandLine& commandLine() const { return m_commandLine; }
    /// Whether the last InitInstance ran the dialog.
    bool ranDialog() const { return m_ranDialog; }

private:
    FinderCommandLine m_commandLine;
    bool m_ranDialog = false;
};

#endif
