// CHrvDatabase.cpp - life of the database file: create, open, schema,
// compaction, upgrade copies, backup and restore.
#include "CHrvDatabase.h"

#include "AtomicFile.h"
#include "CHrvZip.h"
#include "DaoException.h"
#include "DatabaseSchema.h"
#include "OperatorInterface.h"
#include "TblClient.h"
#include "TblData.h"
#include "TblInfo.h"
#include "TraceLog.h"

#include <filesystem>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* const kArchiveFilter = "Archive Files (*.hrv) | *.hrv||";

/// Shows the engine's description (and suffix), logs its detail under what.
Status ShowDaoError(const std::string& what, const DaoException& e, const std::string& suffix = "") {
    // The operator sees the description, while the more technical detail goes to the log and into
    // the returned status.
    Operator().MessageBox(e.Description() + suffix, MsgButtons::Ok, MsgIcon::Error);
    return LogFailure(what, Status::Failure(CHrvDatabase::kFailed, e.Detail()));
}

/// A failure the operator is not shown here; its detail goes to Debug.log.
Status LogFailed(const std::string& what, const std::string& detail) {
    return LogFailure(what, Status::Failure(CHrvDatabase::kFailed, detail));
}

Status Declined(const std::string& what) { return Status::Failure(CHrvDatabase::kDeclined, what + " declined"); }

void RemoveQuietly(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);  // a file that is not there is as good as removed
}

/// Success when path is a sound database with exactly this program's schema
/// and a settings row of a known version, which opens for writing as the
/// program uses it: in rollback-journal mode, every row within its column's
/// rules, a write transaction possible (rolled back). The file at path is a
/// private copy: opening it may change its journal mode, nothing else.
Status CheckSystemDatabase(const std::string& path) {
    try {
        DaoDatabase probe;
        probe.Open(path);
        // The program's own schema first: only its column rules are evaluated below.
        Status schema = DatabaseSchema::Check(probe);
        if (!schema) return schema;
        // A writable connection evaluates the columns' rules on every row.
        probe.Execute("PRAGMA ignore_check_constraints = OFF");
        const std::string integrity = probe.IntegrityCheck();
        if (integrity != "ok") return Status::Failure(CHrvDatabase::kFailed, "integrity check: " + integrity);
        Status version = DatabaseSchema::CheckVersion(probe, true);
        if (!version) return version;
        // Only now, with no trigger of its own left, a write is tried.
        probe.BeginTrans();
        try {
            probe.Execute("UPDATE [TblInfo] SET [Version] = [Version]");
        } catch (...) {
            probe.Rollback();
            throw;
        }
        probe.Rollback();
        return Status::Ok();
    } catch (const DaoException& e) {
        return Status::Failure(CHrvDatabase::kFailed, e.Detail());
    }
}

}  // namespace

CHrvDatabase::~CHrvDatabase() { CloseIfOpen(); }

void CHrvDatabase::SetName(const std::string& name) {
    // "hrv" becomes "hrv.mdb"; a name that contains ".mdb" is kept as given.
    m_name = name.find(".mdb") == std::string::npos ? name + ".mdb" : name;
}

bool CHrvDatabase::FileExists() const {
    std::error_code ec;
    return !m_name.empty() && fs::is_regular_file(m_name, ec);
}

std::string CHrvDatabase::Beside(const std::string& fileName) const {
    return (fs::path(AtomicFile::FolderOf(m_name)) / fileName).string();
}

std::string CHrvDatabase::MakeTemp(const std::string& role) const {
    // The file lies in the database's folder so that it can be renamed over the database, and
    // carries kTempPrefix so that RemoveStaleTemporaryFiles finds it if the program dies before
    // removing it.
    return AtomicFile::MakeTempFile(AtomicFile::FolderOf(m_name), std::string(kTempPrefix) + role + "-");
}

