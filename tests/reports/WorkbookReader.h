// WorkbookReader.h - a written workbook read back with openpyxl, for tests.
#ifndef TAVIMO_TESTS_WORKBOOKREADER_H
#define TAVIMO_TESTS_WORKBOOKREADER_H

#include <map>
#include <string>
#include <vector>

struct WorkbookCell {
    bool number = false;
    double value = 0;  ///< when number
    std::string text;  ///< when not
};

struct Workbook {
    bool ok = false;  ///< openpyxl read it
    std::vector<std::string> sheets;
    std::map<std::string, WorkbookCell> cells;  ///< first sheet, by address ("A1")

    bool Has(const std::string& address) const { return cells.count(address) != 0; }
    /// The string at address ("" when empty or a number).
    std::string Text(const std::string& address) const;
    /// The number at address (NaN when empty or a string).
    double Number(const std::string& address) const;
    /// Addresses of the non-empty cells of row r.
    std::vector<std::string> Row(int r) const;
};

Workbook ReadWorkbook(const std::string& path);

#endif
