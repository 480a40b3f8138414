// Tests for the finder's Qt-free pieces: command line, set-up file, search
// log and the USB serial adapter scan.
//
// Test organization:
//   CommandLine.*   the argument rule as one table
//   DeviceIni.*     template reading, the edited bytes, keys at line starts
//   SearchLog.*     line format and the file written anew after each line
//   UsbAdapter.*    a fake sysfs tree: adapter found, others skipped
//   FolderFiles.*   hostile working-folder files: FIFOs, devices, links, size
//                   (each run in a child: a hang or its memory is measured)
//   FolderLock.*    one holder per working folder
//   About.*         the release date of the program file in the program folder
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>
#include <csignal>
#include <filesystem>
#include <functional>

#include "CAboutDlg.h"
#include "DeviceIniFile.h"
#include "FinderCommandLine.h"
#include "FolderLock.h"
#include "LockHeldElsewhere.h"
#include "ScopedEnv.h"
#include "SearchLog.h"
#include "TestEnv.h"
#include "UsbSerialAdapter.h"

namespace fs = std::filesystem;

TEST(CommandLine, FirstPlainArgumentGivesHostAndSilentMode) {
    struct Case {
        std::vector<std::string> args;
        uint32_t host;
        bool silent;
    } cases[] = {
        {{"1234"}, 1234, false},
        {{"1234I"}, 1234, true},
        {{"1234", "I"}, 1234, false},
        {{"I"}, 0, true},
        {{"abc"}, 0, false},
        {{"/x", "99"}, 99, false},
        {{"-platform", "I1234"}, 1234, true},
        {{"I1234"}, 1234, true},
        {{"  42x"}, 42, false},
        {{}, 0, false},
        {{"4294967295"}, 4294967295u, false},
        {{"4294967296"}, 0, false},               // beyond 32 bits: no host
        {{"99999999999999999999999"}, 0, false},  // beyond 64 bits
        {{"+7"}, 7, false},
        {{"i12"}, 0, false},  // only the upper-case letter
    };
    for (const auto& c : cases) {
        FinderCommandLine line = FinderCommandLine::Parse(c.args);
        std::string shown;
        for (const auto& a : c.args) shown += "[" + a + "]";
        EXPECT_EQ(line.hostPid, c.host) << shown;
        EXPECT_EQ(line.silent, c.silent) << shown;
    }
}

TEST(DeviceIni, UsbPortReplacesOnlyTheComLineAndKeepsEveryOtherByte) {
    const std::string tmpl = "[device]\r\ncom=3\r\nirq=4\r\nrate=250\r\n";
    ASSERT_TRUE(testenv::WriteFile("device.zk2", tmpl));
    DeviceIniFile file;
    ASSERT_TRUE(file.ReadTemplate(2));
    EXPECT_EQ(file.port(), 3);
    EXPECT_EQ(file.interrupt(), 4);
    ASSERT_TRUE(file.Write(DeviceIniFile::kUsbPort).ok());
    const std::string written = testenv::ReadFile("device.ini");
    EXPECT_EQ(written, "[device]\r\ncom=10\r\nirq=4\r\nrate=250\r\n");
    EXPECT_EQ(written.size(), tmpl.size() + 1);
}

TEST(DeviceIni, KeysCountOnlyAtALineStart) {
    DeviceIniFile file;
    ASSERT_TRUE(testenv::WriteFile("t.zk", "xcom=7\r\n;com=5 old\r\ncom=2\r\nirq=9\r\nmyirq=1\r\n"));
    ASSERT_TRUE(file.ReadTemplateFile("t.zk"));
    EXPECT_EQ(file.port(), 2);
    EXPECT_EQ(file.interrupt(), 9);
    // A serial port also sets the interrupt: 4 for odd ports up to 7, else 3.
    EXPECT_EQ(file.Edit(3), "xcom=7\r\n;com=5 old\r\ncom=3\r\nirq=4\r\nmyirq=1\r\n");
    EXPECT_EQ(file.Edit(2), "xcom=7\r\n;com=5 old\r\ncom=2\r\nirq=3\r\nmyirq=1\r\n");
    EXPECT_EQ(file.Edit(10), "xcom=7\r\n;com=5 old\r\ncom=10\r\nirq=9\r\nmyirq=1\r\n");
}

