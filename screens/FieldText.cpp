// FieldText.cpp - numbers typed into edit fields.
#include "FieldText.h"

#include <cerrno>
#include <cstdlib>

// Reads the number with strtoll, then rejects leftovers and clamps: "12 " gives 12, "12a" and an
// empty text give 0, 3000000000 gives INT32_MAX.
int32_t ParseIntField(const std::string& text) {
    // strtoll leaves errno alone on success, so an old ERANGE would pass for an overflow.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str()) return 0;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end != '\0') return 0;
    if (errno == ERANGE || v > INT32_MAX) return v < 0 ? INT32_MIN : INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}
