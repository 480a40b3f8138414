// CDlgExportResults.h - the dialog "Excel Export Results for Statistica":
// target file, two group comments, the test type and the Ln choice; OK runs
// the statistics export (ResultsExport, which writes the comments below the
// rows) and closes, whatever its outcome.
//
// A typed ".xls" name is written as ".xlsx"; an existing file is replaced
// only after the question unless the file dialog confirmed that very name.
// An empty name or a No to the question keeps the dialog open.
#ifndef TAVIMO_REPORTS_CDLGEXPORTRESULTS_H
#define TAVIMO_REPORTS_CDLGEXPORTRESULTS_H

#include <QDialog>

#include <string>

class CDataSource;
class ClientSelector;
class QButtonGroup;
class QCheckBox;
class QLineEdit;

class CDlgExportResults : public QDialog {
public:
    CDlgExportResults(ClientSelector& clients, CDataSource& source, QWidget* parent = nullptr);

    /// Fields into the members (save) or the members into the fields.
    void DoDataExchange(bool save);
    void OnBrowse();
    void OnOK();

    // Members, exchanged with the fields.
    std::string m_fileName;
    std::string m_firstComment;
    std::string m_secondComment;
    int m_lnFlag = 0;
    int m_testType = 0;

private:
    ClientSelector& m_clients;
    CDataSource& m_source;
    std::string m_confirmedPath;  ///< the path the file dialog confirmed
    QLineEdit* m_fileEdit;
    QLineEdit* m_firstEdit;
    QLineEdit* m_secondEdit;
    QCheckBox* m_lnCheck;
    QButtonGroup* m_types;
};

#endif
