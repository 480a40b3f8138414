// RegularFile.cpp - non-blocking open, type check and capped reads.
#include "RegularFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Result<std::FILE*> OpenRegularFile(const std::string& path) {
    // O_NONBLOCK: opening a FIFO without a writer must not wait for one.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno ? errno : EIO;
        return Status::Failure(err, path + ": " + std::strerror(err));
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return Status::Failure(EINVAL, path + ": not a regular file");
    }
    // Back to blocking reads (a regular file never waits anyway).
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) (void)fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);  // harmless if it fails: regular file
    std::FILE* f = fdopen(fd, "rb");
    if (!f) {
        const int err = errno;
        close(fd);
        return Status::Failure(err ? err : EIO, path + ": " + std::strerror(err));
    }
    return f;
}

Result<std::string> ReadRegularFile(const std::string& path, uint64_t maxBytes) {
    Result<std::FILE*> opened = OpenRegularFile(path);
    if (!opened) return opened.status();
    std::FILE* f = *opened;
    std::string text;
    char chunk[65536];
    bool tooLarge = false;
    for (;;) {
        const size_t n = std::fread(chunk, 1, sizeof chunk, f);
        if (n == 0) break;
        if (text.size() + n > maxBytes) {
            tooLarge = true;
            break;
        }
        text.append(chunk, n);
    }
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (tooLarge) return Status::Failure(EFBIG, path + ": larger than " + std::to_string(maxBytes) + " bytes");
    if (readError) return Status::Failure(EIO, path + ": read error");
    return text;
}
