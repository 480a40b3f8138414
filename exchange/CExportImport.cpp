// CExportImport.cpp - export into ".ex1" volumes, import of ".ex1" and ".exp".
#include "CExportImport.h"

#include "AtomicFile.h"
#include "CHrvZip.h"
#include "CSendEmail.h"
#include "DaoDatabase.h"
#include "DocumentsFolder.h"
#include "ExchangeImport.h"
#include "FillText.h"
#include "OperatorInterface.h"
#include "Status.h"
#include "TblClient.h"
#include "TblData.h"
#include "VolumePacker.h"
#include "WorkingFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Code of the failures logged here: a volume not written, the working folder
// not restored (the detail names the file or folder).
constexpr int kExchangeFailed = 1;

const char* const kFloppyQuestion = "Would you like to create multiple files to fit them to floppy disks ?";
const char* const kInsertDisk = "Insert next disk.";
const char* const kMailQuestion = "Would you like to send this file via E-mail ?";
const char* const kMailFailure = "Failure to send file via E-mail.";
const char* const kBadFileName = "File Name is not correct.";
const char* const kAttachmentName = "ORV KX data file";
const char* const kUnableToWrite = "Unable to write %s.";
const char* const kReplaceQuestion = "%s already exists.\nDo you want to replace it?";

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

uint64_t StatvfsFreeBytes(const std::string& folder) {
    struct statvfs st {};
    if (::statvfs(folder.c_str(), &st) != 0) return UINT64_MAX;  // unknown: do not ask
    // Widened before multiplying so that large disks do not overflow: 1,000 blocks of 4,096 bytes
    // give 4,096,000.
    return uint64_t(st.f_bavail) * uint64_t(st.f_frsize);
}

// A path ending in '/' gives an empty name, which ChooseExportFile refuses.
std::string FileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Empty when the folder cannot be read; the later return to it is then skipped.
std::string CurrentDir() {
    char buf[4096];
    return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

}  // namespace

CExportImport::CExportImport(DaoDatabase* db) : m_db(db), m_savedDir(CurrentDir()), m_freeSpace(StatvfsFreeBytes) {
    m_stream.SetFileName(kStreamFile);
    // Every byte of the stream also goes to m_packer, so CloseVolume can finish the packed volume
    // without reading the file again. m_packer is declared before m_stream and therefore outlives
    // it.
    m_stream.SetTee(&m_packer);
}

CExportImport::~CExportImport() {
    // The working files have relative names, so they are removed before the folder changes.
    RemoveWorkingFiles();
    if (!m_savedDir.empty() && ::chdir(m_savedDir.c_str()) != 0)
        (void)LogFailure("exchange", Status::Failure(kExchangeFailed, "cannot return to " + m_savedDir));
}

// Both limits are compared with bytes divided by 1000, rounded down. With 10 and 4 a volume closes
// from 11,000 stream bytes and 4,000 packed bytes on.
void CExportImport::SetSplitLimits(uint32_t streamThousands, uint32_t packedThousands) {
    m_splitStream = streamThousands;
    m_splitPacked = packedThousands;
}

void CExportImport::SetFreeSpaceProbe(std::function<uint64_t(const std::string&)> probe) {
    // The probe must be callable: CloseVolume calls it without a test, and an empty std::function
    // throws.
    m_freeSpace = std::move(probe);
}

// The leading :: picks the free function; without it the method would call itself without end.
std::string CExportImport::PersonalDocumentsFolder() { return ::PersonalDocumentsFolder(); }

void CExportImport::PublishVolumes() {
    size_t named = 0;
    for (const auto& v : m_unpublished) {
        if (m_failed) break;
        // Permissions are settled while the file still has its temporary name, so it appears under
        // the final name with them in place.
        if (!AtomicFile::TakePermissions(v.temp, v.target) || std::rename(v.temp.c_str(), v.target.c_str()) != 0) {
            (void)LogFailure("export", Status::Failure(errno, "cannot rename " + v.temp + " to " + v.target));
            Fail(v.target);
            break;
        }
        m_volumePaths.push_back(v.target);
        ++named;
    }
    // The first named entries were renamed and have no temporary file left, so removal starts
    // after them. When the export had already failed, named is 0 and every temporary file goes.
    for (size_t i = named; i < m_unpublished.size(); ++i) ::unlink(m_unpublished[i].temp.c_str());
    m_unpublished.clear();
}

