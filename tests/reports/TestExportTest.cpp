// Tests for the export of one stored test to an ASCII file or a workbook.
//
// Test organization:
//   AsciiExport.*     golden files byte for byte for each delimiter (personal
//                     lines of a sparse client, both parts of an orthostatic
//                     test), the resting block with a comma, the result lines
//                     of each kind, a file that cannot be created
//   SheetExport.*     workbooks read back with openpyxl: the resting, the
//                     breathing (pair and breathing-only) and the orthostatic
//                     layouts, standing values equal to the standing view's,
//                     a 150-character comment, an unwritable folder
#include "ExportFixture.h"
#include "TestExport.h"
#include "TextFormat.h"
#include "WorkbookReader.h"

#include <filesystem>

namespace {

std::string Golden(const std::string& name) {
    return testenv::ReadFile(testenv::SourceDir() + "/tests/reports/golden/" + name);
}

// "%f" keeps six decimals, so a computed value must take the same trip through text before an
// exact comparison: 1.23456789 becomes "1.234568" and then 1.234568.
double AsWritten(double v) { return std::strtod(FormatText("%f", v).c_str(), nullptr); }

/// "label value\r\n" per pair, then an empty line.
std::string PairLines(const TestExport::LabelList& labels, const TestExport::LabelList& values) {
    std::string out;
    // The length of labels drives the loop, so values must hold at least as many entries. One pair
    // "A: " and "1" gives "A: 1\r\n\r\n".
    for (size_t i = 0; i < labels.size(); ++i) out += labels[i] + values[i] + "\r\n";
    return out + "\r\n";
}

// Both suites are aliases of this one class, so they share its helpers. A test stores beats, which
// yields an id, exports that id through Export, and then reads the written file back from the
// working folder.
class TestExportFixture : public ExportFixture {
protected:
    void SetUp() override {
        ExportFixture::SetUp();
        // A fatal failure inside the base SetUp only leaves that function, so it has to be checked
        // here before a client is added to a setup that did not finish.
        if (HasFatalFailure()) return;
        MakeClientAnnLee();
    }

    /// Exports dataId with the current client clientA.
    TestExport::Outcome Export(int dataId, TestExportOptions options) {
        // Only the selected id is set here. state.secondDataId keeps whatever the test or
        // StoreOrthostatic put there, so a test that changes from a pair to a single part must
        // reset it.
        state.selectedDataId = dataId;
        // The options came in by value, so moving them leaves the caller's object intact, and a
        // test can change one field and export again.
        TestExport exporter(dataId, std::move(options));
        return exporter.ExportTest(clientA, source);
    }

    static TestExportOptions Ascii(const std::string& file, int delimiter, bool personal, bool raw, bool results) {
        // Fields not assigned below keep the defaults of TestExportOptions.
        TestExportOptions o;
        o.fileName = file;
        o.exportForm = TestExportOptions::FORM_ASCII;
        o.delimiter = delimiter;
        o.personalInformation = personal;
        o.rawHeartRateData = raw;
        o.testResults = results;
        return o;
    }

