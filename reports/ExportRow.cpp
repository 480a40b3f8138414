// ExportRow.cpp - age in whole years.
#include "ExportRow.h"

#include "TextFormat.h"

// Subtracts the years, then takes one off while the test's month and day precede the birthday's:
// born 15 June 1980 and tested 14 June 2020 gives "39".
std::string ExportAge(const OleDateTime& testDate, const OleDateTime& birthday) {
    const int ty = testDate.GetYear(), by = birthday.GetYear();
    if (testDate.GetStatus() != OleDateTime::valid || birthday.GetStatus() != OleDateTime::valid || ty < 0 || by < 0)
        return std::string();
    int years = ty - by;
    const int tm = testDate.GetMonth(), bm = birthday.GetMonth();
    if (tm < bm || (tm == bm && testDate.GetDay() < birthday.GetDay())) --years;
    return FormatText("%d", years);
}
