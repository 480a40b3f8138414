// ReportTable.h - the '|'-separated rows of the report tables.
//
// A row is split at every '|': the text before each '|' is a cell and the text
// after the last '|' is dropped (" |Unit|" has the cells " " and "Unit"). Row
// 0 fixes the number of columns; a later row with another count makes the
// whole table unusable. Cells are plain text ("*" and "<!>" mean nothing here).
// No Qt.
#ifndef TAVIMO_REPORTS_REPORTTABLE_H
#define TAVIMO_REPORTS_REPORTTABLE_H

#include <optional>
#include <string>
#include <vector>

/// The cells of one row.
std::vector<std::string> SplitTableRow(const std::string& row);

/// The cells of a table, stored column by column.
struct TableCells {
    int columns = 0;
    int rows = 0;
    std::vector<std::vector<std::string>> byColumn;  ///< byColumn[c][r]
    const std::string& Cell(int column, int row) const { return byColumn[column][row]; }
};

/// The table of the rows, or nothing when a row's cell count differs from row 0's.
std::optional<TableCells> ParseTable(const std::vector<std::string>& rows);

#endif
