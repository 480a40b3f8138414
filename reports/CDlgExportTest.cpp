// CDlgExportTest.cpp - the single-test export dialog.
#include "CDlgExportTest.h"

#include "ClientSelector.h"
#include "ExportDialogParts.h"
#include "ExportFileName.h"
#include "QtText.h"
#include "TestExport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace exportdialog;

// Lays out the dialog, moves its choices between widgets and plain members, and passes them to a
// TestExport when OK is clicked. The constructor creates the widgets, connects the buttons and
// calls OnInitDialog, which loads the member defaults into the fields. OnBrowse and OnOK start
// with DoDataExchange(true), so the code after it works on members instead of widgets.
// m_confirmedPath links the two: browsing hands it to the file dialog helper, and OK gives it to
// ConfirmReplace.
CDlgExportTest::CDlgExportTest(int dataId, ClientSelector& clients, CDataSource& source, QWidget* parent)
    : QDialog(parent), m_dataId(dataId), m_clients(clients), m_source(source) {
    const DialogUnits du = SetUpDialog(this, "Export Test", 246, 193);
    Label(this, du, "Save In:", 11, 14, 28, 8);
    m_fileEdit = Edit(this, du, "fileEdit", 46, 11, 157, 12);
    QPushButton* browse = Button(this, du, "browseButton", ". . .", 211, 10, 26, 14);
    Group(this, du, "Export As", 7, 29, 100, 45);
    m_forms = new QButtonGroup(this);
    QRadioButton* excel = Radio(this, du, "excelRadio", "Excel Worksheet", 16, 41, 70, 10);
    QRadioButton* ascii = Radio(this, du, "asciiRadio", "ASCII File", 16, 57, 47, 10);
    // The ids given to the two button groups are the numbers DoDataExchange stores in m_exportForm
    // and m_delimiter, so renumbering a button changes what the exporter receives.
    m_forms->addButton(excel, 0);
    m_forms->addButton(ascii, 1);
    m_delimiterGroup = Group(this, du, "Data Delimiter", 7, 84, 98, 75);
    m_delimiters = new QButtonGroup(this);
    m_delimiters->addButton(Radio(this, du, "tabRadio", "Tab", 16, 98, 65, 10), 0);
    m_delimiters->addButton(Radio(this, du, "newLineRadio", "New Line", 16, 113, 65, 10), 1);
    m_delimiters->addButton(Radio(this, du, "spaceRadio", "Space", 16, 128, 65, 10), 2);
    m_delimiters->addButton(Radio(this, du, "commaRadio", "Comma", 16, 143, 65, 10), 3);
    Group(this, du, "Export Components", 113, 32, 126, 126);
    m_personal = Check(this, du, "personalCheck", "Patient Personal Information", 122, 48, 104, 10);
    m_raw = Check(this, du, "rawCheck", "Raw Heart Rate Data", 122, 62, 85, 10);
    m_comments = Check(this, du, "commentsCheck", "Test Comments", 122, 77, 65, 10);
    m_heartRateGraph = Check(this, du, "heartRateGraphCheck", "Heart Rate Graph Image", 122, 92, 93, 10);
    m_diagram = Check(this, du, "diagramCheck", "Test Diagram Image", 122, 107, 79, 10);
    m_spectrum = Check(this, du, "spectrumCheck", "Power Spectrum Image", 122, 122, 89, 10);
    m_results = Check(this, du, "resultsCheck", "Test Results", 122, 137, 55, 10);
    QPushButton* ok = Button(this, du, "okButton", "OK", 62, 172, 50, 14);
    ok->setDefault(true);
    QPushButton* cancel = Button(this, du, "cancelButton", "Cancel", 140, 172, 50, 14);

    connect(browse, &QPushButton::clicked, this, &CDlgExportTest::OnBrowse);
    connect(excel, &QRadioButton::clicked, this, &CDlgExportTest::OnExcelChosen);
    connect(ascii, &QRadioButton::clicked, this, &CDlgExportTest::OnAsciiChosen);
    connect(ok, &QPushButton::clicked, this, &CDlgExportTest::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Has to come after the widgets exist, because DoDataExchange uses every one of the field
    // pointers set above.
    OnInitDialog();
}

void CDlgExportTest::OnInitDialog() {
    DoDataExchange(false);
    // The setChecked calls in DoDataExchange emit no clicked signal, so the enabled state is set
    // here by hand; it matches the default m_exportForm of 0.
    OnExcelChosen();
}

void CDlgExportTest::DoDataExchange(bool save) {
    // Pairs a check box with a reference to its member, so one table serves both directions of the
    // exchange.
    struct Flag {
        QCheckBox* box;
        int& value;
    };
    const Flag flags[] = {{m_comments, m_testComments},     {m_diagram, m_testDiagramImage},
                          {m_heartRateGraph, m_heartRateGraphImage}, {m_raw, m_rawHeartRateData},
                          {m_personal, m_personalInformation},  {m_spectrum, m_powerSpectrumImage},
                          {m_results, m_testResults}};
    if (save) {
        for (const Flag& f : flags) f.value = f.box->isChecked() ? 1 : 0;
        m_fileName = ToStdString(m_fileEdit->text());
        // checkedId() is -1 when no button is checked; the form then falls back to 0 and the
        // delimiter to 1, the same values the members start with.
        m_exportForm = m_forms->checkedId() < 0 ? 0 : m_forms->checkedId();
        m_delimiter = m_delimiters->checkedId() < 0 ? 1 : m_delimiters->checkedId();
        return;
    }
    for (const Flag& f : flags) f.box->setChecked(f.value != 0);
    m_fileEdit->setText(ToQString(m_fileName));
    // button() gives null for an id outside the group, so an unknown value leaves the current
    // selection as it is.
    if (QAbstractButton* b = m_forms->button(m_exportForm)) b->setChecked(true);
    if (QAbstractButton* b = m_delimiters->button(m_delimiter)) b->setChecked(true);
}

void CDlgExportTest::EnableDelimiters(bool enabled) {
    m_delimiterGroup->setEnabled(enabled);
    for (QAbstractButton* b : m_delimiters->buttons()) b->setEnabled(enabled);
    for (QCheckBox* image : {m_heartRateGraph, m_diagram, m_spectrum}) image->setEnabled(false);
}

void CDlgExportTest::OnExcelChosen() { EnableDelimiters(false); }

void CDlgExportTest::OnAsciiChosen() { EnableDelimiters(true); }

void CDlgExportTest::OnBrowse() {
    // The first exchange brings in the chosen form, which decides extension and filter; the second
    // picks up the path that browsing put into the field.
    DoDataExchange(true);
    if (m_exportForm == 1) BrowseForFile(m_fileEdit, "txt", "ASCII Files (*.txt) | *.txt||", m_confirmedPath);
    else BrowseForFile(m_fileEdit, "xlsx", "Excell Files (*.xlsx) | *.xlsx||", m_confirmedPath);
    DoDataExchange(true);
}

void CDlgExportTest::OnOK() {
    DoDataExchange(true);
    if (!CheckFileName(m_fileName)) return;
    TestExportOptions options;
    // The replace question below must concern the file that will be written, so the workbook name
    // is settled first; an ASCII name is used as typed.
    options.fileName = m_exportForm == 1 ? m_fileName : WorkbookFileName(m_fileName);
    if (!ConfirmReplace(options.fileName, m_confirmedPath)) return;
    options.exportForm = m_exportForm;
    options.delimiter = m_delimiter;
    options.personalInformation = m_personalInformation != 0;
    options.rawHeartRateData = m_rawHeartRateData != 0;
    options.testResults = m_testResults != 0;
    options.testComments = m_testComments != 0;
    options.heartRateGraphImage = m_heartRateGraphImage != 0;
    options.testDiagramImage = m_testDiagramImage != 0;
    options.powerSpectrumImage = m_powerSpectrumImage != 0;
    TestExport exporter(m_dataId, options);
    // KeepOpen leaves the dialog up with its fields intact for another try; any other outcome
    // closes it as accepted.
    if (exporter.ExportTest(m_clients.GetClientId(), m_source) == TestExport::Outcome::KeepOpen) return;
    accept();
}
