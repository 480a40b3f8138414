// CHrvDatabase.cpp - life of the database file: create, open, schema,
// compaction, upgrade copies, backup and restore.
#include "CHrvDatabase.h"

#include "AtomicFile.h"
#include "CHrvZip.h"
#include "DaoException.h"
#include "OperatorInterface.h"
#include "TblClient.h"
#include "TblData.h"
#include "TblInfo.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const char* const kArchiveFilter = "Archive Files (*.hrv) | *.hrv||";

void ShowDaoError(const DaoException& e, const std::string& suffix = "") {
    Operator().MessageBox(e.Description() + suffix, MsgButtons::Ok, MsgIcon::Error);
}

void RemoveQuietly(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

/// True when path is a sound database holding the three tables.
bool IsSystemDatabase(const std::string& path) {
    try {
        DaoDatabase probe;
        probe.Open(path, true);
        if (probe.IntegrityCheck() != "ok") return false;
        int found = 0;
        for (const std::string& t : probe.GetTableNames())
            found += t == "TblClient" || t == "TblData" || t == "TblInfo";
        return found == 3;
    } catch (const DaoException&) {
        return false;
    }
}

}  // namespace

CHrvDatabase::~CHrvDatabase() { CloseIfOpen(); }

void CHrvDatabase::SetName(const std::string& name) {
    m_name = name.find(".mdb") == std::string::npos ? name + ".mdb" : name;
}

bool CHrvDatabase::FileExists() const {
    std::error_code ec;
    return !m_name.empty() && fs::is_regular_file(m_name, ec);
}

std::string CHrvDatabase::Beside(const std::string& fileName) const {
    return (fs::path(AtomicFile::FolderOf(m_name)) / fileName).string();
}

bool CHrvDatabase::CreateDatabase() {
    try {
        Create(m_name);
        Close();
        return true;
    } catch (const DaoException& e) {
        ShowDaoError(e);
        return false;
    }
}

bool CHrvDatabase::OpenDatabase() {
    if (IsOpen()) return true;
    try {
        Open(m_name);
    } catch (const DaoException& e) {
        ShowDaoError(e);
    }
    return IsOpen();
}

void CHrvDatabase::CloseIfOpen() {
    if (IsOpen()) Close();
}

void CHrvDatabase::EnsureSchema() {
    {
        TblClient client(this);
        TblData data(this);
        TblInfo info(this);
    }
    try {
        bool found = false;
        for (const std::string& name : GetRelationNames()) found = found || name == kRelationName;
        if (!found) CreateRelation(kRelationName, "TblClient", "TblData", dbRelationDeleteCascade, "ClientID", "ClientID");
    } catch (const DaoException& e) {
        ShowDaoError(e, std::string(" (") + kRelationName + ")");
    }
    DaoTable::ClearSchemaCheck();
}

bool CHrvDatabase::OpenOrCreate() {
    if (m_name.empty()) return false;
    const bool existed = FileExists();
    if (!existed && !CreateDatabase()) return false;
    if (!OpenDatabase()) return false;
    if (DaoTable::IsSchemaCheckPending()) {
        EnsureSchema();
        if (!existed) {
            TblInfo info(this);
            info.WriteDefaults();
        }
    }
    return true;
}

bool CHrvDatabase::ReplaceWith(const std::string& file) {
    CloseIfOpen();
    // A write-protected database stays; the new file takes the database's permissions.
    std::error_code ec;
    const bool ok = !AtomicFile::IsWriteProtected(m_name) && AtomicFile::TakePermissions(file, m_name);
    if (ok) fs::rename(file, m_name, ec);
    OpenDatabase();
    return ok && !ec;
}

bool CHrvDatabase::Compact() {
    WaitCursor wait;
    const std::string compacted = Beside(kCompactName);
    bool ok = false;
    if (OpenDatabase()) {
        try {
            // A file left by an earlier failure would block the copy.
            RemoveQuietly(compacted);
            CopyTo(compacted);
            ok = ReplaceWith(compacted);
        } catch (const DaoException& e) {
            ShowDaoError(e);
            RemoveQuietly(compacted);
        }
    }
    OpenDatabase();
    return ok;
}

