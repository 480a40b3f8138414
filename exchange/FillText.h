// FillText.h - message texts with "%s" places filled in one pass.
#ifndef TAVIMO_EXCHANGE_FILLTEXT_H
#define TAVIMO_EXCHANGE_FILLTEXT_H

#include <initializer_list>
#include <string>

/// Replaces each "%s" of fmt by the next value, in one pass (a value holding
/// "%s" is not substituted again).
inline std::string FillText(const std::string& fmt, std::initializer_list<std::string> values) {
    std::string out;
    auto next = values.begin();
    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] == '%' && i + 1 < fmt.size() && fmt[i + 1] == 's' && next != values.end()) {
            out += *next++;
            ++i;
        } else {
            out += fmt[i];
        }
    }
    return out;
}

#endif
