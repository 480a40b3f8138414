// Tests for the start of the program: one instance, the format steps of the
// database and the backup reminder, each over real files in the test's
// working folder.
//
// Test organization:
//   Instance.*   a second process while the first runs (same or another
//                runtime folder); after kill -9; two real programs; the
//                termination signals
//   Litter.*     a killed run's files and socket removed at the next start
//   Format.*     version 1 -> 2 -> 3 over two starts; a fresh file; a failed step
//   Reminder.*   the backup question by date and answer
#include "CStatusLine.h"
#include "DeviceReportChannel.h"
#include "MainWindowHarness.h"
#include "TblClient.h"
#include "TblData.h"
#include "TblInfo.h"
#include "ScopedEnv.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace {

InfoRecord ReadInfo() {
    CHrvDatabase db;
    db.SetName(CHrvApp::kDatabaseName);
    InfoRecord info;
    EXPECT_TRUE(db.OpenDatabase());
    EXPECT_TRUE(TblInfo(&db).Read(info));
    db.CloseIfOpen();
    return info;
}

void ChangeInfo(CHrvDatabase& db, const std::function<void(InfoRecord&)>& change) {
    TblInfo table(&db);
    InfoRecord info;
    ASSERT_TRUE(table.Read(info));
    change(info);
    ASSERT_TRUE(table.Write(info));
}

}  // namespace

