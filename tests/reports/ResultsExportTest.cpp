// Tests for the statistics export of every client's tests into one workbook,
// read back with openpyxl.
//
// Test organization:
//   ResultsExport.*  rows of three clients (one without tests, none between
//                    the others), header names of each test type, values
//                    equal to the result lists, the current client restored,
//                    the Ln flag, ages across a birthday, a long name, an
//                    empty database, an unwritable folder, selections that
//                    store the client written in one transaction
//   ExportAge.*      whole years as a table
#include "ExcelDispatch.h"
#include "ExportFixture.h"
#include "LocaleDateText.h"
#include "ResultsExport.h"
#include "TblInfo.h"
#include "TextFormat.h"
#include "WorkbookReader.h"

#include <sqlite3.h>

#include <cmath>
#include <filesystem>

namespace {

// Reads row 1 from A to Z and leaves out empty cells. A gap in the header would therefore shift
// the names and fail the comparison; the widest export here ends at column Q.
std::vector<std::string> Header(const Workbook& book) {
    std::vector<std::string> names;
    for (char c = 'A'; c <= 'Z'; ++c)
        if (book.Has(std::string(1, c) + "1")) names.push_back(book.Text(std::string(1, c) + "1"));
    return names;
}

/// The "%f" text of a value as the sheet holds it.
double AsWritten(double v) { return std::strtod(FormatText("%f", v).c_str(), nullptr); }

// Adds nothing to the fixture. The suffix is needed because a class named ResultsExport in this
// namespace would hide the exporter under test.
class ResultsExportTest : public ExportFixture {};

TEST_F(ResultsExportTest, ThreeRestingTestsOldestFirstAndNoGapBetweenClients) {
    ClientRecord a = Client(clientA);
    a.FirstName = "Ann";
    a.LastName = "Lee";
    a.Birthday = OleDateTime(1961, 3, 5, 0, 0, 0);
    UpdateClient(a);
    // Added last, so that clientB, who has no tests, stands between the two clients who have some.
    const int later = AddClient("Bo", "Berg", OleDateTime(1970, 1, 2, 0, 0, 0), 0);
    const StoredBeats resting = BeatsAt(RestingIntervals(), kRate);
    const StoredBeats slower = BeatsAt(BreathingIntervals(130, 1100, 30), kRate);
    // The dates are stored out of order on purpose: 46010.25, 46001.5, 46005.0. Rows in order of
    // storage would not pass the date checks below.
    Store(slower, PROTOCOL_RESTING, PART_BASELINE, 46010.25, 120);
    Store(resting, PROTOCOL_RESTING, PART_BASELINE, 46001.5, 120);
    Store(resting, PROTOCOL_RESTING, PART_BASELINE, 46005.0, 120);
    Store(resting, PROTOCOL_BREATHING, PART_TEST, 46003.5, 120);  // another type
    Store(slower, PROTOCOL_RESTING, PART_BASELINE, 46002.5, 120, kRate, later);
    // clientB has no test and stands between them in the client table

    CDataSource reference;
    // The expected values come from a data source of their own, so they do not depend on what the
    // exporter does with the one it is given.
    reference.LoadResultList(clientA, PROTOCOL_RESTING, PART_BASELINE);
    const std::vector<TestSummary> expected = reference.GetResultList();
    // Four tests of clientA were stored, and the breathing one must not be in the list. The loop
    // below also relies on three entries.
    ASSERT_EQ(expected.size(), 3u);

    // A client other than the last one exported, so that restoring the selection can be told from
    // merely leaving it where the loop ended.
    selector.current = clientB;
    ResultsExport exporter("stats.xlsx", 0, false);
    ASSERT_TRUE(exporter.ExportResults(selector, source));

    const Workbook book = ReadWorkbook("stats.xlsx");
    ASSERT_TRUE(book.ok);
    EXPECT_EQ(book.sheets, std::vector<std::string>{"Data"});
    EXPECT_EQ(Header(book), (std::vector<std::string>{"NAME", "DATETIME", "DOB", "NOTE", "HRT", "NN", "SDNN", "RMSSD",
                                                      "TP", "VLF", "LF", "HF", "LFNORM", "HFNORM", "LFHF"}));
    // Ascending serial dates. The fraction is the time of day: .5 is noon and .25 is six in the
    // morning.
    const double dates[] = {46001.5, 46005.0, 46010.25};
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        // Row 1 holds the header, so result r stands in row r + 2.
        const std::string n = std::to_string(r + 2);
        EXPECT_EQ(book.Text("A" + n), "Lee, Ann");
        EXPECT_EQ(book.Text("B" + n), LocaleDateText(OleDateTime(dates[r])));
        EXPECT_EQ(book.Text("C" + n), "03/05/1961");
        EXPECT_EQ(book.Text("D" + n), "Resting HRV");
        const HrvResults& h = expected[r].hrv;
        // Pairs each column with its field by hand, so two swapped columns would show. AsWritten
        // rounds the expected value to the six decimals of "%f", as the exported cells carry no
        // more.
        const std::pair<char, double> values[] = {{'E', h.meanHeartRate}, {'F', h.meanRR},   {'G', h.sdnn},
                                                  {'H', h.rmssd},         {'I', h.totalPower}, {'J', h.vlfPower},
                                                  {'K', h.lfPower},       {'L', h.hfPower},  {'M', h.lfNormalised},
                                                  {'N', h.hfNormalised},  {'O', h.lfHfRatio}};
        for (auto [column, v] : values) EXPECT_EQ(book.Number(column + n), AsWritten(v)) << column;
    }
    EXPECT_EQ(book.Text("B3"), "12/14/2025");  // midnight: the date alone
    // Row 5 follows clientA's rows 2 to 4 directly: a client without tests takes no row.
    EXPECT_EQ(book.Text("A5"), "Berg, Bo");
    EXPECT_TRUE(book.Row(6).empty());
    // Fifteen columns in five rows, the header and four tests. A stray cell anywhere else on the
    // sheet would change the count.
    EXPECT_EQ(book.cells.size(), 15u * 5);

