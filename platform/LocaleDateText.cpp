// LocaleDateText.cpp - strftime under the user's time locale.
#include "LocaleDateText.h"

#include <ctime>
#include <locale.h>

namespace {
/// The user's LC_TIME over the C locale; the C locale when it cannot be made.
locale_t UserTimeLocale() {
    locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (!c) return static_cast<locale_t>(0);
    locale_t user = newlocale(LC_TIME_MASK, "", c);
    return user ? user : c;  // on failure c is still ours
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
        n = strftime_l(buf, sizeof buf, midnight ? "%x" : "%x %X", &tm, loc);
        freelocale(loc);
    }
    return std::string(buf, n);
}
