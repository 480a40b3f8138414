// Tests for the finder dialog on a real X server: the search over stub driver
// libraries and pseudo-terminals, the report to a listening fake main
// program, the raw signal, and how the dialog ends.
//
// Test organization:
//   FinderSearch.*   silent runs: log lines in order, the report's values
//   FinderDialog.*   the visible dialog: check box, no host, nothing found,
//                    streaming then Finish or the close box
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <poll.h>
#include <algorithm>
#include <array>
#include <filesystem>
#include <mutex>
#include <thread>

#include "CAboutDlg.h"
#include "CFinderApp.h"
#include "CFinderDlg.h"
#include "CSendEmail.h"
#include "DeviceReportChannel.h"
#include "FakeClock.h"
#include "FakeSerialDevice.h"
#include "FinderProbeFixture.h"
#include "LockHeldElsewhere.h"
#include "ScopedEnv.h"
#include "ScriptedOperator.h"
#include "SerialEcgUnit.h"
#include "TestEnv.h"

namespace fs = std::filesystem;

namespace {

// The same number as in the "1234I" argument below. Fake host and finder meet only because both
// use it to reach the report socket.
constexpr uint32_t kHostPid = 1234;

/// The main program's side of the report channel, served on its own thread
/// (the finder waits for the reply on the UI thread).
class FakeMainProgram {
public:
    // Returns only once the server thread has tried to listen, so a finder started on the next
    // line does not run ahead of it. The thread gets its own copy of the path, as the local result
    // is gone when the constructor ends.
    FakeMainProgram() {
        Result<std::string> path = DeviceReportSocketPath(kHostPid, true);
        EXPECT_TRUE(path.ok()) << path.detail();
        m_thread = std::thread([this, p = *path] { Run(p); });
        std::unique_lock<std::mutex> lock(m_mutex);
        // The condition is tested before sleeping, so a thread that was ready earlier than this
        // wait is not missed.
        m_ready.wait(lock, [this] { return m_listening; });
    }
    // The thread looks at the flag after each poll, so the join takes about 20 ms at most when
    // nothing else is going on. It must come before the members the thread uses are destroyed.
    ~FakeMainProgram() {
        m_stop = true;
        m_thread.join();
    }
    struct Frame {
        uint32_t dwData, cbData;
        std::vector<uint32_t> values;
    };
    // Hands out a copy made under the lock, because the server thread may add a frame while the
    // test is still looking at the list.
    std::vector<Frame> Frames() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames;
    }

private:
    void Run(const std::string& path) {
        DeviceReportServer server([this](const CopyDataStruct& cds) {
            Frame f{cds.dwData, cds.cbData, {}};
            const auto* b = static_cast<const uint8_t*>(cds.lpData);
            // Takes whole 32-bit words only: 12 bytes give three values, and one to three bytes at
            // the end would be left out. The byte count is kept in the frame, so a test can check
            // it separately.
            for (uint32_t i = 0; i + 4 <= cds.cbData; i += 4) f.values.push_back(DeviceReportFrame::ReadU32(b + i));
            std::lock_guard<std::mutex> lock(m_mutex);
            m_frames.push_back(f);
        });
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            EXPECT_TRUE(server.Listen(path).ok());
            // Set even when listening failed. The failure is recorded by the line above, and the
            // constructor would otherwise wait for good.
            m_listening = true;
        }
        m_ready.notify_all();
        while (!m_stop) {
            pollfd p{server.EventFd(), POLLIN, 0};
            poll(&p, 1, 20);
            // Runs without the mutex held. The frame callback takes that mutex itself and would
            // block on it otherwise.
            server.Dispatch();
        }
    }

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    bool m_listening = false;
    // Atomic because the destructor sets it from the test's thread without taking the mutex.
    std::atomic<bool> m_stop{false};
    std::vector<Frame> m_frames;
};

template <class Pred>
bool PumpUntil(Pred pred, int limitMs = 30000) {
    // Keeps the Qt event loop turning while waiting, since the dialog's own work runs on this same
    // thread and would stand still in a plain sleep. The condition is tested before the clock, so
    // one that already holds succeeds at once.
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > limitMs) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void SaveArtifact(QWidget& w, const char* name) {
    // Pictures are written only when this variable names a folder; an ordinary run leaves none
    // behind.
    const QByteArray dir = qgetenv("TAVIMO_UI_ARTIFACTS");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    w.grab().save(QString(dir) + "/" + name);
}