    // every client made current in turn, then the one before the export
    EXPECT_EQ(selector.selections, (std::vector<int>{clientA, clientB, later, clientB}));
    // One progress window with a range of three, counted in clients and not in tests.
    EXPECT_EQ(op.progressRanges, std::vector<int>{3});
    EXPECT_EQ(op.progress, 3);
    // The progress window is destroyed exactly once and the wait cursor's nesting is back to zero,
    // so the export leaves nothing open on the screen.
    EXPECT_EQ(op.progressDestroyed, 1);
    EXPECT_EQ(op.waitDepth, 0);
}

TEST_F(ResultsExportTest, BreathingAgesAcrossABirthdayAndStandingColumns) {
    const int c = AddClient("Eva", "Moor", OleDateTime(1960, 6, 15, 0, 0, 0), 1);
    const StoredBeats breathing = BeatsAt(BreathingIntervals(120), kRate);
    // The day before the 40th birthday, followed by a test on the birthday itself. The time of day
    // must not affect the age.
    Store(breathing, PROTOCOL_BREATHING, PART_TEST, OleDateTime(2000, 6, 14, 10, 0, 0).m_dt, 120, kRate, c);
    Store(breathing, PROTOCOL_BREATHING, PART_TEST, OleDateTime(2000, 6, 15, 10, 0, 0).m_dt, 120, kRate, c);

    ResultsExport exporter("breathing.xlsx", 1, true);  // the Ln flag touches no breathing column
    ASSERT_TRUE(exporter.ExportResults(selector, source));
    const Workbook book = ReadWorkbook("breathing.xlsx");
    ASSERT_TRUE(book.ok);
    EXPECT_EQ(Header(book), (std::vector<std::string>{"NAME", "DATETIME", "DOB", "AGE", "SEX", "NOTE", "E/I Ratio",
                                                      "HR min", "HR max", "SD of HR", "Max Variance of HR",
                                                      "Mean Variance of HR", "RR min", "RR max", "SD of RR",
                                                      "Max Variance of RR", "Mean Variance of RR"}));
    // The age is that at the time of the test, not at the time of the export, so one client has
    // two ages in one sheet.
    EXPECT_EQ(book.Number("D2"), 39);
    EXPECT_EQ(book.Number("D3"), 40);
    // The sex is stored as a number; the 1 given to AddClient comes out as this word.
    EXPECT_EQ(book.Text("E2"), "Female");
    EXPECT_EQ(book.Text("F2"), "Breathing Test");
    CDataSource reference;
    reference.LoadResultList(c, PROTOCOL_BREATHING, PART_TEST);
    const BreathingResults& b = reference.GetResultList().at(0).breathing;
    // Guards the comparison below: if the analysis had produced zeros, equal cells would prove
    // nothing.
    EXPECT_GT(b.eiRatio, 1.0f);
    const std::pair<char, int> values[] = {{'G', BRTH_EI_RATIO}, {'H', BRTH_MIN_HR},        {'I', BRTH_MAX_HR},
                                           {'J', BRTH_SD_HR},    {'K', BRTH_MAX_HR_SWING},  {'L', BRTH_MEAN_HR_SWING},
                                           {'M', BRTH_MIN_RR},   {'N', BRTH_MAX_RR},        {'O', BRTH_SD_RR},
                                           {'P', BRTH_RR_SWING}, {'Q', BRTH_MEAN_RR_SWING}};
    for (auto [column, element] : values) EXPECT_EQ(book.Number(std::string(1, column) + "2"), AsWritten(b[element]));

    // The standing part starts 0.002 days, or 172.8 seconds, after the resting part, which lasts
    // 120. The two belong to one orthostatic test.
    Store(BeatsAt(RestingIntervals(), kRate), PROTOCOL_ORTHOSTATIC, PART_BASELINE, 46002.4, 120, kRate, c);
    Store(BeatsAt(StandingIntervals(), kRate), PROTOCOL_ORTHOSTATIC, PART_TEST, 46002.402, 120, kRate, c);
    ResultsExport standing("standing.xlsx", 2, false);
    ASSERT_TRUE(standing.ExportResults(selector, source));
    const Workbook st = ReadWorkbook("standing.xlsx");
    EXPECT_EQ(Header(st), (std::vector<std::string>{"NAME", "DATETIME", "DOB", "AGE", "SEX", "NOTE", "30:15 Ratio",
                                                    "HR min", "HR max", "RR min", "RR max", "Time HR max",
                                                    "Time HR 75%"}));
    EXPECT_EQ(st.Text("F2"), "Orthostatic Test");
    // Replaces the breathing list held by the same reference object, which is why the breathing
    // values had to be compared before this call.
    reference.LoadStandingResultList(c);
    const StandingResults& s = reference.GetResultList().at(0).standing;
    EXPECT_GT(s.ratio30to15, 1.0f);
    const std::pair<char, int> standingValues[] = {{'G', STND_RATIO_30_15}, {'H', STND_MIN_HR},
                                                   {'I', STND_MAX_HR},      {'J', STND_MIN_RR},
                                                   {'K', STND_MAX_RR},      {'L', STND_TIME_TO_MAX_HR},
                                                   {'M', STND_RECOVERY_TIME}};
    for (auto [column, element] : standingValues)
        EXPECT_EQ(st.Number(std::string(1, column) + "2"), AsWritten(s[element]));
    // The two stored parts give a single row, not one each.
    EXPECT_TRUE(st.Row(3).empty());
}

