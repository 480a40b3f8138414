// Tests for the two export dialogs on a real X server, over the stored-test
// database; pictures of both go to the UI artifacts folder.
//
// Test organization:
//   ResultsDialog.*  texts and defaults, the browse request, the empty name,
//                    ".xls" written as ".xlsx", the replace question for a
//                    typed name (No keeps the dialog open) and none for the
//                    name the file dialog confirmed, Cancel through the
//                    modal entry point writes nothing
//   TestDialog.*     the delimiter group follows the form, the image boxes
//                    stay disabled, the browse filters of each form, an
//                    ASCII file that cannot be created keeps the dialog open,
//                    an export through the modal entry point, Cancel
#include "CDlgExportResults.h"
#include "CDlgExportTest.h"
#include "DialogDriving.h"
#include "ExportDialogs.h"
#include "ExportFixture.h"
#include "WorkbookReader.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>

namespace {

// Gathers the captions of a dialog as one sorted list, so a comparison does not depend on the
// order in which the widgets were created. QAbstractButton covers push buttons, radio buttons and
// check boxes alike. The sort is by byte, which puts "&Display..." and ". . ." ahead of the
// letters in an expected list. Duplicates are kept, so an extra, missing or repeated caption
// breaks the equality; the contents of line edits are not part of the list.
std::vector<std::string> Texts(QWidget* dialog) {
    std::vector<std::string> texts;
    for (QLabel* l : dialog->findChildren<QLabel*>()) texts.push_back(l->text().toStdString());
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) texts.push_back(b->text().toStdString());
    for (QGroupBox* g : dialog->findChildren<QGroupBox*>()) texts.push_back(g->title().toStdString());
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Shared by both suites: the aliases below give one class two suite names. Each test starts with
// one client, Ann Lee, who has one stored resting test that is also the selected one.
class DialogFixture : public ExportFixture {
protected:
    void SetUp() override {
        ExportFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function. Without this check
        // the lines below would go on to use a database that may not be open.
        if (HasFatalFailure()) return;
        MakeClientAnnLee();
        // Set directly instead of through SelectClient, so the recorded selections stay empty
        // until a dialog makes one. The Cancel test relies on that.
        selector.current = clientA;
        restingId = Store(BeatsAt(RestingIntervals(), kRate), PROTOCOL_RESTING, PART_BASELINE, 46001.5, 120);
        state.selectedDataId = restingId;
    }
    int restingId = 0;
};

using ResultsDialog = DialogFixture;
using TestDialog = DialogFixture;

// Pins the starting state first, then presses Browse twice: once with the file dialog cancelled,
// once with a name chosen.
TEST_F(ResultsDialog, TextsDefaultsAndTheBrowseRequest) {
    CDlgExportResults dialog(selector, source);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Excel Export Results for Statistica");
    EXPECT_EQ(Texts(&dialog), (std::vector<std::string>{"&Display frequency domain parameters in Ln", ". . .", "Cancel",
                                                        "Comments for first group:", "Comments for second group:",
                                                        "HRV Profile", "OK", "Paced Breathing", "Save In:", "Standing",
                                                        "Test Type"}));
    EXPECT_TRUE(Find<QRadioButton>(&dialog, "hrvProfileRadio")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(&dialog, "lnCheck")->isChecked());
    SaveShot(&dialog, "export-results-dialog");

    Type(&dialog, "firstCommentEdit", "group one");
    // A queued nullopt plays a cancelled file dialog: the request is still recorded, but the name
    // field must stay empty.
    op.QueueFile(std::nullopt);
    Click(&dialog, "browseButton");
    EXPECT_EQ(dialog.m_firstComment, "group one");  // taken before the file dialog
    EXPECT_EQ(Find<QLineEdit>(&dialog, "fileEdit")->text(), "");
    ASSERT_EQ(op.fileRequests.size(), 1u);
    // The checks through r all come before the second browse, which adds another request; a
    // container that grows may move its elements and leave the reference dangling.
    const FileDialogRequest& r = op.fileRequests[0];
    EXPECT_TRUE(r.save);
    EXPECT_TRUE(r.overwritePrompt);
    EXPECT_EQ(r.fileName, "*.xlsx");
    EXPECT_EQ(r.defaultExt, "xlsx");
    EXPECT_EQ(r.filter, "Excell Files (*.xlsx) | *.xlsx||");
    const std::string chosen = testenv::WorkDir() + "/chosen.xlsx";
    op.QueueFile(chosen);
    Click(&dialog, "browseButton");
    EXPECT_EQ(Find<QLineEdit>(&dialog, "fileEdit")->text().toStdString(), chosen);
    // The comment typed before the first browse has to survive both round trips through the file
    // dialog.
    EXPECT_EQ(Find<QLineEdit>(&dialog, "firstCommentEdit")->text(), "group one");
}

// Runs both dialogs against three states of the user-dirs file: an existing documents folder, a
// configured folder that does not exist, and no file. The last two must fall back to the home
// folder.
TEST_F(ResultsDialog, BothBrowsesStartInTheDocumentsFolder) {
    const std::string home = testenv::WorkDir() + "/home";
    std::filesystem::create_directories(home + "/.config");
    std::filesystem::create_directories(home + "/Dokumente");
    // Both variables matter: the file is looked up under XDG_CONFIG_HOME when that is set, and
    // under $HOME/.config otherwise. Unsetting it keeps the settings of the machine running the
    // test out of the result.
    env.Set("HOME", home);
    env.Unset("XDG_CONFIG_HOME");
    struct Case {
        const char* userDirs;  // nullptr: no file
        std::string start;
    };
    // The folder is called Dokumente so that a hard-coded "Documents" could not pass the first
    // case.
    const Case cases[] = {
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", home + "/Dokumente"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/missing\"\n", home},
        {nullptr, home},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        // Removes the file of the previous case, otherwise the nullptr case would still read the
        // one that names the missing folder. Removing a file that is not there is no error.
        std::filesystem::remove(home + "/.config/user-dirs.dirs");
        if (c.userDirs) ASSERT_TRUE(testenv::WriteFile(home + "/.config/user-dirs.dirs", c.userDirs));
        // Emptied for each case so that the count of two below covers just this pair of dialogs.
        op.fileRequests.clear();
        CDlgExportResults results(selector, source);
        CDlgExportTest test(restingId, selector, source);
        op.QueueFile(std::nullopt);
        Click(&results, "browseButton");
        op.QueueFile(std::nullopt);
        Click(&test, "browseButton");
        ASSERT_EQ(op.fileRequests.size(), 2u);
        for (const FileDialogRequest& r : op.fileRequests) EXPECT_EQ(r.initialDir, c.start);
    }
}

