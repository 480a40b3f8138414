// TestExport.h - one stored test into a workbook or an ASCII file.
//
// The test is read and analysed again: its own row (by the DataID given),
// then its second part: for a breathing test the breathing row of the pair
// (the row itself when it is the breathing part), otherwise the
// application's second DataID; an orthostatic test gets its standing results
// computed from both parts. The chosen components are then written:
// personal information, the R-R intervals of each part, the results, the
// test's comment (the Note of its own row).
//
// ASCII files end every line with CR LF; each block is followed by one empty
// line. Workbooks have the sheet "Data": personal labels and values in A and
// B, then from the next row the parts' intervals in one column each, the
// resting results two columns further on (labels, values) and the second
// part's results two columns after those values; the comment in the resting
// results' columns one empty row below them (there whether or not the results
// are written). The text file ends with the comment's line. Messages go to
// the operator; UI thread only.
#ifndef TAVIMO_REPORTS_TESTEXPORT_H
#define TAVIMO_REPORTS_TESTEXPORT_H

#include "BreathingResults.h"
#include "ClientRecord.h"
#include "HrvResults.h"
#include "StandingResults.h"
#include "Status.h"
#include "TestRecord.h"

#include <cstdint>
#include <string>
#include <vector>

class CDataSource;
class ExcelDispatch;

struct TestExportOptions {
    enum Form { FORM_EXCEL = 0, FORM_ASCII = 1 };
    enum Delimiter { DELIM_TAB = 0, DELIM_NEW_LINE = 1, DELIM_SPACE = 2, DELIM_COMMA = 3 };

    std::string fileName;
    int exportForm = FORM_EXCEL;
    int delimiter = DELIM_NEW_LINE;
    bool personalInformation = true;
    bool rawHeartRateData = true;
    bool testResults = true;
    bool testComments = false;
    // Kept with the choice, written by neither form (the dialog never enables them).
    bool heartRateGraphImage = false;
    bool testDiagramImage = false;
    bool powerSpectrumImage = false;
};

class TestExport {
public:
    enum class Outcome {
        Written,   ///< the file is in place
        Failed,    ///< shown to the operator; the dialog closes
        KeepOpen,  ///< shown to the operator; the dialog stays open
    };
    using LabelList = std::vector<std::string>;

    TestExport(int dataId, TestExportOptions options);

    /// Reads and analyses the test of the current client clientId, then writes
    /// it; "No data." and no file when the test is not stored.
    Outcome ExportTest(int clientId, CDataSource& source);
    Outcome ExportToText();
    Outcome ExportToExcel();

    /// @name Label and value lists (both emptied first)
    static void BuildPersonalInfo(const ClientRecord& client, LabelList& labels, LabelList& values,
                                  bool appendLineFeed);
    static void BuildRestingResultText(const HrvResults& results, LabelList& labels, LabelList& values,
                                       bool appendLineFeed);
    static void BuildBreathingResultText(const BreathingResults& results, LabelList& labels, LabelList& values,
                                         bool appendLineFeed);
    static void BuildStandingResultText(const StandingResults& results, LabelList& labels, LabelList& values,
                                        bool appendLineFeed);
    /// @}

    /// The raw-data block of a part, appended to out.
    void WriteTextRawData(const TestRecord& row, const std::vector<int16_t>& rr, std::string& out) const;
    /// @name Workbook blocks
    Status WriteSheetPersonalInfo(ExcelDispatch& sheet, char& column, int& row) const;
    Status WriteSheetResults(ExcelDispatch& sheet, char& column, int& row) const;
    static Status WriteSheetRawData(ExcelDispatch& sheet, char column, int row, const TestRecord& testRow,
                                    const std::vector<int16_t>& rr);
    /// @}

    /// @name What was read (after ExportTest)
    const std::vector<int16_t>& FirstList() const { return m_firstList; }
    const std::vector<int16_t>& SecondList() const { return m_secondList; }
    const HrvResults& GetHrvResults() const { return m_hrvResults; }
    const BreathingResults& GetBreathingResults() const { return m_breathingResults; }
    const StandingResults& GetStandingResults() const { return m_standingResults; }
    /// @}

private:
    enum class SecondResults { None, Breathing, Standing };

    void ReadTest(int clientId, CDataSource& source);
    /// The second part's result pairs; false when there are none.
    bool BuildSecondResults(LabelList& labels, LabelList& values) const;
    static const char* TestTitle(const TestRecord& row);
    static const char* PartTitle(const TestRecord& row);

    int m_dataId;
    TestExportOptions m_options;
    std::vector<int16_t> m_firstList;
    std::vector<int16_t> m_secondList;
    ClientRecord m_client;
    TestRecord m_firstRow;
    TestRecord m_secondRow;
    bool m_haveFirstRow = false;
    SecondResults m_second = SecondResults::None;
    HrvResults m_hrvResults{};
    StandingResults m_standingResults{};
    BreathingResults m_breathingResults{};
};

#endif
