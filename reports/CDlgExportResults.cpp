// CDlgExportResults.cpp - the statistics export dialog.
#include "CDlgExportResults.h"

#include "ExportDialogParts.h"
#include "ExportFileName.h"
#include "QtText.h"
#include "ResultsExport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace exportdialog;

// The dialog collects a target file and the export options, and OK runs ResultsExport with them.
// The handlers work on the members, not on the widgets, so they first call DoDataExchange(true) to
// fetch what is on the screen. OnBrowse passes m_confirmedPath to the file dialog helper, and OnOK
// hands it to ConfirmReplace, so that a name already confirmed there is not asked about twice.
CDlgExportResults::CDlgExportResults(ClientSelector& clients, CDataSource& source, QWidget* parent)
    : QDialog(parent), m_clients(clients), m_source(source) {
    const DialogUnits du = SetUpDialog(this, "Excel Export Results for Statistica", 252, 127);
    Label(this, du, "Save In:", 9, 4, 28, 8);
    m_fileEdit = Edit(this, du, "fileEdit", 44, 1, 166, 12);
    QPushButton* browse = Button(this, du, "browseButton", ". . .", 216, 0, 26, 14);
    Label(this, du, "Comments for first group:", 9, 24, 78, 8);
    m_firstEdit = Edit(this, du, "firstCommentEdit", 101, 20, 141, 14);
    Label(this, du, "Comments for second group:", 9, 44, 91, 8);
    m_secondEdit = Edit(this, du, "secondCommentEdit", 101, 41, 141, 14);
    Group(this, du, "Test Type", 10, 58, 232, 29);
    m_types = new QButtonGroup(this);
    // The button ids are the values of m_testType, so DoDataExchange converts between group and
    // member without a table.
    m_types->addButton(Radio(this, du, "hrvProfileRadio", "HRV Profile", 19, 70, 53, 10), 0);
    m_types->addButton(Radio(this, du, "pacedBreathingRadio", "Paced Breathing", 98, 70, 69, 10), 1);
    m_types->addButton(Radio(this, du, "standingRadio", "Standing", 193, 70, 44, 10), 2);
    m_lnCheck = Check(this, du, "lnCheck", "&Display frequency domain parameters in Ln", 10, 91, 151, 10);
    QPushButton* ok = Button(this, du, "okButton", "OK", 131, 106, 50, 14);
    ok->setDefault(true);
    QPushButton* cancel = Button(this, du, "cancelButton", "Cancel", 195, 106, 50, 14);

    connect(browse, &QPushButton::clicked, this, &CDlgExportResults::OnBrowse);
    connect(ok, &QPushButton::clicked, this, &CDlgExportResults::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // This needs every field to exist, so it comes last; it also checks one of the radio buttons.
    DoDataExchange(false);
}

void CDlgExportResults::DoDataExchange(bool save) {
    if (save) {
        m_fileName = ToStdString(m_fileEdit->text());
        m_firstComment = ToStdString(m_firstEdit->text());
        m_secondComment = ToStdString(m_secondEdit->text());
        m_lnFlag = m_lnCheck->isChecked() ? 1 : 0;
        // checkedId is -1 while no button is checked; the first type is taken then.
        m_testType = m_types->checkedId() < 0 ? 0 : m_types->checkedId();
        return;
    }
    m_fileEdit->setText(ToQString(m_fileName));
    m_firstEdit->setText(ToQString(m_firstComment));
    m_secondEdit->setText(ToQString(m_secondComment));
    m_lnCheck->setChecked(m_lnFlag != 0);
    // A value without a button, such as 5, gives null here, and button 0 is checked instead.
    QAbstractButton* type = m_types->button(m_testType);
    (type ? type : m_types->button(0))->setChecked(true);
}

void CDlgExportResults::OnBrowse() {
    DoDataExchange(true);
    BrowseForFile(m_fileEdit, "xlsx", "Excell Files (*.xlsx) | *.xlsx||", m_confirmedPath);
    // The chosen name arrives in the edit field, so the members are read a second time.
    DoDataExchange(true);
}

void CDlgExportResults::OnOK() {
    DoDataExchange(true);
    if (!CheckFileName(m_fileName)) return;
    // The replace question must concern the file that is really written, so the name is converted
    // before it is asked.
    const std::string file = WorkbookFileName(m_fileName);
    if (!ConfirmReplace(file, m_confirmedPath)) return;
    // The dialog closes whatever the export's outcome; its messages are shown.
    ResultsExport exporter(file, m_testType, m_lnFlag != 0);
    exporter.SetGroupComments(m_firstComment, m_secondComment);
    (void)exporter.ExportResults(m_clients, m_source);
    accept();
}