// Takes one dialog through three presses of OK: an empty name, a refused replacement and an
// accepted one. The dialog must stay usable after each of the first two.
TEST_F(ResultsDialog, EmptyNameAndTheReplaceQuestionKeepTheDialogOpen) {
    CDlgExportResults dialog(selector, source);
    dialog.show();
    // Expected boxes are registered before the click that raises them, since the answer has to be
    // ready when the dialog asks.
    op.ExpectBox("File Name is not correct.");
    Click(&dialog, "okButton");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(op.boxes.back().icon, MsgIcon::Error);

    // The content "old" is a marker. Reading it back after No shows that the file was not even
    // truncated, and a readable workbook after Yes shows that it was replaced.
    ASSERT_TRUE(testenv::WriteFile("old.xlsx", "old"));
    Type(&dialog, "fileEdit", "old.xls");  // written as old.xlsx, which exists
    op.ExpectBox("old.xlsx already exists.\nDo you want to replace it?", MsgResult::No);
    Click(&dialog, "okButton");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(testenv::ReadFile("old.xlsx"), "old");

    op.ExpectBox("old.xlsx already exists.\nDo you want to replace it?", MsgResult::Yes);
    // Changed between two presses of OK, so the checks on m_testType and on heading G1 show that
    // the choice is read at the accepting press and reaches the workbook.
    Click(&dialog, "standingRadio");
    Click(&dialog, "okButton");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_testType, 2);
    const Workbook book = ReadWorkbook("old.xlsx");
    ASSERT_TRUE(book.ok);
    EXPECT_EQ(book.Text("G1"), "30:15 Ratio");
    EXPECT_FALSE(std::filesystem::exists("old.xls"));
}

