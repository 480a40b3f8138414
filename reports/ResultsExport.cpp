// ResultsExport.cpp - the statistics export over the client and test tables.
#include "ResultsExport.h"

#include "AppState.h"
#include "CDataSource.h"
#include "ClientSelector.h"
#include "DaoDatabase.h"
#include "DaoException.h"
#include "DeviceKind.h"
#include "ExcelDispatch.h"
#include "ExportFileName.h"
#include "LocaleDateText.h"
#include "OperatorInterface.h"
#include "TblClient.h"
#include "TextFormat.h"

#include <cmath>
#include <iterator>

namespace {

// Code of a settings batch that could not begin or end (the engine's words as detail).
constexpr int kBatchFailed = 1;

/// A result column: its name, the element of the record, logarithmic with the Ln flag.
struct ValueColumn {
    // This is both the heading written to the sheet and the key by which FindColumn finds the
    // entry again, so a name must be unique within its table and must not equal a client column
    // name.
    const char* name;
    // Index into the result record that belongs to the table, for example HRV_TP for HrvResults.
    int element;
    // Read by FormatRestingValue alone; the breathing and standing formatters do not look at it.
    bool lnAllowed;
};

// The order here is the order of the first sheet columns. A name added here also needs a branch in
// RowText; otherwise it is taken for a result column, is not found in the value table and gives an
// empty text.
const char* const kRowColumns[] = {"NAME", "DATETIME", "DOB", "AGE", "SEX", "NOTE"};

// Eleven values after four client columns (no AGE or SEX) make fifteen columns, A to O. The powers
// and LFHF may be written as logarithms; the normalised values stay plain.
constexpr ValueColumn kRestingValues[] = {
    {"HRT", HRV_MEAN_HR, false}, {"NN", HRV_MEAN_RR, false},   {"SDNN", HRV_SDNN, false},
    {"RMSSD", HRV_RMSSD, false}, {"TP", HRV_TP, true},         {"VLF", HRV_VLF, true},
    {"LF", HRV_LF, true},        {"HF", HRV_HF, true},         {"LFNORM", HRV_LF_NU, false},
    {"HFNORM", HRV_HF_NU, false}, {"LFHF", HRV_LF_HF, true},
};
// With all six client columns in front, these eleven values reach column Q, the widest of the
// three layouts.
constexpr ValueColumn kBreathingValues[] = {
    {"E/I Ratio", BRTH_EI_RATIO, false},          {"HR min", BRTH_MIN_HR, false},
    {"HR max", BRTH_MAX_HR, false},               {"SD of HR", BRTH_SD_HR, false},
    {"Max Variance of HR", BRTH_MAX_HR_SWING, false}, {"Mean Variance of HR", BRTH_MEAN_HR_SWING, false},
    {"RR min", BRTH_MIN_RR, false},               {"RR max", BRTH_MAX_RR, false},
    {"SD of RR", BRTH_SD_RR, false},              {"Max Variance of RR", BRTH_RR_SWING, false},
    {"Mean Variance of RR", BRTH_MEAN_RR_SWING, false},
};
// The percent sign in the last name stands single because the name is compared and written as
// plain text here, unlike the printf formats of the report rows.
constexpr ValueColumn kStandingValues[] = {
    {"30:15 Ratio", STND_RATIO_30_15, false}, {"HR min", STND_MIN_HR, false}, {"HR max", STND_MAX_HR, false},
    {"RR min", STND_MIN_RR, false},           {"RR max", STND_MAX_RR, false},
    {"Time HR max", STND_TIME_TO_MAX_HR, false}, {"Time HR 75%", STND_RECOVERY_TIME, false},
};

// The match is exact, including case. Null means that the name is not in this table, which the
// formatters turn into an empty text.
template <size_t N>
const ValueColumn* FindColumn(const ValueColumn (&table)[N], const std::string& column) {
    for (const ValueColumn& c : table)
        if (column == c.name) return &c;
    return nullptr;
}

template <size_t N>
void FillColumns(std::vector<std::string>& columns, bool withAgeAndSex, const ValueColumn (&values)[N]) {
    // Starting from empty lets a caller reuse its vector without columns of an earlier type
    // staying in front.
    columns.clear();
    for (const char* c : kRowColumns) {
        const std::string name = c;
        if (!withAgeAndSex && (name == "AGE" || name == "SEX")) continue;
        columns.push_back(name);
    }
    for (const ValueColumn& v : values) columns.emplace_back(v.name);
}

/// Cell text of a client column; false when the column is a result column.
bool RowText(const std::string& column, const ExportRow& row, const char* note, std::string& text) {
    // When no name matches, text is left untouched and false tells WriteRows to format a result
    // instead.
    if (column == "NAME") text = row.name;
    else if (column == "DATETIME") text = LocaleDateText(row.testDate);
    else if (column == "DOB") text = LocaleDateText(row.birthday);
    else if (column == "AGE") text = row.age;
    else if (column == "SEX") text = row.sex;
    else if (column == "NOTE") text = note;
    else return false;
    return true;
}

/// Makes the remembered client current again and removes the progress bar.
class ExportScope {
public:
    // The current client is read here, before the export loop selects others; after that the
    // selector no longer knows it.
    ExportScope(ClientSelector& clients, int progressRange) : m_clients(clients), m_remembered(clients.GetClientId()) {
        Operator().CreateProgress(progressRange);
    }
    // Runs on each way out of the block, including a break after a failed write or an exception,
    // so the operator gets the earlier client back in those cases too.
    ~ExportScope() {
        m_clients.SelectClient(m_remembered);
        Operator().DestroyProgress();
    }
    // A copy would select the client and remove the progress bar a second time.
    ExportScope(const ExportScope&) = delete;
    ExportScope& operator=(const ExportScope&) = delete;

private:
    ClientSelector& m_clients;
    int m_remembered;
};

/// One transaction around the export, so that the settings row that each
/// client's selection writes goes to disk once; without it (the database
/// busy or gone) every write stands alone.
class SettingsBatch {
public:
    explicit SettingsBatch(DaoDatabase* db) : m_db(db) {
        try {
            if (m_db) m_db->BeginTrans();
        } catch (const DaoException& e) {
            (void)LogFailure("export batch", Status::Failure(kBatchFailed, e.what()));
            // A null pointer means that no transaction is open. The destructor then neither
            // commits nor rolls back, and the export carries on without a batch.
            m_db = nullptr;
        }
    }
    // Commits even when writing the sheet failed: the transaction covers database writes, not the
    // workbook, and the client selections made so far remain valid.
    ~SettingsBatch() {
        if (!m_db) return;
        try {
            m_db->CommitTrans();
        } catch (const DaoException& e) {
            (void)LogFailure("export batch", Status::Failure(kBatchFailed, e.what()));
            // Closes the transaction that could not be committed, at the cost of the writes made
            // in it. The export's own result is not changed by this.
            m_db->Rollback();
        }
    }
    SettingsBatch(const SettingsBatch&) = delete;
    SettingsBatch& operator=(const SettingsBatch&) = delete;

private:
    DaoDatabase* m_db;
};

}  // namespace