TEST_F(ResultsExportTest, LnFlagLogarithmsOnlyThePowersAndTheRatio) {
    // Value initialisation sets the fields not assigned below to zero. The row writer is called
    // directly here, so the inputs can be chosen freely and no stored test is needed.
    HrvResults h{};
    h.totalPower = 1000;
    h.vlfPower = 0;
    h.lfPower = 1;
    h.hfPower = 20;
    h.lfNormalised = 50;
    h.hfNormalised = 40;
    h.lfHfRatio = 2;
    h.meanHeartRate = 60;
    ExportRow row;
    row.name = "Lee, Ann";
    ExcelDispatch sheet;
    ASSERT_TRUE(sheet.Create("ln.xlsx", "Data").ok());
    std::vector<std::string> columns;
    ResultsExport::FillColumnsResting(columns);
    // Holds the number of the last row used. Row 1 is left for the header, which this test does
    // not write, so the first result lands in row 2.
    int rowCounter = 1;
    // The file name is empty because the rows go into the sheet passed in; the exporter
    // contributes its Ln flag.
    ASSERT_TRUE(ResultsExport("", 0, true).WriteRowsResting({h}, {row}, columns, 'A', rowCounter, sheet).ok());
    EXPECT_EQ(rowCounter, 2);
    ASSERT_TRUE(ResultsExport("", 0, false).WriteRowsResting({h}, {row}, columns, 'A', rowCounter, sheet).ok());
    EXPECT_EQ(rowCounter, 3);
    // Empty lists are a success that writes nothing and leaves the counter alone, which is how a
    // client without tests leaves no gap.
    ASSERT_TRUE(ResultsExport("", 0, false).WriteRowsResting({}, {}, columns, 'A', rowCounter, sheet).ok());
    EXPECT_EQ(rowCounter, 3);  // a client without tests
    ASSERT_TRUE(sheet.SaveAs().ok());

    const Workbook book = ReadWorkbook("ln.xlsx");
    ASSERT_TRUE(book.ok);
    // ln 1000 = 6.907755, at the six decimals written.
    EXPECT_EQ(book.Number("I2"), 6.907755);    // TP
    // The logarithm of 0 is minus infinity. It does not stop the export and arrives in the sheet
    // as text.
    EXPECT_EQ(book.Text("J2"), "-inf");        // VLF 0
    EXPECT_EQ(book.Number("K2"), 0);           // LF 1
    EXPECT_EQ(book.Number("L2"), 2.995732);    // HF
    EXPECT_EQ(book.Number("M2"), 50);          // LFNORM unchanged
    EXPECT_EQ(book.Number("N2"), 40);          // HFNORM unchanged
    EXPECT_EQ(book.Number("O2"), 0.693147);    // LFHF
    EXPECT_EQ(book.Number("E2"), 60);          // HRT unchanged
    // Row 3 comes from the second call with the same results, so the flag is the one difference
    // between the two rows.
    EXPECT_EQ(book.Number("I3"), 1000);        // without the flag
    EXPECT_TRUE(book.Row(4).empty());

    // A column name that the test type does not have gives an empty text, so such a cell stays
    // blank instead of showing a wrong number.
    EXPECT_EQ(ResultsExport("", 0, true).FormatRestingValue("AGE", h), "");
    EXPECT_EQ(ResultsExport::FormatBreathingValue("TP", BreathingResults{}), "");
    EXPECT_EQ(ResultsExport::FormatStandingValue("E/I Ratio", StandingResults{}), "");
}

