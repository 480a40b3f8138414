// FolderFile.cpp - temporary file, checked writes, rename.
#include "FolderFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace folderfile {

namespace {
// An err of 0 is turned into EIO, so a failure does not carry the code for success.
Status Failure(const std::string& what, const std::string& path, int err) {
    return Status::Failure(err ? err : EIO, what + " " + path + ": " + std::strerror(err ? err : EIO));
}
}  // namespace

Status Replace(const std::string& path, const std::string& bytes) {
    // The temporary file lies in the target's folder, which keeps the rename within one directory.
    // mkostemp overwrites the X's in place, so temp then holds the real name.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // O_EXCL: never through a link
    if (fd < 0) return Failure("create", temp, errno);
    (void)::fchmod(fd, 0644);  // readable as the files it replaces were (mkostemp makes 0600)
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take fewer bytes than asked: if 4 of 10 are taken, the next call starts at
        // offset 4 with 6 left.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Saved first, because close and unlink may change errno.
            const int err = n < 0 ? errno : EIO;
            ::close(fd);
            ::unlink(temp.c_str());
            return Failure("write", temp, err);
        }
        done += static_cast<size_t>(n);
    }
    // Some write errors appear only at close, so it is checked before the old file is replaced.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return Failure("close", temp, err);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return Failure("rename to", path, err);
    }
    return Status::Ok();
}

}  // namespace folderfile