// An unknown type, say 7, becomes TYPE_HRV_PROFILE here, so the default branches in WriteClient
// stand for the resting export and GetTestType() returns one of the three known values.
ResultsExport::ResultsExport(std::string fileName, int testType, bool lnFlag)
    : m_fileName(std::move(fileName)),
      m_testType(testType == TYPE_PACED_BREATHING || testType == TYPE_STANDING ? testType : TYPE_HRV_PROFILE),
      m_lnFlag(lnFlag) {}

void ResultsExport::SetGroupComments(std::string first, std::string second) {
    m_groupComments[0] = std::move(first);
    m_groupComments[1] = std::move(second);
}

Status ResultsExport::WriteGroupComments(int rowCounter, ExcelDispatch& sheet) const {
    const char* const labels[2] = {"Comments for first group:", "Comments for second group:"};
    for (int g = 0; g < 2; ++g) {
        if (m_groupComments[g].empty()) continue;
        // With the last test in row 10, row 11 stays empty and the comments go to rows 12 and 13.
        // The second comment keeps row 13 even when the first is empty. If no client had a test,
        // rowCounter is still 1 and they go to rows 3 and 4.
        const int row = rowCounter + 2 + g;
        if (Status s = sheet.SetValue(ExcelDispatch::Address('A', row), labels[g]); !s) return s;
        if (Status s = sheet.SetValue(ExcelDispatch::Address('B', row), m_groupComments[g]); !s) return s;
    }
    return Status::Ok();
}

void ResultsExport::FillColumnsResting(std::vector<std::string>& columns) { FillColumns(columns, false, kRestingValues); }
void ResultsExport::FillColumnsBreathing(std::vector<std::string>& columns) {
    FillColumns(columns, true, kBreathingValues);
}
void ResultsExport::FillColumnsStanding(std::vector<std::string>& columns) { FillColumns(columns, true, kStandingValues); }