    /// Resting and standing parts of an orthostatic test; the second id names the standing one.
    int StoreOrthostatic(const std::vector<int16_t>& resting, const std::vector<int16_t>& standing) {
        // Only the resting id is returned. The standing id travels through state.secondDataId, so
        // a caller can pass the result straight to Export without further setup.
        const int first = Store(BeatsAt(resting, kRate), PROTOCOL_ORTHOSTATIC, PART_BASELINE, 46002.4, 120);
        state.secondDataId = Store(BeatsAt(standing, kRate), PROTOCOL_ORTHOSTATIC, PART_TEST, 46002.402, 120);
        return first;
    }
};

using AsciiExport = TestExportFixture;
using SheetExport = TestExportFixture;

TEST_F(AsciiExport, GoldenFilesForEachDelimiter) {
    // The two parts have different lengths, three and four intervals, so the golden files also
    // cover columns or blocks of unequal size.
    const int id = StoreOrthostatic({812, 798, 805}, {700, 690, 710, 705});
    const std::pair<int, const char*> cases[] = {
        {TestExportOptions::DELIM_TAB, "orthostatic-tab.txt"},
        {TestExportOptions::DELIM_NEW_LINE, "orthostatic-newline.txt"},
        {TestExportOptions::DELIM_SPACE, "orthostatic-space.txt"},
        {TestExportOptions::DELIM_COMMA, "orthostatic-comma.txt"},
    };
    for (auto [delimiter, golden] : cases) {
        SCOPED_TRACE(golden);
        // The golden name is also the name of the exported file. Golden() reads the expected copy
        // from the source tree, while the plain ReadFile below reads the one just written.
        ASSERT_EQ(Export(id, Ascii(golden, delimiter, true, true, false)), TestExport::Outcome::Written);
        const std::string expected = Golden(golden);
        // Without this check an empty golden text would match an empty export and the test would
        // pass on nothing.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(testenv::ReadFile(golden), expected);
    }
}

TEST_F(AsciiExport, RestingBlockWithCommaThenAnEmptyLine) {
    const int id = Store(BeatsAt({812, 798, 805}, kRate), PROTOCOL_RESTING, PART_BASELINE, 46001.5, 300);
    ASSERT_EQ(Export(id, Ascii("rest.txt", TestExportOptions::DELIM_COMMA, false, true, false)),
              TestExport::Outcome::Written);
    // The delimiter follows each interval, the last one included, which is why a comma stands
    // before the line end.
    EXPECT_EQ(testenv::ReadFile("rest.txt"), "Resting HRV Test\r\n812,798,805,\r\n\r\n");
}

TEST_F(AsciiExport, ResultLinesOfEachKind) {
    // resting alone
    const int rest = Store(BeatsAt(RestingIntervals(), kRate), PROTOCOL_RESTING, PART_BASELINE, 46001.5, 120);
    // A second data source, apart from the one handed to the exporter, supplies the expected
    // numbers. The file is thus compared with an analysis the export did not make itself.
    CDataSource reference;
    ASSERT_TRUE(reference.AnalyseTestData(rest));
    TestExport::LabelList labels, values;
    // The last argument decides whether a value ends in "\n", as the breathing check with true
    // shows further down. PairLines adds its own line ends, so the expected text needs false.
    TestExport::BuildRestingResultText(reference.GetHrvResults(), labels, values, false);
    EXPECT_EQ(labels, (TestExport::LabelList{"Mean HRT: ", "Mean NN: ", "SDNN: ", "RMSSD: ", "Total Power: ", "VLF: ",
                                             "LF: ", "HF: ", "LFNorm: ", "HFNorm: ", "LF/HF: "}));
    // Ties the first value to its label and fixes the "%f" format. The comparison of the whole
    // file could not show a wrong order, because the expected text comes from the same builder.
    EXPECT_EQ(values[0], FormatText("%f", reference.GetHrvResults().meanHeartRate));
    ASSERT_EQ(Export(rest, Ascii("rest.txt", TestExportOptions::DELIM_TAB, false, false, true)),
              TestExport::Outcome::Written);
    EXPECT_EQ(testenv::ReadFile("rest.txt"), PairLines(labels, values));

    // breathing-only: the selected row is the breathing part
    const int breathing = Store(BeatsAt(BreathingIntervals(120), kRate), PROTOCOL_BREATHING, PART_TEST, 46003.5, 120);
    ASSERT_TRUE(reference.AnalyseTestData(breathing));
    TestExport::LabelList bl, bv;
    TestExport::BuildBreathingResultText(reference.GetBreathingResults(), bl, bv, true);
    EXPECT_EQ(bl[5], "E/I Ratio: ");
    EXPECT_EQ(bv[5], FormatText("%f\n", reference.GetBreathingResults().eiRatio));
    EXPECT_EQ(bl.back(), "Mean Variance of HR during test (msec): ");
    // The lists still hold the values ending in "\n" from the call with true. They are built again
    // with false, and the file comparison holds only if the builder replaces the old contents.
    TestExport::BuildBreathingResultText(reference.GetBreathingResults(), bl, bv, false);
    TestExport::BuildRestingResultText(reference.GetHrvResults(), labels, values, false);
    ASSERT_EQ(Export(breathing, Ascii("breath.txt", TestExportOptions::DELIM_TAB, false, false, true)),
              TestExport::Outcome::Written);
    // A breathing part alone yields two blocks, the resting kind of lines first and the breathing
    // lines after them, both from one analysis of the same part.
    EXPECT_EQ(testenv::ReadFile("breath.txt"), PairLines(labels, values) + PairLines(bl, bv));

    // orthostatic: the standing lines after the resting lines
    const int ortho = StoreOrthostatic(RestingIntervals(), StandingIntervals());
    TestExport::LabelList sl, sv;
    state.mode = MODE_RESULT_STANDING;  // as the standing view computes them
    ASSERT_TRUE(reference.AnalyseTestData(ortho));
    // The order counts: the resting part is analysed, its beats are kept, and only then is the
    // standing part analysed, because the standing results are measured against the resting
    // baseline.
    reference.KeepRestingBeats();
    reference.AnalyseTestData(state.secondDataId);
    // The mode was changed only for the reference. It is put back so that the export below does
    // not run in the standing view's mode.
    state.mode = MODE_SELECT_RESULTS;
    TestExport::BuildStandingResultText(reference.GetStandingResults(), sl, sv, false);
    EXPECT_EQ(sl, (TestExport::LabelList{"Minimal HR (bpm): ", "Maximal HR (bpm): ", "Minimal HR (msec): ",
                                         "Maximal HR (msec): ", "30:15 Ratio (bpm): ", "30:15 Ratio (msec): ",
                                         "Time to achieve maximal HR after standing up (msec): ",
                                         "Time to recover HR to 75% of its baseline level (msec): "}));
    // The two ratios have similar names and neighbouring rows. Checking each by index catches a
    // swap of the bpm and the msec value.
    EXPECT_EQ(sv[4], FormatText("%f", reference.GetStandingResults().ratio30to15Hr));
    EXPECT_EQ(sv[5], FormatText("%f", reference.GetStandingResults().ratio30to15));
    // The reference now holds the standing part, so the resting part is analysed again to get the
    // values of the first block.
    ASSERT_TRUE(reference.AnalyseTestData(ortho));
    TestExport::BuildRestingResultText(reference.GetHrvResults(), labels, values, false);
    ASSERT_EQ(Export(ortho, Ascii("ortho.txt", TestExportOptions::DELIM_TAB, false, false, true)),
              TestExport::Outcome::Written);
    EXPECT_EQ(testenv::ReadFile("ortho.txt"), PairLines(labels, values) + PairLines(sl, sv));
}

TEST_F(AsciiExport, FileThatCannotBeCreatedKeepsTheDialogOpen) {
    const int id = Store(BeatsAt({812, 798, 805}, kRate), PROTOCOL_RESTING, PART_BASELINE, 46001.5, 300);
    // The box must be announced before the export, since it appears while ExportTest runs.
    op.ExpectBox("File Name is not correct.");
    // The folder "missing" is not created by the test. For ASCII this ends in KeepOpen, whereas
    // the workbook export into the same folder ends in Failed.
    EXPECT_EQ(Export(id, Ascii("missing/rest.txt", TestExportOptions::DELIM_COMMA, true, true, true)),
              TestExport::Outcome::KeepOpen);
    ASSERT_EQ(op.boxes.size(), 1u);
    EXPECT_EQ(op.boxes[0].icon, MsgIcon::Error);
    EXPECT_TRUE(OtherFiles().empty());
}

TEST_F(SheetExport, NoTestWritesNoFile) {
    // Personal information alone is not what an export of a test asks for.
    for (int id : {0, 9999}) {
        SCOPED_TRACE(id);
        for (int form : {TestExportOptions::FORM_EXCEL, TestExportOptions::FORM_ASCII}) {
            TestExportOptions o;
            o.fileName = "none.out";
            o.exportForm = form;
            op.ExpectBox("No data.");
            EXPECT_EQ(Export(id, o), TestExport::Outcome::Failed);
            // Two ids and two forms make four runs, each announcing one box. A box left over here
            // could otherwise be used up by the next run and hide its missing message.
            EXPECT_EQ(op.PendingBoxes(), 0u);
        }
    }
    EXPECT_TRUE(OtherFiles().empty());
}

TEST_F(SheetExport, RestingDefaultsLayout) {
    const int id = Store(BeatsAt(RestingIntervals(), kRate), PROTOCOL_RESTING, PART_BASELINE, 46001.5, 120);
    TestExportOptions o;
    o.fileName = "rest.xlsx";
    ASSERT_EQ(Export(id, o), TestExport::Outcome::Written);
    const Workbook book = ReadWorkbook("rest.xlsx");
    ASSERT_TRUE(book.ok);
    EXPECT_EQ(book.sheets, std::vector<std::string>{"Data"});
    const char* labels[] = {"First Name: ", "Last  Name: ", "DOB: ", "Gender: ", "Zip code: "};
    for (int r = 0; r < 5; ++r) EXPECT_EQ(book.Text("A" + std::to_string(r + 1)), labels[r]);
    EXPECT_EQ(book.Text("B1"), "Ann");
    EXPECT_EQ(book.Text("B3"), "03/05/1961");
    EXPECT_EQ(book.Text("B4"), "Female");
    // Number gives NaN for a text cell, and NaN equals nothing, so this line also proves that the
    // zip code was written as a number.
    EXPECT_EQ(book.Number("B5"), 12345);
    EXPECT_EQ(book.Text("A6"), "Resting HRV Test\n");
    const std::vector<int16_t> rr = RestingIntervals();
    // Five personal rows and one heading come first, so interval i stands in row 7 + i: the first
    // in A7, the second in A8.
    for (size_t i = 0; i < rr.size(); ++i) EXPECT_EQ(book.Number("A" + std::to_string(7 + i)), rr[i]) << i;
    EXPECT_FALSE(book.Has("A" + std::to_string(7 + rr.size())));
    // Column B holds the personal values down to row 5 and must be blank from the heading on, as
    // the gap between beats and results.
    EXPECT_FALSE(book.Has("B6"));
    CDataSource reference;
    ASSERT_TRUE(reference.AnalyseTestData(id));
    EXPECT_EQ(book.Text("C6"), "Mean HRT: ");
    // The eleven labels start beside the heading in row 6, so the last is in row 16 and C17 must
    // be empty. Total power is the fifth, hence D10.
    EXPECT_EQ(book.Text("C16"), "LF/HF: ");
    EXPECT_EQ(book.Number("D6"), AsWritten(reference.GetHrvResults().meanHeartRate));
    EXPECT_EQ(book.Number("D10"), AsWritten(reference.GetHrvResults().totalPower));
    EXPECT_FALSE(book.Has("C17"));
    EXPECT_FALSE(book.Has("E6"));
}

TEST_F(SheetExport, OrthostaticLayoutWithTheStandingViewsValues) {
    const int id = StoreOrthostatic(RestingIntervals(), StandingIntervals());
    TestExportOptions o;
    o.fileName = "ortho.xlsx";
    ASSERT_EQ(Export(id, o), TestExport::Outcome::Written);
    const Workbook book = ReadWorkbook("ortho.xlsx");
    ASSERT_TRUE(book.ok);
    EXPECT_EQ(book.Text("A6"), "Orthostatic Test\n");
    EXPECT_EQ(book.Text("A7"), "Baseline\n");
    // The heading takes two rows here, the test and the part, so the beats start in row 8 instead
    // of 7.
    EXPECT_EQ(book.Number("A8"), RestingIntervals()[0]);
    EXPECT_EQ(book.Text("B6"), "Orthostatic Test\n");
    EXPECT_EQ(book.Text("B7"), "Test\n");
    const std::vector<int16_t> standing = StandingIntervals();
    for (size_t i = 0; i < standing.size(); ++i) EXPECT_EQ(book.Number("B" + std::to_string(8 + i)), standing[i]);
    // A second beat column moves the results one column right of the resting layout: D and E hold
    // the resting block, F is the gap, G and H hold the standing block.
    EXPECT_EQ(book.Text("D6"), "Mean HRT: ");
    EXPECT_TRUE(book.Has("E6"));
    EXPECT_FALSE(book.Has("F6"));

    CDataSource view;  // the standing view: resting part, its beats kept, standing part
    // Set after the workbook has been written, so the export itself had to arrive at the standing
    // values without this mode.
    state.mode = MODE_RESULT_STANDING;
    ASSERT_TRUE(view.AnalyseTestData(id));
    view.KeepRestingBeats();
    view.AnalyseTestData(state.secondDataId);
    const StandingResults s = view.GetStandingResults();
    // Makes sure the sample beats give a real standing response, so that the loop below does not
    // merely compare zeros.
    EXPECT_GT(s.ratio30to15, 1.0f);
    // The order is that of the rows in the sheet: element i is expected in H(6 + i), so
    // STND_RATIO_30_15 with i = 5 is in H11.
    const int elements[] = {STND_MIN_HR,         STND_MAX_HR,      STND_MIN_RR,         STND_MAX_RR,
                            STND_RATIO_30_15_HR, STND_RATIO_30_15, STND_TIME_TO_MAX_HR, STND_RECOVERY_TIME};
    EXPECT_EQ(book.Text("G6"), "Minimal HR (bpm): ");
    for (int i = 0; i < 8; ++i) EXPECT_EQ(book.Number("H" + std::to_string(6 + i)), AsWritten(s[elements[i]])) << i;
    EXPECT_FALSE(book.Has("G14"));
}

TEST_F(SheetExport, BreathingPairAndBreathingOnlyHoldTheEiRatio) {
    const int baseline = Store(BeatsAt(RestingIntervals(), kRate), PROTOCOL_BREATHING, PART_BASELINE, 46002.5, 120);
    const int part = Store(BeatsAt(BreathingIntervals(120), kRate), PROTOCOL_BREATHING, PART_TEST, 46002.503, 120);
    CDataSource reference;
    reference.AnalyseTestData(part);
    const double ei = AsWritten(reference.GetBreathingResults().eiRatio);
    EXPECT_GT(ei, 1.0);

    state.secondDataId = part;  // the pair: baseline selected
    TestExportOptions o;
    o.fileName = "pair.xlsx";
    // Without the personal rows the headings and both result blocks start in row 1. The E/I ratio,
    // sixth in its block, is therefore in row 6.
    o.personalInformation = false;
    ASSERT_EQ(Export(baseline, o), TestExport::Outcome::Written);
    Workbook book = ReadWorkbook("pair.xlsx");
    ASSERT_TRUE(book.ok);
    EXPECT_EQ(book.Text("A1"), "Breathing Test\n");
    EXPECT_EQ(book.Text("A2"), "Baseline\n");
    EXPECT_EQ(book.Text("B2"), "Test\n");
    EXPECT_EQ(book.Text("D1"), "Mean HRT: ");
    EXPECT_EQ(book.Text("G6"), "E/I Ratio: ");
    EXPECT_EQ(book.Number("H6"), ei);

    // Export does not touch this id, so the one from the pair would still be set. With a single
    // beat column, the result blocks then move one column left, from D and G to C and F.
    state.secondDataId = 0;  // breathing-only: the part itself selected
    o.fileName = "only.xlsx";
    ASSERT_EQ(Export(part, o), TestExport::Outcome::Written);
    book = ReadWorkbook("only.xlsx");
    ASSERT_TRUE(book.ok);
    EXPECT_EQ(book.Text("A2"), "Test\n");
    EXPECT_FALSE(book.Has("B1"));
    EXPECT_EQ(book.Text("C1"), "Mean HRT: ");
    EXPECT_EQ(book.Text("F6"), "E/I Ratio: ");
    EXPECT_EQ(book.Number("G6"), ei);
}

TEST_F(SheetExport, TextFieldsThatReadAsNumbersStayText) {
    ClientRecord a = Client(clientA);
    // Read as numbers these texts would change: "1e3" would become 1000, "007" would become 7, and
    // the phone number would lose its leading zero.
    a.FirstName = "1e3";
    a.Alias = "007";
    a.Street = "12";
    a.csHomePhone = "0301234567";
    UpdateClient(a);
    const int id = Store(BeatsAt(RestingIntervals(), kRate), PROTOCOL_RESTING, PART_BASELINE, 46001.5, 120);
    TestExportOptions o;
    o.fileName = "text.xlsx";
    o.rawHeartRateData = false;
    ASSERT_EQ(Export(id, o), TestExport::Outcome::Written);
    const Workbook book = ReadWorkbook("text.xlsx");
    ASSERT_TRUE(book.ok);
    // Filled fields add rows. Alias takes row 3 and street row 6, which moves the zip code from
    // row 5 to row 7, and the phone number in row 8 makes the results start in row 9.
    const std::pair<const char*, const char*> texts[] = {
        {"B1", "1e3"}, {"B3", "007"}, {"B6", "12"}, {"B8", "0301234567"}};
    for (auto [address, text] : texts) {
        // cells.at throws for an address that is not there, so the test has to stop here first.
        ASSERT_TRUE(book.Has(address)) << address;
        EXPECT_FALSE(book.cells.at(address).number) << address;
        EXPECT_EQ(book.Text(address), text);
    }
    EXPECT_EQ(book.Text("A7"), "Zip code: ");
    EXPECT_EQ(book.Number("B7"), 12345);  // a number field
    EXPECT_EQ(book.Text("C9"), "Mean HRT: ");
    EXPECT_TRUE(book.cells.at("D9").number);
}

TEST_F(SheetExport, LongCommentGivesA99CharacterCell) {
    ClientRecord a = Client(clientA);
    a.AddInfo = std::string(150, 'c');
    a.Alias = "al";
    UpdateClient(a);
    const int id = Store(BeatsAt({812, 798, 805}, kRate), PROTOCOL_RESTING, PART_BASELINE, 46001.5, 300);
    TestExportOptions o;
    o.fileName = "long.xlsx";
    ASSERT_EQ(Export(id, o), TestExport::Outcome::Written);
    const Workbook book = ReadWorkbook("long.xlsx");
    EXPECT_EQ(book.Text("A3"), "Alias: ");
    // Alias and comment add two rows to the usual five, so the comment is in row 7 and the heading
    // moves to row 8.
    EXPECT_EQ(book.Text("A7"), "Comments: ");
    EXPECT_EQ(book.Text("B7"), std::string(99, 'c'));
    EXPECT_EQ(book.Text("A8"), "Resting HRV Test\n");
}

TEST_F(SheetExport, UnwritableFolderShowsCatchAllAndLeavesNoFile) {
    const int id = Store(BeatsAt({812, 798, 805}, kRate), PROTOCOL_RESTING, PART_BASELINE, 46001.5, 300);
    TestExportOptions o;
    o.fileName = "missing/t.xlsx";
    op.ExpectBox("General Exception caught.");
    // The exception must end inside ExportTest, as one box and a Failed outcome, and must not
    // reach the caller.
    EXPECT_EQ(Export(id, o), TestExport::Outcome::Failed);
    ASSERT_EQ(op.boxes.size(), 1u);
    EXPECT_EQ(op.boxes[0].caption, "Catch-All");
    EXPECT_TRUE(OtherFiles().empty());
}

}  // namespace
