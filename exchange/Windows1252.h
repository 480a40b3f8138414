// Windows1252.h - text conversion between UTF-8 (the program's strings) and the
// Windows-1252 code page of the exchange files.
//
// 0x80-0x9F use the code page's own table; the five bytes it leaves unused
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to U+0081.. so that every byte round-trips.
// Other bytes are Latin-1. A character the code page cannot hold, and a
// malformed UTF-8 sequence, become '?'.
#ifndef TAVIMO_EXCHANGE_WINDOWS1252_H
#define TAVIMO_EXCHANGE_WINDOWS1252_H

#include <string>
#include <string_view>

/// UTF-8 to Windows-1252 bytes.
std::string Utf8ToWindows1252(std::string_view utf8);
/// Windows-1252 bytes to UTF-8.
std::string Windows1252ToUtf8(std::string_view bytes);

#endif
