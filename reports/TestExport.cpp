// TestExport.cpp - reading, analysing and writing one stored test.
#include "TestExport.h"

#include "AppState.h"
#include "AtomicFile.h"
#include "BreathingPartId.h"
#include "CDataSource.h"
#include "DeviceKind.h"
#include "ExcelDispatch.h"
#include "ExportFileName.h"
#include "OperatorInterface.h"
#include "TblClient.h"
#include "TblData.h"
#include "TextFormat.h"

#include <iterator>
#include <utility>

namespace {

// Code of the export failures logged here: no such test, a file not written.
constexpr int kExportFailed = 1;

// Pairs a printed label with the index of its value in a results object; BuildResults turns a
// table of these into two parallel lists.
struct ResultLabel {
    const char* label;
    int element;
};

// The order here is the order of the output. The number of entries also places the comment in the
// workbook: ExportToExcel counts down this many rows and one more, so an entry added here moves
// the comment down with it.
constexpr ResultLabel kRestingLabels[] = {
    {"Mean HRT: ", HRV_MEAN_HR}, {"Mean NN: ", HRV_MEAN_RR},  {"SDNN: ", HRV_SDNN},
    {"RMSSD: ", HRV_RMSSD},      {"Total Power: ", HRV_TP},   {"VLF: ", HRV_VLF},
    {"LF: ", HRV_LF},            {"HF: ", HRV_HF},            {"LFNorm: ", HRV_LF_NU},
    {"HFNorm: ", HRV_HF_NU},     {"LF/HF: ", HRV_LF_HF},
};
constexpr ResultLabel kBreathingLabels[] = {
    {"Minimal HR (bpm): ", BRTH_MIN_HR},
    {"Maximal HR (bpm): ", BRTH_MAX_HR},
    {"Standart Deviation of HR (bmp): ", BRTH_SD_HR},
    {"Maximal Variance of HR during test (bmp): ", BRTH_MAX_HR_SWING},
    {"Mean Variance of HR during test (bmp): ", BRTH_MEAN_HR_SWING},
    {"E/I Ratio: ", BRTH_EI_RATIO},
    {"Minimal HR (msec): ", BRTH_MIN_RR},
    {"Maximal HR (msec): ", BRTH_MAX_RR},
    {"Standart Deviation of HR (msec): ", BRTH_SD_RR},
    {"Maximal Variance of HR during test (msec): ", BRTH_RR_SWING},
    {"Mean Variance of HR during test (msec): ", BRTH_MEAN_RR_SWING},
};
constexpr ResultLabel kStandingLabels[] = {
    {"Minimal HR (bpm): ", STND_MIN_HR},
    {"Maximal HR (bpm): ", STND_MAX_HR},
    {"Minimal HR (msec): ", STND_MIN_RR},
    {"Maximal HR (msec): ", STND_MAX_RR},
    {"30:15 Ratio (bpm): ", STND_RATIO_30_15_HR},
    {"30:15 Ratio (msec): ", STND_RATIO_30_15},
    {"Time to achieve maximal HR after standing up (msec): ", STND_TIME_TO_MAX_HR},
    {"Time to recover HR to 75% of its baseline level (msec): ", STND_RECOVERY_TIME},
};

// N is deduced from the table, so tables of different lengths share this code. R has to offer
// operator[] for the element numbers in the table. Labels and values stay parallel because each
// pass of the loop appends one of both.
template <typename R, size_t N>
void BuildResults(const R& results, const ResultLabel (&table)[N], TestExport::LabelList& labels,
                  TestExport::LabelList& values, bool appendLineFeed) {
    labels.clear();
    values.clear();
    for (const ResultLabel& l : table) {
        labels.emplace_back(l.label);
        // The cast gives %f the double it expects, whatever the element type is. The text has six
        // decimals, so 0.8 becomes "0.800000".
        values.push_back(FormatText("%f", static_cast<double>(results[l.element])) + (appendLineFeed ? "\n" : ""));
    }
}

// Indexed by TestExportOptions::Delimiter, so the order must follow that enum: tab, new line,
// space, comma.
const char* const kDelimiters[] = {"\t", "\n", " ", ","};

/// Program line ends ("\n") as the file's CR LF.
std::string WithCrLf(const std::string& text) {
    std::string out;
    // The extra 16 bytes are only a first allowance for added CRs; the string grows if there are
    // more line ends.
    out.reserve(text.size() + 16);
    for (char c : text) {
        // Looks at the last character written, so "a\nb" becomes "a\r\nb" while "a\r\nb" passes
        // through unchanged.
        if (c == '\n' && (out.empty() || out.back() != '\r')) out += '\r';  // a stored CR LF stays one
        out += c;
    }
    return out;
}

/// One "label value" line per pair, then an empty line.
void AppendPairs(const TestExport::LabelList& labels, const TestExport::LabelList& values, std::string& out) {
    // Stops at the shorter list, so a label without a value is left out rather than read past the
    // end.
    for (size_t i = 0; i < labels.size() && i < values.size(); ++i) out += labels[i] + values[i] + "\n";
    out += "\n";
}

// Shared by BuildPersonalInfo, which writes it, and WritePairs, which recognises the number by it.
// Both must use this constant, or the zip code would go into the sheet as text.
const char* const kZipLabel = "Zip code: ";
const char* const kCommentLabel = "Test Comments: ";

/// Labels in column, values in the next one, from row down. The values are
/// formatted numbers or texts; the zip code is the one number of the texts.
Status WritePairs(ExcelDispatch& sheet, char column, int row, const TestExport::LabelList& labels,
                  const TestExport::LabelList& values, bool numbers) {
    // The first cell that fails ends the loop and its Status goes to the caller; the cells set
    // before it stay in the open sheet.
    for (size_t i = 0; i < labels.size() && i < values.size(); ++i) {
        const int r = row + static_cast<int>(i);
        if (Status s = sheet.SetValue(ExcelDispatch::Address(column, r), labels[i]); !s) return s;
        // Plain character arithmetic: labels in 'A' put their values in 'B'. It holds for
        // single-letter columns, and the furthest one ExportToExcel reaches is H.
        const std::string address = ExcelDispatch::Address(static_cast<char>(column + 1), r);
        // With numbers set, all values are treated as numeric, as the result lists need. Otherwise
        // the label decides; this compares the text, not the pointers.
        const bool numeric = numbers || labels[i] == kZipLabel;
        if (Status s = numeric ? sheet.SetNumberText(address, values[i]) : sheet.SetValue(address, values[i]); !s)
            return s;
    }
    return Status::Ok();
}

}  // namespace