namespace {

/// Starts the program in the working folder with its own runtime folder.
pid_t SpawnProgram(const std::string& runtime) {
    const std::string program = testenv::BuildDir() + "/app/Tavimo";
    EXPECT_TRUE(fs::exists(program));
    fs::create_directories(runtime);
    ::chmod(runtime.c_str(), 0700);
    ScopedEnv env;  // the child's environment
    env.Set("XDG_RUNTIME_DIR", runtime);
    env.HideComPorts();
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    EXPECT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
    return pid;
}

/// Waits until the program's initialisation has made its upgrade copy.
bool WaitUntilInitialised() {
    for (int i = 0; i < 400 && !fs::exists(CHrvDatabase::kUpgradeCopy2); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return fs::exists(CHrvDatabase::kUpgradeCopy2);
}

/// Polls cond every 25 ms for up to 20 s; its last value.
bool WaitUntil(const std::function<bool()>& cond) {
    for (int i = 0; i < 800 && !cond(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return cond();
}

/// Process pid's report socket in runtime.
std::string SocketOf(const std::string& runtime, pid_t pid) {
    return runtime + "/tavimo-report-" + std::to_string(pid);
}

/// A window named "Tavimo" with the program's class (a message box; the
/// program's 1 x 1 leader window of that name has no class) is on the X server.
bool BoxShown() {
    return testenv::RunCommand("xwininfo -root -tree 2>/dev/null").find("\"Tavimo\": (\"") != std::string::npos;
}

/// Waits for pid to end: true when it exited with status 0.
::testing::AssertionResult EndedCleanly(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return ::testing::AssertionFailure() << "waitpid failed";
    if (WIFSIGNALED(status)) return ::testing::AssertionFailure() << "ended by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) != 0) return ::testing::AssertionFailure() << "exit status " << WEXITSTATUS(status);
    return ::testing::AssertionSuccess();
}

/// A folder of its own for one case, as the working folder while it lives.
class CaseFolder {
public:
    explicit CaseFolder(const std::string& name) : m_old(fs::current_path()) {
        fs::create_directories(name);
        fs::current_path(name);
    }
    ~CaseFolder() { fs::current_path(m_old); }

private:
    fs::path m_old;
};

}  // namespace

// The first instance runs in the working folder with the same runtime folder
// as the second, or another one (another login or user): either way the
// second start shows the box and touches nothing. The second is this test
// process, once the first has gone it starts.
TEST(Instance, SecondProcessShowsTheBoxAndTouchesNothing) {
    for (const std::string firstRuntime : {"xdg-runtime", "xdg-other"}) {  // the harness's, another
        SCOPED_TRACE(firstRuntime);
        CaseFolder folder(firstRuntime + "-case");
        fs::create_directories("xdg-runtime");
        const pid_t first = SpawnProgram(testenv::WorkDir() + "/" + firstRuntime);
        ASSERT_GT(first, 0);
        ASSERT_TRUE(WaitUntilInitialised()) << "the first instance did not start";
        const std::string dbBefore = testenv::ReadFile(CHrvApp::kDatabaseName);
        const bool hadLog = fs::exists("Debug.log");
        const std::string logBefore = testenv::ReadFile("Debug.log");
        const auto filesBefore = std::distance(fs::directory_iterator("."), fs::directory_iterator());
        {
            MainWindowHarness h;
            h.Op().ExpectBox("Unable to run more than one instance!");
            EXPECT_FALSE(h.StartUp());
            ASSERT_EQ(h.Op().boxes.size(), 1u);
            EXPECT_EQ(h.Op().boxes[0].icon, MsgIcon::None);
            EXPECT_EQ(h.Op().boxes[0].buttons, MsgButtons::Ok);
            EXPECT_FALSE(h.App().Database().IsOpen());
        }  // one application object at a time
        EXPECT_TRUE(testenv::ReadFile(CHrvApp::kDatabaseName) == dbBefore) << "tavmo.mdb changed";
        EXPECT_EQ(fs::exists("Debug.log"), hadLog);
        EXPECT_EQ(testenv::ReadFile("Debug.log"), logBefore);
        EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), filesBefore);

        // The locks do not outlive their process.
        ASSERT_EQ(::kill(first, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(first, &status, 0), first);
        MainWindowHarness again;
        EXPECT_TRUE(again.StartUp());
        EXPECT_EQ(again.App().InstanceLock().GetState(), SingleInstanceLock::State::Held);
        EXPECT_EQ(again.App().Database().FolderLock().GetState(), SingleInstanceLock::State::Held);
    }
}

// Two real programs on one working folder, each with its own runtime folder
// (two logins): the second shows the box and serves no socket; a
// termination signal ends each the orderly way, also the one in its box.
TEST(Instance, TwoProgramsOnOneFolderWithTheirOwnRuntimeFolders) {
    const std::string runtimeA = testenv::WorkDir() + "/xdg-a", runtimeB = testenv::WorkDir() + "/xdg-b";
    const pid_t first = SpawnProgram(runtimeA);
    ASSERT_TRUE(WaitUntilInitialised()) << "the first instance did not start";
    ASSERT_TRUE(fs::exists(SocketOf(runtimeA, first)));
    const std::string dbBefore = testenv::ReadFile(CHrvApp::kDatabaseName);
    const std::string logBefore = testenv::ReadFile("Debug.log");
    const pid_t second = SpawnProgram(runtimeB);
    ASSERT_TRUE(WaitUntil([&] { return BoxShown() || fs::exists(SocketOf(runtimeB, second)); }));
    EXPECT_TRUE(BoxShown()) << "the second program started";
    EXPECT_FALSE(fs::exists(SocketOf(runtimeB, second)));
    EXPECT_TRUE(testenv::ReadFile(CHrvApp::kDatabaseName) == dbBefore) << "tavmo.mdb changed";
    EXPECT_EQ(testenv::ReadFile("Debug.log"), logBefore);

    ASSERT_EQ(::kill(second, SIGTERM), 0);
    EXPECT_TRUE(EndedCleanly(second));
    EXPECT_TRUE(fs::exists(SocketOf(runtimeA, first))) << "the first program goes on";
    ASSERT_EQ(::kill(first, SIGTERM), 0);
    EXPECT_TRUE(EndedCleanly(first));
    EXPECT_FALSE(fs::exists(SocketOf(runtimeA, first)));
}

// SIGTERM (a logout), SIGINT (Ctrl+C) and SIGHUP (a closed terminal) end the
// program the orderly way, with no question: socket removed, database closed,
// exit status 0; also while a box of the program waits for an answer.
TEST(Instance, TerminationSignalsTakeTheOrderlyWayOut) {
    const struct {
        int signal;
        bool boxOpen;  // the backup reminder's question is on the screen
    } cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGHUP, false}, {SIGTERM, true}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.signal) + (c.boxOpen ? " with a box" : ""));
        CaseFolder folder("case-" + std::to_string(++n));
        if (c.boxOpen)
            MainWindowHarness::PrepareDatabase([](CHrvDatabase& db) {
                ChangeInfo(db, [](InfoRecord& i) {
                    i.Version = DB_VERSION_CURRENT;
                    i.Options.Flags = OPT_BACKUP_REMINDER;
                    // Due since the start of this year (an earlier year is not asked about).
                    const std::time_t t = std::time(nullptr);
                    std::tm local{};
                    localtime_r(&t, &local);
                    i.Options.BackupDays = 0;
                    i.BackupDate = OleDateTime(local.tm_year + 1900, 1, 1, 0, 0, 0);
                });
            });
        const std::string runtime = testenv::WorkDir() + "/xdg";
        const pid_t pid = SpawnProgram(runtime);
        const bool up = c.boxOpen ? WaitUntil(BoxShown) : WaitUntilInitialised();
        ASSERT_TRUE(up) << "the program did not start";
        ASSERT_TRUE(fs::exists(SocketOf(runtime, pid)));
        ASSERT_EQ(::kill(pid, c.signal), 0);
        EXPECT_TRUE(EndedCleanly(pid));
        EXPECT_FALSE(fs::exists(SocketOf(runtime, pid)));
        EXPECT_FALSE(fs::exists("tavmo.mdb-journal"));
        EXPECT_NE(testenv::ReadFile("Debug.log").find("ended by signal " + std::to_string(c.signal)),
                  std::string::npos);
        if (c.boxOpen) {
            EXPECT_TRUE(WaitUntil([] { return !BoxShown(); }));
        }
    }
}