void CExportImport::RemoveWorkingFiles() {
    // Finds entries only when a command ended before PublishVolumes, which empties the list
    // itself.
    for (const auto& v : m_unpublished) ::unlink(v.temp.c_str());
    m_unpublished.clear();
    m_stream.CloseFile();
    workingfile::Remove(kStreamFile);
    workingfile::Remove(kMeasureFile);
    workingfile::Remove(kImportFile);
}

void CExportImport::Fail(const std::string& path) {
    // Only the first failure shows a message; later ones, and those after a declined replacement,
    // find the flag already set.
    if (!m_failed) Operator().MessageBox(FillText(kUnableToWrite, {path}), MsgButtons::Ok, MsgIcon::Error);
    m_failed = true;
}

bool CExportImport::ChooseExportFile() {
    for (;;) {
        FileDialogRequest request;
        request.save = true;
        request.fileName = "*.ex1";
        request.defaultExt = "ex1";
        request.filter = "Export Files (*.ex1) | *.ex1 ||";
        request.initialDir = PersonalDocumentsFolder();
        request.overwritePrompt = true;
        const std::optional<std::string> chosen = Operator().FileDialog(request);
        if (!chosen) return false;
        const std::string name = FileNameOf(*chosen);
        // '*' and '?' are patterns, ';' would split the mail's list of files.
        if (name.empty() || name.find_first_of("*?;") != std::string::npos) {
            Operator().MessageBox(kBadFileName, MsgButtons::Ok, MsgIcon::Error);
            continue;
        }
        // Example: "/home/u/May.a.ex1" splits into the folder "/home/u/" and the title "May.a", as
        // only the last extension is cut. The base path is then "/home/u/May.a".
        const size_t slash = chosen->rfind('/');
        const std::string folder = slash == std::string::npos ? std::string() : chosen->substr(0, slash + 1);
        std::string title = name;
        const size_t dot = title.rfind('.');
        // A leading dot is no extension: ".ex1" stays whole and becomes ".ex1.ex1".
        if (dot != std::string::npos && dot > 0) title.resize(dot);
        const size_t star = title.find(".*");
        if (star != std::string::npos) title.resize(star);
        // Kept as chosen, because the dialog asked about this name only. "visit.txt" leads to the
        // target "visit.ex1", so CloseVolume has to ask about that one itself.
        m_confirmedPath = *chosen;
        m_basePath = folder + title;
        m_targetPath = m_basePath + ".ex1";
        return true;
    }
}

bool CExportImport::WriteClientRecord(const ClientRecord& client) {
    // The marker separates this client from the one before it in the same volume. A fresh volume
    // starts directly with the client record.
    if (m_blockInVolume && !m_stream.WriteMarker(EXPORT_MARK_NEXT_CLIENT, false)) {
        Fail(kStreamFile);
        return false;
    }
    // m_newVolume serves as truncate: the first record of a volume makes the file anew and resets
    // the byte count and the packer. The flag is cleared only after success, and all later writes
    // append.
    if (!m_stream.WriteClient(client, m_newVolume)) {
        Fail(kStreamFile);
        return false;
    }
    m_newVolume = false;
    m_clientWritten = true;
    m_blockInVolume = true;
    return true;
}

bool CExportImport::EndTestBeforeNext() {
    // The division rounds down, so with the limit 2700 a stream of 2,700,999 bytes stays and
    // 2,701,000 is the first to be measured.
    if (m_floppySplit && m_stream.GetByteCount() / 1000 > m_splitStream) {
        // On true the end markers are written and m_clientWritten is cleared, so ExportClient
        // repeats the client record before the next test. False without m_failed means the volume
        // packs too small; the test marker then continues it.
        if (CloseVolume(true, false)) return true;
        if (m_failed) return false;
    }
    if (!m_stream.WriteMarker(EXPORT_MARK_NEXT_TEST, false)) {
        Fail(kStreamFile);
        return false;
    }
    return true;
}