// The counterpart of the typed name: stats.xlsx exists here too, but no box is expected because
// the name came from the browse button.
TEST_F(ResultsDialog, BrowsedNameIsNotAskedAgainAndTheExportRuns) {
    ASSERT_TRUE(testenv::WriteFile("stats.xlsx", "old"));
    CDlgExportResults dialog(selector, source);
    dialog.show();
    op.QueueFile("stats.xlsx");  // the file dialog asked about replacing it
    Click(&dialog, "browseButton");
    Click(&dialog, "lnCheck");
    Click(&dialog, "okButton");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const Workbook book = ReadWorkbook("stats.xlsx");
    ASSERT_TRUE(book.ok);
    EXPECT_EQ(book.Text("A2"), "Lee, Ann");
    EXPECT_EQ(book.Text("D2"), "Resting HRV");
    // Whatever the export selects on its way, the client that was current before it must be
    // current again afterwards.
    EXPECT_EQ(selector.current, clientA);
    EXPECT_EQ(op.progressDestroyed, 1);
}

// With one client the sheet has headings in row 1 and data in row 2. Row 3 stays blank, the
// comments take rows 4 and 5, and nothing follows. More clients would shift all these positions.
TEST_F(ResultsDialog, GroupCommentsBelowTheRows) {
    CDlgExportResults dialog(selector, source);
    dialog.show();
    Type(&dialog, "fileEdit", "groups.xlsx");
    // The leading zeros would be lost if the comment were written as a number, so B4 must come
    // back as text.
    Type(&dialog, "firstCommentEdit", "007 controls");
    Type(&dialog, "secondCommentEdit", "patients");
    Click(&dialog, "okButton");
    const Workbook book = ReadWorkbook("groups.xlsx");
    ASSERT_TRUE(book.ok);
    EXPECT_EQ(book.Text("A2"), "Lee, Ann");
    EXPECT_TRUE(book.Row(3).empty());
    // Row lists the cells that are present, not their texts; this shows that nothing stands to the
    // right of column B.
    EXPECT_EQ(book.Row(4), (std::vector<std::string>{"A4", "B4"}));
    EXPECT_EQ(book.Text("A4"), "Comments for first group:");
    EXPECT_EQ(book.Text("B4"), "007 controls");
    EXPECT_EQ(book.Text("A5"), "Comments for second group:");
    EXPECT_EQ(book.Text("B5"), "patients");
    EXPECT_TRUE(book.Row(6).empty());
}

TEST_F(ResultsDialog, CancelThroughTheEntryPointWritesNothing) {
    QWidget mainWindow;  // the active window owns the dialog
    mainWindow.show();
    QApplication::setActiveWindow(&mainWindow);
    // Registered before the entry point is called, because that call does not return until its
    // modal dialog closes. The handler runs meanwhile and may therefore capture mainWindow by
    // reference.
    OnNextModal([&mainWindow](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Excel Export Results for Statistica");
        EXPECT_EQ(w->parentWidget(), &mainWindow);
        Type(w, "fileEdit", "cancelled.xlsx");
        Click(w, "cancelButton");
    });
    RunExportResultsDialog(selector, source);
    // OtherFiles leaves out the database files and Debug.log, so an empty list means that no
    // export file was created under any name, not just that cancelled.xlsx is absent.
    EXPECT_TRUE(OtherFiles().empty());
    EXPECT_TRUE(selector.selections.empty());
}

