// StartupLitter.cpp - removal of a killed run's files.
#include "StartupLitter.h"

#include "AtomicFile.h"
#include "CExportImport.h"
#include "DeviceReportChannel.h"
#include "TraceLog.h"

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

/// The temporary files of interrupted writes in folder: private files of this user.
void RemoveWriteLeftovers(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        struct stat st {};
        if (!AtomicFile::IsTemporaryName(it->path().filename().string()) || !IsPlainFile(it->path(), st)) continue;
        if (st.st_uid == ::geteuid() && (st.st_mode & 077) == 0) Remove(it->path());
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
