// OleDateTime.cpp - calendar arithmetic for OLE dates.
#include "OleDateTime.h"

#include "Clock.h"

#include <clocale>
#include <cmath>
#include <ctime>
#include <locale.h>

namespace {
// Days from 1970-01-01 for a proleptic Gregorian date (Howard Hinnant's algorithm).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // January and February count as months of the year before, which puts the leap day at the end
    // of the counted year.
    y -= m <= 2;
    // Rounds down for negative years too: -1 gives era -1, where plain division would give 0.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year counted from 1 March; (153 * n + 2) / 5 is the number of days before month
    // n, so April (n = 1) starts after 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 days make 400 years. For 1970-01-01 era is 4 and doe 135080, together 719468, so the
    // result is 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Inverse of DaysFromCivil: day 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10, which is 1
// January 1970.
void CivilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

// Added to an OLE day number it gives days from 1970; it is -25569, so OLE day 25569 is
// 1970-01-01.
const long long kOleEpochFrom1970 = DaysFromCivil(1899, 12, 30);  // negative

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1..12, since it indexes the table; SetDateTime tests the month before it calls this.
int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}
}  // namespace

OleDateTime::OleDateTime(int year, int month, int day, int hour, int minute, int second) {
    SetDateTime(year, month, day, hour, minute, second);
}

OleDateTime OleDateTime::GetCurrentTime() { return OleDateTime(GetClock().OleNow()); }

// Returns 0 on success and 1 for a refused field, which also resets the value to 0. For example,
// 1900-01-01 12:00 is day 2 plus 0.5, stored as 2.5.
int OleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59) {
        m_dt = 0.0;
        m_status = invalid;
        return 1;
    }
    const double days = static_cast<double>(DaysFromCivil(year, month, day) - kOleEpochFrom1970);
    const double frac = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    // Negative dates keep a forward-counting time of day.
    m_dt = days >= 0 ? days + frac : days - frac;
    m_status = valid;
    return 0;
}

bool OleDateTime::Split(Fields& f) const {
    if (m_status != valid || !std::isfinite(m_dt)) return false;
    double dayPart = std::trunc(m_dt);
    // The time of day is the distance from the whole day whatever the sign: -1.25 gives 0.25, or
    // 06:00.
    double frac = std::fabs(m_dt - dayPart);
    // Round to the nearest second as the OLE conversion does.
    long long secs = std::llround(frac * 86400.0);
    if (secs >= 86400) {
        secs -= 86400;
        dayPart += m_dt >= 0 ? 1 : -1;
    }
    const long long days = static_cast<long long>(dayPart) + kOleEpochFrom1970;
    CivilFromDays(days, f.year, f.month, f.day);
    f.hour = static_cast<int>(secs / 3600);
    f.minute = static_cast<int>(secs / 60 % 60);
    f.second = static_cast<int>(secs % 60);
    // 1970-01-01 was a Thursday (day 5 when Sunday is 1).
    long long w = (days % 7 + 7 + 4) % 7;  // 0 = Sunday
    f.wday = static_cast<int>(w) + 1;
    f.yday = static_cast<int>(days - DaysFromCivil(f.year, 1, 1)) + 1;
    return true;
}

// Each getter splits the value anew and returns -1 when the status is not valid or the number is
// not finite.
int OleDateTime::GetYear() const { Fields f{}; return Split(f) ? f.year : -1; }
int OleDateTime::GetMonth() const { Fields f{}; return Split(f) ? f.month : -1; }
int OleDateTime::GetDay() const { Fields f{}; return Split(f) ? f.day : -1; }
int OleDateTime::GetHour() const { Fields f{}; return Split(f) ? f.hour : -1; }
int OleDateTime::GetMinute() const { Fields f{}; return Split(f) ? f.minute : -1; }
int OleDateTime::GetSecond() const { Fields f{}; return Split(f) ? f.second : -1; }
int OleDateTime::GetDayOfWeek() const { Fields f{}; return Split(f) ? f.wday : -1; }
int OleDateTime::GetDayOfYear() const { Fields f{}; return Split(f) ? f.yday : -1; }

std::string OleDateTime::Format(const char* fmt) const {
    Fields f{};
    if (!Split(f)) return std::string();
    std::tm tm{};
    tm.tm_year = f.year - 1900;
    tm.tm_mon = f.month - 1;
    tm.tm_mday = f.day;
    tm.tm_hour = f.hour;
    tm.tm_min = f.minute;
    tm.tm_sec = f.second;
    tm.tm_wday = f.wday - 1;
    tm.tm_yday = f.yday - 1;
    locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    char buf[256];
    // strftime_l returns 0 when the text does not fit in buf, so an overlong result comes back as
    // an empty string.
    size_t n = strftime_l(buf, sizeof buf, fmt, &tm, c);
    freelocale(c);
    return std::string(buf, n);
}

double OleDaysBetween(const OleDateTime& a, const OleDateTime& b) {
    // Negative OLE dates are not linear; convert both to a linear day count first.
    auto linear = [](double dt) {
        double dayPart = std::trunc(dt);
        return dt >= 0 ? dt : dayPart - (dt - dayPart);
    };
    // -1.25 becomes -0.75, so the distance from it to 0 is 0.75 days, not 1.25. The status of
    // either date is not looked at.
    return linear(a.m_dt) - linear(b.m_dt);
}
