// Tests for acquisition control, storing test parts and the device report,
// through the real main window.
//
// Test organization:
//   Record.*   the simulator end to end: report, Start, a resting part
//              stored and shown; the orthostatic ids
//   Devices.*  fake driver libraries: the second device missing closes the first
//   Report.*   the report channel against bad input; a report during the
//              initialisation waits for it
//   Popup.*    the calibration window
#include "CCalibrationPopup.h"
#include "DeviceReportListener.h"
#include "MainWindowHarness.h"
#include "SimulatorFiles.h"
#include "TblClient.h"
#include "TblData.h"
#include "TblInfo.h"
#include "TestEnv.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

/// Records which result view opened.
class ResultSpy : public CScreenTab {
public:
    const char* ClassName() const override { return "ResultSpy"; }
    // The count lets a test tell "not opened yet" from "opened once", so both a missing and a
    // repeated opening of the view show up.
    void OpenTab() override { ++opened; }
    int opened = 0;
};

// Three 32-bit words at byte offsets 0, 4 and 8, 12 bytes in total. The bad-input test sends 0, 11
// and 16 bytes to miss exactly this length.
std::vector<uint8_t> Payload(uint32_t a, uint32_t b, uint32_t c) {
    std::vector<uint8_t> p(12);
    for (int i = 0; i < 3; ++i) DeviceReportFrame::WriteU32(p.data() + 4 * i, i == 0 ? a : i == 1 ? b : c);
    return p;
}

/// Sends a frame from another thread while this one runs the event loop.
Result<uint32_t> SendWhilePumping(MainWindowHarness& h, CDlgMain& dlg, uint32_t dwData,
                                  const std::vector<uint8_t>& payload) {
    // Read here, before the worker starts, so that the other thread handles only a string and
    // never touches the window.
    const std::string path = dlg.ReportListener()->server().path();
    // The window answers from this thread's event loop, so a blocking send made here would hold up
    // its own reply. The captured references stay valid because the function does not return
    // before the worker has finished.
    auto reply = std::async(std::launch::async, [&] { return SendDeviceReport(path, dwData, payload, 5000); });
    while (reply.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) h.Pump();
    // One more pass for whatever was still queued when the reply arrived, so callers check a
    // settled window.
    h.Pump();
    return reply.get();
}

// Reads the database, not the options held by the window, so a change that was made only in memory
// does not count. EXPECT is used because ASSERT cannot stand in a function that returns a value.
uint16_t StoredFlags(CHrvDatabase& db) {
    InfoRecord info;
    EXPECT_TRUE(TblInfo(&db).Read(info));
    return info.Options.Flags;
}

// Reads the record, changes it and writes it back, so its other fields keep their values. Tests
// call this before they create the harness, so the window starts with these flags.
void PrepareFlags(uint16_t flags) {
    MainWindowHarness::PrepareDatabase([&](CHrvDatabase& db) {
        TblInfo table(&db);
        InfoRecord info;
        ASSERT_TRUE(table.Read(info));
        info.Version = DB_VERSION_CURRENT;
        info.Options.Flags = flags;
        ASSERT_TRUE(table.Write(info));
    });
}

/// Polls the running sources for ms of fake time.
void Record(MainWindowHarness& h, uint32_t ms) {
    // The clock moves before the sources are polled, so each poll sees one more period. No real
    // time passes, and a length that is not a multiple of the period is rounded up to whole
    // periods.
    for (uint32_t t = 0; t < ms; t += CDataSource::kPollPeriodMs) {
        h.Clock().Advance(CDataSource::kPollPeriodMs);
        h.App().Primary().OnTimer();
        h.App().Secondary().OnTimer();
    }
}

int32_t AddClient(CHrvDatabase& db) {
    ClientRecord c;
    c.FirstName = "Anna";
    c.LastName = "Berg";
    c.Birthday = OleDateTime(1970, 5, 1, 0, 0, 0);
    return TblClient(&db).Add(c);
}

}  // namespace