// Markers are written late: a test's marker waits in pending until another test has loaded or the
// list ends. Tests that do not load are skipped and leave no stray marker, and a client with no
// loadable test leaves no record at all.
void CExportImport::ExportClient(int32_t clientId, const std::vector<int32_t>& dataIds, bool standalone) {
    if (standalone) {
        // A standalone export makes a single volume, so the mail offer below needs only the last
        // path.
        m_floppySplit = false;
        if (!ChooseExportFile()) return;
    }
    {
        // The cursor lives in this inner block so that it is gone before the mail question.
        // ExportClients holds its own, so only a standalone call makes one.
        std::optional<WaitCursor> wait;
        if (standalone) wait.emplace();
        TblClient clients(m_db);
        ClientRecord client;
        if (clients.FindById(clientId, client)) {
            TblData data(m_db);
            m_clientWritten = false;
            bool pending = false;  // a test of this client waits for its marker
            Operator().CreateProgress(static_cast<int>(dataIds.size()));
            for (int32_t dataId : dataIds) {
                Operator().StepProgress();
                // Going on instead of leaving the loop lets the progress run to its end.
                if (m_failed) continue;
                ExchangeTest test;
                if (!data.LoadSignals(dataId, &test.rr, &test.signal, &test.beats) ||
                    !data.FindById(dataId, test.rec))
                    continue;
                // The order matters: this call may close the volume, and only afterwards does
                // m_clientWritten tell whether the client record is needed again.
                if (pending && !EndTestBeforeNext()) continue;
                if (!m_clientWritten && !WriteClientRecord(client)) continue;
                if (!m_stream.WriteTest(test.rec, test.rr, test.signal, test.beats, false)) {
                    Fail(kStreamFile);
                    continue;
                }
                pending = true;
            }
            if (pending && !m_failed && !m_stream.WriteMarker(EXPORT_MARK_CLIENT_END, false)) Fail(kStreamFile);
            Operator().DestroyProgress();
        }
        // Without a client block there is nothing to close, so no empty volume is made. The
        // client's end marker is already written, hence endClient is false.
        if (standalone && m_blockInVolume && !m_failed) (void)CloseVolume(false, true);
        if (standalone) PublishVolumes();
    }
    if (standalone) {
        if (!m_failed && !m_volumePaths.empty()) SendByEmail({m_volumePaths.back()});
        RemoveWorkingFiles();
    }
}

