// Tests of both exports run from the real main window: the application
// object's client selection (which stores each choice in the settings row)
// and its first data source, the dialogs owned by the main window.
//
// Test organization:
//   FromMainWindow.*  the statistics export with the application's selection,
//                     the export of the selected test to an ASCII file
#include "DialogDriving.h"
#include "ExportDialogs.h"
#include "MainWindowHarness.h"
#include "StoredTestFixture.h"
#include "TblInfo.h"
#include "WorkbookReader.h"

#include <QPushButton>
#include <QRadioButton>

#include <filesystem>

namespace {

// Returns the id that Add gives the new client, without checking it here. Both names vary while
// the birthday is fixed, and fields not set keep the defaults of ClientRecord.
int AddClient(CHrvDatabase& db, const char* first, const char* last) {
    ClientRecord c;
    c.FirstName = first;
    c.LastName = last;
    c.Birthday = OleDateTime(1961, 3, 5, 0, 0, 0);
    return TblClient(&db).Add(c);
}

// The date is an OLE day number whose fraction is the time of day: 46002.5 is noon of day 46002,
// and 46001.5 is noon one day earlier. The 250 passed to BeatsAt must equal SampleRate, or the
// stored beat positions would stand for other times.
int StoreResting(CHrvDatabase& db, int clientId, double date) {
    const StoredBeats beats = BeatsAt(RestingIntervals(), 250);
    TestRecord rec;
    rec.ClientID = clientId;
    rec.TestType = PROTOCOL_RESTING;
    rec.PartType = PART_BASELINE;
    rec.Time = 120;
    rec.SampleRate = 250;
    rec.DateCreate = OleDateTime(date);
    rec.DeviceType = DEVICE_SIMULATOR;
    return TblData(&db).Add(rec, &beats.rr, nullptr, &beats.positions);
}

TEST(FromMainWindow, StatisticsExportWithTheApplicationsSelection) {
    int ann = 0, bo = 0;
    // The rows are written before the harness starts, so the application finds them in place. The
    // ids leave the lambda through the captured locals.
    MainWindowHarness::PrepareDatabase([&](CHrvDatabase& db) {
        ann = AddClient(db, "Ann", "Lee");
        bo = AddClient(db, "Bo", "Berg");
        StoreResting(db, ann, 46002.5);
        StoreResting(db, ann, 46001.5);
        StoreResting(db, bo, 46003.5);
    });
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    h.App().SelectClient(bo);
    QApplication::setActiveWindow(&h.Dlg());
    // A snapshot, because the check at the end is for exactly one more progress bar destroyed, not
    // for an absolute count.
    const int progressBarsRemoved = h.Op().progressDestroyed;
    QWidget* owner = nullptr;
    // Queued before the export call, which runs the dialog modally: the handler has to type and
    // press OK while that call is still waiting.
    OnNextModal([&](QWidget* w) {
        owner = w->parentWidget();
        Type(w, "fileEdit", "stats.xls");
        SaveShot(w, "export-results-from-main-window");
        Click(w, "okButton");
    });
    ClientSelectorOf<CHrvApp> clients(h.App());
    RunExportResultsDialog(clients, h.App().Primary());
    EXPECT_EQ(owner, &h.Dlg());

    // The name typed was stats.xls, but the workbook is expected under stats.xlsx.
    const Workbook book = ReadWorkbook("stats.xlsx");
    ASSERT_TRUE(book.ok);
    // Only Bo is selected, yet Ann's two tests are expected as well: three data rows from row 2
    // on, and nothing in A5.
    EXPECT_EQ(book.Text("A2"), "Lee, Ann");
    EXPECT_EQ(book.Text("A3"), "Lee, Ann");
    EXPECT_EQ(book.Text("A4"), "Berg, Bo");
    EXPECT_FALSE(book.Has("A5"));
    // The export reads tests of both clients, so this checks that the selection still is Bo
    // afterwards, in the application and in the settings row.
    EXPECT_EQ(h.App().GetClientId(), bo);
    InfoRecord info;
    ASSERT_TRUE(TblInfo(&h.App().Database()).Read(info));
    EXPECT_EQ(info.LastClientID, bo);
    EXPECT_EQ(h.Op().progressDestroyed, progressBarsRemoved + 1);
    h.Close();
}

TEST(FromMainWindow, SelectedTestToAnAsciiFile) {
    int ann = 0, test = 0;
    MainWindowHarness::PrepareDatabase([&](CHrvDatabase& db) {
        ann = AddClient(db, "Ann", "Lee");
        test = StoreResting(db, ann, 46002.5);
    });
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    h.App().SelectClient(ann);
    h.App().SetSelectedDataId(test);
    QApplication::setActiveWindow(&h.Dlg());
    OnNextModal([&](QWidget* w) {
        Click(w, "asciiRadio");
        Click(w, "commaRadio");
        Click(w, "resultsCheck");
        Type(w, "fileEdit", "test.txt");
        Click(w, "okButton");
    });
    ClientSelectorOf<CHrvApp> clients(h.App());
    RunExportTestDialog(h.App().GetSelectedDataId(), clients, h.App().Primary());
    const std::string text = testenv::ReadFile("test.txt");
    // Each of the two lines has 12 characters of label, 3 of name and 2 of line end, which makes
    // 34.
    EXPECT_EQ(text.substr(0, 34), "First Name: Ann\r\nLast  Name: Lee\r\n");
    EXPECT_NE(text.find("\r\n\r\nResting HRV Test\r\n980,1020,"), std::string::npos);
    // The last interval also keeps its comma, followed by its line end and one empty line.
    EXPECT_EQ(text.substr(text.size() - 5), ",\r\n\r\n");
    h.Close();
}

}  // namespace
