// CopyTextToBuffer.h - the text of one workbook cell.
//
// Every cell text passes through a buffer of 100 characters: a cell holds at
// most 99 bytes, cut before a UTF-8 sequence that would not fit whole.
#ifndef TAVIMO_REPORTS_COPYTEXTTOBUFFER_H
#define TAVIMO_REPORTS_COPYTEXTTOBUFFER_H

#include <array>
#include <cstddef>
#include <string>

using CellBuffer = std::array<char, 100>;

/// Empties buffer; false (buffer empty) when text is empty or exactly one
/// blank. Otherwise copies the first length bytes of text (at most 99, and
/// all of it when shorter), ends them with a NUL and returns true.
bool CopyTextToBuffer(const std::string& text, CellBuffer& buffer, size_t length);

#endif
