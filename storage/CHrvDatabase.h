// CHrvDatabase.h - the program's one database file ("tavmo.mdb"): name,
// create, open, schema check with the relation, compaction, the format-upgrade
// working copies, and backup to / restore from an "hrvzip" archive.
//
// Files (in the database's folder, the working directory for "tavmo.mdb"):
//   "tavmocopy.mdb", "tavmocopy2.mdb"  copies taken before the upgrades 1->2, 2->3
//   "~tavmo-compact-XXXXXX"             the compacted database during Compact
//   "~tavmo-restore-XXXXXX"             the unpacked archive during Restore
//   "~tavmo-copy-XXXXXX"                a working copy on its way into place
//   "~tavmo-previous-XXXXXX"            the replaced database until its successor opens
//   "Archive/orvkxarc.mdb"              the plain copy during a backup
//   "*.hrv"                             backup archives (one whole database file)
//   "tavmo.lock"                        the lock of the folder's owner (never removed)
// One process owns the folder: it takes the folder's lock before it opens
// the database and holds it for its whole run; the database file is
// replaced (compaction, restore, upgrade copies) only while it is held.
// The temporary files hold patient data: they are created private (0600), and
// those a killed run left behind ("~tavmo-*", an older run's "cmpct.mdb", the
// backup's plain copy, their journals) are removed at the start of the next run.
// Copies of the open database are made with SQLite's own means (VACUUM INTO);
// a file that replaces the database is renamed into place, so a failure never
// leaves a truncated database. Operator dialogue goes through Operator();
// every failure also writes its detail (the SQLite message, the file error) to
// Debug.log where it is decided, so callers only look at ok().
// Held by the application object for the whole run; UI thread only.
#ifndef TAVIMO_STORAGE_CHRVDATABASE_H
#define TAVIMO_STORAGE_CHRVDATABASE_H

#include "DaoDatabase.h"
#include "Status.h"
#include "WorkingFolderLock.h"

#include <string>

class CHrvDatabase : public DaoDatabase {
public:
    static constexpr const char* kRelationName = "TblClientToTblData";
    static constexpr const char* kUpgradeCopy1 = "tavmocopy.mdb";
    static constexpr const char* kUpgradeCopy2 = "tavmocopy2.mdb";
    /// Start of the names of the temporary files beside the database.
    static constexpr const char* kTempPrefix = "~tavmo-";

    enum class UpgradeResult { UpToDate, Upgraded, Failed };

    /// Codes of a failed Status: the operator declined or cancelled (Backup,
    /// Restore), or the operation failed (the operator was told, the detail is
    /// in Debug.log).
    static constexpr int kDeclined = 1;
    static constexpr int kFailed = 2;

    CHrvDatabase() = default;
    ~CHrvDatabase() override;

    /// The lock file of the database's folder.
    static constexpr const char* kLockName = "tavmo.lock";
    using LockState = WorkingFolderLock::State;

    /// Stores the name, with ".mdb" appended when it holds no ".mdb" anywhere.
    void SetName(const std::string& name);
    std::string GetName() const { return m_name; }
    bool FileExists() const;

    /// Creates a new, empty database file and leaves it closed.
    Status CreateDatabase();
    /// Opens the file when not open yet; success when open afterwards.
    Status OpenDatabase();
    void CloseIfOpen();
    /// Takes the lock of the database's folder (after SetName) when this
    /// process does not hold it yet; Held once it does.
    LockState LockFolder();
    const WorkingFolderLock& FolderLock() const { return m_folderLock; }
    /// Creates missing tables and columns and the relation; clears the
    /// schema-check flag in every case.
    void EnsureSchema();
    /// Creates the file when missing, opens it, refuses a file whose settings
    /// row holds a version this program does not know (left closed and
    /// unchanged), checks the schema once per run and writes the default
    /// settings row into a file it has just created. At the first call of a run
    /// it removes stale temporary files. On failure the caller shows "Database error".
    Status OpenOrCreate();
    /// Compacts through a temporary file and reopens.
    Status Compact();
    /// Asks, compacts, lets the operator choose the archive and packs the
    /// database. Success only when the archive was written.
    Status Backup();
    /// Asks, lets the operator choose an archive, checks that it holds a sound
    /// database with exactly this program's schema and a known settings
    /// version, and only then replaces the database with it. Success only
    /// when the database file was replaced.
    Status Restore();

    /// @name Format upgrades
    /// At most one upgrade step from version (the settings row's Version):
    /// 1 -> 2 with "tavmocopy.mdb", 2 -> 3 with "tavmocopy2.mdb". On failure the
    /// copy is put back and the database reopened.
    UpgradeResult UpgradeFormat(int16_t version);
    /// A copy of the open database in the database's folder (replacing an older one).
    Status MakeWorkingCopy(const std::string& copyName);
    /// Puts a working copy back over the database and reopens it.
    Status RestoreWorkingCopy(const std::string& copyName);

    /// Removes the temporary files a killed run left (see the file list above).
    void RemoveStaleTemporaryFiles();

private:
    /// path in the database's folder.
    std::string Beside(const std::string& fileName) const;
    /// A new private file "~tavmo-<role>-XXXXXX" beside the database; "" on failure.
    std::string MakeTemp(const std::string& role) const;
    /// Replaces the database file with file (renamed into place, with the
    /// database's permissions); refused for a write-protected database. Reopens;
    /// when the new file does not open, the old one is put back and reopened.
    Status ReplaceWith(const std::string& file);
    /// The closed database file also under name (a link, else a copy).
    bool KeepUnderSecondName(const std::string& name) const;

    std::string m_name;
    WorkingFolderLock m_folderLock;
};

#endif
