// CAboutDlg.h - the finder's About box: title, version and release date.
//
// The release date is the last-write time (local time) of the program file
// "Lurvik" in the program's own folder, as "Release Date: %m.%d.%Y %H:%M";
// empty when there is no such file. A line names the maker.
#ifndef TAVIMO_FINDER_CABOUTDLG_H
#define TAVIMO_FINDER_CABOUTDLG_H

#include <QDialog>
#include <string>

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    /// The text of edit control 1017 for the program file at path.
    static std::string ReleaseText(const std::string& path = ProgramFile());
    /// The program file "Lurvik" whose date is shown.
    static std::string ProgramFile();
};

#endif
