// CExportImport.cpp - export into ".ex1" volumes, import of ".ex1" and ".exp".
#include "CExportImport.h"

#include "AtomicFile.h"
#include "CHrvZip.h"
#include "CSendEmail.h"
#include "DaoDatabase.h"
#include "DaoException.h"
#include "DocumentsFolder.h"
#include "ExchangeDecoder.h"
#include "LocaleDateText.h"
#include "OperatorInterface.h"
#include "Status.h"
#include "TblClient.h"
#include "TblData.h"
#include "VolumePacker.h"
#include "WorkingFile.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <thread>
#include <cmath>
#include <cstdlib>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Clients and their tests are moved between the database and exchange files. On export, records go
// through m_stream, and CloseVolume writes what m_packer collected as an .ex1 volume; the position
// in the block structure is held in m_clientWritten, m_blockInVolume and m_newVolume. On import, a
// file is unpacked into a working file, decoded record by record and stored through StoreTest,
// which decides between adding and overwriting. m_failed is a latch: once set, the export writes
// no further tests, volumes or mail.
const char* const kFloppyQuestion = "Would you like to create multiple files to fit them to floppy disks ?";
const char* const kInsertDisk = "Insert next disk.";
const char* const kMailQuestion = "Would you like to send this file via E-mail ?";
const char* const kMailFailure = "Failure to send file via E-mail.";
const char* const kBadFileName = "File Name is not correct.";
const char* const kAttachmentName = "ORV KX data file";
const char* const kFormatError = "Data format error.";
const char* const kUnableToWrite = "Unable to write %s.";
const char* const kReplaceQuestion = "%s already exists.\nDo you want to replace it?";
const char* const kEx1Overwrite =
    "You are about to add test data to '%s %s' record in the database. Such test data (%s) already exists in "
    "it. Would you like to overwrite it?";
const char* const kExpClientExists =
    "You are about to add test data to  '%s %s' record in the database. Such patient record exists. Would you "
    "like to add data to this record?";
const char* const kExpClientMissing =
    "You are about to add test data to '%s %s' record in the database. Such patient record doesn't exist. "
    "Would you like to create such record, then add data to it?";
const char* const kExpOverwrite =
    "You are about to add test data to '%s %s' record in the database. Such test data already exists in it. "
    "Would you like to overwrite it?";
const char* const kImportDone = "Test data has been successfully added to the database.";

/// Replaces each "%s" of fmt by the next value, in one pass (a value holding
/// "%s" is not substituted again).
std::string Fill(const std::string& fmt, std::initializer_list<std::string> values) {
    std::string out;
    auto next = values.begin();
    for (size_t i = 0; i < fmt.size(); ++i) {
        // When the values run out, a remaining "%s" is copied as it stands: "%s %s" with the
        // single value "A" gives "A %s".
        if (fmt[i] == '%' && i + 1 < fmt.size() && fmt[i + 1] == 's' && next != values.end()) {
            out += *next++;
            ++i;
        } else {
            out += fmt[i];
        }
    }
    return out;
}

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

uint64_t StatvfsFreeBytes(const std::string& folder) {
    struct statvfs st {};
    if (::statvfs(folder.c_str(), &st) != 0) return UINT64_MAX;  // unknown: do not ask
    // f_bavail counts blocks open to ordinary users, in units of f_frsize. Both are widened before
    // the multiplication so that the product is formed in 64 bits.
    return uint64_t(st.f_bavail) * uint64_t(st.f_frsize);
}

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// The creation time in whole seconds (the stream carries no milliseconds).
long long SecondsKey(const OleDateTime& d) {
    // Dates that are not valid share one key, so two tests without a valid date count as created
    // at the same time.
    if (d.GetStatus() != OleDateTime::valid) return LLONG_MIN;
    // A day count such as 1.25 becomes 108000 seconds. Rounding, not truncation, keeps a tiny
    // error in the day fraction from shifting the key by a second.
    return std::llround(OleDaysBetween(d, OleDateTime(0.0)) * 86400.0);
}

// The client is not compared, because callers pass rows of a single client.
bool SameTest(const TestRecord& a, const TestRecord& b) {
    return a.TestType == b.TestType && a.PartType == b.PartType && a.Time == b.Time &&
           SecondsKey(a.DateCreate) == SecondsKey(b.DateCreate);
}