// What a run killed during an exchange, an export or a backup left, and its
// report socket, go at the next start; the operator's files stay.
TEST(Litter, AKilledRunsFilesAreRemovedAtTheNextStart) {
    MainWindowHarness::PrepareDatabase({});
    fs::create_directories("Archive");
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);  // a process that has ended
    const std::string endedId = std::to_string(ended), liveId = std::to_string(::getpid());
    const std::vector<std::string> litter = {"nostrelhrv.dat", "chklng", "tmp.$$$", "clients.ex1.tmpAb12Cd",
                                             "Archive/hrvarc.hrv.tmpZz9Yx8", "Archive/orvkxarc.mdb-journal",
                                             ".xlsx-" + endedId + "-0.tmp"};
    const std::vector<std::string> kept = {"clients.ex1", "notes.tmp", "report.tmpAB", "Archive/hrvarc.hrv",
                                           "shared.xls.tmpQw3Er4", ".xlsx-" + liveId + "-0.tmp",
                                           ".xlsx-" + endedId + "-0.tmp.bak"};
    for (const std::string& f : litter) ASSERT_TRUE(testenv::WriteFile(f, "client data"));
    for (const std::string& f : kept) ASSERT_TRUE(testenv::WriteFile(f, "kept"));
    for (const std::string& f : litter) ::chmod(f.c_str(), 0600);  // as the program makes them
    ::chmod("shared.xls.tmpQw3Er4", 0644);                          // not one of them
    fs::create_symlink("clients.ex1", "chklng.link");
    ASSERT_TRUE(testenv::WriteFile("victim", "kept"));
    fs::create_symlink("victim", "x.tmpLnk123");
    {
        MainWindowHarness h;
        const std::string socket = SocketOf(testenv::WorkDir() + "/xdg-runtime", ended);
        {
            DeviceReportServer server(nullptr);  // served, then left as a kill leaves it
            ASSERT_TRUE(server.Listen(socket));
            ASSERT_EQ(::link(socket.c_str(), (socket + "-keep").c_str()), 0);
        }
        ASSERT_EQ(::rename((socket + "-keep").c_str(), socket.c_str()), 0);
        ASSERT_TRUE(h.StartUp());
        EXPECT_FALSE(fs::exists(fs::symlink_status(socket))) << socket;
    }
    for (const std::string& f : litter) EXPECT_FALSE(fs::exists(f)) << f;
    for (const std::string& f : kept) EXPECT_EQ(testenv::ReadFile(f), "kept") << f;
    EXPECT_TRUE(fs::is_symlink("chklng.link"));
    EXPECT_TRUE(fs::is_symlink("x.tmpLnk123"));
    EXPECT_EQ(testenv::ReadFile("victim"), "kept");
}