TestExport::TestExport(int dataId, TestExportOptions options) : m_dataId(dataId), m_options(std::move(options)) {}

void TestExport::BuildPersonalInfo(const ClientRecord& client, LabelList& labels, LabelList& values,
                                   bool appendLineFeed) {
    labels.clear();
    values.clear();
    // For the lines that appear even when their value is empty. addIfSet drops the label together
    // with an empty value, so the length of the lists varies from client to client, and callers
    // must take it from labels.size().
    auto add = [&](const char* label, const std::string& value) {
        labels.emplace_back(label);
        values.push_back(appendLineFeed ? value + "\n" : value);
    };
    auto addIfSet = [&](const char* label, const std::string& value) {
        if (!value.empty()) add(label, value);
    };
    add("First Name: ", client.FirstName);
    add("Last  Name: ", client.LastName);
    addIfSet("Alias: ", client.Alias);
    const OleDateTime& b = client.Birthday;
    // The status is tested before the year is used. A birthday that fails either test keeps its
    // "DOB: " label with an empty value.
    const bool validBirthday = b.GetStatus() == OleDateTime::valid && b.GetYear() >= 0;
    // Month first: 5 March 1960 gives "03/05/1960".
    add("DOB: ", validBirthday ? FormatText("%02d/%02d/%04d", b.GetMonth(), b.GetDay(), b.GetYear()) : std::string());
    add("Gender: ", client.Sex != 0 ? "Female" : "Male");
    addIfSet("Street: ", client.Street);
    addIfSet("City: ", client.City);
    addIfSet("State: ", client.State);
    add(kZipLabel, FormatText("%d", client.Zip));
    addIfSet("Work Phone: ", client.csWorkPhone);
    addIfSet("Home Phone: ", client.csHomePhone);
    addIfSet("E-mail: ", client.Email);
    addIfSet("Comments: ", client.AddInfo);
    addIfSet("Diagnosis: ", client.Diagnosis);
    addIfSet("Medications: ", client.Medications);
}

