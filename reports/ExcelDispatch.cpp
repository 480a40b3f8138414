// ExcelDispatch.cpp - the workbook over libxlsxwriter.
#include "ExcelDispatch.h"

#include "AtomicFile.h"
#include "CopyTextToBuffer.h"
#include "TextFormat.h"

#include <xlsxwriter.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// Builds a workbook with one sheet through libxlsxwriter and puts it in place as a finished file.
// Create must come first, because the cell writers fail without the sheet it sets up. Both text
// setters go through Write, which cuts, classifies and re-encodes the text, while SetNumber
// reaches the sheet directly. SaveAs writes the temporary file and renames it over the target.
// Drop cleans up after a failure, a save or destruction, and before a new Create.
enum ExcelError { kCreateFailed = 1, kBadAddress, kWriteFailed, kSaveFailed };

/// True when text is well-formed UTF-8.
bool IsUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        // The lead byte tells how many bytes follow. C0 and C1 could only encode ASCII in two
        // bytes and F5 upwards lies beyond U+10FFFF, so both are refused, as is a continuation
        // byte without a lead.
        if (c < 0x80) extra = 0;
        else if ((c & 0xE0) == 0xC0 && c >= 0xC2) extra = 1;
        else if ((c & 0xF0) == 0xE0) extra = 2;
        else if ((c & 0xF8) == 0xF0 && c <= 0xF4) extra = 3;
        else return false;
        if (i + extra >= text.size()) return false;  // cut short
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

// Latin-1 codes equal the first 256 Unicode code points, so a byte from 0x80 up becomes two: 0xE9
// gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
std::string Latin1ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

/// A name in target's folder that no file has yet.
std::string TempNameBeside(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    // Staying in the target's folder keeps the later rename within one file system, where it can
    // replace the target in one step.
    const std::string folder = AtomicFile::FolderOf(target);
    for (;;) {
        std::string name = folder + "/.xlsx-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
        if (access(name.c_str(), F_OK) != 0) return name;
    }
}

}  // namespace

ExcelDispatch::~ExcelDispatch() { Drop(); }

// Works in any state, since null handles and an empty name are skipped. The sheet belongs to the
// workbook and is freed with it, so its pointer is only reset.
void ExcelDispatch::Drop() {
    if (m_workbook) lxw_workbook_free(m_workbook);
    m_workbook = nullptr;
    m_sheet = nullptr;
    if (!m_temp.empty()) std::remove(m_temp.c_str());
    m_temp.clear();
}

Status ExcelDispatch::Create(const std::string& fileName, const std::string& sheetName) {
    Drop();
    m_target = fileName;
    m_temp = TempNameBeside(fileName);
    m_workbook = workbook_new(m_temp.c_str());
    if (!m_workbook) {
        m_temp.clear();
        return Status::Failure(kCreateFailed, "workbook_new " + fileName);
    }
    m_sheet = workbook_add_worksheet(m_workbook, sheetName.c_str());
    if (!m_sheet) {
        Drop();
        return Status::Failure(kCreateFailed, "worksheet " + sheetName);
    }
    return Status::Ok();
}

// "B12" gives column 1 and row 11. The second character must be a digit, which rules out "AA1" and
// a sign or blank before the number. The outputs are set only on success.
bool ExcelDispatch::ParseAddress(const std::string& address, int& row, int& column) {
    if (address.size() < 2 || address[0] < 'A' || address[0] > 'Z') return false;
    const std::optional<long long> n = ParseInteger(std::string_view(address).substr(1));
    if (!n || *n < 1 || *n > LXW_ROW_MAX || address[1] < '0' || address[1] > '9') return false;
    column = address[0] - 'A';
    row = static_cast<int>(*n - 1);
    return true;
}

std::string ExcelDispatch::Address(char column, int row) { return FormatText("%c%d", column, row); }

Status ExcelDispatch::SetValue(const std::string& address, const std::string& text) {
    return Write(address, text, false);
}

Status ExcelDispatch::SetNumberText(const std::string& address, const std::string& text) {
    return Write(address, text, true);
}

Status ExcelDispatch::Write(const std::string& address, const std::string& text, bool numeric) {
    int row = 0, column = 0;
    if (!m_sheet) return Status::Failure(kWriteFailed, "no worksheet");
    if (!ParseAddress(address, row, column)) return Status::Failure(kBadAddress, "cell address " + address);
    CellBuffer buffer;
    // Empty or single-blank text counts as success and writes nothing; the address has been
    // checked by then, so a bad one is still reported.
    if (!CopyTextToBuffer(text, buffer, text.size())) return Status::Ok();
    const std::string cell(buffer.data());
    const std::optional<double> number = numeric ? ParseDouble(cell) : std::nullopt;
    lxw_error e;
    if (number && std::isfinite(*number)) {
        e = worksheet_write_number(m_sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), *number,
                                   nullptr);
    } else {
        const std::string utf8 = IsUtf8(cell) ? cell : Latin1ToUtf8(cell);
        e = worksheet_write_string(m_sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                   utf8.c_str(), nullptr);
    }
    if (e != LXW_NO_ERROR) return Status::Failure(kWriteFailed, address + ": " + lxw_strerror(e));
    return Status::Ok();
}

Status ExcelDispatch::SetNumber(const std::string& address, double value) {
    int row = 0, column = 0;
    if (!m_sheet) return Status::Failure(kWriteFailed, "no worksheet");
    if (!ParseAddress(address, row, column)) return Status::Failure(kBadAddress, "cell address " + address);
    const lxw_error e =
        worksheet_write_number(m_sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), value, nullptr);
    if (e != LXW_NO_ERROR) return Status::Failure(kWriteFailed, address + ": " + lxw_strerror(e));
    return Status::Ok();
}

Status ExcelDispatch::SaveAs() {
    if (!m_workbook) return Status::Failure(kSaveFailed, "no workbook");
    // workbook_close frees the workbook even when writing fails, so the pointer must be cleared
    // before Drop runs, or it would be freed twice.
    const lxw_error e = workbook_close(m_workbook);
    m_workbook = nullptr;  // closed, also on failure
    m_sheet = nullptr;
    Status result;
    // The checks precede the rename because rename needs write access to the folder, not to the
    // target, and would replace a read-only file. Permissions are settled while the file still has
    // its temporary name.
    if (e != LXW_NO_ERROR) {
        result = Status::Failure(kSaveFailed, "write " + m_target + ": " + lxw_strerror(e));
    } else if (AtomicFile::IsWriteProtected(m_target)) {
        result = Status::Failure(kSaveFailed, m_target + " is write-protected");
    } else if (!AtomicFile::TakePermissions(m_temp, m_target)) {
        result = Status::Failure(kSaveFailed, "permissions of " + m_target + ": " + std::strerror(errno));
    } else if (std::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        result = Status::Failure(kSaveFailed, "rename to " + m_target + ": " + std::strerror(errno));
    } else {
        // The temporary file now bears the target's name, so Drop must find nothing to remove.
        m_temp.clear();
    }
    Drop();
    return result;
}
