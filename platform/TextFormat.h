// TextFormat.h - printf-style formatting and number parsing that always use the
// C locale ('.' as decimal point), whatever locale the process runs under.
#ifndef TAVIMO_PLATFORM_TEXTFORMAT_H
#define TAVIMO_PLATFORM_TEXTFORMAT_H

#include <optional>
#include <string>
#include <string_view>

/// printf formatting in the C locale: FormatText("%5.1f", 3.25) is "  3.2".
std::string FormatText(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

/// Parses a decimal number with '.' as decimal point; leading and trailing
/// blanks are allowed, anything else makes it fail.
std::optional<double> ParseDouble(std::string_view text);
/// Parses a decimal integer (optional sign); blanks around it are allowed.
std::optional<long long> ParseInteger(std::string_view text);

#endif
