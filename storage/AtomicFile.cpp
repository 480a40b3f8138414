// AtomicFile.cpp - temporary file, checked writes, rename.
#include "AtomicFile.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>

namespace {

/// The process's file mode creation mask, without changing it.
std::filesystem::perms CurrentUmask() {
    // Read from /proc because umask() can only report the mask by setting a new one, which would
    // briefly affect files made by other threads. Without the file or its Umask line the result is
    // 022.
    std::FILE* f = std::fopen("/proc/self/status", "r");
    unsigned mask = 022;
    if (f) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
        std::fclose(f);
    }
    return static_cast<std::filesystem::perms>(mask & 0777);
}

}  // namespace

// For "data.bin.tmpAb12Z9" (18 characters) the tag is expected at 18 - 10 = 8, followed by six
// letters or digits. The length check keeps the unsigned subtraction from wrapping and rejects
// names with nothing before the tag.
bool AtomicFile::IsTemporaryName(const std::string& fileName) {
    constexpr size_t kTag = 4, kUnique = 6;  // ".tmp", mkstemp's XXXXXX
    if (fileName.size() <= kTag + kUnique) return false;
    const size_t tag = fileName.size() - kTag - kUnique;
    if (fileName.compare(tag, kTag, ".tmp") != 0) return false;
    for (size_t i = tag + kTag; i < fileName.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(fileName[i]))) return false;
    return true;
}

AtomicFile::AtomicFile(std::string target) : m_target(std::move(target)) {
    // A rename needs write permission on the folder, not on the file it replaces, so a read-only
    // target has to be refused here.
    if (IsWriteProtected(m_target)) {
        m_failed = true;
        return;
    }
    // Made in the target's own folder because rename cannot cross file systems.
    m_temp = MakeTempFile(FolderOf(m_target), std::filesystem::path(m_target).filename().string() + ".tmp");
    if (m_temp.empty() || !(m_file = std::fopen(m_temp.c_str(), "wb"))) m_failed = true;
}

// Without a successful Commit this discards the temporary file and leaves the target as it was.
AtomicFile::~AtomicFile() {
    if (m_file) std::fclose(m_file);
    if (!m_temp.empty()) std::remove(m_temp.c_str());
}

// A failure is remembered: later writes and Commit then return false too. Zero bytes succeed
// without touching the file.
bool AtomicFile::Write(const void* data, size_t bytes) {
    if (m_failed) return false;
    if (bytes && std::fwrite(data, 1, bytes, m_file) != bytes) m_failed = true;
    return !m_failed;
}

bool AtomicFile::Commit() {
    if (m_failed) return false;
    // fflush hands the buffered bytes to the kernel, and only then can fsync put them on disk;
    // both precede the rename, so the target's name never refers to unwritten data.
    bool ok = std::fflush(m_file) == 0 && fsync(fileno(m_file)) == 0;
    // fclose stands first so that the file is closed even when flushing failed.
    ok = std::fclose(m_file) == 0 && ok;
    m_file = nullptr;
    // Permissions last: a mode without write permission must not stop the writes.
    if (!ok || !TakePermissions(m_temp, m_target) || std::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        m_failed = true;
        return false;
    }
    // The temporary name is gone after the rename; clearing it leaves the destructor nothing to
    // remove.
    m_temp.clear();
    return true;
}

std::string AtomicFile::MakeTempFile(const std::string& folder, const std::string& prefix) {
    std::string tmpl = (std::filesystem::path(folder) / (prefix + "XXXXXX")).string();
    // mkstemp replaces the X's in place and creates the file, so the returned name is already
    // taken.
    int fd = mkstemp(tmpl.data());
    if (fd < 0) return {};
    close(fd);
    return tmpl;
}

bool AtomicFile::CreatePrivateFile(const std::string& path) {
    // O_EXCL makes an existing path fail instead of being opened.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    close(fd);
    return true;
}

std::string AtomicFile::FolderOf(const std::string& path) {
    std::filesystem::path p(path);
    return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

// Looks at mode bits only, not at what this process may do: 0444 is protected, 0644 is not. A
// target that is absent or cannot be examined counts as unprotected.
bool AtomicFile::IsWriteProtected(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (ec || !fs::exists(st)) return false;
    return (st.permissions() & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) ==
           fs::perms::none;
}

// Replaces the 0600 that mkstemp gives. An existing target passes on its mode; a new one gets 0666
// less the mask, so 027 gives 0640.
bool AtomicFile::TakePermissions(const std::string& file, const std::string& target) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(target, ec);
    const fs::perms mode = !ec && fs::exists(st) ? st.permissions() & fs::perms::all
                                                  : (fs::perms::owner_read | fs::perms::owner_write |
                                                     fs::perms::group_read | fs::perms::group_write |
                                                     fs::perms::others_read | fs::perms::others_write) &
                                                        ~CurrentUmask();
    fs::permissions(file, mode, ec);
    return !ec;
}
