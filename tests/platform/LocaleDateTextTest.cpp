// Tests for LocaleDateText: the date alone at midnight, date and time
// otherwise, invalid and null dates, and the user's LC_TIME.
#include "LocaleDateText.h"

#include "ScopedEnv.h"

#include <gtest/gtest.h>

#include <limits>
#include <locale.h>

// LC_ALL outranks LC_TIME and LANG, so setting it pins the month-first format whatever the machine
// has configured.
TEST(LocaleDateTextTest, CLocaleDateAloneAtMidnight) {
    ScopedEnv env;
    env.Set("LC_ALL", "C");
    EXPECT_EQ(LocaleDateText(OleDateTime(1961, 3, 5, 0, 0, 0)), "03/05/1961");
    EXPECT_EQ(LocaleDateText(OleDateTime(2000, 6, 14, 14, 30, 5)), "06/14/2000 14:30:05");
    // One second past midnight already brings the time back: the whole time of day decides, not
    // the hour.
    EXPECT_EQ(LocaleDateText(OleDateTime(2000, 6, 14, 0, 0, 1)), "06/14/2000 00:00:01");
    // A birthday of 1927 and a test of 2027 are told apart.
    EXPECT_EQ(LocaleDateText(OleDateTime(1927, 1, 3, 0, 0, 0)), "01/03/1927");
    EXPECT_EQ(LocaleDateText(OleDateTime(2027, 1, 3, 23, 33, 12)), "01/03/2027 23:33:12");
}

TEST(LocaleDateTextTest, FourDigitYearsInTheLocalesOrder) {
    ScopedEnv env;
    // LC_ALL has to go first, since it would override the LC_TIME set for each case.
    env.Unset("LC_ALL");
    env.Unset("LANG");
    struct Case {
        const char* locale;
        const char* text;
    };
    // en_GB writes "%d/%m/%y", en_US "%m/%d/%Y", de_DE "%d.%m.%Y".
    for (const Case& c : {Case{"en_GB.UTF-8", "14/03/1978"}, Case{"en_US.UTF-8", "03/14/1978"},
                          Case{"de_DE.UTF-8", "14.03.1978"}}) {
        // Only a probe for an installed locale: newlocale returns 0 for a missing one and the case
        // is skipped. The handle is freed at once because LocaleDateText gets its locale from the
        // environment.
        locale_t loc = newlocale(LC_TIME_MASK, c.locale, static_cast<locale_t>(0));
        if (!loc) continue;
        freelocale(loc);
        env.Set("LC_TIME", c.locale);
        EXPECT_EQ(LocaleDateText(OleDateTime(1978, 3, 14, 0, 0, 0)), c.text) << c.locale;
    }
}

TEST(LocaleDateTextTest, InvalidAndNullDates) {
    // 2023 is no leap year, so 29 February does not exist and the date is invalid.
    OleDateTime invalid(2023, 2, 29, 0, 0, 0);
    EXPECT_EQ(LocaleDateText(invalid), "Invalid DateTime");
    OleDateTime nonFinite(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(LocaleDateText(nonFinite), "Invalid DateTime");
    // Null is kept apart from invalid: it gives empty text, not the message.
    OleDateTime null;
    null.SetStatus(OleDateTime::null);
    EXPECT_EQ(LocaleDateText(null), "");
}

TEST(LocaleDateTextTest, UserTimeLocaleAndUnknownLocale) {
    ScopedEnv env;
    env.Unset("LC_ALL");
    env.Unset("LANG");
    env.Set("LC_TIME", "de_DE.UTF-8");
    locale_t de = newlocale(LC_TIME_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
    if (de) {
        freelocale(de);
        EXPECT_EQ(LocaleDateText(OleDateTime(1961, 3, 5, 0, 0, 0)), "05.03.1961");
    }
    // A locale that cannot be loaded falls back to the C order, so 5 March reads 03/05.
    env.Set("LC_TIME", "xx_NOWHERE");
    EXPECT_EQ(LocaleDateText(OleDateTime(1961, 3, 5, 0, 0, 0)), "03/05/1961");
}