std::string ResultsExport::FormatRestingValue(const std::string& column, const HrvResults& results) const {
    const ValueColumn* c = FindColumn(kRestingValues, column);
    if (!c) return std::string();
    const double v = results[c->element];
    // A total power of 1000 is written as "1000.000000", or as "6.907755" with the Ln flag.
    // Columns without lnAllowed ignore the flag.
    return FormatText("%f", m_lnFlag && c->lnAllowed ? std::log(v) : v);
}

std::string ResultsExport::FormatBreathingValue(const std::string& column, const BreathingResults& results) {
    const ValueColumn* c = FindColumn(kBreathingValues, column);
    return c ? FormatText("%f", static_cast<double>(results[c->element])) : std::string();
}

std::string ResultsExport::FormatStandingValue(const std::string& column, const StandingResults& results) {
    const ValueColumn* c = FindColumn(kStandingValues, column);
    return c ? FormatText("%f", static_cast<double>(results[c->element])) : std::string();
}

// Shared by the three test types. The caller supplies the note text for the NOTE column and a
// formatter that turns a column name and one result into cell text. The two vectors are parallel:
// results[r] and rows[r] must describe the same test.
template <typename R, typename Format>
Status ResultsExport::WriteRows(const std::vector<R>& results, const std::vector<ExportRow>& rows,
                                const std::vector<std::string>& columns, char firstColumn, int& rowCounter,
                                ExcelDispatch& sheet, const char* note, Format format) const {
    // A value of 1 means that no test row has been written yet. A client without tests leaves it
    // at 1, so the next client writes the same headings over the same cells again, which does no
    // harm.
    if (rowCounter == 1) {
        for (size_t c = 0; c < columns.size(); ++c) {
            Status s = sheet.SetValue(ExcelDispatch::Address(static_cast<char>(firstColumn + c), 1), columns[c]);
            if (!s) return s;
        }
    }
    // Moves from the last used row to the first free one. A first client with three tests goes
    // from 1 to 2, fills rows 2 to 4, and ends at 2 + 3 - 1 = 4; the next client then starts in
    // row 5.
    ++rowCounter;
    // Taking the shorter length keeps the index within both vectors.
    const size_t tests = std::min(results.size(), rows.size());
    for (size_t c = 0; c < columns.size(); ++c) {
        // The column is a single letter, so firstColumn plus the number of columns must not run
        // past 'Z'. Starting at 'A', seventeen columns end at 'Q'.
        const char letter = static_cast<char>(firstColumn + c);
        for (size_t r = 0; r < tests; ++r) {
            std::string text;
            const bool clientColumn = RowText(columns[c], rows[r], note, text);
            if (!clientColumn) text = format(columns[c], results[r]);
            const std::string address = ExcelDispatch::Address(letter, rowCounter + static_cast<int>(r));
            // Results and the age are numbers; the name, dates, sex and note are texts.
            const bool numeric = !clientColumn || columns[c] == "AGE";
            Status s = numeric ? sheet.SetNumberText(address, text) : sheet.SetValue(address, text);
            // Leaving here skips the final adjustment, so rowCounter then no longer names the last
            // used row. ExportResults stops at the first failure and does not use it again.
            if (!s) return s;
        }
    }
    // Takes back the earlier increment as well, which leaves the counter unchanged for a client
    // without tests.
    rowCounter += static_cast<int>(tests) - 1;
    return Status::Ok();
}

Status ResultsExport::WriteRowsResting(const std::vector<HrvResults>& results, const std::vector<ExportRow>& rows,
                                       const std::vector<std::string>& columns, char firstColumn, int& rowCounter,
                                       ExcelDispatch& sheet) const {
    // The lambda carries this because the resting format depends on m_lnFlag. The breathing and
    // standing formatters are static and are passed directly.
    return WriteRows(results, rows, columns, firstColumn, rowCounter, sheet, "Resting HRV",
                     [this](const std::string& c, const HrvResults& r) { return FormatRestingValue(c, r); });
}

Status ResultsExport::WriteRowsBreathing(const std::vector<BreathingResults>& results,
                                         const std::vector<ExportRow>& rows, const std::vector<std::string>& columns,
                                         char firstColumn, int& rowCounter, ExcelDispatch& sheet) const {
    return WriteRows(results, rows, columns, firstColumn, rowCounter, sheet, "Breathing Test", FormatBreathingValue);
}

Status ResultsExport::WriteRowsStanding(const std::vector<StandingResults>& results,
                                        const std::vector<ExportRow>& rows, const std::vector<std::string>& columns,
                                        char firstColumn, int& rowCounter, ExcelDispatch& sheet) const {
    return WriteRows(results, rows, columns, firstColumn, rowCounter, sheet, "Orthostatic Test", FormatStandingValue);
}