TEST(DeviceIni, MissingTemplateOrKeysGiveThePortOneAndInterruptFour) {
    DeviceIniFile file;
    EXPECT_FALSE(file.ReadTemplate(1));
    EXPECT_EQ(file.port(), 1);
    EXPECT_EQ(file.interrupt(), 4);
    ASSERT_TRUE(testenv::WriteFile("device.zk1", "no keys\n"));
    EXPECT_TRUE(file.ReadTemplate(1));
    EXPECT_EQ(file.port(), 1);
    EXPECT_EQ(file.interrupt(), 4);
    EXPECT_EQ(file.Edit(10), "no keys\n");
}

TEST(DeviceIni, AFailedWriteIsReportedAndLeavesTheOldFile) {
    ASSERT_TRUE(testenv::WriteFile("device.zk2", "com=1\r\nirq=4\r\n"));
    DeviceIniFile file;
    ASSERT_TRUE(file.ReadTemplate(2));
    EXPECT_FALSE(file.Write(10, "missing-folder/device.ini").ok());
    // The target is a folder: nothing can replace it.
    ASSERT_TRUE(fs::create_directory("device.ini"));
    EXPECT_FALSE(file.Write(10).ok());
    EXPECT_TRUE(fs::is_directory("device.ini"));
}

TEST(SearchLog, EachLineGetsItsDateAndTheFileHoldsTheWholeLog) {
    int calls = 0;
    SearchLog log("device.txt", [&] { return "D" + std::to_string(++calls); });
    EXPECT_EQ(log.Add("Start Search 1."), "Start Search 1..{D1}");
    EXPECT_EQ(testenv::ReadFile("device.txt"), "Start Search 1..{D1}\r\n");
    log.Add("Start Search 2.");
    EXPECT_EQ(testenv::ReadFile("device.txt"), "Start Search 1..{D1}\r\nStart Search 2..{D2}\r\n");
    // A file that cannot be written does not stop the log.
    SearchLog lost("no-such-folder/device.txt", [] { return "x"; });
    EXPECT_EQ(lost.Add("kept"), "kept.{x}");
    EXPECT_EQ(lost.text(), "kept.{x}\r\n");
}

TEST(SearchLog, DefaultDateIsTheLocaleText) {
    ScopedEnv env;
    env.Set("LC_ALL", "C");
    SearchLog log;
    const std::string line = log.Add("x");
    // "x.{MM/DD/YYYY HH:MM:SS}" in the C locale.
    ASSERT_EQ(line.size(), std::string("x.{12/19/2026 04:40:00}").size()) << line;
    EXPECT_EQ(line.substr(0, 3), "x.{");
    EXPECT_EQ(line.back(), '}');
}

namespace {

/// A fake sysfs terminal: <root>/sys/class/tty/<tty>/device -> the interface
/// folder below a USB device with the given manufacturer and product.
void FakeTty(const fs::path& root, const std::string& tty, const std::string& usb, const std::string& manufacturer,
             const std::string& product) {
    const fs::path device = root / "sys/devices/pci0000:00/usb1" / usb;
    const fs::path iface = device / (usb + ":1.0") / tty;
    fs::create_directories(iface);
    fs::create_directories(root / "sys/class/tty" / tty);
    if (!manufacturer.empty()) testenv::WriteFile((device / "manufacturer").string(), manufacturer + "\n");
    if (!product.empty()) testenv::WriteFile((device / "product").string(), product + "\n");
    fs::create_directory_symlink(iface, root / "sys/class/tty" / tty / "device");
}

}  // namespace