// Switches from Excel to ASCII and back, checking after each step which boxes are enabled.
TEST_F(TestDialog, DelimitersFollowTheFormAndImagesStayDisabled) {
    CDlgExportTest dialog(restingId, selector, source);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Export Test");
    EXPECT_EQ(Texts(&dialog),
              (std::vector<std::string>{". . .", "ASCII File", "Cancel", "Comma", "Data Delimiter", "Excel Worksheet",
                                        "Export As", "Export Components", "Heart Rate Graph Image", "New Line", "OK",
                                        "Patient Personal Information", "Power Spectrum Image", "Raw Heart Rate Data",
                                        "Save In:", "Space", "Tab", "Test Comments", "Test Diagram Image",
                                        "Test Results"}));
    EXPECT_TRUE(Find<QRadioButton>(&dialog, "excelRadio")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(&dialog, "newLineRadio")->isChecked());
    const char* checked[] = {"personalCheck", "rawCheck", "resultsCheck"};
    for (const char* name : checked) EXPECT_TRUE(Find<QCheckBox>(&dialog, name)->isChecked()) << name;
    EXPECT_FALSE(Find<QCheckBox>(&dialog, "commentsCheck")->isChecked());
    const char* delimiters[] = {"tabRadio", "newLineRadio", "spaceRadio", "commaRadio"};
    const char* images[] = {"heartRateGraphCheck", "diagramCheck", "spectrumCheck"};
    // The argument applies to the delimiters alone. The image boxes are expected to be disabled in
    // either form, so they are checked against false on each call.
    auto expectEnabled = [&](bool enabled) {
        for (const char* name : delimiters) EXPECT_EQ(Find<QWidget>(&dialog, name)->isEnabled(), enabled) << name;
        for (const char* name : images) EXPECT_FALSE(Find<QWidget>(&dialog, name)->isEnabled()) << name;
    };
    expectEnabled(false);
    SaveShot(&dialog, "export-test-dialog-excel");
    Click(&dialog, "asciiRadio");
    expectEnabled(true);
    // If the form and the delimiter buttons shared one exclusive group, choosing the comma would
    // clear the ASCII button.
    Click(&dialog, "commaRadio");
    EXPECT_TRUE(Find<QRadioButton>(&dialog, "asciiRadio")->isChecked());  // two separate groups
    SaveShot(&dialog, "export-test-dialog-ascii");
    Click(&dialog, "excelRadio");
    expectEnabled(false);
    // Disabling the delimiters must not reset them: the comma chosen under ASCII is still checked
    // after the return to Excel.
    EXPECT_TRUE(Find<QRadioButton>(&dialog, "commaRadio")->isChecked());
}

// The filter, pattern and default extension follow the form checked at the moment of the click, so
// one dialog gives two different requests. The first browse is cancelled and leaves no name
// behind.
TEST_F(TestDialog, BrowseFiltersOfEachForm) {
    CDlgExportTest dialog(restingId, selector, source);
    dialog.show();
    op.QueueFile(std::nullopt);
    Click(&dialog, "browseButton");
    Click(&dialog, "asciiRadio");
    op.QueueFile("t.txt");
    Click(&dialog, "browseButton");
    ASSERT_EQ(op.fileRequests.size(), 2u);
    EXPECT_EQ(op.fileRequests[0].filter, "Excell Files (*.xlsx) | *.xlsx||");
    EXPECT_EQ(op.fileRequests[0].fileName, "*.xlsx");
    EXPECT_EQ(op.fileRequests[1].filter, "ASCII Files (*.txt) | *.txt||");
    EXPECT_EQ(op.fileRequests[1].defaultExt, "txt");
    EXPECT_EQ(op.fileRequests[1].fileName, "*.txt");
    EXPECT_EQ(Find<QLineEdit>(&dialog, "fileEdit")->text(), "t.txt");
}

