// StartupLitter.cpp - removal of a killed run's files.
#include "StartupLitter.h"

#include "AtomicFile.h"
#include "CExportImport.h"
#include "DeviceReportChannel.h"
#include "TraceLog.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void Remove(const fs::path& path) {
    std::error_code ec;
    if (fs::remove(path, ec)) AppTrace().Log("Removed the stale temporary file " + path.string());
}

/// A plain file (not followed through a link).
bool IsPlainFile(const fs::path& path, struct stat& st) {
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

/// The process id in a workbook's temporary name ".xlsx-<pid>-<n>.tmp"; 0 for any other name.
pid_t WorkbookWriter(const std::string& name) {
    const std::string head = ".xlsx-", tail = ".tmp";
    if (name.size() <= head.size() + tail.size() || name.rfind(head, 0) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return 0;
    const std::string middle = name.substr(head.size(), name.size() - head.size() - tail.size());
    const size_t dash = middle.find('-');
    if (dash == 0 || dash == std::string::npos || dash > 9 || dash + 1 == middle.size() ||
        middle.find_first_not_of("0123456789-") != std::string::npos || middle.find('-', dash + 1) != std::string::npos)
        return 0;
    return static_cast<pid_t>(std::stol(middle.substr(0, dash)));
}

/// The temporary files of interrupted writes in folder, of this user: the
/// private "<target>.tmpXXXXXX" files, and workbooks of processes that have ended.
void RemoveWriteLeftovers(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        struct stat st {};
        if (!IsPlainFile(it->path(), st) || st.st_uid != ::geteuid()) continue;
        if (AtomicFile::IsTemporaryName(name) && (st.st_mode & 077) == 0) Remove(it->path());
        else if (const pid_t writer = WorkbookWriter(name); writer > 0 && ::kill(writer, 0) != 0 && errno == ESRCH)
            Remove(it->path());
    }
}

}  // namespace

namespace startuplitter {

void RemoveAll() {
    for (const char* name : {CExportImport::kStreamFile, CExportImport::kMeasureFile, CExportImport::kImportFile}) {
        struct stat st {};
        if (IsPlainFile(name, st)) Remove(name);
    }
    RemoveWriteLeftovers(".");
    RemoveWriteLeftovers("Archive");
    for (const std::string& socket : RemoveStaleDeviceReportSockets())
        AppTrace().Log("Removed the report socket of an ended run " + socket);
}

}  // namespace startuplitter
