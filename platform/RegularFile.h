// RegularFile.h - reading files that must be plain files on disk.
//
// Input files named by the operator or lying in the program's folder may be a
// FIFO, a device or a directory; opening or reading such a thing can block or
// never end. These functions open without blocking, refuse everything that is
// not a regular file, and read at most a given number of bytes.
#ifndef TAVIMO_PLATFORM_REGULARFILE_H
#define TAVIMO_PLATFORM_REGULARFILE_H

#include "Status.h"

#include <cstdint>
#include <cstdio>
#include <string>

/// A stream for reading path (binary) when it is a regular file; the caller
/// closes it. Failure detail: "path: reason".
Result<std::FILE*> OpenRegularFile(const std::string& path);

/// The whole content of the regular file path; refused when it holds more
/// than maxBytes.
Result<std::string> ReadRegularFile(const std::string& path, uint64_t maxBytes);

#endif
