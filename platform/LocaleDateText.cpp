// LocaleDateText.cpp - strftime under the user's time locale.
#include "LocaleDateText.h"

#include <ctime>
#include <langinfo.h>
#include <locale.h>
#include <string>

namespace {
/// The user's LC_TIME over the C locale; the C locale when it cannot be made.
locale_t UserTimeLocale() {
    locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (!c) return static_cast<locale_t>(0);
    locale_t user = newlocale(LC_TIME_MASK, "", c);
    return user ? user : c;  // on failure c is still ours
}

/// The locale's date form with the year in four digits: "%y" becomes "%Y" and
/// "%D" its long form; the order of the fields stays the locale's.
std::string FourDigitYearDateFormat(locale_t loc) {
    const char* d = nl_langinfo_l(D_FMT, loc);
    const std::string in = d && *d ? d : "%m/%d/%y";
    std::string out;
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%' || i + 1 >= in.size()) {
            out += in[i];
            continue;
        }
        const char c = in[++i];
        if (c == 'y') out += "%Y";
        else if (c == 'D') out += "%m/%d/%Y";
        else if (c == 'x') out += "%m/%d/%Y";
        else out += '%', out += c;
    }
    return out;
}
}  // namespace

std::string LocaleDateText(const OleDateTime& date) {
    if (date.GetStatus() == OleDateTime::null) return std::string();
    const int year = date.GetYear();
    if (date.GetStatus() != OleDateTime::valid || year < 0) return "Invalid DateTime";
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = date.GetMonth() - 1;
    tm.tm_mday = date.GetDay();
    tm.tm_hour = date.GetHour();
    tm.tm_min = date.GetMinute();
    tm.tm_sec = date.GetSecond();
    tm.tm_wday = date.GetDayOfWeek() - 1;
    tm.tm_yday = date.GetDayOfYear() - 1;
    const bool midnight = tm.tm_hour == 0 && tm.tm_min == 0 && tm.tm_sec == 0;
    locale_t loc = UserTimeLocale();
    char buf[256];
    size_t n = 0;
    if (loc) {
        const std::string format = FourDigitYearDateFormat(loc) + (midnight ? "" : " %X");
        n = strftime_l(buf, sizeof buf, format.c_str(), &tm, loc);
        freelocale(loc);
    }
    return std::string(buf, n);
}