TEST(Record, SimulatorReportThenARestingPartStoredAndShown) {
    // A bit that the report has no business with is set beforehand, so the later check shows that
    // the search bit is added without losing it.
    PrepareFlags(OPT_SELECT_LAST_TEST);
    ASSERT_TRUE(fixtures::WriteSimulatorFiles());
    MainWindowHarness h;
    ResultSpy* result = nullptr;
    // The spy is put in place before the window initialises. The window owns it from then on; the
    // raw pointer is only for reading the counter while the window lives.
    ASSERT_TRUE(h.Start(false, [&](CDlgMain& dlg) {
        auto spy = std::make_unique<ResultSpy>();
        result = spy.get();
        dlg.SetScreen(OBJ_RESULT_BSL, std::move(spy));
    }));
    CDlgMain& dlg = h.Dlg();

    // "Nothing found": the simulator, and search again next time.
    const Result<uint32_t> reply = SendWhilePumping(h, dlg, 55, Payload(5, 0, 0));
    ASSERT_TRUE(reply.ok()) << reply.detail();
    EXPECT_EQ(*reply, 0u);
    EXPECT_EQ(dlg.GetEcgKind(), DEVICE_SIMULATOR);
    // With start position 0, rfind only tries the beginning of the text, so this is a prefix test.
    EXPECT_EQ(testenv::ReadFile("dev.ini").rfind("Device type = SIMULATOR\r\n", 0), 0u);
    // The third word of the payload decides the search bit: 0 sets it here, while the reports with
    // 1 in the tests below leave it cleared.
    EXPECT_EQ(StoredFlags(h.App().Database()), OPT_SELECT_LAST_TEST | OPT_FINDER_SEARCH);

    const int32_t client = AddClient(h.App().Database());
    h.App().SelectClient(client);
    h.App().SelectProtocol(PROTOCOL_RESTING);
    dlg.OptionsHolder().Edit().Flags |= OPT_ECG_DEVICE;
    h.Click(600, 163);  // Start
    ASSERT_EQ(dlg.GetScreen(), SCREEN_TEST);
    ASSERT_TRUE(dlg.IsAcquisitionRunning());
    EXPECT_TRUE(dlg.IsTestTimerRunning());
    Record(h, 20000);
    // Allowed before the message goes out, because SendMessage runs the handler to its end and the
    // box comes up inside that call.
    h.Op().AllowBox("Test is completed");
    dlg.SendMessage(WMU_BASELINE_DONE);
    EXPECT_FALSE(dlg.IsAcquisitionRunning());
    EXPECT_GE(h.Clock().SleptMs(), 2000u);  // the pause after the stop, on the fake clock

    std::vector<TestRecord> rows;
    TblData(&h.App().Database()).ListAll(rows);
    // ASSERT, since the first row is read right below.
    ASSERT_EQ(rows.size(), 1u);
    const TestRecord& r = rows[0];
    EXPECT_EQ(r.ClientID, client);
    EXPECT_EQ(r.TestType, PROTOCOL_RESTING);
    EXPECT_EQ(r.PartType, PART_BASELINE);
    EXPECT_EQ(r.DeviceType, DEVICE_SIMULATOR);
    EXPECT_EQ(r.SampleRate, 62);
    // Only 20 s were polled, yet the row holds 300: this field is not the length actually
    // recorded. The standing part below likewise stores 120 after 15 s.
    EXPECT_EQ(r.Time, 300);
    EXPECT_EQ(h.App().GetSelectedDataId(), r.DataID);
    std::vector<int16_t> rr;
    ASSERT_TRUE(TblData(&h.App().Database()).LoadSignals(r.DataID, &rr, nullptr, nullptr));
    // At least 16 intervals out of 20 s, which holds as long as the mean interval is no longer
    // than 1.25 s.
    EXPECT_GT(rr.size(), 15u);

    // The result message is queued: it arrives once the handler has returned.
    EXPECT_EQ(result->opened, 0);
    h.Pump();
    EXPECT_EQ(dlg.GetScreen(), SCREEN_RESULT);
    EXPECT_EQ(h.App().GetMode(), MODE_RESULT_BASELINE);
    EXPECT_EQ(result->opened, 1);
    EXPECT_NE(testenv::ReadFile("Debug.log").find("CDataSource::StartCollectData"), std::string::npos);
}