void CHrvDatabase::Backup() {
    if (Operator().MessageBox("Are you sure you want to backup database?", MsgButtons::YesNo, MsgIcon::Question) !=
        MsgResult::Yes)
        return;
    Compact();
    const fs::path archiveDir = fs::current_path() / "Archive";
    std::error_code ec;
    fs::create_directories(archiveDir, ec);

    FileDialogRequest request;
    request.save = true;
    request.fileName = "*.hrv";
    request.filter = kArchiveFilter;
    request.initialDir = archiveDir.string();
    request.overwritePrompt = true;
    std::optional<std::string> chosen = Operator().FileDialog(request);
    if (!chosen) return;

    std::string target = *chosen;
    if (target.find(".hrv") == std::string::npos) {
        const size_t star = target.find(".*");
        if (star != std::string::npos) target.erase(star);
        target += ".hrv";
    }

    const std::string copy = (archiveDir / "orvkxarc.mdb").string();
    RemoveQuietly(copy);
    bool copied = false;
    try {
        if (OpenDatabase()) {
            CopyTo(copy);
            copied = true;
        }
    } catch (const DaoException&) {
    }
    if (!copied) {
        RemoveQuietly(copy);
        Operator().MessageBox("Database backup error!");
        return;
    }
    const int rc = CHrvZip::CompressFile(copy, target);
    RemoveQuietly(copy);
    Operator().MessageBox(rc == 0 ? "Database backup complete." : "Database backup error!");
}

void CHrvDatabase::Restore() {
    if (Operator().MessageBox("Are you sure you want to restore database from backup file?", MsgButtons::YesNo,
                              MsgIcon::Question) != MsgResult::Yes)
        return;
    FileDialogRequest request;
    request.fileName = "*.hrv";
    request.filter = kArchiveFilter;
    request.initialDir = (fs::current_path() / "Archive").string();
    std::optional<std::string> chosen = Operator().FileDialog(request);
    if (!chosen) return;

    // Unpacked beside the database, so that it can be renamed into place.
    const std::string unpacked = AtomicFile::MakeTempFile(AtomicFile::FolderOf(m_name), "hrvarc");
    if (unpacked.empty() || CHrvZip::DecompressFile(*chosen, unpacked) != 0 || !IsSystemDatabase(unpacked)) {
        if (!unpacked.empty()) RemoveQuietly(unpacked);
        Operator().MessageBox("Database restore error!", MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    if (ReplaceWith(unpacked)) Operator().MessageBox("Database restore complete.");
    else Operator().MessageBox("Database restore error!", MsgButtons::Ok, MsgIcon::Error);
    RemoveQuietly(unpacked);
}

bool CHrvDatabase::MakeWorkingCopy(const std::string& copyName) {
    const std::string copy = Beside(copyName);
    const std::string temp = AtomicFile::MakeTempFile(AtomicFile::FolderOf(m_name), copyName + ".tmp");
    if (temp.empty()) return false;
    RemoveQuietly(temp);  // VACUUM INTO needs a path that is not there
    try {
        if (!OpenDatabase()) return false;
        CopyTo(temp);
        std::error_code ec;
        fs::rename(temp, copy, ec);
        if (!ec) return true;
    } catch (const DaoException& e) {
        ShowDaoError(e);
    }
    RemoveQuietly(temp);
    return false;
}

bool CHrvDatabase::RestoreWorkingCopy(const std::string& copyName) {
    // The copy stays in place: put a duplicate of it over the database.
    const std::string temp = AtomicFile::MakeTempFile(AtomicFile::FolderOf(m_name), copyName + ".tmp");
    std::error_code ec;
    if (temp.empty() || !fs::copy_file(Beside(copyName), temp, fs::copy_options::overwrite_existing, ec)) {
        if (!temp.empty()) RemoveQuietly(temp);
        return false;
    }
    const bool ok = ReplaceWith(temp);
    RemoveQuietly(temp);
    return ok;
}

CHrvDatabase::UpgradeResult CHrvDatabase::UpgradeFormat(int16_t version) {
    if (version != 1 && version != 2) return UpgradeResult::UpToDate;
    const std::string copy = version == 1 ? kUpgradeCopy1 : kUpgradeCopy2;
    if (!MakeWorkingCopy(copy)) return UpgradeResult::Failed;
    bool ok;
    {
        TblData data(this);
        ok = version == 1 ? data.UpgradeToVersion2() : data.UpgradeToVersion3();
    }
    if (ok) return UpgradeResult::Upgraded;
    RestoreWorkingCopy(copy);
    return UpgradeResult::Failed;
}