std::string ResultsExport::GetClientName(const std::vector<ClientRecord>& clients, int clientId) {
    // Searching from the back makes the last entry win when an ID occurs twice.
    for (auto it = clients.rbegin(); it != clients.rend(); ++it)
        if (it->ClientID == clientId) return it->LastName + ", " + it->FirstName;
    return std::string();
}

// Loads the client's tests into the source, copies them into parallel vectors and passes the
// vector of the chosen type to its writer. Both switches on m_testType must agree, or the sheet
// would show results of a kind that was not loaded.
Status ResultsExport::WriteClient(const ClientRecord& client, const std::vector<ClientRecord>& clients,
                                  CDataSource& source, int& rowCounter, ExcelDispatch& sheet) const {
    switch (m_testType) {
    case TYPE_PACED_BREATHING: source.LoadResultList(client.ClientID, PROTOCOL_BREATHING, PART_TEST); break;
    case TYPE_STANDING: source.LoadStandingResultList(client.ClientID); break;
    default: source.LoadResultList(client.ClientID, PROTOCOL_RESTING, PART_BASELINE); break;
    }
    std::vector<ExportRow> rows;
    std::vector<HrvResults> resting;
    std::vector<BreathingResults> breathing;
    std::vector<StandingResults> standing;
    // One pass adds an entry to each vector per test, so equal indexes stay the same test. The
    // order of the result list becomes the order of the sheet rows.
    for (const TestSummary& summary : source.GetResultList()) {
        ExportRow row;
        row.name = GetClientName(clients, client.ClientID);
        row.testDate = summary.date;
        row.birthday = client.Birthday;
        // The age is taken from the date of the test, not of the export, so one client can appear
        // with different ages.
        row.age = ExportAge(summary.date, client.Birthday);
        row.sex = ExportSex(client.Sex);
        rows.push_back(row);
        resting.push_back(summary.hrv);
        breathing.push_back(summary.breathing);
        standing.push_back(summary.standing);
    }
    std::vector<std::string> columns;
    switch (m_testType) {
    case TYPE_PACED_BREATHING:
        FillColumnsBreathing(columns);
        return WriteRowsBreathing(breathing, rows, columns, 'A', rowCounter, sheet);
    case TYPE_STANDING:
        FillColumnsStanding(columns);
        return WriteRowsStanding(standing, rows, columns, 'A', rowCounter, sheet);
    default:
        FillColumnsResting(columns);
        return WriteRowsResting(resting, rows, columns, 'A', rowCounter, sheet);
    }
}

// Reads the client list, creates the workbook, writes client by client and saves last. A failure
// on the way ends the loop and skips SaveAs, so a half-filled sheet is not saved.
bool ResultsExport::ExportResults(ClientSelector& selector, CDataSource& source) {
    WaitCursor wait;
    std::vector<ClientRecord> clients;
    DaoDatabase* db = CurrentAppState().GetDatabase();
    // Without a database the list stays empty and the operator gets the same "No data." message as
    // for an empty table.
    if (db) TblClient(db).ListAll(clients);
    if (clients.empty()) {
        Operator().MessageBox("No data.");
        return false;
    }

    ExcelDispatch sheet;
    // Creating the workbook comes before the first selection, so a failure here leaves the current
    // client and the settings untouched.
    if (Status s = LogFailure("workbook", sheet.Create(m_fileName, "Data")); !s) {
        ShowCannotCreateWorkbook();
        return false;
    }

    // Declared outside the block because the result is needed after the batch and the scope have
    // been destroyed.
    Status written;
    {
        // The batch must be declared before the scope. Destruction runs in reverse, so the scope
        // selects the remembered client while the transaction is still open, and that last
        // settings write is committed with the others.
        SettingsBatch batch(db);
        ExportScope scope(selector, static_cast<int>(clients.size()));
        // Starts at the heading row, which tells WriteRows that the headings are still to be
        // written.
        int rowCounter = 1;
        for (const ClientRecord& client : clients) {
            Operator().StepProgress();
            selector.SelectClient(client.ClientID);
            written = WriteClient(client, clients, source, rowCounter, sheet);
            if (!written) break;
        }
        if (written) written = WriteGroupComments(rowCounter, sheet);
    }
    // By now the earlier client is current again, the progress bar is gone and the transaction is
    // closed, so a failed save affects none of them.
    if (written) written = sheet.SaveAs();
    if (!LogFailure("statistics export", written)) {
        ShowCatchAll();
        return false;
    }
    return true;
}
