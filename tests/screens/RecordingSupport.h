// RecordingSupport.h - the simulator and a fake-clock recording for the
// recording screens' tests on the real main window.
#ifndef TAVIMO_TESTS_SCREENS_RECORDINGSUPPORT_H
#define TAVIMO_TESTS_SCREENS_RECORDINGSUPPORT_H

#include "CCopyDataCommand.h"
#include "MainWindowHarness.h"
#include "SimulatorFiles.h"
#include "TblClient.h"
#include "TblInfo.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace recording {

/// A database whose settings row has these flags and lengths (s).
inline void PrepareOptions(uint16_t flags, int16_t baseline = 300, int16_t breathing = 60, int16_t standing = 120) {
    MainWindowHarness::PrepareDatabase([&](CHrvDatabase& db) {
        TblInfo table(&db);
        InfoRecord info;
        ASSERT_TRUE(table.Read(info));
        info.Version = DB_VERSION_CURRENT;
        info.Options.Flags = flags;
        info.Options.BaselineLength = baseline;
        info.Options.BreathingLength = breathing;
        info.Options.StandingLength = standing;
        ASSERT_TRUE(table.Write(info));
    });
}

/// The simulator's files in the working folder.
inline void WriteSimulatorFiles() { ASSERT_TRUE(fixtures::WriteSimulatorFiles()); }

/// The finder's "nothing found": the ECG side becomes the simulator.
inline void ReportSimulator(CDlgMain& dlg) {
    const uint32_t values[3] = {5, 0, 1};
    const CopyDataStruct cds{COPYDATA_DEVICE_REPORT, sizeof values, values};
    (void)dlg.OnCopyData(cds);
}

/// A client selected with protocol.
inline void SelectClientAndProtocol(MainWindowHarness& h, int protocol) {
    ClientRecord c;
    c.FirstName = "Anna";
    c.LastName = "Berg";
    c.Birthday = OleDateTime(1970, 5, 1, 0, 0, 0);
    h.App().SelectClient(TblClient(&h.App().Database()).Add(c));
    h.App().SelectProtocol(protocol);
}

/// Runs the recording for up to ms of fake time in 16-ms polls, with a
/// test-timer tick every 500 ms (55 ms in the breathing mode); stops early
/// once until() holds. Returns the fake ms run.
inline uint32_t Record(MainWindowHarness& h, uint32_t ms, const std::function<bool()>& until = {}) {
    uint32_t sinceTick = 0, t = 0;
    while (t < ms) {
        h.Clock().Advance(CDataSource::kPollPeriodMs);
        t += CDataSource::kPollPeriodMs;
        h.App().Primary().OnTimer();
        h.App().Secondary().OnTimer();
        sinceTick += CDataSource::kPollPeriodMs;
        const uint32_t period = h.App().GetMode() == MODE_BREATHING ? 55 : 500;
        if (sinceTick >= period) {
            sinceTick -= period;
            if (h.Dlg().IsTestTimerRunning()) h.Dlg().OnTimer(IDT_TEST);
        }
        if (until && until()) break;
    }
    return t;
}

/// Press and release at the centre of r (window coordinates), then Pump.
inline void ClickIn(MainWindowHarness& h, const Rect& r) { h.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

/// The trace lines of Debug.log that name one of the classes, in order.
inline std::vector<std::string> TraceLines(const std::vector<std::string>& classes) {
    std::vector<std::string> out;
    const std::string log = testenv::ReadFile("Debug.log");
    size_t at = 0;
    while (at < log.size()) {
        const size_t end = std::min(log.find('\n', at), log.size());
        const std::string line = log.substr(at, end - at);
        for (const std::string& c : classes)
            if (line.rfind(c + "::", 0) == 0) out.push_back(line);
        at = end + 1;
    }
    return out;
}

/// The colour of the window's surface at (x, y), as a COLORREF.
inline COLORREF SurfaceColor(CDlgMain& dlg, int x, int y) {
    return FromQRgb(dlg.Surface().pixel(x, y));
}

}  // namespace recording

#endif
