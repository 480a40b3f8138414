// FinderCommandLine.cpp - the finder's command-line rule.
#include "FinderCommandLine.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

FinderCommandLine FinderCommandLine::Parse(const std::vector<std::string>& args) {
    FinderCommandLine result;
    for (const std::string& arg : args) {
        if (!arg.empty() && (arg[0] == '/' || arg[0] == '-')) continue;
        std::string text = arg;
        for (char& c : text) {
            if (c == 'I') {
                result.silent = true;
                c = ' ';
            }
        }
        // The number as the standard conversion reads it, in 64 bits, so an
        // overlong one is seen instead of overflowing.
        errno = 0;
        char* end = nullptr;
        long long value = std::strtoll(text.c_str(), &end, 10);
        if (errno == 0 && value > 0 && value <= 0xFFFFFFFFLL) result.hostPid = uint32_t(value);
        break;
    }
    return result;
}