struct FinderFixture : FinderProbeFixture {
    FinderFixture() {
        // Points the per-user runtime folder at the test's work folder, so that runs do not meet
        // in the real one.
        env.Set("XDG_RUNTIME_DIR", testenv::WorkDir());
        env.Set("LC_ALL", "C");
    }
    /// The unit on COM3 found by the automatic start, its raw signal shown.
    void StartStreaming(CFinderDlg& dialog) {
        UnitOn(3);
        // The host has to be set before the dialog is shown: with one it starts searching by
        // itself, without one it waits for a click.
        dialog.SetHost(kHostPid);
        dialog.show();
        // Result 2 stands for the serial unit. The raw signal button is waited for separately
        // below, as a click on a disabled button does nothing.
        ASSERT_TRUE(PumpUntil([&] { return dialog.result() == 2; }));
        auto* raw = dialog.findChild<QPushButton*>("ctl1012");
        ASSERT_TRUE(PumpUntil([&] { return raw->isEnabled(); }));
        QTest::mouseClick(raw, Qt::LeftButton);
        ASSERT_TRUE(dialog.streaming());
    }
    // A test must name each box it expects with ExpectBox beforehand; one that was named and did
    // not appear makes the test fail here.
    void TearDown() override { EXPECT_EQ(op.PendingBoxes(), 0u) << "a message box expected but not shown"; }
    /// A serial ECG unit behind COMn.
    void UnitOn(int com) {
        ASSERT_TRUE(unit.Ok());
        // The COM number is mapped to the pseudo-terminal before the unit starts answering. Ports
        // without such a mapping show up in the log as not found.
        unit.MapCom(com);
        unit.Start(RunEcgUnit);
    }

    ScriptedOperator op;
    FakeSerialDevice unit;
};

// Two empty types on the same fixture, so that the silent runs and the visible dialog can be
// filtered as separate groups.
struct FinderSearch : FinderFixture {};
struct FinderDialog : FinderFixture {};

}  // namespace

TEST_F(FinderSearch, SilentRunFindsTheSerialUnitOnCom3AndReportsIt) {
    FakeMainProgram host;
    UnitOn(3);
    CFinderApp app;
    ASSERT_EQ(app.InitInstance({"1234I"}), 0);
    ASSERT_TRUE(app.ranDialog());

    // Can be read straight away: the finder waits for the reply to its report, so the frame has
    // arrived by now.
    const auto frames = host.Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].dwData, 55u);
    EXPECT_EQ(frames[0].cbData, 12u);
    // The three values are the search result, the variant and the check box. The results seen in
    // these tests are 2 for the serial unit, 3 for the pulse-wave sensor, 4 for the ECG unit on
    // USB and 5 for nothing found.
    EXPECT_EQ(frames[0].values, (std::vector<uint32_t>{2, 0, 0}));

    const std::string text = testenv::ReadFile("device.txt");
    const std::vector<std::string> expected = {
        "Start Search 1.",
        "Start Search 2.",
        "PX-40 Pulse Wave Sensor A is not found : Unable to initialize device.",
        "PX-40 Pulse Wave Sensor B is not found : Unable to initialize device.",
        "Nostrel Z940 ECG Unit is not found on USB : Unable to initialize device.",
        "Ventiq Unit is not found on COM1 :COM1 is not found",
        "Ventiq Unit is not found on COM2 :COM2 is not found",
        "Ventiq Unit is found on COM3.",
    };
    size_t at = 0;
    for (const std::string& line : expected) {
        // Each search begins where the last hit ended, so a line in the wrong order counts as
        // missing. The log puts ".{" behind the message, which is why a message that already ends
        // in a full stop shows up as "..{".
        const size_t found = text.find(line + ".{", at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << text;
        at = found + line.size();
    }
    // Eight messages and eight line ends: nothing else was logged in between, and no port after
    // COM3 was tried.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), long(expected.size()));
    // device.ini: the template with the port line made 10.
    EXPECT_EQ(testenv::ReadFile("device.ini"), "[unit]\r\ncom=10\r\nirq=4\r\n");
}

