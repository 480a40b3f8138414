// Tests for the workbook writer, the cell-text buffer, export file names and
// the replace question.
//
// Test organization:
//   CellText.*    the 100-character buffer: empty and blank texts, the cut at
//                 99 bytes, never inside a UTF-8 sequence
//   Workbook.*    cells read back with openpyxl: number and string cells,
//                 addresses, Latin-1 text; failures leave no file behind
//   ExportName.*  ".xls" becomes ".xlsx"; the replace question
#include "CopyTextToBuffer.h"
#include "ExcelDispatch.h"
#include "ExportFileName.h"
#include "ScriptedOperator.h"
#include "TestEnv.h"
#include "WorkbookReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Follows exported text from the cell buffer into a saved workbook, then checks how the file is
// named and when the operator is asked about replacing one. The workbook tests create, fill and
// save through ExcelDispatch and read the result back from disk with ReadWorkbook, so they judge
// the stored cells and not the writer's own state. Files have relative names, and the test of
// failed saves lists the current directory, so it needs to start in an empty one.
TEST(CellText, EmptyBlankShortAndLongTexts) {
    struct Case {
        std::string text;
        bool copied;
        std::string cell;
    };
    const std::string long150(150, 'x');
    const Case cases[] = {
        {"", false, ""},
        {" ", false, ""},
        {"  ", true, "  "},
        {"Smith, Ann", true, "Smith, Ann"},
        {long150, true, std::string(99, 'x')},
        // a two-byte character at bytes 98-99 does not fit: cut before it
        {std::string(98, 'a') + "\xC3\xA9" + "b", true, std::string(98, 'a')},
        // a three-byte character ending at byte 99 fits
        {std::string(96, 'a') + "\xE2\x82\xAC" + "b", true, std::string(96, 'a') + "\xE2\x82\xAC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        CellBuffer buffer;
        // The filler exposes a missing terminator: the refused texts expect an empty string, so
        // the buffer must be terminated even when the result is false.
        buffer.fill('#');
        EXPECT_EQ(CopyTextToBuffer(c.text, buffer, c.text.size()), c.copied);
        EXPECT_EQ(std::string(buffer.data()), c.cell);
    }
    CellBuffer buffer;
    // The last argument limits the bytes taken, here 3 of 6.
    EXPECT_TRUE(CopyTextToBuffer("abcdef", buffer, 3));
    EXPECT_STREQ(buffer.data(), "abc");
}

TEST(Workbook, NumbersStringsAndEmptyCellsReadBack) {
    // A text stays a string cell however it reads; a number the export
    // formatted becomes a number cell when it is one.
    struct Case {
        const char* address;
        const char* text;
        bool formattedNumber;
        bool number;
        double value;
        const char* readBack;
    };
    const Case cases[] = {
        {"A1", "6.907755", true, true, 6.907755, ""},
        {"A2", "-12", true, true, -12, ""},
        {"A3", "inf", true, false, 0, "inf"},
        {"A4", "nan", true, false, 0, "nan"},
        {"A5", "007", false, false, 0, "007"},
        {"A6", "0301234567", false, false, 0, "0301234567"},
        {"A7", "6.907755", false, false, 0, "6.907755"},
        {"A8", " 40 ", false, false, 0, " 40 "},
        {"A9", "1,5", false, false, 0, "1,5"},
        {"A10", "Resting HRV Test\n", false, false, 0, "Resting HRV Test\n"},
        {"A11", "0x10", false, false, 0, "0x10"},
        {"Z12", "Caf\xE9", false, false, 0, "Caf\xC3\xA9"},  // Latin-1 text taken as such
    };
    ExcelDispatch book;
    ASSERT_TRUE(book.Create("cells.xlsx", "Data").ok());
    for (const Case& c : cases) {
        const Status s = c.formattedNumber ? book.SetNumberText(c.address, c.text) : book.SetValue(c.address, c.text);
        EXPECT_TRUE(s.ok()) << c.address;
    }
    for (const char* blank : {" ", ""}) {
        EXPECT_TRUE(book.SetValue("C1", blank).ok());
        EXPECT_TRUE(book.SetNumberText("C2", blank).ok());
    }
    EXPECT_TRUE(book.SetNumber("B1", 812).ok());
    EXPECT_FALSE(book.SetValue("a1", "x").ok());
    EXPECT_FALSE(book.SetValue("[1", "x").ok());
    EXPECT_FALSE(book.SetValue("A0", "x").ok());
    EXPECT_FALSE(book.SetNumberText("A", "1").ok());
    ASSERT_TRUE(book.SaveAs().ok());

    const Workbook read = ReadWorkbook("cells.xlsx");
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.sheets, std::vector<std::string>{"Data"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        ASSERT_TRUE(read.Has(c.address));
        EXPECT_EQ(read.cells.at(c.address).number, c.number);
        if (c.number) EXPECT_EQ(read.Number(c.address), c.value);
        else EXPECT_EQ(read.Text(c.address), c.readBack);
    }
    EXPECT_FALSE(read.Has("C1"));
    EXPECT_FALSE(read.Has("C2"));
    EXPECT_EQ(read.Number("B1"), 812);
    EXPECT_EQ(read.cells.size(), std::size(cases) + 1);
}

TEST(Workbook, FailuresLeaveNoFileUnderTheNameNorBesideIt) {
    {  // an unwritable folder: the save fails
        ExcelDispatch book;
        // Create accepts a path whose folder does not exist; the failure appears only in SaveAs.
        ASSERT_TRUE(book.Create("missing/folder/out.xlsx", "Data").ok());
        EXPECT_TRUE(book.SetValue("A1", "x").ok());
        EXPECT_FALSE(book.SaveAs().ok());
        EXPECT_FALSE(book.SetValue("A1", "x").ok());  // closed
    }
    {  // the name is a folder: nothing replaces it
        fs::create_directory("taken.xlsx");
        ExcelDispatch book;
        ASSERT_TRUE(book.Create("taken.xlsx", "Data").ok());
        EXPECT_FALSE(book.SaveAs().ok());
        EXPECT_TRUE(fs::is_directory("taken.xlsx"));
    }
    {  // a workbook never saved is dropped
        ExcelDispatch book;
        ASSERT_TRUE(book.Create("dropped.xlsx", "Data").ok());
        EXPECT_TRUE(book.SetValue("A1", "x").ok());
    }
    // The whole directory is listed, so a leftover temporary file under another name would be
    // noticed too.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(".")) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"taken.xlsx"});
}

TEST(Workbook, SavedFileReplacesAnOlderOneAndKeepsItsPermissions) {
    ASSERT_TRUE(testenv::WriteFile("old.xlsx", "old"));
    // Mode 0600 differs from the 0644 that a new file gets under the common umask 022, so
    // permissions that were not carried over would show.
    fs::permissions("old.xlsx", fs::perms::owner_read | fs::perms::owner_write);
    ExcelDispatch book;
    ASSERT_TRUE(book.Create("old.xlsx", "Data").ok());
    EXPECT_TRUE(book.SetValue("A1", "new").ok());
    ASSERT_TRUE(book.SaveAs().ok());
    EXPECT_EQ(ReadWorkbook("old.xlsx").Text("A1"), "new");
    EXPECT_EQ(fs::status("old.xlsx").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(ExportName, WorkbookNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"/tmp/a.xls", "/tmp/a.xlsx"}, {"a.XLS", "a.xlsx"},         {"a.xlsx", "a.xlsx"},
        {"a", "a.xlsx"},               {"dir.v1/a", "dir.v1/a.xlsx"}, {"a.", "a.xlsx"},
        {".xls", ".xls.xlsx"},         {"a.csv", "a.csv"},
    };
    // The dot in "dir.v1/a" belongs to the folder and is no extension, and ".xls" alone counts as
    // a name, so both get ".xlsx" appended. A foreign extension such as ".csv" stays.
    for (auto [typed, expected] : cases) EXPECT_EQ(WorkbookFileName(typed), expected) << typed;
}

TEST(ExportName, ReplaceQuestionUnlessConfirmedOrNew) {
    ScriptedOperator op;
    ASSERT_TRUE(testenv::WriteFile("there.txt", "x"));
    EXPECT_TRUE(ConfirmReplace("new.txt", ""));
    // The second argument is the name already confirmed; an equal name skips the question.
    EXPECT_TRUE(ConfirmReplace("there.txt", "there.txt"));
    op.ExpectBox("there.txt already exists.\nDo you want to replace it?", MsgResult::No);
    EXPECT_FALSE(ConfirmReplace("there.txt", "other.txt"));
    op.ExpectBox("there.txt already exists.\nDo you want to replace it?", MsgResult::Yes);
    EXPECT_TRUE(ConfirmReplace("there.txt", ""));
    // Four calls but two boxes: the new file and the confirmed name asked nothing.
    ASSERT_EQ(op.boxes.size(), 2u);
    EXPECT_EQ(op.boxes[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(op.PendingBoxes(), 0u);
}

}  // namespace
