// The real pair: the main window of Tavimo (in this process, on the fake
// clock) and the Lurvik program (a child process, no hardware): Lurvik's
// report reaches the window over the socket, selects the simulator, and a
// resting test recorded from the window stores its row. With the demo
// recording that scripts/run.sh puts in the run folder, the whole test records
// and the result view shows the norms of the client's age and sex.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include "CWndBaseline.h"
#include "CWndViewResultBsl.h"
#include "RecordingSupport.h"
#include "TblData.h"

#include <filesystem>

using namespace recording;

namespace {

/// Runs Lurvik silently with this process's id and pumps the window until it ends.
void RunLurvik(MainWindowHarness& h) {
    QProcess lurvik;
    lurvik.start(LURVIK_PROGRAM, {QString("%1I").arg(::getpid())});
    ASSERT_TRUE(lurvik.waitForStarted(10000));
    QElapsedTimer t;
    t.start();
    while (lurvik.state() != QProcess::NotRunning && t.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        h.Pump();
    }
    ASSERT_EQ(lurvik.state(), QProcess::NotRunning);
    EXPECT_EQ(lurvik.exitCode(), 0);
    h.Pump();
    const std::string log = testenv::ReadFile("device.txt");
    EXPECT_EQ(log.find("The main program"), std::string::npos) << "the report was confirmed\n" << log;
    EXPECT_NE(testenv::ReadFile("dev.ini").find("Device type = SIMULATOR"), std::string::npos);
}

}  // namespace

TEST(RealPair, LurvikReportsTheSimulatorAndARestingTestStoresItsRow) {
    MainWindowHarness h;
    PrepareOptions(OPT_ECG_DEVICE);
    WriteSimulatorFiles();
    h.Env().Set("TAVIMO_DRIVER_DIR", testenv::WorkDir() + "/no-drivers");
    ASSERT_TRUE(h.Start());
    RunLurvik(h);
    if (HasFatalFailure()) return;

    SelectClientAndProtocol(h, PROTOCOL_RESTING);
    h.Op().AllowBox("Test is completed");
    CDlgMain& dlg = h.Dlg();
    auto* s = dlg.ScreenAs<CWndBaseline>(OBJ_BASELINE);
    ASSERT_NE(s, nullptr);
    h.Click(600, 163);  // the navigation column's start button
    ASSERT_TRUE(dlg.IsAcquisitionRunning());
    ClickIn(h, s->StartRect());
    ASSERT_TRUE(s->IsRunning());
    Record(h, 400000, [&] { return !s->IsRunning(); });
    std::vector<TestRecord> rows;
    TblData(&h.App().Database()).ListAll(rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].TestType, PROTOCOL_RESTING);
    EXPECT_EQ(rows[0].PartType, PART_BASELINE);
    EXPECT_EQ(rows[0].DeviceType, DEVICE_SIMULATOR);
    EXPECT_EQ(rows[0].SampleRate, 62);
    EXPECT_EQ(rows[0].Time, 300);
}

TEST(RealPair, TheDemoRecordingGivesAWholeRestingTestWithTheNormsOfAFortyYearOldMan) {
    for (const char* f : {"nf", "klv.ppg"}) std::filesystem::copy_file(testenv::SourceDir() + "/data/demo/" + f, f);
    MainWindowHarness h;
    PrepareOptions(OPT_ECG_DEVICE);
    h.Env().Set("TAVIMO_DRIVER_DIR", std::string(TAVIMO_BINARY_DIR) + "/app");  // the program's norm library
    ASSERT_TRUE(h.Start());
    RunLurvik(h);
    if (HasFatalFailure()) return;

    ClientRecord c;
    c.FirstName = "Piotr";
    c.LastName = "Nowak";
    c.Sex = 0;                                      // male
    c.Birthday = OleDateTime(1986, 7, 1, 0, 0, 0);  // 40 to 44 until mid-2031: the 35-44 band
    h.App().SelectClient(TblClient(&h.App().Database()).Add(c));
    h.App().SelectProtocol(PROTOCOL_RESTING);
    h.Op().AllowBox("Test is completed");
    CDlgMain& dlg = h.Dlg();
    auto* s = dlg.ScreenAs<CWndBaseline>(OBJ_BASELINE);
    h.Click(600, 163);
    ClickIn(h, s->StartRect());
    ASSERT_TRUE(s->IsRunning());
    Record(h, 400000, [&] { return !s->IsRunning(); });
    EXPECT_FALSE(s->IsRunning());
    h.SaveShot("demo-resting-recorded");
    std::vector<TestRecord> rows;
    TblData(&h.App().Database()).ListAll(rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Time, 300);
    for (const auto& b : h.Op().boxes) EXPECT_NE(b.text.find("Test is completed"), std::string::npos) << b.text;

    h.App().SetSelectedDataId(rows[0].DataID);
    h.Click(600, 298);  // Results
    ASSERT_EQ(dlg.GetScreen(), SCREEN_RESULT);
    auto* view = dlg.ScreenAs<CWndViewResultBsl>(OBJ_RESULT_BSL);
    ASSERT_NE(view, nullptr);
    std::vector<std::string> texts;
    for (const auto& cell : view->Cells()) texts.push_back(cell.text);
    // The table's men of 35 to 44: SDNN 19.385 to 89.008 ms, heart rate 51.161 to 88.334.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "(19.4-89.0)"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "(51.2-88.3)"), texts.end());
    const float hr = h.App().Primary().GetHrvResults().meanHeartRate;
    EXPECT_NEAR(hr, 60000.0f / 474.0f, 3.0f);  // the demo's mean interval
    h.SaveShot("demo-result-resting");
}