TEST_F(FinderSearch, PulseSensorOnlyBehindTheSecondLibraryReportsTheVariant) {
    FakeMainProgram host;
    // In this folder only the second pulse-wave library is present, so the first one fails with a
    // missing library and not with a device that does not start.
    UseDrivers("pxq3only", "");
    CFinderApp app;
    ASSERT_EQ(app.InitInstance({"1234I"}), 0);
    const auto frames = host.Frames();
    ASSERT_EQ(frames.size(), 1u);
    // The 1 in the middle tells the host that the second library answered. The log line for the
    // found sensor names no letter, so it does not show this.
    EXPECT_EQ(frames[0].values, (std::vector<uint32_t>{3, 1, 0}));
    const std::string text = testenv::ReadFile("device.txt");
    EXPECT_NE(text.find("PX-40 Pulse Wave Sensor A is not found : Dll is not found..{"), std::string::npos) << text;
    EXPECT_NE(text.find("PX-40 Pulse Wave Sensor is found..{"), std::string::npos) << text;
}

TEST_F(FinderSearch, UnitBehindAUsbAdapterGetsTheAdapterWording) {
    // A fake sysfs tree: ttyUSB0 below an adapter of the known make; COM4 is
    // that terminal, a link to the unit's pseudo-terminal.
    const fs::path root = fs::path(testenv::WorkDir()) / "sysfs";
    const fs::path usb = root / "sys/devices/usb1/1-2";
    fs::create_directories(usb / "1-2:1.0/ttyUSB0");
    fs::create_directories(root / "sys/class/tty/ttyUSB0");
    // As in a real sysfs, the device link leads from the terminal's class entry into the USB tree.
    // The maker and product files lie two levels above its target, in the folder of the adapter.
    fs::create_directory_symlink(usb / "1-2:1.0/ttyUSB0", root / "sys/class/tty/ttyUSB0/device");
    testenv::WriteFile((usb / "manufacturer").string(), "Belkin Components\n");
    testenv::WriteFile((usb / "product").string(), "USB Serial Adapter\n");
    fs::create_directories(root / "dev");
    ASSERT_TRUE(unit.Ok());
    fs::create_symlink(unit.DevicePath(), root / "dev/ttyUSB0");
    env.Set("TAVIMO_SYSFS_ROOT", root.string());
    // COM4 gets the path of the link and not that of the pseudo-terminal, because the name ttyUSB0
    // is what ties the port to the sysfs entry.
    env.Set("TAVIMO_COM4", (root / "dev/ttyUSB0").string());
    unit.Start(RunEcgUnit);

    FakeMainProgram host;
    CFinderApp app;
    ASSERT_EQ(app.InitInstance({"1234I"}), 0);
    const std::string text = testenv::ReadFile("device.txt");
    EXPECT_NE(text.find("Ventiq Unit is not found on COM3 :COM3 is not found.{"), std::string::npos) << text;
    // The two spaces before COM4 belong to the adapter wording; the plain wording has one.
    EXPECT_NE(text.find("Ventiq Unit is found on  COM4 (USB-to-Serial Adapter)..{"), std::string::npos) << text;
    ASSERT_EQ(host.Frames().size(), 1u);
    // The adapter changes only the log: the report is the same as for a unit on an ordinary port.
    EXPECT_EQ(host.Frames()[0].values, (std::vector<uint32_t>{2, 0, 0}));
}

TEST_F(FinderSearch, NothingFoundReportsFiveAndNoListenerChangesNothing) {
    {
        // Lives only inside this block. Its end stops the server, so that the second run has
        // nobody to report to.
        FakeMainProgram host;
        CFinderApp app;
        ASSERT_EQ(app.InitInstance({"1234I"}), 0);
        ASSERT_EQ(host.Frames().size(), 1u);
        EXPECT_EQ(host.Frames()[0].values, (std::vector<uint32_t>{5, 0, 0}));
    }
    const std::string heard = testenv::ReadFile("device.txt");
    // The same run with nobody listening: nothing happens, the log holds the same lines.
    CFinderApp app;
    ASSERT_EQ(app.InitInstance({"1234I"}), 0);
    const std::string text = testenv::ReadFile("device.txt");
    EXPECT_EQ(text.find("The main program"), std::string::npos) << text;
    // Compares the number of lines and not the text: a failed report must add none.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(heard.begin(), heard.end(), '\n')) << text;
}