TEST_F(ResultsExportTest, LongNameGivesA99CharacterCell) {
    ClientRecord a = Client(clientA);
    // With ", Ann" the full name would be 155 characters. The cut at 99 falls inside the last
    // name, so neither the comma nor the first name remains.
    a.LastName = std::string(150, 'L');
    a.FirstName = "Ann";
    UpdateClient(a);
    Store(BeatsAt(RestingIntervals(), kRate), PROTOCOL_RESTING, PART_BASELINE, 46001.5, 120);
    ASSERT_TRUE(ResultsExport("long.xlsx", 7, false).ExportResults(selector, source));  // 7 counts as 0
    const Workbook book = ReadWorkbook("long.xlsx");
    EXPECT_EQ(book.Text("A2"), std::string(99, 'L'));
    // The note text shows that the out-of-range type 7 was exported as a resting test.
    EXPECT_EQ(book.Text("D2"), "Resting HRV");
}

TEST_F(ResultsExportTest, NoTestsGiveTheHeaderAloneAndNoClientsNoData) {
    ASSERT_TRUE(ResultsExport("header.xlsx", 2, false).ExportResults(selector, source));
    const Workbook book = ReadWorkbook("header.xlsx");
    ASSERT_TRUE(book.ok);
    // Thirteen orthostatic column names and nothing below them; the export still succeeds.
    EXPECT_EQ(book.cells.size(), 13u);
    EXPECT_EQ(book.Text("M1"), "Time HR 75%");

    db.Execute("DELETE FROM [TblClient]");
    // The box must be announced before the export that raises it.
    op.ExpectBox("No data.");
    EXPECT_FALSE(ResultsExport("none.xlsx", 0, false).ExportResults(selector, source));
    // Without clients the export fails before it leaves a file, whereas clients without tests
    // still get a workbook with its header.
    EXPECT_FALSE(std::filesystem::exists("none.xlsx"));
    EXPECT_EQ(op.progressRanges.size(), 1u);  // only the first export's
}

