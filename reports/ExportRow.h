// ExportRow.h - the client columns of one exported test, and the age rule.
#ifndef TAVIMO_REPORTS_EXPORTROW_H
#define TAVIMO_REPORTS_EXPORTROW_H

#include "OleDateTime.h"

#include <string>

struct ExportRow {
    std::string name;      ///< "LastName, FirstName"
    OleDateTime testDate;
    OleDateTime birthday;
    std::string age;       ///< whole years in decimal
    std::string sex;       ///< "Male" or "Female"
};

/// Whole years from birthday to testDate in decimal: one less while the
/// birthday has not come yet in the test's year; "" when either date is
/// not a valid date.
std::string ExportAge(const OleDateTime& testDate, const OleDateTime& birthday);

/// "Female" when sex is non-zero, else "Male".
inline const char* ExportSex(int sex) { return sex != 0 ? "Female" : "Male"; }

#endif
