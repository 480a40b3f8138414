// Tests for recording from the serial ECG unit through the main window, over
// a pseudo-terminal: the stored beats and the close box during a recording.
//
// Test organization:
//   SerialEcg.*  offline beats stored; the close box stops and frees the unit
#include "../acquisition/EngineTestSupport.h"
#include "CBeatDetector.h"
#include "FakeSerialDevice.h"
#include "../acquisition/SerialEcgSamples.h"
#include "MainWindowHarness.h"
#include "TblClient.h"
#include "TblData.h"
#include "TestEnv.h"
#include "WfdbReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {


/// Descriptors of this process open on path.
int PortDescriptors(const std::string& path) {
    int n = 0;
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec))
        if (std::filesystem::read_symlink(fd.path(), ec).string() == path) ++n;
    return n;
}

/// The main window recording from a fake serial ECG unit on COM3.
struct SerialWindow {
    SerialWindow() {
        unit.MapCom(3);
        unit.Start([](FakeSerialDevice& d) {
            if (!d.WaitFor("Q", 5000)) return;  // the probe of Open
            d.Write("P\x81\x82");
            if (!d.WaitFor("Q", 5000)) return;  // the start-up of the reader thread
            d.Write("P\x81\x82");
            if (!d.WaitFor("M", 5000)) return;
            d.Write("N\x80\x81\x80\x82");
            EXPECT_TRUE(d.WaitFor("E\x88\x82", 5000));
        });
    }
    /// Window up, report "serial ECG unit", client and protocol, ECG ticked, Start.
    bool StartRecording() {
        if (!h.Start(false)) return false;
        CopyDataStruct cds;
        uint8_t payload[12] = {2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
        cds.dwData = 55;
        cds.cbData = 12;
        cds.lpData = payload;
        h.Dlg().OnCopyData(cds);
        ClientRecord c;
        c.LastName = "Berg";
        h.App().SelectClient(TblClient(&h.App().Database()).Add(c));
        h.App().SelectProtocol(PROTOCOL_RESTING);
        h.Dlg().OptionsHolder().Edit().Flags |= OPT_ECG_DEVICE;
        h.Click(600, 163);
        return h.Dlg().IsAcquisitionRunning() && unit.WaitDone(5000);
    }
    /// Feeds samples (40 ms a poll) and polls until the engine has them all.
    bool Feed(const std::vector<uint16_t>& ecg) {
        CDataSource& ds = h.App().Primary();
        paced.clock.Freeze(true);
        const size_t base = ds.GetSignal16().size();
        for (size_t i = 0; i + 10 <= ecg.size(); i += 10) {
            std::string bytes;
            for (size_t k = i; k < i + 10; ++k) bytes += EcgSampleBytes(ecg[k]);
            paced.clock.Advance(40);
            if (!unit.Pty().Write(bytes)) return false;
            if (!PollUntil(ds, [&] { return ds.GetSignal16().size() >= base + i + 10; })) return false;
        }
        paced.clock.Freeze(false);
        return true;
    }
    MainWindowHarness h;  // first: its environment and clock go last
    FakeSerialDevice unit;
    ScopedClock<PacedClock> paced;
};

}  // namespace

TEST(SerialEcg, StoredBeatsAreTheOfflineDetectionsOnTheStoredSignal) {
    const auto ecg = UnitEcg(60 * 250);
    if (ecg.empty()) GTEST_SKIP() << "no reference data";
    SerialWindow w;
    ASSERT_TRUE(w.unit.Ok()) << w.unit.Pty().Error();
    ASSERT_TRUE(w.StartRecording());
    EXPECT_EQ(w.h.Dlg().GetEcgKind(), DEVICE_SERIAL_ECG);
    ASSERT_TRUE(w.Feed(ecg));
    w.h.Op().AllowBox("Test is completed");
    w.h.Dlg().SendMessage(WMU_BASELINE_DONE);
    EXPECT_FALSE(w.h.App().Primary().IsDeviceOpen());
    EXPECT_NE(w.unit.Pty().ReadFor(4096, 200).find('Z'), std::string::npos) << "the unit was not stopped";

    const std::vector<float> signal = w.h.App().Primary().GetSignal();
    const std::vector<int32_t> live = w.h.App().Primary().GetBeatPositions();
    std::vector<int16_t> rr;
    std::vector<int> positions;
    CBeatDetector(250).DetectOffline(signal, rr, positions);
    ASSERT_GT(positions.size(), 50u);

    const int id = w.h.App().GetSelectedDataId();
    ASSERT_GT(id, 0);
    TestRecord row;
    ASSERT_TRUE(TblData(&w.h.App().Database()).FindById(id, row));
    EXPECT_EQ(row.DeviceType, DEVICE_SERIAL_ECG);
    EXPECT_EQ(row.SampleRate, 250);
    std::vector<int16_t> storedRr;
    std::vector<int32_t> storedBeats;
    ASSERT_TRUE(TblData(&w.h.App().Database()).LoadSignals(id, &storedRr, nullptr, &storedBeats));
    EXPECT_EQ(storedBeats, std::vector<int32_t>(positions.begin(), positions.end()));
    EXPECT_EQ(storedRr, rr);
    EXPECT_NE(storedBeats, live) << "the live positions were stored";
}

TEST(SerialEcg, CloseBoxDuringARecordingAsksThenStopsAndFreesTheUnit) {
    const auto ecg = UnitEcg(5 * 250);
    if (ecg.empty()) GTEST_SKIP() << "no reference data";
    SerialWindow w;
    ASSERT_TRUE(w.unit.Ok()) << w.unit.Pty().Error();
    ASSERT_TRUE(w.StartRecording());
    ASSERT_TRUE(w.Feed(ecg));
    EXPECT_EQ(PortDescriptors(w.unit.Pty().DevicePath()), 2);
    w.h.Op().ExpectBox("Are you sure to exit ? ", MsgResult::No);
    w.h.Dlg().close();
    w.h.Pump();
    EXPECT_TRUE(w.h.Dlg().IsAcquisitionRunning()) << "No keeps recording";
    w.h.Op().ExpectBox("Are you sure to exit ? ", MsgResult::Yes);
    w.h.Dlg().close();
    w.h.Pump();
    EXPECT_FALSE(w.h.Dlg().IsAcquisitionRunning());
    EXPECT_FALSE(w.h.App().Primary().IsDeviceOpen());
    EXPECT_TRUE(w.h.Dlg().HasEnded());
    EXPECT_NE(w.unit.Pty().ReadFor(4096, 200).find('Z'), std::string::npos) << "the unit was not stopped";
    // The port is free again: only the pair's own keep-open descriptor is left.
    EXPECT_EQ(PortDescriptors(w.unit.Pty().DevicePath()), 1);
}
