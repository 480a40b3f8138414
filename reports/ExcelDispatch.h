// ExcelDispatch.h - the workbook both exports write: one .xlsx file with one
// worksheet, written cell by cell and saved under its name at the end.
//
// Cells are addressed as "%c%d" (column letter A-Z, row from 1). A cell text
// goes through CopyTextToBuffer; an empty result leaves the cell empty. A text
// is a string cell however it reads ("007" stays "007"); a number the export
// formatted as text becomes a number cell when it reads wholly as a finite
// number in the C locale ("inf" and "nan" stay strings). Text that is not
// valid UTF-8 is taken as Latin-1. The workbook is written to a temporary file beside the target and
// renamed over it by SaveAs, so a failure never leaves a partial file under
// the chosen name; a workbook not saved is dropped with its temporary file.
#ifndef TAVIMO_REPORTS_EXCELDISPATCH_H
#define TAVIMO_REPORTS_EXCELDISPATCH_H

#include "Status.h"

#include <string>

struct lxw_workbook;
struct lxw_worksheet;

class ExcelDispatch {
public:
    ExcelDispatch() = default;
    ~ExcelDispatch();
    ExcelDispatch(const ExcelDispatch&) = delete;
    ExcelDispatch& operator=(const ExcelDispatch&) = delete;

    /// A new workbook for fileName with one worksheet named sheetName.
    Status Create(const std::string& fileName, const std::string& sheetName);
    /// The cell at address gets text as a string cell.
    Status SetValue(const std::string& address, const std::string& text);
    /// The cell at address gets a formatted number (see above).
    Status SetNumberText(const std::string& address, const std::string& text);
    /// The cell at address gets a number.
    Status SetNumber(const std::string& address, double value);
    /// Writes the file and puts it in place; the workbook is closed either way.
    Status SaveAs();

    /// Row and column (both from 0) of a "%c%d" address; false when it is none.
    static bool ParseAddress(const std::string& address, int& row, int& column);
    /// "%c%d" of a column letter and a row number.
    static std::string Address(char column, int row);

private:
    void Drop();
    Status Write(const std::string& address, const std::string& text, bool numeric);

    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    std::string m_target;
    std::string m_temp;
};

#endif