/// One transaction around an import (one commit instead of one per row),
/// committed on every way out: the rows stored before a bad record stay.
class CommitOnExit {
public:
    // When no transaction can be started, the import still runs; m_began stays false and the
    // destructor then leaves the database alone.
    explicit CommitOnExit(DaoDatabase* db) : m_db(db) {
        try {
            m_db->BeginTrans();
            m_began = true;
        } catch (const DaoException& e) {
            (void)LogFailure("import", Status::Failure(1, e.Description()));
        }
    }
    // Early returns from an import end here too, so a format error or a No to a question still
    // commits what was stored before it. If the commit fails, the failure is logged and the
    // transaction is rolled back.
    ~CommitOnExit() {
        if (!m_began) return;
        try {
            m_db->CommitTrans();
        } catch (const DaoException& e) {
            (void)LogFailure("import", Status::Failure(1, e.Description()));
            m_db->Rollback();
        }
    }
    CommitOnExit(const CommitOnExit&) = delete;
    CommitOnExit& operator=(const CommitOnExit&) = delete;

private:
    DaoDatabase* m_db;
    bool m_began = false;
};

/// A decoded test whose arrays are packed on another thread.
struct PendingTest {
    int32_t clientId = 0;
    std::string question;
    // Held by pointer so that the test keeps its address while the PendingTest moves into and out
    // of the queue; the packing thread reads it through that address.
    std::unique_ptr<ExchangeTest> test;
    // Declared after test and so destroyed before it. Destroying a future of std::async waits for
    // its running thread, which therefore cannot read a test that is already freed.
    std::future<TblData::PackedArrays> arrays;
};

/// The test's arrays as the table stores them; the signal becomes floats.
TblData::PackedArrays PackNow(const ExchangeTest& t) {
    const std::vector<float> signal(t.signal.begin(), t.signal.end());
    return TblData::PackArrays(&t.rr, &signal, &t.beats);
}

/// PackNow on a thread of its own (or at get() when none can be started); t
/// must stay in place until then.
std::future<TblData::PackedArrays> PackLater(const ExchangeTest* t) {
    return std::async(std::launch::async | std::launch::deferred, [t] { return PackNow(*t); });
}

// The result is empty when getcwd fails, for example on a path longer than the buffer; the way
// back to the folder is then skipped.
std::string CurrentDir() {
    char buf[4096];
    return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

}  // namespace

CExportImport::CExportImport(DaoDatabase* db) : m_db(db), m_savedDir(CurrentDir()), m_freeSpace(StatvfsFreeBytes) {
    m_stream.SetFileName(kStreamFile);
    // With the tee set, the volume is packed from the same writes that fill the stream file, and
    // CloseVolume only has to finish the packer.
    m_stream.SetTee(&m_packer);
}

CExportImport::~CExportImport() {
    RemoveWorkingFiles();
    if (!m_savedDir.empty() && ::chdir(m_savedDir.c_str()) != 0)
        (void)LogFailure("exchange", Status::Failure(1, "cannot return to " + m_savedDir));
}

// Both limits are in thousands of bytes and are compared after an integer division. With 1400 for
// each, the stream limit is passed from 1,401,000 bytes on, while the packed limit is reached at
// 1,400,000.
void CExportImport::SetSplitLimits(uint32_t streamThousands, uint32_t packedThousands) {
    m_splitStream = streamThousands;
    m_splitPacked = packedThousands;
}

void CExportImport::SetFreeSpaceProbe(std::function<uint64_t(const std::string&)> probe) {
    m_freeSpace = std::move(probe);
}

// The leading :: selects the free function; without it the method would call itself without end.
std::string CExportImport::PersonalDocumentsFolder() { return ::PersonalDocumentsFolder(); }

void CExportImport::RemoveWorkingFiles() {
    // The stream is closed before its file is removed, so it does not hold a deleted file open.
    m_stream.CloseFile();
    workingfile::Remove(kStreamFile);
    workingfile::Remove(kMeasureFile);
    workingfile::Remove(kImportFile);
}

void CExportImport::Fail(const std::string& path) {
    // Only the first failure is shown. Later ones usually follow from it, and the latch keeps them
    // from adding more messages.
    if (!m_failed) Operator().MessageBox(Fill(kUnableToWrite, {path}), MsgButtons::Ok, MsgIcon::Error);
    m_failed = true;
}

