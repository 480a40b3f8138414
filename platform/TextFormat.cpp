// TextFormat.cpp - locale-independent formatting.
#include "TextFormat.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <locale.h>
#include <vector>

namespace {
// The locale object is built on the first call and kept for the whole run; the static is
// initialised once even when threads race for it.
locale_t CLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}
}  // namespace

std::string FormatText(const char* fmt, ...) {
    // Switch this thread to the C locale for the call only.
    locale_t old = uselocale(CLocale());
    va_list args;
    va_start(args, fmt);
    va_list copy;
    // The first vsnprintf uses up args, so the second pass for a long text needs its own copy.
    va_copy(copy, args);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, fmt, args);
    va_end(args);
    std::string out;
    // vsnprintf returns the full length without the terminator: 255 characters still fit in small,
    // 256 need a heap buffer of 257. A negative result leaves out empty.
    if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
        out.assign(small, static_cast<size_t>(n));
    } else if (n >= 0) {
        std::vector<char> big(static_cast<size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), fmt, copy);
        out.assign(big.data(), static_cast<size_t>(n));
    }
    va_end(copy);
    uselocale(old);
    return out;
}

std::optional<double> ParseDouble(std::string_view text) {
    text = Trim(text);
    // from_chars accepts a leading minus but no plus.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The pointer must reach the end, so "12abc" fails although 12 was read.
    if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    return v;
}

std::optional<long long> ParseInteger(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    long long v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // "12.5" fails because p stops at the point; a value beyond long long fails through ec.
    if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    return v;
}