void TestExport::BuildRestingResultText(const HrvResults& results, LabelList& labels, LabelList& values,
                                        bool appendLineFeed) {
    BuildResults(results, kRestingLabels, labels, values, appendLineFeed);
}

void TestExport::BuildBreathingResultText(const BreathingResults& results, LabelList& labels, LabelList& values,
                                          bool appendLineFeed) {
    BuildResults(results, kBreathingLabels, labels, values, appendLineFeed);
}

void TestExport::BuildStandingResultText(const StandingResults& results, LabelList& labels, LabelList& values,
                                         bool appendLineFeed) {
    BuildResults(results, kStandingLabels, labels, values, appendLineFeed);
}

// Returns false without touching the lists. In both callers they may still hold an earlier block
// at that point, so the result must be checked before they are written.
bool TestExport::BuildSecondResults(LabelList& labels, LabelList& values) const {
    switch (m_second) {
    case SecondResults::Breathing: BuildBreathingResultText(m_breathingResults, labels, values, false); return true;
    case SecondResults::Standing: BuildStandingResultText(m_standingResults, labels, values, false); return true;
    case SecondResults::None: break;
    }
    return false;
}

// The titles carry their own line end, which WriteTextRawData relies on to start the next line. A
// type that is neither breathing nor orthostatic gets the resting title.
const char* TestExport::TestTitle(const TestRecord& row) {
    switch (row.TestType) {
    case PROTOCOL_BREATHING: return "Breathing Test\n";
    case PROTOCOL_ORTHOSTATIC: return "Orthostatic Test\n";
    default: return "Resting HRV Test\n";
    }
}

const char* TestExport::PartTitle(const TestRecord& row) { return row.PartType == PART_TEST ? "Test\n" : "Baseline\n"; }

void TestExport::ReadTest(int clientId, CDataSource& source) {
    // Everything from an earlier read is reset first, because the returns below leave at different
    // stages and the writers look at whichever members are set.
    m_firstList.clear();
    m_secondList.clear();
    m_client = ClientRecord();
    m_firstRow = TestRecord();
    m_secondRow = TestRecord();
    m_haveFirstRow = false;
    m_second = SecondResults::None;
    m_hrvResults = HrvResults{};
    m_breathingResults = BreathingResults{};
    m_standingResults = StandingResults{};

    AppState& app = CurrentAppState();
    DaoDatabase* db = app.GetDatabase();
    if (!db) return;
    // An unknown client does not stop the export: the default record is used, and ExportTest
    // depends on the test row alone.
    if (!TblClient(db).FindById(clientId, m_client)) m_client = ClientRecord();
    // A DataID of 0 counts as no test and is not looked up.
    m_haveFirstRow = m_dataId != 0 && TblData(db).FindById(m_dataId, m_firstRow);
    if (!m_haveFirstRow) return;

    // source holds one analysis at a time, so the intervals and HRV results of this part are
    // copied out before the second part is analysed below. KeepRestingBeats is likewise called
    // while the first part is the current one.
    source.AnalyseTestData(m_dataId);
    if (m_firstRow.TestType == PROTOCOL_ORTHOSTATIC) source.KeepRestingBeats();
    m_firstList = source.GetRRIntervals();
    m_hrvResults = source.GetHrvResults();

    int secondId = app.GetSecondDataId();
    if (m_firstRow.TestType == PROTOCOL_BREATHING) {
        // For a breathing test the application's second DataID is only an input; BreathingPartId
        // decides which row holds the breathing part.
        secondId = BreathingPartId(m_dataId, secondId);
        if (secondId == m_dataId) {  // the row is the breathing part itself
            // This row is already the analysed one, so its breathing results can be taken at once.
            // m_secondList stays empty, and the intervals are therefore written once, as the first
            // part.
            m_breathingResults = source.GetBreathingResults();
            m_second = SecondResults::Breathing;
            return;
        }
    }
    // Without a usable second row the export goes on with the first part alone, and m_second stays
    // None.
    if (secondId == 0 || secondId == m_dataId || !TblData(db).FindById(secondId, m_secondRow)) return;
    source.AnalyseTestData(secondId);
    m_secondList = source.GetRRIntervals();
    // No intervals means no second part: neither its raw data nor its results are written.
    if (m_secondList.empty()) return;
    // A test of any other type passes both branches. Its second intervals are kept and exported,
    // but m_second stays None, so it has no second block of results.
    if (m_firstRow.TestType == PROTOCOL_BREATHING) {
        m_breathingResults = source.GetBreathingResults();
        m_second = SecondResults::Breathing;
    } else if (m_firstRow.TestType == PROTOCOL_ORTHOSTATIC) {
        // The analysis computes them only for the standing result view.
        if (m_options.testResults && source.ComputeStandingResults()) m_standingResults = source.GetStandingResults();
        m_second = SecondResults::Standing;
    }
}

