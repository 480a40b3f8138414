// OleDateTime.h - a date and time stored as an OLE date, with a status.
//
// The value is days since 1899-12-30 00:00 as a double; the fraction is the
// time of day. For negative values the fraction still counts forward from
// midnight (-1.25 is 1899-12-29 06:00). Status tells valid, invalid or null,
// as the database's Date columns store it.
#ifndef TAVIMO_PLATFORM_OLEDATETIME_H
#define TAVIMO_PLATFORM_OLEDATETIME_H

#include <string>

class OleDateTime {
public:
    enum Status { valid = 0, invalid = 1, null = 2 };

    OleDateTime() = default;
    explicit OleDateTime(double dt) : m_dt(dt) {}
    /// From calendar fields; an out-of-range field gives status invalid.
    OleDateTime(int year, int month, int day, int hour, int minute, int second);

    /// Now, from the process clock.
    static OleDateTime GetCurrentTime();

    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    void SetStatus(Status s) { m_status = s; }
    Status GetStatus() const { return m_status; }

    int GetYear() const;
    int GetMonth() const;      // 1..12
    int GetDay() const;        // 1..31
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday .. 7 = Saturday
    int GetDayOfYear() const;  // 1..366

    /// strftime-style format ("%d/%m/%Y %H:%M:%S"), C locale; "" when not valid.
    std::string Format(const char* fmt) const;

    double m_dt = 0.0;
    Status m_status = valid;

private:
    struct Fields { int year, month, day, hour, minute, second, wday, yday; };
    bool Split(Fields& f) const;
};

/// Date difference in days (a - b), as COleDateTimeSpan would give it.
double OleDaysBetween(const OleDateTime& a, const OleDateTime& b);

#endif