bool CExportImport::ChooseExportFile() {
    // A name that is refused opens the dialog again; only a usable name or a cancel leaves the
    // loop.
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
        const size_t slash = chosen->rfind('/');
        const std::string folder = slash == std::string::npos ? std::string() : chosen->substr(0, slash + 1);
        std::string title = name;
        const size_t dot = title.rfind('.');
        // The last extension is cut, so "day.ex1" gives "day" and "a.b.ex1" gives "a.b". A dot at
        // the very start is kept, since cutting there would leave an empty title.
        if (dot != std::string::npos && dot > 0) title.resize(dot);
        const size_t star = title.find(".*");
        if (star != std::string::npos) title.resize(star);
        // The name is kept exactly as the dialog confirmed it, while the target is rebuilt with
        // ".ex1". For "day.txt" the two differ, and CloseVolume must then ask about an existing
        // "day.ex1" itself.
        m_confirmedPath = *chosen;
        m_basePath = folder + title;
        m_targetPath = m_basePath + ".ex1";
        return true;
    }
}

bool CExportImport::WriteClientRecord(const ClientRecord& client) {
    // The marker separates two client blocks, so the first block of a volume goes without it.
    if (m_blockInVolume && !m_stream.WriteMarker(EXPORT_MARK_NEXT_CLIENT, false)) {
        Fail(kStreamFile);
        return false;
    }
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
    // The size of the unpacked stream is a cheap first test; only past that limit does CloseVolume
    // pack the file to measure it.
    if (m_floppySplit && m_stream.GetByteCount() / 1000 > m_splitStream) {
        // True means that the volume was closed with its own end markers, so no next-test marker
        // may follow. False without m_failed means that it still has room, and the test is
        // separated in the usual way below.
        if (CloseVolume(true, false)) return true;
        if (m_failed) return false;
    }
    if (!m_stream.WriteMarker(EXPORT_MARK_NEXT_TEST, false)) {
        Fail(kStreamFile);
        return false;
    }
    return true;
}

void CExportImport::ExportClient(int32_t clientId, const std::vector<int32_t>& dataIds, bool standalone) {
    // A standalone call does the whole job: dialog, one volume, mail, cleanup. Otherwise
    // ExportClients does these once around all its clients, and only the client's block is written
    // here.
    if (standalone) {
        m_floppySplit = false;
        if (!ChooseExportFile()) return;
    }
    {
        // The optional lives in this inner block so that the wait cursor is gone before the mail
        // question appears.
        std::optional<WaitCursor> wait;
        if (standalone) wait.emplace();
        TblClient clients(m_db);
        ClientRecord client;
        if (clients.FindById(clientId, client)) {
            TblData data(m_db);
            m_clientWritten = false;
            // The marker after a test depends on what follows, so it is put off until the next
            // test has loaded. If the second of three tests cannot be loaded, the stream holds the
            // client, test 1, next-test, test 3, client-end.
            bool pending = false;  // a test of this client waits for its marker
            Operator().CreateProgress(static_cast<int>(dataIds.size()));
            for (int32_t dataId : dataIds) {
                Operator().StepProgress();
                // The loop goes on instead of breaking off, so the progress bar still takes all
                // its steps.
                if (m_failed) continue;
                ExchangeTest test;
                if (!data.LoadSignals(dataId, &test.rr, &test.signal, &test.beats) ||
                    !data.FindById(dataId, test.rec))
                    continue;
                // This has to run before the client check: a split clears m_clientWritten, and the
                // next line then repeats the client record at the start of the new volume.
                if (pending && !EndTestBeforeNext()) continue;
                if (!m_clientWritten && !WriteClientRecord(client)) continue;
                if (!m_stream.WriteTest(test.rec, test.rr, test.signal, test.beats, false)) {
                    Fail(kStreamFile);
                    continue;
                }
                pending = true;
            }
            // A client whose tests all failed to load has written nothing, so it gets no end
            // marker either.
            if (pending && !m_failed && !m_stream.WriteMarker(EXPORT_MARK_CLIENT_END, false)) Fail(kStreamFile);
            Operator().DestroyProgress();
        }
        if (standalone && m_blockInVolume && !m_failed) (void)CloseVolume(false, true);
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
            // Clients without tests are left out, so no block is written that has a client record
            // but no test.
            if (rows.empty()) continue;
            std::vector<int32_t> ids;
            ids.reserve(rows.size());
            for (const auto& r : rows) ids.push_back(r.DataID);
            ExportClient(clientId, ids, false);
        }
        // endClient is false because ExportClient has already closed the last client's block with
        // its own marker.
        if (m_blockInVolume && !m_failed) (void)CloseVolume(false, true);
    }
    if (!m_failed && !m_volumePaths.empty()) SendVolumesByEmail(m_volumePaths);
    RemoveWorkingFiles();
}