// ReadTest has to come first, since both writers work purely from the members it fills. An
// exportForm other than FORM_ASCII leads to the workbook.
TestExport::Outcome TestExport::ExportTest(int clientId, CDataSource& source) {
    ReadTest(clientId, source);
    if (!m_haveFirstRow) {
        // Never a file without the test asked for.
        (void)LogFailure("test export", Status::Failure(kExportFailed, "no stored test " + std::to_string(m_dataId)));
        Operator().MessageBox("No data.");
        return Outcome::Failed;
    }
    return m_options.exportForm == TestExportOptions::FORM_ASCII ? ExportToText() : ExportToExcel();
}

void TestExport::WriteTextRawData(const TestRecord& row, const std::vector<int16_t>& rr, std::string& out) const {
    out += TestTitle(row);
    if (row.TestType != PROTOCOL_RESTING) out += PartTitle(row);
    // A delimiter outside 0 to 3 falls back to 1, the new line, which keeps the index inside
    // kDelimiters.
    const int d = m_options.delimiter >= 0 && m_options.delimiter <= 3 ? m_options.delimiter : 1;
    // The delimiter follows each value, the last one included: 800 and 810 with a comma give
    // "800,810,". With the new line as delimiter the last value has thus ended its line already,
    // and the next statement adds nothing.
    for (int16_t v : rr) out += FormatText("%d", v) + kDelimiters[d];
    if (d != TestExportOptions::DELIM_NEW_LINE && !rr.empty()) out += "\n";  // ends the value line
}

TestExport::Outcome TestExport::ExportToText() {
    std::string text;
    LabelList labels, values;
    if (m_options.personalInformation) {
        BuildPersonalInfo(m_client, labels, values, false);
        AppendPairs(labels, values, text);
    }
    if (m_haveFirstRow && m_options.rawHeartRateData) {
        WriteTextRawData(m_firstRow, m_firstList, text);
        text += "\n";
    }
    if (m_haveFirstRow && m_options.testResults) {
        BuildRestingResultText(m_hrvResults, labels, values, false);
        AppendPairs(labels, values, text);
    }
    // Tests the list and not m_second, because a breathing part exported by its own DataID has
    // second results but no second list.
    if (m_options.rawHeartRateData && !m_secondList.empty()) {
        WriteTextRawData(m_secondRow, m_secondList, text);
        text += "\n";
    }
    if (m_options.testResults && BuildSecondResults(labels, values)) AppendPairs(labels, values, text);
    if (m_haveFirstRow && m_options.testComments) AppendPairs({kCommentLabel}, {m_firstRow.Note}, text);

    // Converted once over the whole text, so line breaks inside stored fields such as the Note get
    // the same line ends as the rest.
    const std::string bytes = WithCrLf(text);
    AtomicFile file(m_options.fileName);
    // The file takes its place at Commit, after the full text has been written. Either step
    // failing returns KeepOpen, so the operator can choose another name.
    if (!file.Write(bytes.data(), bytes.size()) || !file.Commit()) {
        (void)LogFailure("text export", Status::Failure(kExportFailed, "cannot write " + m_options.fileName));
        Operator().MessageBox("File Name is not correct.", MsgButtons::Ok, MsgIcon::Error);
        return Outcome::KeepOpen;
    }
    return Outcome::Written;
}

