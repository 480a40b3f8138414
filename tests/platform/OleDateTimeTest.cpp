// Tests for OleDateTime: day numbers, fields and formatting.
#include "OleDateTime.h"

#include <gtest/gtest.h>

TEST(OleDateTimeTest, KnownDayNumbers) {
    struct Case { int y, m, d, h, mi, s; double dt; };
    // Whole days count from 1899-12-30 and the fraction is the time of day. Below zero the
    // fraction still runs forward: -1.25 is day -1 plus 0.25, so 06:00 on the 29th.
    const Case cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},
        {1900, 1, 1, 0, 0, 0, 2.0},
        {2000, 1, 1, 12, 0, 0, 36526.5},
        {2026, 12, 18, 6, 0, 0, 46374.25},
        {1899, 12, 29, 6, 0, 0, -1.25},
    };
    for (const auto& c : cases) {
        OleDateTime t(c.y, c.m, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(t.GetStatus(), OleDateTime::valid);
        EXPECT_DOUBLE_EQ(t.m_dt, c.dt) << c.y << "-" << c.m << "-" << c.d;
        OleDateTime back(c.dt);
        EXPECT_EQ(back.GetYear(), c.y);
        EXPECT_EQ(back.GetMonth(), c.m);
        EXPECT_EQ(back.GetDay(), c.d);
        EXPECT_EQ(back.GetHour(), c.h);
    }
}

TEST(OleDateTimeTest, FieldsFormatAndInvalid) {
    OleDateTime t(2024, 2, 29, 23, 59, 58);
    EXPECT_EQ(t.Format("%d/%m/%Y %H:%M:%S"), "29/02/2024 23:59:58");
    // Days count from Sunday = 1.
    EXPECT_EQ(t.GetDayOfWeek(), 5);  // Thursday
    // 31 days of January plus 29 of February.
    EXPECT_EQ(t.GetDayOfYear(), 60);
    OleDateTime bad(2023, 2, 29, 0, 0, 0);
    EXPECT_EQ(bad.GetStatus(), OleDateTime::invalid);
    EXPECT_EQ(bad.Format("%Y"), "");
    // The later date comes first: half of 28 February plus the whole leap day makes 1.5.
    EXPECT_NEAR(OleDaysBetween(OleDateTime(2024, 3, 1, 0, 0, 0), OleDateTime(2024, 2, 28, 12, 0, 0)), 1.5, 1e-9);
}
