// Tests for the storing and device-report rules that keep data sound: a kind
// never silently swapped, what was started is what is stopped, the edit save
// writes only the loaded row's beats, a failed insert shows no result.
//
// Test organization:
//   StoringRules.*  one case per rule, through the real main window
#include "MainWindowHarness.h"
#include "TblClient.h"
#include "TblData.h"
#include "TblInfo.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Returns the new row's ID. In a new database the first client gets ID 1, which the edit-save case
// relies on when it selects client 1.
int32_t AddClient(CHrvDatabase& db) {
    ClientRecord c;
    c.LastName = "Berg";
    return TblClient(&db).Add(c);
}

/// The bytes of a blob column of a stored row, as hex ("" when none).
std::string StoredBlob(const std::string& column, int32_t dataId) {
    // Reads the file through Python's sqlite3 instead of the program's own loader, so the exact
    // stored bytes are compared with no conversion to 16-bit samples between. The column name and
    // ID are pasted into the SQL as they are. A missing row and a NULL column both print an empty
    // line.
    return testenv::RunCommand(testenv::Python() + " -c \"import sqlite3; r = sqlite3.connect('" +
                               std::string(CHrvApp::kDatabaseName) + "').execute('SELECT hex(" + column +
                               ") FROM TblData WHERE DataID = " + std::to_string(dataId) +
                               "').fetchone(); print(r[0] if r else '')\"");
}

// Hands the window a 12-byte report directly, without a socket. Each argument fills a single byte,
// at offsets 0 and 8, so only values up to 255 arrive whole; the other bytes stay zero. The
// payload is a local array, valid only during the call.
void Report(CDlgMain& dlg, uint32_t device, uint32_t dontSearch) {
    uint8_t payload[12] = {};
    payload[0] = static_cast<uint8_t>(device);
    payload[8] = static_cast<uint8_t>(dontSearch);
    CopyDataStruct cds;
    cds.dwData = 55;
    cds.cbData = 12;
    cds.lpData = payload;
    dlg.OnCopyData(cds);
}

}  // namespace

TEST(StoringRules, UnwrittenDeviceFileKeepsTheReportedKind) {
    // A directory of that name makes opening the file for writing fail even for root, whom file
    // permissions would not stop.
    fs::create_directory("dev.ini");  // cannot be written as a file
    MainWindowHarness h;
    ASSERT_TRUE(h.Start(false));
    Report(h.Dlg(), 2, 1);
    EXPECT_EQ(h.Dlg().GetEcgKind(), DEVICE_SERIAL_ECG) << "a found ECG unit became another kind";
    h.Close();
    EXPECT_NE(testenv::ReadFile("Debug.log").find("dev.ini not written for device kind 2"), std::string::npos);
}

TEST(StoringRules, StopActsOnWhatWasStarted) {
    const fs::path folder = fs::path(testenv::WorkDir()) / "drivers";
    fs::create_directories(folder);
    const std::string fakes = TAVIMO_FAKE_DRIVERS;
    for (const char* f : {"ecg/Mavrel.so", "pulse/px40.so", "pulse/pxq3.so"})
        fs::create_symlink(fakes + "/" + f, folder / fs::path(f).filename());
    MainWindowHarness h;
    // Set before the start, so that the drivers are looked up in the folder of links.
    h.Env().Set("TAVIMO_DRIVER_DIR", folder.string());
    h.Env().Set("TAVIMO_FAKE_DRIVER", "");
    h.Env().Set("TAVIMO_FAKE_DRIVER_LOG", testenv::WorkDir() + "/fakedriver.log");
    ASSERT_TRUE(h.Start(false));
    h.App().SelectClient(AddClient(h.App().Database()));
    h.Dlg().OptionsHolder().Edit().Flags |= OPT_ECG_DEVICE | OPT_PPG_DEVICE;
    h.Click(600, 163);
    ASSERT_TRUE(h.App().Secondary().IsDeviceOpen());
    // The option goes off while the sensor is open: leaving the screen must close what was opened,
    // not what the flags name now. The cast is needed because ~ widens the flag to int.
    h.Dlg().OptionsHolder().Edit().Flags &= static_cast<uint16_t>(~OPT_PPG_DEVICE);
    h.Dlg().SwitchTab(SCREEN_HOME, MODE_HOME);
    EXPECT_FALSE(h.App().Primary().IsDeviceOpen());
    EXPECT_FALSE(h.App().Secondary().IsDeviceOpen()) << "the pulse sensor was left open";
}