TEST_F(TestDialog, AsciiFileThatCannotBeCreatedKeepsTheDialogOpenThenWrites) {
    CDlgExportTest dialog(restingId, selector, source);
    dialog.show();
    Click(&dialog, "asciiRadio");
    Click(&dialog, "commaRadio");
    // Both boxes start checked, so these clicks turn them off. Only the raw intervals remain,
    // which puts the test heading at the very start of the file.
    Click(&dialog, "personalCheck");
    Click(&dialog, "resultsCheck");
    // The folder "missing" does not exist, so creating the file fails. The same dialog then gets a
    // usable name and must still hold the form, delimiter and component choices made above.
    Type(&dialog, "fileEdit", "missing/t.txt");
    op.ExpectBox("File Name is not correct.");
    Click(&dialog, "okButton");
    EXPECT_TRUE(dialog.isVisible());
    Type(&dialog, "fileEdit", "t.txt");
    Click(&dialog, "okButton");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const std::string text = testenv::ReadFile("t.txt");
    // 27 characters are the 16 of "Resting HRV Test", 2 for the line end and 9 for "980,1020,".
    EXPECT_EQ(text.substr(0, 27), "Resting HRV Test\r\n980,1020,");
    // The delimiter also follows the last interval, and a blank line closes the section: one comma
    // and two line ends make the 5 characters.
    EXPECT_EQ(text.substr(text.size() - 5), ",\r\n\r\n");
}

TEST_F(TestDialog, TestCommentsInTheWorkbookAndTheTextFile) {
    TblData table(&db);
    TestRecord row;
    // The stored record is read first and only its note changed, so that Update writes the other
    // fields back as they were. This happens before the dialogs are created.
    ASSERT_TRUE(table.FindById(restingId, row));
    // The line break and the leading zero are deliberate: the workbook must keep "\n" and the
    // zero, while the text file turns the break into "\r\n".
    row.Note = "after coffee\n0815";
    ASSERT_TRUE(table.Update(row, nullptr, nullptr, nullptr));
    CDlgExportTest dialog(restingId, selector, source);
    dialog.show();
    Click(&dialog, "commentsCheck");
    EXPECT_TRUE(Find<QCheckBox>(&dialog, "commentsCheck")->isEnabled());
    Type(&dialog, "fileEdit", "c.xlsx");
    Click(&dialog, "okButton");
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const Workbook book = ReadWorkbook("c.xlsx");
    ASSERT_TRUE(book.ok);
    EXPECT_EQ(book.Text("C16"), "LF/HF: ");
    // C17 is a blank spacer between the last result in row 16 and the comments in row 18.
    EXPECT_FALSE(book.Has("C17"));
    EXPECT_EQ(book.Text("C18"), "Test Comments: ");
    EXPECT_EQ(book.Text("D18"), "after coffee\n0815");

    // A second dialog starts from the defaults again. Had the comments box kept its check from the
    // first one, the click below would clear it and the expected tail would be missing.
    CDlgExportTest ascii(restingId, selector, source);
    ascii.show();
    Click(&ascii, "asciiRadio");
    Click(&ascii, "commentsCheck");
    Click(&ascii, "resultsCheck");
    Type(&ascii, "fileEdit", "c.txt");
    Click(&ascii, "okButton");
    ASSERT_EQ(ascii.result(), QDialog::Accepted);
    const std::string text = testenv::ReadFile("c.txt");
    const std::string tail = "\r\nTest Comments: after coffee\r\n0815\r\n\r\n";
    // Guards the subtraction below: sizes are unsigned, so a text shorter than the tail would wrap
    // around and make substr throw.
    ASSERT_GT(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(TestDialog, EntryPointExportsTheWorkbookAndCancelWritesNothing) {
    OnNextModal([](QWidget* w) {
        Type(w, "fileEdit", "test.xls");
        Click(w, "okButton");
    });
    RunExportTestDialog(restingId, selector, source);
    const Workbook book = ReadWorkbook("test.xlsx");
    ASSERT_TRUE(book.ok);
    EXPECT_EQ(book.Text("B1"), "Ann");
    // The heading cell carries a trailing line break, which is part of the expected text.
    EXPECT_EQ(book.Text("A6"), "Resting HRV Test\n");
    EXPECT_EQ(book.Number("A7"), 980);
    EXPECT_EQ(book.Text("C6"), "Mean HRT: ");

    // The first export has to go, or OtherFiles would list it and the check after Cancel would
    // fail.
    std::filesystem::remove("test.xlsx");
    OnNextModal([](QWidget* w) {
        Type(w, "fileEdit", "cancelled.txt");
        Click(w, "cancelButton");
    });
    RunExportTestDialog(restingId, selector, source);
    EXPECT_TRUE(OtherFiles().empty());
}

}  // namespace
