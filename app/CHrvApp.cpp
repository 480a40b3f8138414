// CHrvApp.cpp - start-up, state and services of the application object.
#include "CHrvApp.h"

#include "CDlgMain.h"
#include "CNorms.h"
#include "DaoTable.h"
#include "GraphGlyphs.h"
#include "LocaleDateText.h"
#include "OperatorInterface.h"
#include "StartupLitter.h"
#include "TblClient.h"
#include "TblData.h"
#include "TblInfo.h"
#include "TraceLog.h"

#include <QCoreApplication>

#include <cassert>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>

namespace {

// Set by the constructor and cleared by the destructor; it does not own the object.
CHrvApp* g_app = nullptr;

// The error code overload does not throw for a missing or unreadable file; the size is then 0.
int32_t FileSizeOf(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<int32_t>(size);
}

}  // namespace

CHrvApp& TheApp() {
    // The assert is gone in builds with NDEBUG, so callers must themselves keep to the lifetime of
    // the object.
    assert(g_app && "the application object is constructed in main");
    return *g_app;
}

CHrvApp::CHrvApp() {
    assert(!g_app && "one application object");
    g_app = this;
    SetAppState(this);
    SetGraphSkin(&m_skin);
}

// The body runs before the members are destroyed, so the skin and the state are withdrawn while
// both still exist.
CHrvApp::~CHrvApp() {
    SetGraphSkin(nullptr);
    SetAppState(nullptr);
    g_app = nullptr;
}

