// WorkingFile.cpp - private working files over POSIX calls.
#include "WorkingFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace workingfile {

namespace {
// Creates, extends, writes, reads and deletes files, reporting most failures as a Status with the
// system's error text. CreateFresh and OpenAppend return a descriptor that the caller must close;
// WriteAll uses such a descriptor and leaves it open. ReadAll opens and closes its own.
Status Errno(const std::string& what, const std::string& path) {
    return Status::Failure(kFileFailed, what + " " + path + ": " + std::strerror(errno));
}
}  // namespace

Result<int> CreateFresh(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return Errno("remove", path);
    // If the name reappears after the unlink, O_EXCL makes the open fail instead of reusing that
    // file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return Errno("create", path);
    return fd;
}

Result<int> OpenAppend(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) return fd;
    // Only a missing file is created; a link at path fails the open and is reported, not replaced.
    if (errno == ENOENT) return CreateFresh(path);
    return Errno("open", path);
}

Status WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 sets no errno, so EIO stands in and the loop cannot spin.
        if (n <= 0) return Status::Failure(kFileFailed, std::string("write: ") + std::strerror(n < 0 ? errno : EIO));
        data += n;
        size -= static_cast<size_t>(n);
    }
    return Status::Ok();
}

Status ReadAll(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& out) {
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return Errno("open", path);
    struct stat st {};
    // Checked on the open descriptor, so the answer holds for the very file read, and before the
    // buffer is sized.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) > maxBytes) {
        ::close(fd);
        return Status::Failure(kFileFailed, "not a readable file of at most the allowed size: " + path);
    }
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        // End of file before the expected size, as when the file shrinks meanwhile, is reported
        // below as a short read.
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (got != out.size()) {
        out.clear();
        return Status::Failure(kFileFailed, "short read: " + path);
    }
    return Status::Ok();
}

void Remove(const std::string& path) { ::unlink(path.c_str()); }

uint64_t SizeOf(const std::string& path) {
    struct stat st {};
    // Unlike the opens above, stat follows links.
    return ::stat(path.c_str(), &st) == 0 ? uint64_t(st.st_size) : 0;
}

}  // namespace workingfile
