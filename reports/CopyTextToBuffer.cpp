// CopyTextToBuffer.cpp - cell text cut to the buffer.
#include "CopyTextToBuffer.h"

#include <algorithm>
#include <cstring>

bool CopyTextToBuffer(const std::string& text, CellBuffer& buffer, size_t length) {
    buffer[0] = '\0';
    if (text.empty() || text == " ") return false;
    size_t n = std::min({length, text.size(), buffer.size() - 1});
    // Never end inside a UTF-8 sequence: back up over continuation bytes to
    // the lead byte when the sequence would be cut.
    if (n < text.size()) {
        size_t lead = n;
        while (lead > 0 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
        n = lead;
    }
    std::memcpy(buffer.data(), text.data(), n);
    buffer[n] = '\0';
    return true;
}