void CHrvDatabase::RemoveStaleTemporaryFiles() {
    const std::string backupCopy = (fs::current_path() / "Archive" / "orvkxarc.mdb").string();
    std::vector<std::string> stale = {Beside("cmpct.mdb"), Beside("cmpct.mdb-journal"), backupCopy,
                                      backupCopy + "-journal"};
    std::error_code ec;
    for (fs::directory_iterator it(AtomicFile::FolderOf(m_name), ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind(kTempPrefix, 0) == 0) stale.push_back(it->path().string());
    for (const std::string& path : stale) {
        // Only plain files, never what a link points to.
        if (!fs::is_regular_file(fs::symlink_status(path, ec))) continue;
        if (fs::remove(path, ec)) AppTrace().Log("Removed the stale temporary file " + path);
    }
}

Status CHrvDatabase::CreateDatabase() {
    try {
        Create(m_name);
        // Closed again at once; OpenOrCreate then opens new and existing files in the same way
        // through OpenDatabase.
        Close();
        return Status::Ok();
    } catch (const DaoException& e) {
        return ShowDaoError("Create " + m_name, e);
    }
}

Status CHrvDatabase::OpenDatabase() {
    // An open database counts as success, so the other methods can call this whenever they need it
    // open.
    if (IsOpen()) return Status::Ok();
    try {
        Open(m_name);
        return Status::Ok();
    } catch (const DaoException& e) {
        return ShowDaoError("Open " + m_name, e);
    }
}

void CHrvDatabase::CloseIfOpen() {
    if (IsOpen()) Close();
}

CHrvDatabase::LockState CHrvDatabase::LockFolder() { return m_folderLock.TryAcquire(Beside(kLockName)); }

void CHrvDatabase::EnsureSchema() {
    {
        // These objects are made just for what constructing them does to the tables. They come
        // before the relation, which refers to TblClient and TblData.
        TblClient client(this);
        TblData data(this);
        TblInfo info(this);
    }
    try {
        bool found = false;
        for (const std::string& name : GetRelationNames()) found = found || name == kRelationName;
        // With the cascade, deleting a client also deletes the TblData rows with the same
        // ClientID.
        if (!found) CreateRelation(kRelationName, "TblClient", "TblData", dbRelationDeleteCascade, "ClientID", "ClientID");
    } catch (const DaoException& e) {
        // Shown and logged; the program goes on without the relation, as before.
        (void)ShowDaoError(std::string("Relation ") + kRelationName, e, std::string(" (") + kRelationName + ")");
    }
    // Reached after a failed relation too, so the next OpenOrCreate does not take itself for a new
    // run.
    DaoTable::ClearSchemaCheck();
}

Status CHrvDatabase::OpenOrCreate() {
    if (m_name.empty()) return LogFailed("Open", "no database name");
    // Read now because EnsureSchema clears the mark further down. Stale files are removed before
    // the database is opened, when no temporary file of this run is in use yet.
    const bool newRun = DaoTable::IsSchemaCheckPending();
    if (newRun) RemoveStaleTemporaryFiles();
    // Must be taken before CreateDatabase, after which the file exists. It decides below whether
    // the default settings row is written.
    const bool existed = FileExists();
    if (!existed) {
        Status created = CreateDatabase();
        if (!created) return created;
    }
    Status opened = OpenDatabase();
    if (!opened) return opened;
    // A version this program does not know is no file to work on, or convert.
    Status known = DatabaseSchema::CheckVersion(*this, false);
    if (!known) {
        // A file of unknown version is not left open, so later calls cannot work on it by
        // accident.
        CloseIfOpen();
        return LogFailure("Open " + m_name, known);
    }
    if (newRun) {
        EnsureSchema();
        if (!existed) {
            TblInfo info(this);
            if (!info.WriteDefaults()) return LogFailed("Create " + m_name, "default settings row not written");
        }
    }
    return Status::Ok();
}

bool CHrvDatabase::KeepUnderSecondName(const std::string& name) const {
    if (name.empty()) return false;
    std::error_code ec;
    fs::remove(name, ec);
    if (::link(m_name.c_str(), name.c_str()) == 0) return true;
    // A folder without hard links: a copy of the closed file is as good.
    return fs::copy_file(m_name, name, ec);
}

Status CHrvDatabase::ReplaceWith(const std::string& file) {
    CloseIfOpen();
    // A write-protected database stays; the new file takes the database's permissions.
    Status result;
    std::error_code ec;
    const LockState lock = LockFolder();
    if (lock == LockState::HeldElsewhere)
        result = LogFailed("Replace " + m_name, std::string(kLockName) + " is held by another process");
    else if (lock != LockState::Held)
        result = LogFailed("Replace " + m_name, "no lock of the folder: " + m_folderLock.LastFailure().detail());
    else if (AtomicFile::IsWriteProtected(m_name))
        result = LogFailed("Replace " + m_name, "the database is write-protected");
    else if (!AtomicFile::TakePermissions(file, m_name))
        result = LogFailed("Replace " + m_name, file + ": permissions cannot be set");
    if (!result) {
        (void)OpenDatabase();
        return result;
    }
    // The old file keeps a second name until the new one has opened.
    const std::string previous = MakeTemp("previous");
    if (!KeepUnderSecondName(previous)) {
        if (!previous.empty()) RemoveQuietly(previous);
        (void)OpenDatabase();
        return LogFailed("Replace " + m_name, "the old file cannot be kept as " + previous);
    }
    if (fs::rename(file, m_name, ec); ec) {
        RemoveQuietly(previous);
        (void)OpenDatabase();
        return LogFailed("Replace " + m_name, "rename " + file + ": " + ec.message());
    }
    result = OpenDatabase();
    if (result) {
        RemoveQuietly(previous);
        return result;
    }
    // The new file does not open: the old one goes back.
    if (fs::rename(previous, m_name, ec); ec)
        (void)LogFailed("Replace " + m_name, "the old file stays as " + previous + ": " + ec.message());
    (void)OpenDatabase();
    return LogFailed("Replace " + m_name, "the new file does not open");
}

Status CHrvDatabase::Compact() {
    WaitCursor wait;
    Status result = OpenDatabase();
    if (result) {
        // VACUUM INTO writes into the empty private file.
        const std::string compacted = MakeTemp("compact");
        if (compacted.empty()) {
            result = LogFailed("Compact " + m_name, "no temporary file can be made");
        } else {
            try {
                CopyTo(compacted);
                result = ReplaceWith(compacted);
            } catch (const DaoException& e) {
                result = ShowDaoError("Compact " + m_name, e);
            }
            // After a successful exchange this name has become the database, so there is something
            // to remove only on failure.
            if (!result) RemoveQuietly(compacted);
        }
    }
    // Does nothing when the database is already open; otherwise it is a further try, so that a
    // failed compaction does not leave the program without its database.
    Status reopened = OpenDatabase();
    return result.ok() ? reopened : result;
}

Status CHrvDatabase::Backup() {
    if (Operator().MessageBox("Are you sure you want to backup database?", MsgButtons::YesNo, MsgIcon::Question) !=
        MsgResult::Yes)
        return Declined("Backup");
    // A backup of the file as it stands is as good; a failure is in Debug.log.
    (void)Compact();
    const fs::path archiveDir = fs::current_path() / "Archive";
    std::error_code ec;
    fs::create_directories(archiveDir, ec);  // a missing folder fails the copy below

    FileDialogRequest request;
    request.save = true;
    request.fileName = "*.hrv";
    request.filter = kArchiveFilter;
    request.initialDir = archiveDir.string();
    request.overwritePrompt = true;
    std::optional<std::string> chosen = Operator().FileDialog(request);
    if (!chosen) return Declined("Backup");

    std::string target = *chosen;
    // "mine" and "mine.*" both become "mine.hrv"; a name that contains ".hrv" stays as it is.
    if (target.find(".hrv") == std::string::npos) {
        const size_t star = target.find(".*");
        if (star != std::string::npos) target.erase(star);
        target += ".hrv";
    }

    const std::string copy = (archiveDir / "orvkxarc.mdb").string();
    // CreatePrivateFile refuses an existing file, so a copy left by an earlier run has to go
    // first. RemoveStaleTemporaryFiles knows this path as well.
    RemoveQuietly(copy);
    // Compact may have failed and left the database closed.
    Status result = OpenDatabase();
    if (result && !AtomicFile::CreatePrivateFile(copy))
        result = Status::Failure(kFailed, copy + ": cannot be created");
    if (result) {
        try {
            CopyTo(copy);
        } catch (const DaoException& e) {
            result = Status::Failure(kFailed, "copy to " + copy + ": " + e.Detail());
        }
    }
    // The archive is packed from the finished copy, not from the open database. The copy is
    // removed whether packing succeeded or not, and before a message waits for the operator.
    if (result) result = CHrvZip::PackFile(copy, target);
    RemoveQuietly(copy);
    if (!result) {
        Operator().MessageBox("Database backup error!");
        return LogFailed("Backup", result.detail());
    }
    Operator().MessageBox("Database backup complete.");
    return Status::Ok();
}

Status CHrvDatabase::Restore() {
    if (Operator().MessageBox("Are you sure you want to restore database from backup file?", MsgButtons::YesNo,
                              MsgIcon::Question) != MsgResult::Yes)
        return Declined("Restore");
    FileDialogRequest request;
    request.fileName = "*.hrv";
    request.filter = kArchiveFilter;
    request.initialDir = (fs::current_path() / "Archive").string();
    std::optional<std::string> chosen = Operator().FileDialog(request);
    if (!chosen) return Declined("Restore");

    // Unpacked beside the database, so that it can be renamed into place.
    const std::string unpacked = MakeTemp("restore");
    Status result = unpacked.empty() ? Status::Failure(kFailed, "no temporary file can be made beside " + m_name)
                                     : CHrvZip::UnpackFile(*chosen, unpacked);
    // The database is not touched until the unpacked file has passed all checks; a damaged or
    // foreign archive ends here with the current data still in place.
    if (result) result = CheckSystemDatabase(unpacked).WithContext(*chosen);
    if (result) result = ReplaceWith(unpacked);
    // After a successful exchange the name no longer exists and this does nothing.
    if (!unpacked.empty()) RemoveQuietly(unpacked);
    if (!result) {
        Operator().MessageBox("Database restore error!", MsgButtons::Ok, MsgIcon::Error);
        return LogFailed("Restore", result.detail());
    }
    Operator().MessageBox("Database restore complete.");
    return Status::Ok();
}

// Writes the copy under a temporary name and renames it at the end, so copyName holds either a
// complete new copy or whatever was there before.
Status CHrvDatabase::MakeWorkingCopy(const std::string& copyName) {
    const std::string copy = Beside(copyName);
    const std::string temp = MakeTemp("copy");
    if (temp.empty()) return LogFailed("Copy " + copy, "no temporary file can be made");
    Status result = OpenDatabase();
    if (result) {
        try {
            CopyTo(temp);  // into the empty private file
            std::error_code ec;
            // The finished copy is kept like the database itself.
            if (!AtomicFile::TakePermissions(temp, m_name)) ec = std::make_error_code(std::errc::operation_not_permitted);
            else fs::rename(temp, copy, ec);
            if (!ec) return Status::Ok();
            result = LogFailed("Copy " + copy, temp + ": " + ec.message());
        } catch (const DaoException& e) {
            result = ShowDaoError("Copy " + copy, e);
        }
    }
    // Success has returned above; every failure after the temporary file was made arrives here.
    RemoveQuietly(temp);
    return result;
}

Status CHrvDatabase::RestoreWorkingCopy(const std::string& copyName) {
    // The copy stays in place: put a duplicate of it over the database.
    const std::string temp = MakeTemp("copy");
    if (temp.empty()) return LogFailed("Put back " + copyName, "no temporary file can be made");
    std::error_code ec;
    // MakeTemp has already created the empty file, so without overwrite_existing the copy would be
    // refused.
    if (!fs::copy_file(Beside(copyName), temp, fs::copy_options::overwrite_existing, ec)) {
        RemoveQuietly(temp);
        return LogFailed("Put back " + copyName, ec.message());
    }
    Status result = ReplaceWith(temp);
    RemoveQuietly(temp);
    return result;
}

// Moves the data one version per call, from 1 to 2 or from 2 to 3, so a version 1 file needs two
// calls to reach 3. Any other number is reported as up to date.
CHrvDatabase::UpgradeResult CHrvDatabase::UpgradeFormat(int16_t version) {
    if (version != 1 && version != 2) return UpgradeResult::UpToDate;
    const std::string copy = version == 1 ? kUpgradeCopy1 : kUpgradeCopy2;
    // Without a copy to go back to, the upgrade is not started.
    if (!MakeWorkingCopy(copy)) return UpgradeResult::Failed;
    bool ok;
    {
        // The inner block ends the table object's life before RestoreWorkingCopy closes and
        // replaces the database it points to.
        TblData data(this);
        ok = version == 1 ? data.UpgradeToVersion2() : data.UpgradeToVersion3();
    }
    if (ok) return UpgradeResult::Upgraded;
    // The caller reports the failed upgrade; a failed put-back is in Debug.log.
    (void)RestoreWorkingCopy(copy);
    return UpgradeResult::Failed;
}