TEST(UsbAdapter, TheMatchingAdapterGivesThePortItsComNumberMapsTo) {
    const fs::path root = fs::path(testenv::WorkDir()) / "root";
    FakeTty(root, "ttyACM0", "1-1", "Acme", "Modem");
    FakeTty(root, "ttyUSB1", "1-3", "Belkin Components", "USB-Serial Adapter");
    FakeTty(root, "ttyUSB0", "1-2", "Belkin Components", "USB-Serial Adapter");
    fs::create_directories(root / "sys/class/tty/ttyS0");  // not a USB terminal
    ScopedEnv env;
    env.HideComPorts(1, 8);
    EXPECT_EQ(UsbSerialAdapter::FindPort(root.string()), -1) << "no COMn maps to the adapter";
    env.Set("TAVIMO_COM6", (root / "dev/ttyUSB1").string());
    EXPECT_EQ(UsbSerialAdapter::FindPort(root.string()), 6);
    // In sorted order ttyUSB0 comes first.
    env.Set("TAVIMO_COM4", (root / "dev/ttyUSB0").string());
    EXPECT_EQ(UsbSerialAdapter::FindPort(root.string()), 4);
    // Another maker's adapter on a mapped port does not count.
    env.Set("TAVIMO_COM2", (root / "dev/ttyACM0").string());
    EXPECT_EQ(UsbSerialAdapter::FindPort(root.string()), 4);
    EXPECT_EQ(UsbSerialAdapter::FindPort((fs::path(testenv::WorkDir()) / "empty").string()), -1);
}

TEST(About, ReleaseDateIsTheLastWriteTimeOfTheProgramFileInItsOwnFolder) {
    ScopedEnv env;
    env.Set("TZ", "UTC");
    tzset();
    const fs::path self = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(CAboutDlg::ProgramFile(), (self.parent_path() / "Lurvik").string());
    // A file of that name in the working folder does not count.
    ASSERT_NE(fs::current_path(), self.parent_path());
    ASSERT_TRUE(testenv::WriteFile("Lurvik", "x"));
    EXPECT_EQ(CAboutDlg::ReleaseText(), CAboutDlg::ReleaseText(CAboutDlg::ProgramFile()));
    const std::string program = testenv::WorkDir() + "/program/Lurvik";
    fs::create_directories(fs::path(program).parent_path());
    ASSERT_TRUE(testenv::WriteFile(program, "x"));
    utimbuf times{1714741620, 1714741620};  // 2024-05-03 13:07 UTC
    ASSERT_EQ(utime(program.c_str(), &times), 0);
    EXPECT_EQ(CAboutDlg::ReleaseText(program), "Release Date: 05.03.2024 13:07");
    EXPECT_EQ(CAboutDlg::ReleaseText(testenv::WorkDir() + "/program/none"), "");
    EXPECT_EQ(CAboutDlg::ReleaseText(testenv::WorkDir() + "/program"), "") << "a folder is no program file";
}

namespace {

/// How a child process that ran one piece of the finder ended.
struct ChildRun {
    bool ended = false;  // false: still running after the watchdog's limit (killed)
    int exitCode = -1;
    long peakKb = 0;  // the child's peak resident memory (its own rusage)
};

/// Runs body in a child process whose address space is capped at 1 GiB, and
/// waits for its end (at most 20 s: a child that has not ended by then hangs).
/// Under ASan (which reserves its shadow up front) the peak alone tells.
ChildRun RunInChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
#if !defined(__SANITIZE_ADDRESS__)
        const rlimit cap{1u << 30, 1u << 30};
        setrlimit(RLIMIT_AS, &cap);
#endif
        _exit(body());
    }
    ChildRun run;
    for (int i = 0; i < 2000; ++i) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, WNOHANG, &usage) == pid) {
            run.ended = true;
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            run.peakKb = usage.ru_maxrss;
            return run;
        }
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return run;
}

std::string Slurp(const std::string& path) { return testenv::ReadFile(path); }

}  // namespace

