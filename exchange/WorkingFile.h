// WorkingFile.h - the exchange commands' working files in the working folder
// ("nostrelhrv.dat", "chklng", "tmp.$$$"): they hold patient data, so each is
// created fresh and private (a stale file or link of that name is removed
// first, exclusive create, mode 0600, no link followed) and removed when the
// command ends.
#ifndef TAVIMO_EXCHANGE_WORKINGFILE_H
#define TAVIMO_EXCHANGE_WORKINGFILE_H

#include "Status.h"

#include <cstdint>
#include <string>
#include <vector>

namespace workingfile {

/// Code of a failed status here: a working file not made, written, closed or read.
constexpr int kFileFailed = 1;

/// A new empty private file at path, open for writing: the descriptor.
Result<int> CreateFresh(const std::string& path);
/// The file at path open for appending (no link followed); created fresh when missing.
Result<int> OpenAppend(const std::string& path);
/// Writes all bytes to fd.
Status WriteAll(int fd, const uint8_t* data, size_t size);
/// The whole file (no link followed), at most maxBytes.
Status ReadAll(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& out);
/// Removes path when it exists.
void Remove(const std::string& path);
/// Size of the file at path in bytes; 0 when missing.
uint64_t SizeOf(const std::string& path);

}  // namespace workingfile

#endif