// Returns true only when a volume was written. False has two meanings that callers tell apart by
// m_failed: set, the export is over; clear, the volume is not full yet and goes on being filled.
bool CExportImport::CloseVolume(bool endClient, bool final) {
    m_stream.CloseFile();
    if (!final && m_floppySplit) {
        // Measure what the volume packs into before closing it.
        uint64_t packedBytes = 0;
        // The measuring pass packs the stream file into a file of its own, so m_packer's running
        // state is not finished too early.
        Result<int> fd = workingfile::CreateFresh(kMeasureFile);
        if (fd) ::close(*fd);
        Status s = fd ? volumepacker::PackFile(kStreamFile, kMeasureFile, &packedBytes) : fd.status();
        if (!s.ok()) {
            (void)LogFailure("export", s);
            Fail(kMeasureFile);
            return false;
        }
        // With a limit of 1400, a packed size of 1,399,999 bytes gives 1399 and the volume stays
        // open; 1,400,000 closes it.
        if (packedBytes / 1000 < m_splitPacked) return false;
    }
    // The end markers go in before m_packer is finished, as they must be part of the packed data.
    if ((endClient && !m_stream.WriteMarker(EXPORT_MARK_CLIENT_END, false)) ||
        !m_stream.WriteMarker(EXPORT_MARK_VOLUME_END, false)) {
        Fail(kStreamFile);
        return false;
    }
    // Only the confirmed name passed the dialog's overwrite prompt.
    if (m_targetPath != m_confirmedPath && Exists(m_targetPath) &&
        Operator().MessageBox(Fill(kReplaceQuestion, {m_targetPath}), MsgButtons::YesNo, MsgIcon::Warning) !=
            MsgResult::Yes) {
        // Set directly and not through Fail: a No is the operator's choice, so the export stops
        // without an error message.
        m_failed = true;
        return false;
    }
    std::vector<uint8_t> packed;
    Status s = m_packer.Finish(packed);
    const size_t slash = m_targetPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : m_targetPath.substr(0, slash + 1);
    // This only pauses for another disk. The write is tried once after the message without
    // measuring again, and a write that fails ends in Fail.
    if (s.ok() && m_freeSpace(folder) < packed.size())
        Operator().MessageBox(kInsertDisk, MsgButtons::Ok, MsgIcon::Error);
    if (s.ok()) {
        AtomicFile out(m_targetPath);
        if (!out.Write(packed.data(), packed.size()) || !out.Commit())
            s = Status::Failure(1, "cannot write " + m_targetPath);
    }
    if (!s.ok()) {
        (void)LogFailure("export", s);
        Fail(m_targetPath);
        return false;
    }
    // The state is reset only after the volume is written, so that the next one starts with an
    // empty count, a client record and no next-client marker.
    m_stream.ResetByteCount();
    m_volumePaths.push_back(m_targetPath);
    workingfile::Remove(kStreamFile);
    workingfile::Remove(kMeasureFile);
    m_clientWritten = false;
    m_blockInVolume = false;
    m_newVolume = true;
    // The following volumes are numbered after the base name: with "/d/day" and m_volumeNumber 1
    // the next target is "/d/day1.ex1", and the number becomes 2.
    m_targetPath = m_basePath + std::to_string(m_volumeNumber) + ".ex1";
    ++m_volumeNumber;
    return true;
}

void CExportImport::SendByEmail(const std::vector<std::string>& paths) {
    // The volumes are complete by now, so neither a No nor a mail failure affects the exported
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
        const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
        // Compared exactly: upper case imports nothing.
        if (ext == "exp") ImportExp(*chosen);
        else if (ext == "ex1") ImportEx1(*chosen);
    }
    // The import methods return early in many places; cleaning up here covers all those ways out
    // and a cancelled dialog as well.
    RemoveWorkingFiles();
    if (!m_savedDir.empty() && ::chdir(m_savedDir.c_str()) != 0)
        (void)LogFailure("exchange", Status::Failure(1, "cannot return to " + m_savedDir));
}