bool CHrvApp::StartUp() {
    // 1-2. Single instance, per user and per working folder (other users,
    // other logins); the second one touches nothing (not even Debug.log).
    const SingleInstanceLock::State user = m_lock.TryAcquire();
    m_database.SetName(kDatabaseName);
    // When the user's lock is held elsewhere the folder lock is not even tried; its state is
    // copied so that one test below covers both.
    const SingleInstanceLock::State folder =
        user == SingleInstanceLock::State::HeldElsewhere ? user : m_database.LockFolder();
    if (user == SingleInstanceLock::State::HeldElsewhere || folder == SingleInstanceLock::State::HeldElsewhere) {
        (void)Operator().MessageBox("Unable to run more than one instance!", MsgButtons::Ok, MsgIcon::None);
        return false;
    }
    // Unavailable means the lock could not be used, not that another instance holds it. Start-up
    // goes on with a log entry, written only now because a refused instance must not touch the
    // log.
    if (user == SingleInstanceLock::State::Unavailable)
        Log("single instance lock: " + m_lock.LastFailure().detail());
    if (folder == SingleInstanceLock::State::Unavailable)
        Log("working folder lock: " + m_database.FolderLock().LastFailure().detail());
    // 3. What a killed run left.
    startuplitter::RemoveAll();
    // 4. The database.
    if (Status opened = m_database.OpenOrCreate(); !opened) {
        (void)LogFailure("open " + std::string(kDatabaseName), opened);
        (void)Operator().MessageBox("Database error", MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    // 5-6. Restore the last client and protocol from the stored options.
    DaoTable::ClearSchemaCheck();
    // An id of 0 stands for no client, and stays so when the settings row cannot be read or the
    // option is off.
    m_client.ClientID = 0;
    InfoRecord info;
    if (TblInfo(&m_database).Read(info)) {
        const uint16_t flags = info.Options.Flags;
        // A stored protocol outside the known range is ignored, which leaves the member's default,
        // the resting test.
        if ((flags & OPT_SELECT_LAST_TEST) && info.LastProtocol >= PROTOCOL_NONE &&
            info.LastProtocol <= PROTOCOL_ORTHOSTATIC)
            m_protocol = info.LastProtocol;
        // ReadClient rather than SelectClient: restoring must not write the settings row again.
        if (flags & OPT_SELECT_LAST_CLIENT) ReadClient(info.LastClientID);
    }
    // 7. The norm library.
    m_normPath = GetNormDllName();
    return true;
}

bool CHrvApp::InitInstance(const std::function<void(CDlgMain&)>& prepareWindow) {
    if (!StartUp()) return false;
    CDlgMain dlg;
    // Calling an empty std::function would throw, so the callback is optional only through this
    // test.
    if (prepareWindow) prepareWindow(dlg);
    dlg.RunModal();
    return false;
}

int CHrvApp::ExitInstance() {
    AppTrace().Close();
    m_traceOpen = false;
    return 0;
}

void CHrvApp::EndOnSignal(int signal) {
    // A second signal during the end is ignored.
    if (m_ending) return;
    m_ending = true;
    if (m_mainWnd) {
        Log("ended by signal " + std::to_string(signal));
        // True means the main window has taken over the end; otherwise the steps below do it here.
        if (m_mainWnd->EndOnSignal()) return;
    }
    m_database.CloseIfOpen();
    (void)ExitInstance();
    // _Exit runs no destructors or exit handlers, which is why the database and the trace are
    // closed explicitly before it.
    std::_Exit(0);
}

void CHrvApp::Log(const std::string& message, bool closeAfterWrite) {
    AppTrace().Log(message, closeAfterWrite);
    m_traceOpen = AppTrace().IsOpen();
}

void CHrvApp::ShowStatus(const std::string& text) {
    if (m_mainWnd) m_mainWnd->SetStatusText(text);
}

std::string CHrvApp::ProtocolName(int protocol) {
    switch (protocol) {
    case PROTOCOL_RESTING: return "Resting HRV Test";
    case PROTOCOL_BREATHING: return "Metronomic Breathing Test";
    case PROTOCOL_ORTHOSTATIC: return "Orthostatic Test";
    default: return "";
    }
}

std::string CHrvApp::GetProtocolName() const { return ProtocolName(m_protocol); }

std::string CHrvApp::GetClientName() const {
    return m_client.ClientID == 0 ? std::string() : m_client.m_displayName;
}

int16_t CHrvApp::GetDatabaseVersion() {
    InfoRecord info;
    return TblInfo(&m_database).Read(info) ? info.Version : DB_VERSION_1;
}

void CHrvApp::ReadClient(int clientId) {
    ClientRecord rec;
    // Replaced by an empty record so that nothing from a failed lookup remains; the id is set
    // afterwards in either case.
    if (!TblClient(&m_database).FindById(clientId, rec)) rec = ClientRecord{};
    rec.ClientID = clientId;
    m_client = rec;
}

void CHrvApp::UpdateCaption() {
    if (m_mainWnd) m_mainWnd->UpdateCaption(0, "");
}

void CHrvApp::SelectClient(int clientId) {
    ReadClient(clientId);
    UpdateCaption();
    TblInfo table(&m_database);
    InfoRecord info;
    if (!table.Read(info)) info = TblInfo::MakeNewRow(FileSizeOf(m_database.GetName()));
    // The protocol is written along with the client, so a newly made row holds both.
    info.LastProtocol = m_protocol;
    info.LastClientID = clientId;
    (void)table.Write(info);  // a failed write is reported by the table
    // The selected tests belonged to the previous client. They are cleared even when the settings
    // could not be written.
    m_selectedDataId = 0;
    m_secondDataId = 0;
}

void CHrvApp::ReloadClient() {
    if (m_client.ClientID == 0) return;
    ReadClient(m_client.ClientID);
    UpdateCaption();
}

void CHrvApp::SelectProtocol(int protocol) {
    // Set before UpdateCaption, so the caption is refreshed with the new protocol already in
    // place.
    m_protocol = protocol;
    UpdateCaption();
    TblInfo table(&m_database);
    InfoRecord info;
    if (table.Read(info)) {
        info.LastProtocol = protocol;
        (void)table.Write(info);  // a failed write is reported by the table
    }
}

namespace {

/// Calendar year of a date, -1 when it is not valid.
int YearOf(const OleDateTime& date) { return date.GetStatus() == OleDateTime::valid ? date.GetYear() : -1; }

/// Sex as the norm library counts it: 1 male.
int NormSex(const ClientRecord& c) { return c.Sex == 0 ? 1 : 0; }

}  // namespace

bool CHrvApp::GetNormRanges(float low[12], float high[12], const OleDateTime& testDate) {
    if (m_normPath.empty()) return false;
    const int age = YearOf(testDate) - YearOf(m_client.Birthday);
    // Age is a difference of calendar years: born December 1960, tested January 2020, gives 60.
    // The range also catches invalid dates, whose year is -1: an invalid birthday gives 2020 + 1 =
    // 2021, an invalid test date a negative age, and both together 0.
    if (age < 6 || age > 99) return false;
    CNorms norms(m_normPath);
    norms.Lookup(0, 300, age, NormSex(m_client));
    if (!norms.IsValid()) return false;
    norms.GetLow(low);
    norms.GetHigh(high);
    return true;
}

// The four pointers must not be null. The defaults are written first, so each early return leaves
// them in place.
void CHrvApp::GetLnPowerNorms(float* a, float* b, float* c, float* d) {
    *a = 3.8f;
    *b = 7.0f;
    *c = 5.9f;
    *d = 8.0f;
    if (m_normPath.empty()) return;
    // Age is taken as of today here, while GetNormRanges uses the date of the test.
    const int age = YearOf(OleDateTime::GetCurrentTime()) - YearOf(m_client.Birthday);
    if (age < 6 || age > 99) return;
    CNorms norms(m_normPath);
    // Looked up for the length of the viewed test, not the fixed 300 of GetNormRanges.
    norms.Lookup(0, m_viewedTestLength, age, NormSex(m_client));
    if (!norms.IsValid()) return;
    // Entry 8 of each array supplies the HF limits and entry 6 the LF limits.
    float low[12], high[12];
    norms.GetLow(low);
    norms.GetHigh(high);
    *a = low[8];
    *b = high[8];
    *c = low[6];
    *d = high[6];
}

std::string CHrvApp::GetSelectedTestDate(OleDateTime& date) {
    if (m_selectedDataId == 0) return "";
    TestRecord rec;
    if (!TblData(&m_database).FindById(m_selectedDataId, rec)) return "";
    date = rec.DateCreate;
    return LocaleDateText(rec.DateCreate);
}

void CHrvApp::ShowSoftwareRelease() {
    const std::string exe = QCoreApplication::applicationFilePath().toStdString();
    struct stat st {};
    // If the program file cannot be examined, the status line keeps its text.
    if (exe.empty() || ::stat(exe.c_str(), &st) != 0) return;
    std::tm tm{};
    // The release time shown is the file's last modification in local time, so copying the program
    // without keeping its times changes it.
    localtime_r(&st.st_mtime, &tm);
    // The text takes 18 + 16 = 34 characters and the closing null, well within 64.
    char buf[64];
    std::strftime(buf, sizeof buf, "Software release: %m-%d-%Y %H:%M", &tm);
    ShowStatus(buf);
}