TEST(Record, OrthostaticIdsAndAnAbandonedStandingPart) {
    PrepareFlags(0);
    ASSERT_TRUE(fixtures::WriteSimulatorFiles());
    MainWindowHarness h;
    ASSERT_TRUE(h.Start(false));
    CDlgMain& dlg = h.Dlg();
    SendWhilePumping(h, dlg, 55, Payload(5, 0, 1)).value();
    h.App().SelectClient(AddClient(h.App().Database()));
    h.App().SelectProtocol(PROTOCOL_ORTHOSTATIC);
    dlg.OptionsHolder().Edit().Flags |= OPT_ECG_DEVICE;
    h.Op().AllowBox("Test is completed");

    // The second round starts with the ids of the completed first round still selected, so an
    // abandoned part cannot pass by finding everything at zero.
    for (bool abandon : {false, true}) {
        // The stale id must be cleared when the new resting part is stored; otherwise that part
        // would be paired with a standing part of another test.
        h.App().SetSecondDataId(999);  // an earlier test's standing part
        dlg.SwitchTab(SCREEN_TEST, MODE_BASELINE);
        Record(h, 15000);
        dlg.SendMessage(WMU_BASELINE_DONE);
        const int resting = h.App().GetSelectedDataId();
        EXPECT_GT(resting, 0);
        EXPECT_EQ(h.App().GetSecondDataId(), 0);
        h.Pump();
        EXPECT_EQ(dlg.GetScreen(), SCREEN_TEST) << "no result after the resting part";
        dlg.SwitchTab(SCREEN_TEST, MODE_STANDING);
        Record(h, 15000);
        if (abandon) {
            // Leaving the test screen in mid-recording ends the standing part without an id of its
            // own, while the resting part stays selected.
            dlg.SwitchTab(SCREEN_HOME, MODE_HOME);
            EXPECT_EQ(h.App().GetSelectedDataId(), resting);
            EXPECT_EQ(h.App().GetSecondDataId(), 0);
            continue;
        }
        dlg.SendMessage(WMU_STANDING_DONE);
        const int standing = h.App().GetSecondDataId();
        // Rows get rising ids, so the standing part, stored later, has the larger one.
        EXPECT_GT(standing, resting);
        EXPECT_EQ(h.App().GetSelectedDataId(), resting);
        TestRecord row;
        ASSERT_TRUE(TblData(&h.App().Database()).FindById(standing, row));
        EXPECT_EQ(row.PartType, PART_TEST);
        EXPECT_EQ(row.Time, 120);
        h.Pump();
        EXPECT_EQ(h.App().GetMode(), MODE_RESULT_BASELINE);
    }
}

TEST(Devices, MissingPulseSensorClosesTheEcgUnitAndARetryOpensCleanly) {
    const fs::path folder = fs::path(testenv::WorkDir()) / "drivers";
    fs::create_directories(folder);
    const std::string fakes = TAVIMO_FAKE_DRIVERS;
    // Only the ECG library is linked at first, so the first device opens and the search for the
    // pulse sensor fails after it.
    fs::create_symlink(fakes + "/ecg/Mavrel.so", folder / "Mavrel.so");
    PrepareFlags(0);
    MainWindowHarness h;
    h.Env().Set("TAVIMO_DRIVER_DIR", folder.string());
    h.Env().Set("TAVIMO_FAKE_DRIVER", "");
    h.Env().Set("TAVIMO_FAKE_DRIVER_LOG", testenv::WorkDir() + "/fakedriver.log");
    ASSERT_TRUE(h.Start(false));
    CDlgMain& dlg = h.Dlg();
    h.App().SelectClient(AddClient(h.App().Database()));
    dlg.OptionsHolder().Edit().Flags |= OPT_ECG_DEVICE | OPT_PPG_DEVICE;
    // Looks through the process's memory map, which lists each loaded library by path. This tells
    // an unloaded driver from one that is merely closed. The links carry the same file names as
    // their targets, so the name matches whichever path is listed.
    auto mapped = [](const std::string& name) {
        std::ifstream maps("/proc/self/maps");
        for (std::string line; std::getline(maps, line);)
            if (line.find("/" + name) != std::string::npos) return true;
        return false;
    };
    // Unlike an allowed box, an expected one has to appear: the pending count below must drop to
    // 0.
    h.Op().ExpectBox("PPG device is not found.");
    h.Click(600, 163);
    EXPECT_EQ(h.Op().PendingBoxes(), 0u);
    EXPECT_FALSE(dlg.IsAcquisitionRunning());
    EXPECT_FALSE(h.App().Primary().IsDeviceOpen()) << "the ECG unit was left open";
    EXPECT_FALSE(mapped("Mavrel.so"));

    fs::create_symlink(fakes + "/pulse/px40.so", folder / "px40.so");
    fs::create_symlink(fakes + "/pulse/pxq3.so", folder / "pxq3.so");
    // Start is at the clicked point on the home screen, so the retry has to begin from there.
    dlg.SwitchTab(SCREEN_HOME, MODE_HOME);
    h.Click(600, 163);
    EXPECT_TRUE(dlg.IsAcquisitionRunning());
    EXPECT_TRUE(h.App().Primary().IsDeviceOpen());
    EXPECT_TRUE(h.App().Secondary().IsDeviceOpen());
    dlg.SwitchTab(SCREEN_HOME, MODE_HOME);
    EXPECT_FALSE(h.App().Primary().IsDeviceOpen());
    EXPECT_FALSE(h.App().Secondary().IsDeviceOpen());
}