TEST(Format, VersionOneBecomesTwoThenThreeOverTwoStarts) {
    MainWindowHarness::PrepareDatabase(
        [](CHrvDatabase& db) { ChangeInfo(db, [](InfoRecord& i) { i.Version = DB_VERSION_1; }); });
    {
        MainWindowHarness h;
        ASSERT_TRUE(h.Start(false));
        EXPECT_TRUE(fs::exists(CHrvDatabase::kUpgradeCopy1));
        EXPECT_FALSE(fs::exists(CHrvDatabase::kUpgradeCopy2));
        EXPECT_EQ(h.App().GetDatabaseVersion(), DB_VERSION_2);
        EXPECT_EQ(h.Op().waitDepth, 0);
    }
    EXPECT_EQ(ReadInfo().Version, DB_VERSION_2);
    {
        MainWindowHarness h;
        ASSERT_TRUE(h.Start(false));
        EXPECT_TRUE(fs::exists(CHrvDatabase::kUpgradeCopy2));
        EXPECT_EQ(h.App().GetDatabaseVersion(), DB_VERSION_CURRENT);
    }
    EXPECT_EQ(ReadInfo().Version, DB_VERSION_CURRENT);
}

TEST(Format, FreshFileIsCurrentAfterTheFirstStart) {
    {
        MainWindowHarness h;
        ASSERT_TRUE(h.Start(false));
    }
    EXPECT_EQ(ReadInfo().Version, DB_VERSION_CURRENT);
}

TEST(Format, FailedSecondStepPutsTheCopyBack) {
    MainWindowHarness::PrepareDatabase([](CHrvDatabase& db) {
        // A breathing test's resting part: the step re-types it, and the
        // trigger makes that fail.
        ClientRecord client;
        client.LastName = "Berg";
        TestRecord rec;
        rec.ClientID = TblClient(&db).Add(client);
        rec.TestType = PROTOCOL_BREATHING;
        rec.PartType = PART_BASELINE;
        rec.DateCreate = OleDateTime(2024, 1, 2, 10, 0, 0);
        ASSERT_GT(TblData(&db).Add(rec, nullptr, nullptr, nullptr), 0);
        db.Execute("CREATE TRIGGER fail_retype BEFORE UPDATE OF TestType ON TblData "
                   "BEGIN SELECT RAISE(ABORT, 'injected'); END");
    });
    MainWindowHarness h;
    h.Op().AllowBox("injected");
    h.Op().ExpectBox("Could not convert database(3).");
    ASSERT_TRUE(h.Start(false));
    EXPECT_EQ(h.Op().PendingBoxes(), 0u);
    EXPECT_EQ(h.App().GetDatabaseVersion(), DB_VERSION_2);
    EXPECT_TRUE(h.App().Database().IsOpen());
    // The initialisation still ends the wait and clears the status line.
    EXPECT_EQ(h.Op().waitDepth, 0);
    EXPECT_EQ(h.Dlg().StatusLine()->Text(), " ");
    // No backup question after a failed step.
    for (const auto& b : h.Op().boxes) EXPECT_EQ(b.text.find("backup"), std::string::npos);
    h.Close();
    EXPECT_TRUE(testenv::ReadFile(CHrvApp::kDatabaseName) == testenv::ReadFile(CHrvDatabase::kUpgradeCopy2))
        << "the database is not the copy taken before the step";
}