bool CExportImport::Unpack(const std::string& path) {
    // The working file is created first and its descriptor closed at once, because the unpacker
    // takes the file by name.
    Result<int> fd = workingfile::CreateFresh(kImportFile);
    if (!fd) {
        (void)LogFailure("import", fd.status());
        return false;
    }
    ::close(*fd);
    const int rc = CHrvZip::DecompressFile(path, kImportFile);
    if (rc != 0) {
        (void)LogFailure("import", Status::Failure(rc, "unpack " + path));
        return false;
    }
    return true;
}

void CExportImport::FormatError() { Operator().MessageBox(kFormatError); }

bool CExportImport::StoreTest(TblData& data, int32_t clientId, TestRecord& rec, const TblData::PackedArrays& arrays,
                              std::vector<TestRecord>& stored, bool ask, const std::string& question) {
    // The test is tied to the client found or added in this database, whatever id the record came
    // with.
    rec.ClientID = clientId;
    rec.QualityRR = 0.0f;
    for (const auto& row : stored) {
        if (!SameTest(row, rec)) continue;
        // With ask false a matching row is overwritten without a question. A No leaves the stored
        // row as it is and returns false.
        if (ask && Operator().MessageBox(question, MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
            return false;
        // Taking over the row's DataID makes this an update of that row; its entry in the list
        // still matches, as the compared fields are equal.
        rec.DataID = row.DataID;
        return data.UpdatePacked(rec, arrays);
    }
    rec.DataID = data.AddPacked(rec, arrays);
    // An id of 0 means that the row was not added, so it must not enter the list of stored tests.
    if (rec.DataID == 0) return false;
    // Later records of the same file are compared with this one too.
    stored.push_back(rec);
    return true;
}

void CExportImport::ImportEx1(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!Unpack(path) || !workingfile::ReadAll(kImportFile, CHrvZip::kMaxFileBytes, bytes).ok()) {
        FormatError();
        return;
    }
    workingfile::Remove(kImportFile);
    ExchangeDecoder in(bytes.data(), bytes.size());
    CommitOnExit commit(m_db);
    TblClient clients(m_db);
    TblData data(m_db);
    // The stored tests of each client met, with the rows added from this file.
    std::map<int32_t, std::vector<TestRecord>> stored;
    // Tests read whose arrays are being packed on other threads; stored in file order.
    std::deque<PendingTest> pending;
    // hardware_concurrency may return 0, so at least one test is allowed ahead. With 8 threads,
    // reading a ninth test stores the oldest before going on, which also bounds the memory held by
    // waiting tests.
    const size_t ahead = std::max(1u, std::thread::hardware_concurrency());
    auto storeOldest = [&] {
        PendingTest p = std::move(pending.front());
        pending.pop_front();
        // get waits until this test is packed. Since only the front of the queue is taken, the
        // database sees the tests in file order however the threads finish.
        const TblData::PackedArrays arrays = p.arrays.get();
        (void)StoreTest(data, p.clientId, p.test->rec, arrays, stored[p.clientId], true, p.question);
    };
    enum class End { Done, FormatError, DatabaseError };
    // The outcome is returned and not reported on the spot, so that the queued tests can be stored
    // before the message appears.
    auto readVolume = [&]() -> End {
        for (;;) {
            ClientRecord client;
            if (!in.ReadClient(client)) return End::FormatError;
            // The lookup works on a copy, so client keeps the names from the file for the
            // overwrite question.
            ClientRecord found = client;
            int32_t clientId = 0;
            if (clients.FindDuplicate(found)) {
                clientId = found.ClientID;
                // The list is loaded once per client. A later block of the same client finds it
                // again, including the rows this import has added.
                if (!stored.count(clientId)) data.ListByClient(clientId, stored[clientId]);
            } else {
                clientId = clients.Add(client);
                if (clientId == 0) return End::DatabaseError;
                // The subscript alone creates an empty list: a client just added has no stored
                // tests to compare with.
                stored[clientId];
            }
            uint32_t marker = EXPORT_MARK_NEXT_TEST;
            while (marker == EXPORT_MARK_NEXT_TEST) {
                auto test = std::make_unique<ExchangeTest>();
                if (!in.ReadTest(*test)) return End::FormatError;
                PendingTest p;
                p.clientId = clientId;
                p.question =
                    Fill(kEx1Overwrite, {client.FirstName, client.LastName, LocaleDateText(test->rec.DateCreate)});
                // The thread gets the raw address before the ownership moves into p; moving a
                // unique_ptr does not move the object it points to.
                p.arrays = PackLater(test.get());
                p.test = std::move(test);
                pending.push_back(std::move(p));
                if (pending.size() > ahead) storeOldest();
                if (!in.ReadMarker(marker)) return End::Done;  // the end of the file ends the import
                // Older writers put 3 before the end of a volume: after a 3, a 2 or 1
                // ends the block (a test record never starts with either).
                uint32_t next = 0;
                // The value is only peeked at. If it is neither end marker, it belongs to the next
                // test record and must still be there for ReadTest.
                if (marker == EXPORT_MARK_NEXT_TEST && in.PeekU32(next) &&
                    (next == EXPORT_MARK_CLIENT_END || next == EXPORT_MARK_VOLUME_END))
                    (void)in.ReadMarker(marker);
            }
            if (marker == EXPORT_MARK_VOLUME_END) return End::Done;
            if (marker != EXPORT_MARK_CLIENT_END) return End::FormatError;
            // A file that stops right after a client block is accepted as complete, just like one
            // with a volume-end marker.
            if (!in.ReadMarker(marker) || marker == EXPORT_MARK_VOLUME_END) return End::Done;
            if (marker != EXPORT_MARK_NEXT_CLIENT) return End::FormatError;
        }
    };
    const End end = readVolume();
    // What was read before the end or the bad record is stored first.
    while (!pending.empty()) storeOldest();
    if (end == End::FormatError) FormatError();
}

void CExportImport::ImportExp(const std::string& path) {
    if (!Unpack(path)) {
        FormatError();
        return;
    }
    CDataExport in;
    in.SetFileName(kImportFile);
    ClientRecord client;
    // The client record is checked before the transaction begins, so an unreadable file leaves the
    // database untouched.
    if (!in.ReadClient(client, false)) {
        FormatError();
        return;
    }
    CommitOnExit commit(m_db);
    TblClient clients(m_db);
    TblData data(m_db);
    ClientRecord found = client;
    int32_t clientId = 0;
    std::vector<TestRecord> stored;
    // An empty alias names no client.
    if (!client.Alias.empty() && clients.FindByAlias(found)) {
        if (Operator().MessageBox(Fill(kExpClientExists, {client.FirstName, client.LastName}), MsgButtons::YesNo,
                                  MsgIcon::Question) != MsgResult::Yes)
            return;
        clientId = found.ClientID;
        data.ListByClient(clientId, stored);
    } else {
        if (Operator().MessageBox(Fill(kExpClientMissing, {client.FirstName, client.LastName}),
                                  MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
            return;
        // The client is stored before its first test is read, and CommitOnExit keeps it even if
        // that test turns out to be unreadable.
        clientId = clients.Add(client);
        if (clientId == 0) return;
    }
    const std::string question = Fill(kExpOverwrite, {client.FirstName, client.LastName});
    ExchangeTest first;
    if (!in.ReadTest(first, true)) {
        FormatError();
        return;
    }
    const int32_t firstType = first.rec.TestType;
    const bool firstStored = StoreTest(data, clientId, first.rec, PackNow(first), stored, true, question);
    bool secondStored = false;
    // Only these two types have a second test in the file; for the others reading ends after the
    // first.
    if (firstType == 1 || firstType == 2) {
        ExchangeTest second;
        if (!in.ReadTest(second, true)) {
            FormatError();
            return;
        }
        // One answer covers both tests: if the first was stored, the second overwrites without
        // asking. If the first was refused or failed, the question comes again for a second test
        // that already exists.
        secondStored = StoreTest(data, clientId, second.rec, PackNow(second), stored, !firstStored, question);
    }
    // One stored test is enough for the message. An unreadable second test has returned above,
    // with the first still in the database but without this message.
    if (firstStored || secondStored) Operator().MessageBox(kImportDone);
}
