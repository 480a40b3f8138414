// CDlgExportTest.h - the dialog "Export Test": one stored test into a
// workbook or an ASCII file (TestExport), with the components and, for the
// ASCII form, the delimiter between the heart-rate values.
//
// The "Data Delimiter" group is enabled only while "ASCII File" is chosen;
// the three image boxes are never enabled. An empty name, a No to the replace
// question or a text file that cannot be created keep the dialog open.
#ifndef TAVIMO_REPORTS_CDLGEXPORTTEST_H
#define TAVIMO_REPORTS_CDLGEXPORTTEST_H

#include <QDialog>

#include <string>

class CDataSource;
class ClientSelector;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

class CDlgExportTest : public QDialog {
public:
    /// dataId: the test to export (the stored-sessions screen's selected DataID).
    CDlgExportTest(int dataId, ClientSelector& clients, CDataSource& source, QWidget* parent = nullptr);

    /// Fields into the members (save) or the members into the fields.
    void DoDataExchange(bool save);
    void OnInitDialog();
    void OnExcelChosen();
    void OnAsciiChosen();
    void OnBrowse();
    void OnOK();

    // Members, exchanged with the fields (defaults as the dialog opens).
    int m_testComments = 0;
    int m_testDiagramImage = 0;
    int m_heartRateGraphImage = 0;
    int m_rawHeartRateData = 1;
    int m_personalInformation = 1;
    int m_powerSpectrumImage = 0;
    std::string m_fileName;
    int m_exportForm = 0;  ///< 0 Excel worksheet, 1 ASCII file
    int m_delimiter = 1;   ///< 0 Tab, 1 New Line, 2 Space, 3 Comma
    int m_testResults = 1;

private:
    void EnableDelimiters(bool enabled);

    int m_dataId;
    ClientSelector& m_clients;
    CDataSource& m_source;
    std::string m_confirmedPath;  ///< the path the file dialog confirmed
    QLineEdit* m_fileEdit;
    QButtonGroup* m_forms;
    QButtonGroup* m_delimiters;
    QGroupBox* m_delimiterGroup;
    QCheckBox* m_personal;
    QCheckBox* m_raw;
    QCheckBox* m_comments;
    QCheckBox* m_heartRateGraph;
    QCheckBox* m_diagram;
    QCheckBox* m_spectrum;
    QCheckBox* m_results;
};

#endif