TEST_F(ResultsExportTest, SelectionsStoringTheClientCommitTogether) {
    /// Stores each choice in the settings row, as the application's selection does.
    struct StoringSelector : ClientSelector {
        // Keeps a reference, so the database has to outlive the selector; here it belongs to the
        // fixture.
        explicit StoringSelector(DaoDatabase& d) : db(d) {}
        int GetClientId() const override { return current; }
        void SelectClient(int clientId) override {
            current = clientId;
            TblInfo table(&db);
            InfoRecord info;
            // ASSERT leaves the function with a plain return, which is possible because
            // SelectClient returns void. The caller goes on, but the test is marked as failed.
            ASSERT_TRUE(table.Read(info));
            info.LastClientID = clientId;
            ASSERT_TRUE(table.Write(info));
            // SQLite switches autocommit off between BEGIN and COMMIT, so a result of 0 means that
            // this write happened inside a transaction.
            inTransaction.push_back(sqlite3_get_autocommit(db.Handle()) == 0);
        }
        DaoDatabase& db;
        int current = 0;
        std::vector<bool> inTransaction;
    } storing(db);
    // Called outside the export, so it runs in autocommit mode and accounts for the first false in
    // the list below.
    storing.SelectClient(clientB);
    Store(BeatsAt(RestingIntervals(), kRate), PROTOCOL_RESTING, PART_BASELINE, 46001.5, 120);
    ASSERT_TRUE(ResultsExport("stats.xlsx", 0, false).ExportResults(storing, source));
    // The three true values are clientA, clientB and the return to clientB: restoring the
    // selection belongs to the same transaction as the loop.
    EXPECT_EQ(storing.inTransaction, (std::vector<bool>{false, true, true, true}));
    EXPECT_NE(sqlite3_get_autocommit(db.Handle()), 0);  // committed
    InfoRecord info;
    ASSERT_TRUE(TblInfo(&db).Read(info));
    // Read back from the table, so the restored choice was stored and not just held in memory.
    EXPECT_EQ(info.LastClientID, clientB);
}

TEST_F(ResultsExportTest, UnwritableFolderShowsCatchAllLeavesNoFileAndRestoresTheClient) {
    Store(BeatsAt(RestingIntervals(), kRate), PROTOCOL_RESTING, PART_BASELINE, 46001.5, 120);
    selector.current = clientB;
    op.ExpectBox("General Exception caught.");
    // The folder "missing" does not exist, so the workbook cannot be saved there.
    EXPECT_FALSE(ResultsExport("missing/stats.xlsx", 0, false).ExportResults(selector, source));
    ASSERT_EQ(op.boxes.size(), 1u);
    EXPECT_EQ(op.boxes[0].caption, "Catch-All");
    // The selection is restored on the failure path as well, and the progress window and wait
    // cursor are cleaned up just as after a success.
    EXPECT_EQ(selector.current, clientB);
    EXPECT_EQ(op.progressDestroyed, 1);
    EXPECT_EQ(op.waitDepth, 0);
    EXPECT_TRUE(OtherFiles().empty());
}

TEST(ExportAge, WholeYearsAcrossTheBirthday) {
    struct Case {
        OleDateTime test, birthday;
        const char* age;
    };
    // OleDateTime carries a status beside its value; a null test date must give an empty age, not
    // one computed from the value.
    OleDateTime null;
    null.SetStatus(OleDateTime::null);
    // The month is decisive before the day: May 30 comes before June 1 although 30 is greater than
    // 1, hence 39. Someone born on February 29 turns one on March 1 in a year without that day,
    // not on February 28.
    const Case cases[] = {
        {OleDateTime(2000, 6, 14, 23, 0, 0), OleDateTime(1960, 6, 15, 0, 0, 0), "39"},
        {OleDateTime(2000, 6, 15, 0, 0, 0), OleDateTime(1960, 6, 15, 0, 0, 0), "40"},
        {OleDateTime(2000, 5, 30, 0, 0, 0), OleDateTime(1960, 6, 1, 0, 0, 0), "39"},
        {OleDateTime(2001, 2, 28, 0, 0, 0), OleDateTime(2000, 2, 29, 0, 0, 0), "0"},
        {OleDateTime(2001, 3, 1, 0, 0, 0), OleDateTime(2000, 2, 29, 0, 0, 0), "1"},
        {OleDateTime(2000, 1, 1, 0, 0, 0), OleDateTime(2023, 2, 29, 0, 0, 0), ""},  // invalid birthday
        {null, OleDateTime(1960, 6, 15, 0, 0, 0), ""},
    };
    // The serial date is added to the message because the cases have no names; it tells which one
    // failed.
    for (const Case& c : cases) EXPECT_EQ(ExportAge(c.test, c.birthday), c.age) << c.test.m_dt;
}

}  // namespace