TEST(Report, BadInputIsIgnoredAndTheChannelStaysUsable) {
    PrepareFlags(OPT_SELECT_LAST_CLIENT | OPT_BACKUP_REMINDER);
    MainWindowHarness h;
    h.Op().AllowBox("backup all data");
    ASSERT_TRUE(h.Start(false));
    CDlgMain& dlg = h.Dlg();
    // Taken after the start-up, so anything the start itself changes in the flags is not blamed on
    // the frames.
    const uint16_t flags = StoredFlags(h.App().Database());
    const std::string path = dlg.ReportListener()->server().path();
    // The three traces that an accepted report leaves: stored flags, dev.ini and the ECG kind.
    auto unchanged = [&](const char* what) {
        EXPECT_EQ(StoredFlags(h.App().Database()), flags) << what;
        EXPECT_FALSE(fs::exists("dev.ini")) << what;
        EXPECT_EQ(dlg.GetEcgKind(), DEVICE_ECG_DRIVER_B) << what;
    };
    struct Frame {
        const char* what;
        uint32_t dwData;
        std::vector<uint8_t> payload;
    };
    // The first frame has a valid payload under the wrong number, the others the right number with
    // a wrong length, so each check is exercised by itself. The sender still gets a reply in every
    // case.
    const Frame frames[] = {
        {"dwData 54", 54, Payload(2, 0, 1)},
        {"cbData 0", 55, {}},
        {"cbData 11", 55, std::vector<uint8_t>(11, 1)},
        {"cbData 16", 55, std::vector<uint8_t>(16, 1)},
    };
    for (const Frame& f : frames) {
        const Result<uint32_t> reply = SendWhilePumping(h, dlg, f.dwData, f.payload);
        EXPECT_TRUE(reply.ok()) << f.what << ": " << reply.detail();
        unchanged(f.what);
    }
    // A bare socket, for byte sequences that SendDeviceReport would not produce. The caller closes
    // the descriptor. The address is zeroed and one byte is held back, so the path stays
    // terminated.
    auto connectRaw = [&] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        return fd;
    };
    {
        // A header announcing 2^31 bytes: closed without reading them.
        const int fd = connectRaw();
        // Without a payload the frame is just its 8-byte header; the length stands at offset 4 and
        // is overwritten next.
        const std::vector<uint8_t> header = DeviceReportFrame::Encode(55, nullptr, 0);
        std::vector<uint8_t> big(header);
        DeviceReportFrame::WriteU32(big.data() + 4, 0x80000000u);
        ASSERT_EQ(::write(fd, big.data(), big.size()), 8);
        h.Pump();
        char c;
        // A read of 0 bytes means that the other end has closed. On a connection left open this
        // blocking read would hang instead.
        EXPECT_EQ(::read(fd, &c, 1), 0) << "not closed";
        ::close(fd);
    }
    {
        // Half a frame, then silence: closed after the deadline.
        const int fd = connectRaw();
        const std::vector<uint8_t> frame = DeviceReportFrame::Encode(55, Payload(2, 0, 1).data(), 12);
        // The full frame has 8 + 12 = 20 bytes; these 10 are the header and two bytes of payload.
        ASSERT_EQ(::write(fd, frame.data(), 10), 10);
        h.Pump();
        EXPECT_EQ(dlg.ReportListener()->server().OpenConnections(), 1u);
        // One millisecond past the deadline on the fake clock; the expiry is then called directly,
        // so the test needs no real waiting.
        h.Clock().Advance(DeviceReportServer::kReadDeadlineMs + 1);
        dlg.ReportListener()->server().ExpireOverdue();
        EXPECT_EQ(dlg.ReportListener()->server().OpenConnections(), 0u);
        ::close(fd);
    }
    unchanged("oversized and partial frames");
    // A burst of connections that send nothing and go away.
    for (int i = 0; i < 1000; ++i) {
        const int fd = connectRaw();
        ::close(fd);
        // The server accepts on this same thread. If its queue of waiting connections filled up,
        // connect would block and the loop that empties the queue could not run, so at most 50 are
        // made between pumps.
        if (i % 50 == 0) h.Pump();
    }
    h.Pump();
    h.Clock().Advance(DeviceReportServer::kReadDeadlineMs + 1);
    dlg.ReportListener()->server().ExpireOverdue();
    unchanged("a burst of connections");
    // A real report still gets through.
    ASSERT_TRUE(SendWhilePumping(h, dlg, 55, Payload(2, 0, 1)).ok());
    EXPECT_EQ(dlg.GetEcgKind(), DEVICE_SERIAL_ECG);
    EXPECT_EQ(StoredFlags(h.App().Database()), flags & ~OPT_FINDER_SEARCH);
}

