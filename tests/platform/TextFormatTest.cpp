// Tests for TextFormat: the C locale whatever the process locale is.
#include "TextFormat.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {
// Generates de_DE.UTF-8 when the machine can (as root with locales installed).
bool UseGermanLocale() {
    // setlocale returns null and changes nothing when the locale is absent, so generation runs
    // only after a failed first try. Its exit code is ignored because the second setlocale
    // decides.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8")) return true;
    testenv::RunCommand("(grep -q '^de_DE.UTF-8' /etc/locale.gen 2>/dev/null || "
                        "echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen) && locale-gen >/dev/null 2>&1");
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

// The destructor also runs when a skip or a failed ASSERT leaves the test early, so later tests do
// not inherit the decimal comma.
struct LocaleGuard {
    ~LocaleGuard() { std::setlocale(LC_ALL, "C"); }
};
}  // namespace

TEST(TextFormatTest, DecimalPointUnderGermanLocale) {
    LocaleGuard guard;
    if (!UseGermanLocale()) GTEST_SKIP() << "de_DE.UTF-8 cannot be generated on this machine";
    char native[32];
    std::snprintf(native, sizeof native, "%.1f", 1.5);
    ASSERT_STREQ(native, "1,5") << "the locale did not take effect";
    // 3.25 is exact in binary, so the tie rounds to the even digit, 3.2, and width 5 adds two
    // spaces; 12.75 likewise becomes 12.8.
    EXPECT_EQ(FormatText("%5.1f", 3.25), "  3.2");
    EXPECT_EQ(FormatText("%3.1f|%d|%s", 12.75, 42, "x"), "12.8|42|x");
    EXPECT_EQ(ParseDouble("0.25"), 0.25);
    EXPECT_FALSE(ParseDouble("0,25"));
}

TEST(TextFormatTest, LongOutputAndParsing) {
    std::string big(1000, 'a');
    EXPECT_EQ(FormatText("%s!", big.c_str()), big + "!");
    EXPECT_EQ(ParseInteger(" 812\r\n"), 812);
    EXPECT_EQ(ParseInteger("-3"), -3);
    EXPECT_FALSE(ParseInteger("12x"));
    EXPECT_FALSE(ParseInteger(""));
    EXPECT_FALSE(ParseDouble("nanx"));
}