Status TestExport::WriteSheetPersonalInfo(ExcelDispatch& sheet, char& column, int& row) const {
    LabelList labels, values;
    BuildPersonalInfo(m_client, labels, values, false);
    if (Status s = WritePairs(sheet, column, row, labels, values, false); !s) return s;
    // Moves row to the first free row for the blocks that follow. Five labels are unconditional,
    // so starting at row 1 it ends at 6 or more. column is left as it was.
    row += static_cast<int>(labels.size());
    return Status::Ok();
}

Status TestExport::WriteSheetRawData(ExcelDispatch& sheet, char column, int row, const TestRecord& testRow,
                                     const std::vector<int16_t>& rr) {
    if (Status s = sheet.SetValue(ExcelDispatch::Address(column, row), TestTitle(testRow)); !s) return s;
    if (testRow.TestType != PROTOCOL_RESTING) {
        // row is a copy, so both parts start at the same height in the sheet. The part title takes
        // one row more, and the intervals begin below whichever title came last.
        ++row;
        if (Status s = sheet.SetValue(ExcelDispatch::Address(column, row), PartTitle(testRow)); !s) return s;
    }
    for (size_t i = 0; i < rr.size(); ++i) {
        const std::string address = ExcelDispatch::Address(column, row + 1 + static_cast<int>(i));
        if (Status s = sheet.SetNumber(address, rr[i]); !s) return s;
    }
    return Status::Ok();
}

Status TestExport::WriteSheetResults(ExcelDispatch& sheet, char& column, int& row) const {
    LabelList labels, values;
    BuildRestingResultText(m_hrvResults, labels, values, false);
    if (Status s = WritePairs(sheet, column, row, labels, values, true); !s) return s;
    if (!BuildSecondResults(labels, values)) return Status::Ok();
    // With two interval columns A and B the resting results take D and E, and the second results G
    // and H. The change reaches the caller through the reference, while row stays at the top of
    // the results.
    column = static_cast<char>(column + 3);  // two columns after the values
    return WritePairs(sheet, column, row, labels, values, true);
}

TestExport::Outcome TestExport::ExportToExcel() {
    ExcelDispatch sheet;
    // LogFailure hands the Status back, so one expression both logs it and decides. No cell is
    // written without a workbook.
    if (Status s = LogFailure("workbook", sheet.Create(m_options.fileName, "Data")); !s) {
        ShowCannotCreateWorkbook();
        return Outcome::Failed;
    }
    int row = 1;
    char column = 'A';
    // The steps below are chained on this value. With personal information switched off it is
    // still the default Status when first tested, so that default must count as success.
    Status written;
    if (m_options.personalInformation) written = WriteSheetPersonalInfo(sheet, column, row);
    if (written && m_haveFirstRow && m_options.rawHeartRateData) {
        written = WriteSheetRawData(sheet, column, row, m_firstRow, m_firstList);
        if (written && !m_secondList.empty()) {
            // The second part goes directly beside the first. column moves only when there is a
            // second part, so the results start at C with one interval column and at D with two.
            ++column;
            written = WriteSheetRawData(sheet, column, row, m_secondRow, m_secondList);
        }
    }
    // Fixed before the results are written, because WriteSheetResults may move column on to the
    // second block, while the comment belongs under the resting results.
    const char resultsColumn = static_cast<char>(column + 2);
    if (written && m_haveFirstRow && m_options.testResults) {
        column = resultsColumn;
        written = WriteSheetResults(sheet, column, row);
    }
    // Below the resting results, after one empty row: the rows the layout leaves free.
    if (written && m_haveFirstRow && m_options.testComments)
        written = WritePairs(sheet, resultsColumn, row + static_cast<int>(std::size(kRestingLabels)) + 1,
                             {kCommentLabel}, {m_firstRow.Note}, false);
    // Saving is the last link of the chain: after a failed cell SaveAs is not called, and the
    // first failure is the one logged.
    if (written) written = sheet.SaveAs();
    if (!LogFailure("test export", written)) {
        ShowCatchAll();
        return Outcome::Failed;
    }
    return Outcome::Written;
}
