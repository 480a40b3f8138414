// ResultsExport.h - the results of every client's tests of one type, one
// workbook row per test, for a statistics package.
//
// The sheet "Data" holds the column names in row 1 and then the tests in
// consecutive rows: clients in the order of the client table, each client's
// tests in date order, no gap between clients; after one empty row, the
// group comments that were given, label in A and text in B (first group,
// then second group on the next row). Each test is analysed again
// from its stored recording through the given CDataSource. Every client is
// made current in turn; the client that was current before is current again
// afterwards, whatever the outcome, and the progress bar is removed. The
// selections run inside one database transaction (committed at the end), so
// a selection that stores the client in the settings row writes the file
// once; it must not begin a transaction of its own. Messages go to the
// operator; UI thread only.
#ifndef TAVIMO_REPORTS_RESULTSEXPORT_H
#define TAVIMO_REPORTS_RESULTSEXPORT_H

#include "BreathingResults.h"
#include "ClientRecord.h"
#include "ExportRow.h"
#include "HrvResults.h"
#include "StandingResults.h"
#include "Status.h"

#include <string>
#include <vector>

class CDataSource;
class ClientSelector;
class ExcelDispatch;

class ResultsExport {
public:
    /// Test types of the choice; any other value counts as the first.
    enum TestType { TYPE_HRV_PROFILE = 0, TYPE_PACED_BREATHING = 1, TYPE_STANDING = 2 };

    /// lnFlag: TP, VLF, LF, HF and LF/HF of the resting columns as natural logarithms.
    ResultsExport(std::string fileName, int testType, bool lnFlag);

    /// The export into the file name; true when the workbook was saved.
    bool ExportResults(ClientSelector& clients, CDataSource& source);

    int GetTestType() const { return m_testType; }
    /// The comments for the first and the second group ("" writes none).
    void SetGroupComments(std::string first, std::string second);

    /// @name Columns and cell texts
    static void FillColumnsResting(std::vector<std::string>& columns);
    static void FillColumnsBreathing(std::vector<std::string>& columns);
    static void FillColumnsStanding(std::vector<std::string>& columns);
    /// "%f" of the column's value; "" for a column the type does not know.
    std::string FormatRestingValue(const std::string& column, const HrvResults& results) const;
    static std::string FormatBreathingValue(const std::string& column, const BreathingResults& results);
    static std::string FormatStandingValue(const std::string& column, const StandingResults& results);
    /// @}

    /// @name One client's rows
    /// Writes the header while rowCounter is 1, then one row per test from
    /// rowCounter + 1; rowCounter ends on the client's last row (unchanged
    /// for a client without tests).
    Status WriteRowsResting(const std::vector<HrvResults>& results, const std::vector<ExportRow>& rows,
                            const std::vector<std::string>& columns, char firstColumn, int& rowCounter,
                            ExcelDispatch& sheet) const;
    Status WriteRowsBreathing(const std::vector<BreathingResults>& results, const std::vector<ExportRow>& rows,
                              const std::vector<std::string>& columns, char firstColumn, int& rowCounter,
                              ExcelDispatch& sheet) const;
    Status WriteRowsStanding(const std::vector<StandingResults>& results, const std::vector<ExportRow>& rows,
                             const std::vector<std::string>& columns, char firstColumn, int& rowCounter,
                             ExcelDispatch& sheet) const;
    /// @}

    /// "LastName, FirstName" of the last client in the list with that ClientID; "" when none.
    static std::string GetClientName(const std::vector<ClientRecord>& clients, int clientId);

private:
    template <typename R, typename Format>
    Status WriteRows(const std::vector<R>& results, const std::vector<ExportRow>& rows,
                     const std::vector<std::string>& columns, char firstColumn, int& rowCounter,
                     ExcelDispatch& sheet, const char* note, Format format) const;
    /// One client's tests of the chosen type, analysed, into the sheet.
    Status WriteClient(const ClientRecord& client, const std::vector<ClientRecord>& clients,
                       CDataSource& source, int& rowCounter, ExcelDispatch& sheet) const;

    /// The group comments below the last row (rowCounter).
    Status WriteGroupComments(int rowCounter, ExcelDispatch& sheet) const;

    std::string m_fileName;
    std::string m_groupComments[2];
    int m_testType = TYPE_HRV_PROFILE;
    bool m_lnFlag = false;
};

#endif