TEST_F(FinderSearch, FifoTemplateAndLogDoNotHoldUpTheSilentSearch) {
    fs::remove("device.zk2");
    // Opening a FIFO normally blocks until the other end is opened, and nobody does that here. A
    // finder that opened the template or the log in the plain way would hang in this test.
    ASSERT_EQ(mkfifo("device.zk2", 0600), 0);
    ASSERT_EQ(mkfifo("device.txt", 0600), 0);
    FakeMainProgram host;
    CFinderApp app;
    ASSERT_EQ(app.InitInstance({"1234I"}), 0);
    ASSERT_EQ(host.Frames().size(), 1u);
    EXPECT_EQ(host.Frames()[0].values, (std::vector<uint32_t>{5, 0, 0}));
    // Looks at the entry itself without following links: the FIFO must have given way to a regular
    // file before the log was written.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("device.txt")));
    const std::string text = testenv::ReadFile("device.txt");
    EXPECT_NE(text.find("Nostrel Z940 ECG init file is not found..{"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists("device.ini")) << "no set-up file from a template that is none";
}

TEST_F(FinderSearch, ASecondFinderOnTheWorkingFolderSaysSoAndTouchesNothing) {
    // The first finder: another process holding the folder, as a running search does.
    LockHeldElsewhere first;
    ASSERT_TRUE(first.Held());
    // With a unit ready to be found, the missing report and files below can only mean that no
    // search took place.
    UnitOn(3);
    FakeMainProgram host;
    {
        op.ExpectBox("Unable to run more than one instance!");
        CFinderApp second;
        // The return value is 0 here too, so it does not tell a refused start from a finished
        // search; ranDialog does.
        ASSERT_EQ(second.InitInstance({"1234I"}), 0);
        EXPECT_FALSE(second.ranDialog());
        EXPECT_TRUE(host.Frames().empty()) << "no report of a search that could not run";
        EXPECT_FALSE(fs::exists("device.txt"));
        EXPECT_FALSE(fs::exists("device.ini"));
    }
    first.End();
    // Once the first has ended, a finder runs and finds the unit.
    CFinderApp next;
    ASSERT_EQ(next.InitInstance({"1234I"}), 0);
    // The host has been listening since before the refused finder, so a single frame also confirms
    // that the refused one sent nothing.
    ASSERT_EQ(host.Frames().size(), 1u);
    EXPECT_EQ(host.Frames()[0].values, (std::vector<uint32_t>{2, 0, 0}));
}

TEST_F(FinderSearch, AnUnwritableSetupFileFailsTheUsbProbeWithoutOpeningTheDriver) {
    env.Set("TAVIMO_FAKE_DRIVER_LOG", testenv::WorkDir() + "/driver.log");
    // A folder under this name cannot be overwritten by a file, so writing the set-up file fails
    // whatever rights the test runs with.
    ASSERT_TRUE(fs::create_directory("device.ini"));  // nothing can replace it
    FakeMainProgram host;
    CFinderApp app;
    ASSERT_EQ(app.InitInstance({"1234I"}), 0);
    const std::string text = testenv::ReadFile("device.txt");
    EXPECT_NE(text.find("Nostrel Z940 ECG init file cannot be written..{"), std::string::npos) << text;
    // The probe must end at the set-up file. A "not found" line would mean that it had gone on to
    // look for the unit.
    EXPECT_EQ(text.find("Nostrel Z940 ECG Unit is not found"), std::string::npos) << text;
    EXPECT_EQ(testenv::ReadFile("driver.log").find("Set_File_Name"), std::string::npos)
        << "the driver never saw a stale set-up file";
}

TEST_F(FinderSearch, SilentModeWithoutAHostEndsAtOnce) {
    CFinderApp app;
    EXPECT_EQ(app.InitInstance({"I"}), 0);
    EXPECT_FALSE(app.ranDialog());
    EXPECT_FALSE(fs::exists("device.txt")) << "no search ran";
}

TEST_F(FinderDialog, TickedCheckBoxSendsOneAndShowsTheFoundHint) {
    FakeMainProgram host;
    UnitOn(2);
    CFinderDlg dialog;
    dialog.SetHost(kHostPid);
    dialog.show();
    auto* finish = dialog.findChild<QPushButton*>("ctl1004");
    auto* box = dialog.findChild<QCheckBox*>("ctl1006");
    // Waits for both, as the result alone does not say that the dialog has finished updating its
    // buttons.
    ASSERT_TRUE(PumpUntil([&] { return dialog.result() == 2 && finish->isEnabled(); }));
    EXPECT_EQ(finish->text(), "Finish");
    EXPECT_TRUE(box->isEnabled());
    EXPECT_TRUE(dialog.findChild<QPushButton*>("ctl1012")->isEnabled());
    EXPECT_EQ(dialog.findChild<QLabel*>("ctl1001")->text(), "Ventiq Unit is found on COM2.");
    SaveArtifact(dialog, "finder-found.png");
    // Clicks near the left edge, where the tick box is. A check box reacts only on its box and
    // label, and the centre of a wide one may be empty.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    ASSERT_TRUE(box->isChecked());
    QTest::mouseClick(finish, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(host.Frames().size(), 1u);
    // The last value is now 1 for the ticked box; the other two are the same as in a silent run.
    EXPECT_EQ(host.Frames()[0].values, (std::vector<uint32_t>{2, 0, 1}));
}

TEST_F(FinderDialog, WithoutAHostNothingStartsTheBoxStaysDisabledAndNothingIsSent) {
    FakeMainProgram host;
    UnitOn(1);
    CFinderDlg dialog;
    dialog.show();
    ASSERT_TRUE(PumpUntil([&] { return dialog.isVisible(); }));
    // Gives an automatic search time to begin, so that the empty log means something.
    QTest::qWait(50);
    EXPECT_TRUE(dialog.log().lines().empty()) << "no automatic search";
    auto* newSearch = dialog.findChild<QPushButton*>("ctl1003");
    QTest::mouseClick(newSearch, Qt::LeftButton);
    // No waiting is needed: the search runs inside the click handler and is over when the click
    // returns.
    EXPECT_EQ(dialog.result(), 2);
    EXPECT_FALSE(dialog.findChild<QCheckBox*>("ctl1006")->isEnabled());
    QTest::mouseClick(dialog.findChild<QPushButton*>("ctl1004"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(host.Frames().empty());
}

TEST_F(FinderDialog, SearchNextGoesOnAfterTheEntryThatAnswered) {
    UseDrivers("pxq3only", "");  // the second pulse-wave library and a USB unit that streams
    CFinderDlg dialog;
    dialog.show();
    ASSERT_TRUE(PumpUntil([&] { return dialog.isVisible(); }));
    auto* next = dialog.findChild<QPushButton*>("ctl1005");
    QTest::mouseClick(dialog.findChild<QPushButton*>("ctl1003"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), 3);
    EXPECT_TRUE(dialog.variant());
    // Marks where the first search ended, so that only the lines added by the next one are
    // examined.
    const size_t before = dialog.log().lines().size();
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), 4);
    // The log goes on, and the pulse-wave sensor was not asked again.
    const std::vector<std::string>& lines = dialog.log().lines();
    ASSERT_GT(lines.size(), before);
    for (size_t i = before; i < lines.size(); ++i) EXPECT_EQ(lines[i].find("PX-40"), std::string::npos) << lines[i];
    // Cuts the line at its last ".{", so that only the message itself is compared.
    EXPECT_EQ(lines.back().substr(0, lines.back().rfind(".{")), "Nostrel Z940 ECG Unit is found on USB.");
    // After the last entry there is nothing more to find.
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), 5);
    EXPECT_FALSE(next->isEnabled());
}

