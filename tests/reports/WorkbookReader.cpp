// WorkbookReader.cpp - runs read_workbook.py and parses its lines.
#include "WorkbookReader.h"

#include "TestEnv.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        // Characters other than n, t and r stand for themselves, so a doubled backslash becomes a
        // single one.
        out += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
    }
    return out;
}

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        // Empty fields are kept: "A1\ts\t" gives three parts with an empty last one, and an empty
        // line gives one empty part.
        parts.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return parts;
}

// Skips exactly one column letter, so "B12" gives 12.
int RowOf(const std::string& address) { return std::atoi(address.c_str() + 1); }

}  // namespace

std::string Workbook::Text(const std::string& address) const {
    auto it = cells.find(address);
    return it == cells.end() || it->second.number ? std::string() : it->second.text;
}

double Workbook::Number(const std::string& address) const {
    auto it = cells.find(address);
    // NaN is unequal to every number, so an EXPECT_EQ on a missing or text cell fails instead of
    // matching 0.
    return it == cells.end() || !it->second.number ? std::nan("") : it->second.value;
}

std::vector<std::string> Workbook::Row(int r) const {
    std::vector<std::string> out;
    for (const auto& [address, cell] : cells)
        if (RowOf(address) == r) out.push_back(address);
    return out;
}

Workbook ReadWorkbook(const std::string& path) {
    Workbook book;
    int status = 0;
    const std::string script = testenv::SourceDir() + "/tests/reports/read_workbook.py";
    const std::string out = testenv::RunCommand("'" + testenv::Python() + "' '" + script + "' '" + path + "'", &status);
    // Each early return leaves ok false, which callers check before they look at cells.
    if (status != 0) return book;
    std::istringstream in(out);
    std::string line;
    // The first line lists the sheet names; the lines after it hold address, type and value.
    if (!std::getline(in, line)) return book;
    book.sheets = Split(line);
    while (std::getline(in, line)) {
        // Splitting comes before Unescape, so a tab escaped inside a text does not count as a
        // separator.
        const std::vector<std::string> parts = Split(line);
        if (parts.size() != 3) continue;
        WorkbookCell cell;
        cell.number = parts[1] == "n";
        if (cell.number) cell.value = std::strtod(parts[2].c_str(), nullptr);
        else cell.text = Unescape(parts[2]);
        book.cells[parts[0]] = cell;
    }
    book.ok = true;
    return book;
}