namespace {

/// Now in these tests (a function: OleDateTime needs its tables initialised).
double Now() { return OleDateTime(2026, 1, 12, 10, 0, 0).m_dt; }

struct ReminderCase {
    const char* name;
    uint16_t flags;
    double backupDate;            // OLE date; NaN: invalid
    bool asked;                   // "Would you like to backup all data?"
    MsgResult answer;             // to it
    MsgResult sure;               // to the backup's own question, after Yes
    bool dialog;                  // the archive dialog comes
    std::optional<std::string> archive;  // its answer
    bool dateSet;
};

void RunReminder(const ReminderCase& c) {
    MainWindowHarness::PrepareDatabase([&](CHrvDatabase& db) {
        ChangeInfo(db, [&](InfoRecord& i) {
            i.Version = DB_VERSION_CURRENT;
            i.Options.Flags = c.flags;
            i.Options.BackupDays = 5;
            i.BackupDate = OleDateTime(std::isnan(c.backupDate) ? 0.0 : c.backupDate);
            if (std::isnan(c.backupDate)) i.BackupDate.SetStatus(OleDateTime::invalid);
        });
    });
    const double before = ReadInfo().BackupDate.m_dt;
    MainWindowHarness h;
    h.Clock().SetTick(0);
    h.Clock().SetOleNow(Now());
    if (c.asked) h.Op().ExpectBox("Would you like to backup all data?", c.answer);
    if (c.asked && c.answer == MsgResult::Yes) h.Op().ExpectBox("Are you sure you want to backup database?", c.sure);
    if (c.dialog) h.Op().QueueFile(c.archive);
    h.Op().AllowBox("backup");  // the backup's own reports
    ASSERT_TRUE(h.Start(false)) << c.name;
    EXPECT_EQ(h.Op().PendingBoxes(), 0u) << c.name;
    EXPECT_EQ(h.Op().fileRequests.size(), c.dialog ? 1u : 0u) << c.name;
    if (c.asked) EXPECT_EQ(h.Op().boxes.front().icon, MsgIcon::Question);
    else EXPECT_TRUE(h.Op().boxes.empty()) << c.name;
    h.Close();
    if (c.archive) {
        EXPECT_TRUE(fs::exists(*c.archive)) << c.name;
    }
    const InfoRecord after = ReadInfo();
    if (c.dateSet) EXPECT_NEAR(after.BackupDate.m_dt, Now(), 1e-3) << c.name;
    else EXPECT_EQ(after.BackupDate.m_dt, before) << c.name;
}

}  // namespace

TEST(Reminder, ByDateAndAnswer) {
    const double nan = std::nan("");
    const double lastDecember = OleDateTime(2025, 12, 30, 9, 0, 0).m_dt;
    using R = MsgResult;
    const ReminderCase cases[] = {
        {"reminder off", 0, Now() - 30, false, R::No, R::No, false, std::nullopt, false},
        {"invalid date: set, no question", OPT_BACKUP_REMINDER, nan, false, R::No, R::No, false, std::nullopt, true},
        {"December of last year: set, no question", OPT_BACKUP_REMINDER, lastDecember, false, R::No, R::No, false,
         std::nullopt, true},
        {"within the days: nothing", OPT_BACKUP_REMINDER, Now() - 4.9, false, R::No, R::No, false, std::nullopt, false},
        {"due, No", OPT_BACKUP_REMINDER, Now() - 6, true, R::No, R::No, false, std::nullopt, false},
        {"due, Yes, not sure", OPT_BACKUP_REMINDER, Now() - 6, true, R::Yes, R::No, false, std::nullopt, false},
        {"due, Yes, archive cancelled", OPT_BACKUP_REMINDER, Now() - 6, true, R::Yes, R::Yes, true, std::nullopt,
         false},
        {"due, Yes, archive written", OPT_BACKUP_REMINDER, Now() - 6, true, R::Yes, R::Yes, true,
         testenv::WorkDir() + "/Archive/monday.hrv", true},
    };
    for (const ReminderCase& c : cases) {
        std::remove(CHrvApp::kDatabaseName);
        RunReminder(c);
    }
}
