// The real pair: the main window of Tavimo (in this process, on the fake
// clock) and the Lurvik program (a child process, no hardware): Lurvik's
// report reaches the window over the socket, selects the simulator, and a
// resting test recorded from the window stores its row.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <unistd.h>

#include "CWndBaseline.h"
#include "RecordingSupport.h"
#include "TblData.h"

using namespace recording;

TEST(RealPair, LurvikReportsTheSimulatorAndARestingTestStoresItsRow)
{
    MainWindowHarness h;
    PrepareOptions(OPT_ECG_DEVICE);
    WriteSimulatorFiles();
    h.Env().Set("TAVIMO_DRIVER_DIR", testenv::WorkDir() + "/no-drivers");
    ASSERT_TRUE(h.Start());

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