TEST(Report, DuringTheInitialisationItWaitsAndKeepsTheStoredFlags) {
    // Several bits are set so that a report handled too early, and saved over options not yet
    // loaded, would show as lost flags.
    const uint16_t stored = OPT_SELECT_LAST_TEST | OPT_ECG_DEVICE | OPT_FINDER_SEARCH | OPT_BREATHING_ONLY;
    PrepareFlags(stored);
    MainWindowHarness h;
    bool queuedBeforeInit = false;
    ASSERT_TRUE(h.Start(false, [&](CDlgMain& dlg) {
        // The window listens but has not initialised: the options are not loaded yet.
        const Result<uint32_t> reply = SendWhilePumping(h, dlg, 55, Payload(4, 0, 1));
        EXPECT_TRUE(reply.ok()) << reply.detail();
        // The sender already has its reply while the report is still queued: answering and
        // handling are separate steps. The result is kept in a variable to prove after the start
        // that this callback really ran.
        queuedBeforeInit = !dlg.IsInitialised() && dlg.PendingReports() == 1;
        EXPECT_FALSE(fs::exists("dev.ini"));
    }));
    EXPECT_TRUE(queuedBeforeInit);
    EXPECT_EQ(h.Dlg().PendingReports(), 0u);
    // Handled after the options were loaded: only the search bit changed.
    EXPECT_EQ(StoredFlags(h.App().Database()), stored & ~OPT_FINDER_SEARCH);
    EXPECT_EQ(h.Dlg().GetOptions().Flags, stored & ~OPT_FINDER_SEARCH);
    // Code 4 changes no kind; dev.ini is rewritten for the ECG kind, 4 reads back as 4.
    EXPECT_EQ(h.Dlg().GetEcgKind(), DEVICE_ECG_DRIVER_B);
    EXPECT_EQ(testenv::ReadFile("dev.ini").rfind("Device type = ZK2_ECG\r\n", 0), 0u);
}

TEST(Popup, CalibrationWindowShowsStepsAndGoes) {
    MainWindowHarness h;
    ASSERT_TRUE(h.Start(false));
    CCalibrationPopup popup(&h.Dlg());
    popup.Show(100);
    popup.Show(100);  // shown once only
    // The bar reads one less than the number of steps: 41 steps give 40.
    for (int i = 0; i < 41; ++i) popup.Step();
    h.Pump();
    QWidget* w = popup.Window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QString("Calibrating Pulse Wave Sensor.."));
    EXPECT_EQ(w->size(), QSize(300, 60));
    EXPECT_EQ(popup.Bar()->maximum(), 100);
    EXPECT_EQ(popup.Bar()->value(), 40);
    // A margin of 10 on every side of the 300 x 60 window: 300 - 20 = 280 and 60 - 20 = 40.
    EXPECT_EQ(popup.Bar()->geometry(), QRect(10, 10, 280, 40));
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w->parentWidget(), &h.Dlg());
    // Grabbing the window before it is on the screen could yield an empty picture.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w, 5000));
    const QImage shot = w->screen()->grabWindow(w->winId()).toImage();
    const char* folder = std::getenv("TAVIMO_UI_ARTIFACTS");
    if (folder) {
        fs::create_directories(folder);
        shot.save(QString(folder) + "/calibration-popup.png");
    }
    // QPointer turns null when the widget is destroyed, whereas the plain pointer would be left
    // dangling and could not be tested.
    QPointer<QWidget> gone(w);
    popup.Hide();
    EXPECT_EQ(popup.Window(), nullptr);
    h.Pump();
    // Qt's ordinary event processing can leave deferred deletions pending, so they are delivered
    // explicitly before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
}
