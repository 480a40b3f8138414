// ShellStartBench.cpp - from process start to the first composed home screen,
// with a database of 1,000 clients and 10,000 test rows.
//
//   build/bench/shell_start_bench [runs]        (needs a display: xvfb-run -a ...)
// Makes the database once in a temporary folder, then starts itself that
// many times as the program would start (a new process each: the lock, the
// database, the window, its initialisation) and prints every time and the
// median: the child's clock at its first composition less the parent's
// clock just before it started the child.
#include "CDlgMain.h"
#include "CHrvApp.h"
#include "QtOperator.h"
#include "RegisterScreens.h"
#include "TblClient.h"
#include "TblData.h"
#include "TblInfo.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Runs in two roles: the parent fills a database and starts its own executable once per run, and
// the child starts the program and reports when its first composition was done. The child's
// standard output is a pipe to the parent, which subtracts its own clock reading taken just before
// the spawn. The child inherits the working folder and XDG_RUNTIME_DIR, so both are set before the
// first spawn. Runs never overlap, as the parent waits for each child to exit.
extern char** environ;

namespace {

// The monotonic clock is common to all processes of the system and ignores changes of the wall
// clock, so readings from parent and child can be subtracted.
int64_t MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void MakeDatabase() {
    CHrvDatabase db;
    db.SetName(CHrvApp::kDatabaseName);
    if (!db.OpenOrCreate()) std::exit(2);
    TblInfo info(&db);
    InfoRecord row;
    (void)info.Read(row);
    row.Version = DB_VERSION_CURRENT;
    row.BackupDate = OleDateTime::GetCurrentTime();
    row.Options.Flags = OPT_SELECT_LAST_CLIENT | OPT_SELECT_LAST_TEST | OPT_BACKUP_REMINDER;
    std::vector<int32_t> clients;
    TblClient tc(&db);
    for (int i = 0; i < 1000; ++i) {
        ClientRecord c;
        c.FirstName = "First" + std::to_string(i);
        c.LastName = "Last" + std::to_string(i);
        c.Birthday = OleDateTime(1950 + i % 50, 1 + i % 12, 1 + i % 28, 0, 0, 0);
        clients.push_back(tc.Add(c));
    }
    // The id exists only once the clients are added, so the info row is written after that loop.
    row.LastClientID = clients[500];
    (void)info.Write(row);
    std::vector<int16_t> rr(375);
    // Steps of 37 modulo 60 spread the intervals over 780 to 839 ms: 780, 817, 794 and so on.
    for (size_t i = 0; i < rr.size(); ++i) rr[i] = static_cast<int16_t>(780 + (i * 37) % 60);
    std::vector<int32_t> beats(rr.size());
    for (size_t i = 0; i < beats.size(); ++i) beats[i] = static_cast<int32_t>(i * 50);
    TblData td(&db);
    // One transaction spans all 10,000 inserts, sparing a commit per row.
    db.Execute("BEGIN");
    for (int i = 0; i < 10000; ++i) {
        TestRecord t;
        // Client k gets rows k, k + 1000, k + 2000 and so on, ten in all; as 1000 % 3 is 1, its
        // test types rotate too.
        t.ClientID = clients[static_cast<size_t>(i) % clients.size()];
        t.TestType = i % 3;
        t.PartType = 0;
        t.Time = 300;
        t.SampleRate = 62;
        t.DeviceType = DEVICE_SIMULATOR;
        t.DateCreate = OleDateTime(45000.0 + i * 0.1);
        (void)td.Add(t, &rr, nullptr, &beats);
    }
    db.Execute("COMMIT");
    db.CloseIfOpen();
}

int Child() {
    int argc = 1;
    char name[] = "shell_start_bench";
    char* argv[] = {name, nullptr};
    QApplication qapp(argc, argv);
    QtOperator op;
    SetOperator(&op);
    int64_t done = 0;
    {
        CHrvApp app;
        if (!app.StartUp()) return 3;
        CDlgMain dlg;
        RegisterScreens(dlg);
        dlg.show();
        while (dlg.CompositionCount() == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // Read before ExitInstance and the destructors, so shutting down is not counted.
        done = MonotonicNs();
        (void)app.ExitInstance();
    }
    SetOperator(nullptr);
    // The parent parses the first thing it reads from the pipe, so nothing else may reach standard
    // output before this number.
    std::printf("%lld\n", static_cast<long long>(done));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Must come first: otherwise a child would take "--child" as a run count, build its own
    // database and spawn further children.
    if (argc > 1 && std::string(argv[1]) == "--child") return Child();
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("shell-start-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "xdg");
    std::filesystem::permissions(dir / "xdg", std::filesystem::perms::owner_all);
    if (chdir(dir.c_str()) != 0) return 2;
    setenv("XDG_RUNTIME_DIR", (dir / "xdg").c_str(), 1);
    MakeDatabase();
    // An absolute path, since a relative argv[0] would no longer resolve after the chdir.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        int pipefd[2];
        if (pipe(pipefd) != 0) return 2;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipefd[0]);
        char arg0[] = "shell_start_bench", arg1[] = "--child";
        char* args[] = {arg0, arg1, nullptr};
        pid_t pid = 0;
        const int64_t start = MonotonicNs();
        if (posix_spawn(&pid, self.c_str(), &actions, nullptr, args, environ) != 0) return 2;
        posix_spawn_file_actions_destroy(&actions);
        // With the parent's write end closed, read returns 0 if the child dies without printing;
        // left open, it would block forever.
        close(pipefd[1]);
        char buf[64] = {};
        // Leaves the last byte zero, so atoll finds a terminated string.
        const ssize_t n = read(pipefd[0], buf, sizeof buf - 1);
        close(pipefd[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "run %d failed\n", i);
            return 1;
        }
        ms.push_back((std::atoll(buf) - start) / 1e6);
        std::printf("run %2d: %.1f ms\n", i + 1, ms.back());
    }
    std::sort(ms.begin(), ms.end());
    // With 11 runs this is the sixth value; an even count takes the upper of the middle two. At
    // least one run is guaranteed above.
    std::printf("median start to first composed home screen: %.1f ms (%d runs, 1,000 clients, 10,000 tests)\n",
                ms[ms.size() / 2], runs);
    std::filesystem::remove_all(dir);
    return 0;
}