TEST(FolderFiles, TemplateIsReadOnlyFromARegularFileOfBoundedSize) {
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"FIFO", [] { ASSERT_EQ(mkfifo("device.zk2", 0600), 0); }},
        {"link to /dev/zero", [] { fs::create_symlink("/dev/zero", "device.zk2"); }},
        {"sparse 2 GiB file",
         [] {
             ASSERT_TRUE(testenv::WriteFile("device.zk2", "com=3\r\nirq=4\r\n"));
             ASSERT_EQ(truncate("device.zk2", off_t(2) << 30), 0);
         }},
        {"folder", [] { fs::create_directory("device.zk2"); }},
    };
    for (const Case& c : cases) {
        fs::remove_all("device.zk2");
        c.make();
        const ChildRun run = RunInChild([] {
            DeviceIniFile file;
            return file.ReadTemplate(2) ? 1 : 0;
        });
        EXPECT_TRUE(run.ended) << c.name << ": the search hangs";
        EXPECT_EQ(run.exitCode, 0) << c.name << ": refused, not read";
        EXPECT_LT(run.peakKb, 64 * 1024) << c.name << ": peak resident memory";
        RecordProperty(std::string("peak_kb_") + c.name, std::to_string(run.peakKb));
    }
    // A template of reasonable size is read as it is.
    fs::remove_all("device.zk2");
    const std::string big = "com=3\r\nirq=4\r\n" + std::string(DeviceIniFile::kMaxTemplateBytes - 14, ';');
    ASSERT_TRUE(testenv::WriteFile("device.zk2", big));
    DeviceIniFile file;
    ASSERT_TRUE(file.ReadTemplate(2));
    EXPECT_EQ(file.text(), big);
    EXPECT_EQ(file.port(), 3);
}

TEST(FolderFiles, SetupFileAndLogReplaceALinkOrFifoAndNeverWriteThroughIt) {
    struct Case {
        const char* target;
        bool fifo;  // else a link to a file outside
    };
    const Case cases[] = {{"device.ini", false}, {"device.txt", false}, {"device.ini", true}, {"device.txt", true}};
    ASSERT_TRUE(testenv::WriteFile("device.zk2", "com=3\r\nirq=4\r\n"));
    for (const Case& c : cases) {
        const std::string outside = testenv::WorkDir() + "/outside.cfg";
        fs::remove_all(c.target);
        ASSERT_TRUE(testenv::WriteFile(outside, "precious\n"));
        if (c.fifo)
            ASSERT_EQ(mkfifo(c.target, 0600), 0);
        else
            fs::create_symlink(outside, c.target);
        const bool ini = std::string(c.target) == "device.ini";
        const ChildRun run = RunInChild([ini] {
            if (ini) {
                DeviceIniFile file;
                return file.ReadTemplate(2) && file.Write(10).ok() ? 0 : 1;
            }
            SearchLog log("device.txt", [] { return "D"; });
            log.Add("Start Search 1.");
            return 0;
        });
        const std::string what = std::string(c.target) + (c.fifo ? " as a FIFO" : " as a link");
        ASSERT_TRUE(run.ended) << what << ": the writer hangs";
        EXPECT_EQ(run.exitCode, 0) << what;
        EXPECT_EQ(Slurp(outside), "precious\n") << what << ": the link's target is untouched";
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.target))) << what;
        EXPECT_EQ(Slurp(c.target), ini ? "com=10\r\nirq=4\r\n" : "Start Search 1..{D}\r\n") << what;
    }
}

TEST(FolderLock, OneHolderPerFolderTheFileNeverALink) {
    FolderLock first, second;
    EXPECT_EQ(first.TryAcquire(), FolderLock::State::Held);
    EXPECT_EQ(first.TryAcquire(), FolderLock::State::Held);
    EXPECT_EQ(second.TryAcquire(), FolderLock::State::HeldElsewhere);
    // Held by another process.
    FolderLock other("other.lock");
    LockHeldElsewhere elsewhere("other.lock");
    ASSERT_TRUE(elsewhere.Held());
    EXPECT_EQ(other.TryAcquire(), FolderLock::State::HeldElsewhere);
    elsewhere.End();
    EXPECT_EQ(other.TryAcquire(), FolderLock::State::Held) << "the lock ends with its process";
    // A link in the lock file's place is not followed.
    fs::create_symlink(testenv::WorkDir() + "/elsewhere.lock", "linked.lock");
    FolderLock linked("linked.lock");
    EXPECT_EQ(linked.TryAcquire(), FolderLock::State::Unavailable);
    EXPECT_FALSE(fs::exists(testenv::WorkDir() + "/elsewhere.lock"));
}
