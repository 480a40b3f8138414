// ReportTable.cpp - splitting table rows into cells.
#include "ReportTable.h"

// Cuts table rows into cells and regroups them by column. ParseTable runs SplitTableRow on each
// row, takes the column count from row 0 and returns nothing at the first row that differs.
// Adjacent bars give an empty cell; a row without a bar gives no cells.
std::vector<std::string> SplitTableRow(const std::string& row) {
    std::vector<std::string> cells;
    size_t start = 0;
    for (size_t bar = row.find('|'); bar != std::string::npos; bar = row.find('|', start)) {
        cells.push_back(row.substr(start, bar - start));
        start = bar + 1;
    }
    return cells;
}

std::optional<TableCells> ParseTable(const std::vector<std::string>& rows) {
    TableCells table;
    table.rows = static_cast<int>(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        std::vector<std::string> cells = SplitTableRow(rows[r]);
        if (r == 0) {
            table.columns = static_cast<int>(cells.size());
            table.byColumn.resize(cells.size());
        } else if (cells.size() != static_cast<size_t>(table.columns)) {
            return std::nullopt;
        }
        // Moving is fine because cells is rebuilt for the next row.
        for (size_t c = 0; c < cells.size(); ++c) table.byColumn[c].push_back(std::move(cells[c]));
    }
    return table;
}