void CExportImport::ExportClients(const std::vector<int32_t>& clientIds) {
    m_floppySplit =
        Operator().MessageBox(kFloppyQuestion, MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes;
    if (!ChooseExportFile()) return;
    {
        WaitCursor wait;
        TblData data(m_db);
        for (int32_t clientId : clientIds) {
            if (m_failed) break;
            std::vector<TestRecord> rows;
            data.ListByClient(clientId, rows);
            // Skipped here so that a client without tests opens no progress display.
            if (rows.empty()) continue;
            std::vector<int32_t> ids;
            ids.reserve(rows.size());
            for (const auto& r : rows) ids.push_back(r.DataID);
            ExportClient(clientId, ids, false);
        }
        if (m_blockInVolume && !m_failed) (void)CloseVolume(false, true);
        PublishVolumes();
    }
    if (!m_failed && !m_volumePaths.empty()) SendVolumesByEmail(m_volumePaths);
    RemoveWorkingFiles();
}

bool CExportImport::CloseVolume(bool endClient, bool final) {
    m_stream.CloseFile();
    if (!final && m_floppySplit) {
        // Measure what the volume packs into before closing it.
        uint64_t packedBytes = 0;
        Result<int> fd = workingfile::CreateFresh(kMeasureFile);
        if (fd) ::close(*fd);
        // Measured by packing the file a second time, because m_packer has to go on taking bytes
        // if the volume stays open.
        Status s = fd ? volumepacker::PackFile(kStreamFile, kMeasureFile, &packedBytes) : fd.status();
        if (!s.ok()) {
            (void)LogFailure("export", s);
            Fail(kMeasureFile);
            return false;
        }
        // With the limit 1100, 1,099,999 packed bytes keep the volume open and 1,100,000 close it.
        // While it stays open, each further test boundary measures again, since the byte count is
        // still over its limit.
        if (packedBytes / 1000 < m_splitPacked) return false;
    }
    // Written only after the measuring, as a volume that stays open must not hold end markers, and
    // before Finish, as they reach m_packer through the tee.
    if ((endClient && !m_stream.WriteMarker(EXPORT_MARK_CLIENT_END, false)) ||
        !m_stream.WriteMarker(EXPORT_MARK_VOLUME_END, false)) {
        Fail(kStreamFile);
        return false;
    }
    // Only the confirmed name passed the dialog's overwrite prompt.
    if (m_targetPath != m_confirmedPath && Exists(m_targetPath) &&
        Operator().MessageBox(FillText(kReplaceQuestion, {m_targetPath}), MsgButtons::YesNo, MsgIcon::Warning) !=
            MsgResult::Yes) {
        // Set without Fail, because the operator chose this and needs no error message.
        // PublishVolumes then removes the volumes written so far.
        m_failed = true;
        return false;
    }
    std::vector<uint8_t> packed;
    Status s = m_packer.Finish(packed);
    const size_t slash = m_targetPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : m_targetPath.substr(0, slash + 1);
    // The message only gives time to change the disk: space is not measured again, and a write
    // that fails is reported below.
    if (s.ok() && m_freeSpace(folder) < packed.size())
        Operator().MessageBox(kInsertDisk, MsgButtons::Ok, MsgIcon::Error);
    // Written beside the target under a temporary name; the whole set gets its
    // names only when every volume was written (PublishVolumes).
    std::string temp;
    if (s.ok()) {
        // A write-protected target gives an empty name and so takes the same failure path as a
        // temporary file that could not be made.
        temp = AtomicFile::IsWriteProtected(m_targetPath)
                   ? std::string()
                   : AtomicFile::MakeTempFile(AtomicFile::FolderOf(m_targetPath), FileNameOf(m_targetPath) + ".tmp");
        // Listed before the write, so that a half-written file is also removed when the write
        // fails.
        if (!temp.empty()) m_unpublished.push_back({temp, m_targetPath});
        AtomicFile out(temp);
        if (temp.empty() || !out.Write(packed.data(), packed.size()) || !out.Commit())
            s = Status::Failure(kExchangeFailed, "cannot write " + m_targetPath);
    }
    if (!s.ok()) {
        (void)LogFailure("export", s);
        Fail(m_targetPath);
        return false;
    }
    m_stream.ResetByteCount();
    workingfile::Remove(kStreamFile);
    workingfile::Remove(kMeasureFile);
    // These three flags make the next test start a fresh volume: the client record is written
    // again, without a separating marker, into a new stream file.
    m_clientWritten = false;
    m_blockInVolume = false;
    m_newVolume = true;
    // The first volume has no number. With the base "visit" the names run visit.ex1, visit1.ex1,
    // visit2.ex1, as the number starts at 1 and rises after each use.
    m_targetPath = m_basePath + std::to_string(m_volumeNumber) + ".ex1";
    ++m_volumeNumber;
    return true;
}

void CExportImport::SendByEmail(const std::vector<std::string>& paths) {
    // Asked only once the volumes have their final names, so the mail never refers to temporary
    // files.
    if (Operator().MessageBox(kMailQuestion, MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes) return;
    CSendEmail mail;
    if (mail.Init() != CSendEmail::kSuccess) {
        (void)LogFailure("mail", Status::Failure(CSendEmail::kFailure, "no xdg-email on PATH"));
        Operator().MessageBox(kMailFailure);
        return;
    }
    // The mail program's own failure (no mail client set up) is shown too; its detail is in the log.
    (void)mail.Logon();
    const int sent = mail.SendDocuments(paths, kAttachmentName);
    (void)mail.Logoff();
    (void)mail.UnloadMapi();
    if (sent != CSendEmail::kSuccess) Operator().MessageBox(kMailFailure);
}

void CExportImport::SendVolumesByEmail(const std::vector<std::string>& volumePaths) { SendByEmail(volumePaths); }

void CExportImport::Import() {
    FileDialogRequest request;
    request.save = false;
    request.fileName = "*.ex1";
    request.defaultExt = "ex1";
    request.filter = "Import Files (*.ex1) | *.ex1 | Import Files (*.exp) | *.exp ||";
    request.initialDir = PersonalDocumentsFolder();
    const std::optional<std::string> chosen = Operator().FileDialog(request);
    if (chosen) {
        const std::string name = FileNameOf(*chosen);
        const size_t dot = name.rfind('.');
        // A name without a dot gives an empty extension, which matches neither type and imports
        // nothing.
        const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
        // Compared exactly: upper case imports nothing.
        if (ext == "exp") ImportExp(*chosen);
        else if (ext == "ex1") ImportEx1(*chosen);
    }
    // Reached after a cancelled dialog too, so leftovers of an earlier run go in any case.
    RemoveWorkingFiles();
    if (!m_savedDir.empty() && ::chdir(m_savedDir.c_str()) != 0)
        (void)LogFailure("exchange", Status::Failure(kExchangeFailed, "cannot return to " + m_savedDir));
}

void CExportImport::ImportEx1(const std::string& path) { ExchangeImport(m_db).ImportEx1(path); }

void CExportImport::ImportExp(const std::string& path) { ExchangeImport(m_db).ImportExp(path); }
