// Tests for the finder's Qt-free pieces: command line, set-up file, search
// log and the USB serial adapter scan.
//
// Test organization:
//   CommandLine.*   the argument rule as one table
//   DeviceIni.*     template reading, the edited bytes, keys at line starts
//   SearchLog.*     line format and the file written anew after each line
//   UsbAdapter.*    a fake sysfs tree: adapter found, others skipped
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <utime.h>

#include "CAboutDlg.h"
#include "DeviceIniFile.h"
#include "FinderCommandLine.h"
#include "ScopedEnv.h"
#include "SearchLog.h"
#include "TestEnv.h"
#include "UsbSerialAdapter.h"

namespace fs = std::filesystem;

TEST(CommandLine, FirstPlainArgumentGivesHostAndSilentMode)
{
    struct Case { std::vector<std::string> args; uint32_t host; bool silent; } cases[] = {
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
        {{"i12"}, 0, false},                      // only the upper-case letter
    };
    for (const auto& c : cases) {
        FinderCommandLine line = FinderCommandLine::Parse(c.args);
        std::string shown;
        for (const auto& a : c.args) shown += "[" + a + "]";
        EXPECT_EQ(line.hostPid, c.host) << shown;
        EXPECT_EQ(line.silent, c.silent) << shown;
    }
}

TEST(DeviceIni, UsbPortReplacesOnlyTheComLineAndKeepsEveryOtherByte)
{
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

TEST(DeviceIni, KeysCountOnlyAtALineStart)
{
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

TEST(DeviceIni, MissingTemplateOrKeysGiveThePortOneAndInterruptFour)
{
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

TEST(DeviceIni, AFailedWriteIsReportedAndLeavesTheOldFile)
{
    ASSERT_TRUE(testenv::WriteFile("device.zk2", "com=1\r\nirq=4\r\n"));
    DeviceIniFile file;
    ASSERT_TRUE(file.ReadTemplate(2));
    EXPECT_FALSE(file.Write(10, "missing-folder/device.ini").ok());
    // The target is a folder: nothing can replace it.
    ASSERT_TRUE(fs::create_directory("device.ini"));
    EXPECT_FALSE(file.Write(10).ok());
    EXPECT_TRUE(fs::is_directory("device.ini"));
}

TEST(SearchLog, EachLineGetsItsDateAndTheFileHoldsTheWholeLog)
{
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

TEST(SearchLog, DefaultDateIsTheLocaleText)
{
    ScopedEnv env;
    env.Set("LC_ALL", "C");
    SearchLog log;
    const std::string line = log.Add("x");
    // "x.{MM/DD/YY HH:MM:SS}" in the C locale.
    ASSERT_EQ(line.size(), std::string("x.{12/19/26 04:40:00}").size()) << line;
    EXPECT_EQ(line.substr(0, 3), "x.{");
    EXPECT_EQ(line.back(), '}');
}

namespace {

/// A fake sysfs terminal: <root>/sys/class/tty/<tty>/device -> the interface
/// folder below a USB device with the given manufacturer and product.
void FakeTty(const fs::path& root, const std::string& tty, const std::string& usb, const std::string& manufacturer,
             const std::string& product)
{
    const fs::path device = root / "sys/devices/pci0000:00/usb1" / usb;
    const fs::path iface = device / (usb + ":1.0") / tty;
    fs::create_directories(iface);
    fs::create_directories(root / "sys/class/tty" / tty);
    if (!manufacturer.empty()) testenv::WriteFile((device / "manufacturer").string(), manufacturer + "\n");
    if (!product.empty()) testenv::WriteFile((device / "product").string(), product + "\n");
    fs::create_directory_symlink(iface, root / "sys/class/tty" / tty / "device");
}

}  // namespace

TEST(UsbAdapter, TheMatchingAdapterGivesThePortItsComNumberMapsTo)
{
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

TEST(About, ReleaseDateIsTheProgramFilesLastWriteTime)
{
    ScopedEnv env;
    env.Set("TZ", "UTC");
    tzset();
    EXPECT_EQ(CAboutDlg::ReleaseText(), "") << "no program file in the working folder";
    ASSERT_TRUE(testenv::WriteFile("Lurvik", "x"));
    utimbuf times{1714741620, 1714741620};  // 2024-05-03 13:07 UTC
    ASSERT_EQ(utime("Lurvik", &times), 0);
    EXPECT_EQ(CAboutDlg::ReleaseText(), "Release Date: 05.03.2024 13:07");
}