TEST(StoringRules, EditSaveWritesTheLoadedRowsBeatsButNeverItsSignal) {
    int32_t first = 0, loaded = 0;
    std::vector<int16_t> rr(300);
    // Intervals cycle through 800, 807 up to 856.
    for (size_t i = 0; i < rr.size(); ++i) rr[i] = static_cast<int16_t>(800 + (i % 9) * 7);
    std::vector<int32_t> beats(rr.size());
    // Beats fall at samples 25, 75 up to 14975, so the signal below has 15075 samples and the last
    // beat lies inside it.
    for (size_t i = 0; i < beats.size(); ++i) beats[i] = static_cast<int32_t>(i * 50 + 25);
    std::vector<float> signal(beats.back() + 100);
    // The quarter is lost in a 16-bit integer, so a signal written back from such samples would
    // differ in its stored bytes.
    for (size_t i = 0; i < signal.size(); ++i) signal[i] = 500.25f + static_cast<float>(i % 50);
    MainWindowHarness::PrepareDatabase([&](CHrvDatabase& db) {
        TblInfo table(&db);
        InfoRecord info;
        ASSERT_TRUE(table.Read(info));
        // With the current version the start has no format step to run on the rows.
        info.Version = DB_VERSION_CURRENT;
        ASSERT_TRUE(table.Write(info));
        TestRecord rec;
        rec.ClientID = AddClient(db);
        rec.Time = 300;
        rec.SampleRate = 62;
        rec.DateCreate = OleDateTime(2024, 2, 1, 9, 0, 0);
        first = TblData(&db).Add(rec, &rr, &signal, &beats);
        rec.DateCreate = OleDateTime(2024, 2, 1, 9, 10, 0);
        loaded = TblData(&db).Add(rec, &rr, &signal, &beats);
    });
    const std::string signalBefore = StoredBlob("ECG", loaded);
    ASSERT_FALSE(signalBefore.empty());
    MainWindowHarness h;
    ASSERT_TRUE(h.Start(false));
    CHrvApp& app = h.App();
    app.SelectClient(1);
    // A save that went by the selection would overwrite this row, and the comparison with rr below
    // would fail.
    app.SetSelectedDataId(first);  // the editor loaded another row than the selected one
    ASSERT_TRUE(app.Primary().AnalyseTestData(loaded));
    h.Dlg().SetEditedDataId(loaded);
    h.Dlg().SwitchTab(SCREEN_EDIT_DATA, MODE_EDIT_DATA);
    h.Op().AllowBox("Test is completed");
    h.Dlg().SendMessage(WMU_EDIT_CHANGED);
    std::vector<int16_t> rrFirst, rrLoaded, sigLoaded;
    ASSERT_TRUE(TblData(&app.Database()).LoadSignals(first, &rrFirst, nullptr, nullptr));
    ASSERT_TRUE(TblData(&app.Database()).LoadSignals(loaded, &rrLoaded, &sigLoaded, nullptr));
    EXPECT_EQ(rrFirst, rr);
    EXPECT_EQ(rrLoaded, app.Primary().GetSavedRRIntervals());
    EXPECT_EQ(sigLoaded.size(), signal.size());
    // The stored float signal is as it was: not written back from 16-bit samples.
    EXPECT_TRUE(StoredBlob("ECG", loaded) == signalBefore) << "the signal was rewritten";
}

TEST(StoringRules, FailedInsertShowsNoResult) {
    MainWindowHarness::PrepareDatabase([](CHrvDatabase& db) {
        TblInfo table(&db);
        InfoRecord info;
        ASSERT_TRUE(table.Read(info));
        info.Version = DB_VERSION_CURRENT;
        ASSERT_TRUE(table.Write(info));
        // Only inserts into TblData fail, so the client can still be added after the start.
        db.Execute("CREATE TRIGGER full_disk BEFORE INSERT ON TblData BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    });
    MainWindowHarness h;
    ASSERT_TRUE(h.Start(false));
    h.App().SelectClient(AddClient(h.App().Database()));
    h.App().SelectProtocol(PROTOCOL_RESTING);
    // A leftover ID, so that the 0 expected below shows a reset and not just a value never set.
    h.App().SetSelectedDataId(7);
    h.Op().AllowBox(CDlgMain::kNoDeviceText);  // nothing is recorded; the part is stored all the same
    h.Dlg().SwitchTab(SCREEN_TEST, MODE_BASELINE);
    h.Op().AllowBox("Test is completed");
    h.Op().AllowBox("disk full");
    h.Dlg().SendMessage(WMU_BASELINE_DONE);
    EXPECT_EQ(h.App().GetSelectedDataId(), 0);
    // Lets queued events run first, so that a posted switch to a result view would show in the
    // check.
    h.Pump();
    EXPECT_EQ(h.Dlg().GetScreen(), SCREEN_TEST) << "a result view of nothing was opened";
}