TEST_F(FinderDialog, RawSignalOfTheDriverDevicesStreamsAndStops) {
    struct Case {
        const char* folder;
        int result;
    } cases[] = {{"pxq3only", 3}, {"ecgonly", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        UseDrivers(c.folder, "");
        // A new dialog for each driver folder, so that neither the result nor an open device
        // carries over from the case before.
        CFinderDlg dialog;
        dialog.show();
        ASSERT_TRUE(PumpUntil([&] { return dialog.isVisible(); }));
        QTest::mouseClick(dialog.findChild<QPushButton*>("ctl1003"), Qt::LeftButton);
        ASSERT_EQ(dialog.result(), c.result);
        auto* raw = dialog.findChild<QPushButton*>("ctl1012");
        QTest::mouseClick(raw, Qt::LeftButton);
        ASSERT_TRUE(dialog.streaming());
        // Values in the chart show that data really arrives; the streaming flag alone would be set
        // without any.
        ASSERT_TRUE(PumpUntil([&] { return dialog.chart().trace().count() > 10; }));
        QTest::mouseClick(raw, Qt::LeftButton);
        EXPECT_FALSE(dialog.streaming());
        EXPECT_EQ(raw->text(), "Show Raw Signal");
        EXPECT_TRUE(dialog.findChild<QPushButton*>("ctl1004")->isEnabled());
        // The rate display goes on after the stop.
        const QString shown = dialog.findChild<QLabel*>("ctl1018")->text();
        // Compares with the text read just after the stop, so only a later update of the rate can
        // end the wait.
        EXPECT_TRUE(PumpUntil([&] { return dialog.findChild<QLabel*>("ctl1018")->text() != shown; }, 5000));
    }
}

TEST_F(FinderDialog, NothingFoundShowsTheHintAndTheLog) {
    CFinderDlg dialog;
    dialog.show();
    ASSERT_TRUE(PumpUntil([&] { return dialog.isVisible(); }));
    QTest::mouseClick(dialog.findChild<QPushButton*>("ctl1003"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), 5);
    EXPECT_EQ(dialog.findChild<QLabel*>("ctl1001")->text(), "No connected hardware found.");
    EXPECT_EQ(dialog.findChild<QLabel*>("ctl1002")->text(),
              "Please connect proper device and click 'New Search'. Otherwise click 'Finish'.");
    auto* list = dialog.findChild<QListWidget*>("ctl1015");
    EXPECT_TRUE(list->isVisible());
    // The list on screen has to show the log line for line.
    EXPECT_EQ(list->count(), int(dialog.log().lines().size()));
    EXPECT_FALSE(dialog.findChild<QPushButton*>("ctl1012")->isEnabled());
    EXPECT_FALSE(dialog.findChild<QPushButton*>("ctl1005")->isEnabled());
    // Lets pending paint and layout events run before the picture is taken.
    QApplication::processEvents();
    SaveArtifact(dialog, "finder-nothing-found.png");
}

TEST_F(FinderDialog, FinishWhileStreamingStopsTheUnitAndReports) {
    FakeMainProgram host;
    CFinderDlg dialog;
    // Finds the unit on COM3 and presses the raw signal button, so the dialog is already streaming
    // on the next line.
    StartStreaming(dialog);
    EXPECT_EQ(dialog.findChild<QPushButton*>("ctl1012")->text(), "Hide Raw Signal");
    EXPECT_FALSE(dialog.findChild<QPushButton*>("ctl1004")->isEnabled());
    ASSERT_TRUE(PumpUntil([&] { return dialog.chart().trace().count() > 200; }));
    QApplication::processEvents();
    SaveArtifact(dialog, "finder-raw-signal.png");

    // Finish (its button is disabled while streaming; the command still comes
    // through the keyboard or the window manager): the unit is stopped first.
    dialog.OnFinish();
    EXPECT_FALSE(dialog.streaming());
    // A Z anywhere in what the unit received is enough; the check does not ask for it to be the
    // last byte.
    EXPECT_NE(unit.Received().rfind('Z'), std::string::npos) << "the unit was told to stop";
    ASSERT_EQ(host.Frames().size(), 1u);
    EXPECT_EQ(host.Frames()[0].values, (std::vector<uint32_t>{2, 0, 0}));
}

TEST_F(FinderDialog, TheCloseBoxWhileStreamingClosesTheUnitAndSendsNothing) {
    FakeMainProgram host;
    CFinderDlg dialog;
    StartStreaming(dialog);
    dialog.close();
    EXPECT_FALSE(dialog.streaming());
    EXPECT_NE(unit.Received().rfind('Z'), std::string::npos);
    // Unlike Finish, the close box sends no report, although a unit was found and the host is
    // listening.
    EXPECT_TRUE(host.Frames().empty());
    // The port is free again: the unit answers a new open.
    CSerialEcgDevice again;
    EXPECT_EQ(again.Open("COM3"), 1);
    EXPECT_EQ(again.Close(), 1);
}

namespace {

/// A fake mail program on PATH that writes its arguments (NUL-separated) to
/// mail.args and exits with the code in FAKE_MAIL_EXIT.
void InstallFakeMail(ScopedEnv& env) {
    const std::string bin = testenv::WorkDir() + "/bin";
    fs::create_directories(bin);
    // The script puts a NUL behind each argument, so spaces and line breaks inside one survive. It
    // reads its exit code when it runs, so a test can change the variable between two mails.
    testenv::WriteFile(bin + "/xdg-email", "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"" + testenv::WorkDir() +
                                               "/mail.args\"\nexit ${FAKE_MAIL_EXIT:-0}\n");
    fs::permissions(bin + "/xdg-email", fs::perms::owner_all);
    // Placed in front, the fake is found before an installed mail program. The old path stays
    // behind it for the tools the script may need.
    env.Set("PATH", bin + ":" + std::string(std::getenv("PATH")));
}

std::vector<std::string> MailArgs() {
    const std::string raw = testenv::ReadFile("mail.args");
    std::vector<std::string> args;
    size_t start = 0;
    // Each NUL closes one argument, so an empty argument is kept as an empty string; anything
    // after the last NUL would be left out.
    for (size_t nul; (nul = raw.find('\0', start)) != std::string::npos; start = nul + 1)
        args.push_back(raw.substr(start, nul - start));
    return args;
}

}  // namespace

TEST_F(FinderDialog, SendSearchDetailsMailsTheLogToTheSupportAddress) {
    InstallFakeMail(env);
    fake.clock.SetRealSleep(20000);  // the mail program's exit is waited for in real time
    // The recipient comes from this variable and must turn up as the last argument, after the
    // options.
    env.Set("LURVIK_SUPPORT_EMAIL", "support@example.org");
    CFinderDlg dialog;
    dialog.show();
    ASSERT_TRUE(PumpUntil([&] { return dialog.isVisible(); }));
    QTest::mouseClick(dialog.findChild<QPushButton*>("ctl1003"), Qt::LeftButton);
    ASSERT_EQ(dialog.result(), 5);
    QTest::mouseClick(dialog.findChild<QPushButton*>("ctl1013"), Qt::LeftButton);
    const std::string log = fs::absolute("device.txt").string();
    EXPECT_EQ(MailArgs(), (std::vector<std::string>{"--subject", "Device search details.", "--body",
                                                    "Attached is a DEVICE.TXT file containing device seach details.\n",
                                                    "--attach", log, "support@example.org"}));
    // The attached file must hold the very text that the dialog keeps, with no line still waiting
    // to be written.
    EXPECT_EQ(testenv::ReadFile("device.txt"), dialog.log().text());

    // A failing mail program: the message box, and the dialog goes on.
    env.Set("FAKE_MAIL_EXIT", "3");
    op.ExpectBox("Unable to send the message\n");
    QTest::mouseClick(dialog.findChild<QPushButton*>("ctl1013"), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(FinderDialog, MailRecipientMustBeAPlainAddress) {
    InstallFakeMail(env);
    fake.clock.SetRealSleep(20000);
    // No recipient: the composer opens without one.
    CSendEmail mail;
    ASSERT_EQ(mail.Init(), CSendEmail::kSuccess);
    EXPECT_EQ(mail.SendMailTo("", "", "device.txt", "device.txt", "s", "t"), CSendEmail::kSuccess);
    // Subject, body and attachment, each an option with its value, make 6; an address would be the
    // seventh.
    EXPECT_EQ(MailArgs().size(), 6u) << "no address argument";
    // The first two would be taken for options by the mail program, and the other three contain a
    // space, a tab or a line break.
    for (const char* bad : {"--help", "-x@y", "a b@c", "a\tb", "a\nb"}) {
        // Removes what the run before left, so that the file can exist afterwards only if the
        // program was started again.
        fs::remove("mail.args");
        op.ExpectBox("Unable to send the message\n");
        EXPECT_EQ(mail.SendMailTo("", bad, "device.txt", "device.txt", "s", "t"), CSendEmail::kFailure) << bad;
        EXPECT_FALSE(fs::exists("mail.args")) << "never started for " << bad;
    }
    // Without a mail program the dialog says so.
    env.Set("PATH", "/nonexistent");
    CFinderDlg dialog;
    op.ExpectBox("Send Mail Error.");
    dialog.OnSendDetails();
}

TEST_F(FinderDialog, AboutNamesTitleVersionMakerAndTheProgramFilesDate) {
    CAboutDlg about;
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    QStringList texts;
    // Qt lists children in the order they were added, so the expected list also fixes the order of
    // the labels.
    for (QLabel* l : about.findChildren<QLabel*>()) texts << l->text();
    EXPECT_EQ(texts, (QStringList{"Input Device Finder", "Version 2.0", "Made by the Tavimo project"}));
    auto* release = about.findChild<QLineEdit*>("ctl1017");
    ASSERT_NE(release, nullptr);
    // The expected text comes from the same function the dialog class offers, as the date of the
    // program file differs from build to build.
    EXPECT_EQ(release->text().toStdString(), CAboutDlg::ReleaseText(CAboutDlg::ProgramFile()));
    SaveArtifact(about, "finder-about.png");
}
