// RecordingBench.cpp - CPU time of a whole 300-s resting recording on the
// simulator through the real main window, per second recorded.
//
//   xvfb-run -a build/bench/recording_bench [runs]
// A fake clock drives everything the running program does on its own timers:
// the 16-ms poll of the data source, the 500-ms test tick (progress, end of
// the part, storing), the signal graph's 55-ms and the heart-rate graph's
// 500-ms redraw, and the window's repaints (pending events handled every
// poll). Prints the process CPU time of each run (Start released to the part
// stored) divided by the 300 recorded seconds, and the median.
#include "CDlgMain.h"
#include "CHrvApp.h"
#include "CWndBaseline.h"
#include "Clock.h"
#include "RegisterScreens.h"
#include "SimulatorFiles.h"
#include "TblClient.h"
#include "TblInfo.h"

#include <QApplication>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class BenchClock : public Clock {
public:
    uint32_t TickCount() override { return m_tick; }
    double OleNow() override { return 46000.5 + m_tick / 86400000.0; }
    void Sleep(uint32_t ms) override { m_tick += ms; }
    void Advance(uint32_t ms) { m_tick += ms; }

private:
    uint32_t m_tick = 1000;
};

double CpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

/// One resting recording from the Start release to the stored part; CPU ms.
double RecordOnce(CDlgMain& dlg, BenchClock& clock) {
    CHrvApp& app = TheApp();
    dlg.SwitchTab(SCREEN_HOME, MODE_HOME);
    dlg.SwitchTab(SCREEN_TEST, MODE_BASELINE);
    auto* screen = dlg.ScreenAs<CWndBaseline>(OBJ_BASELINE);
    const Rect start = screen->StartRect();
    const int x = (start.left + start.right) / 2, y = (start.top + start.bottom) / 2;
    screen->OnLButtonDownTab(0, x, y);
    screen->OnLButtonUpTab(0, x, y);
    if (!screen->IsRunning()) return -1.0;
    const double before = CpuMs();
    uint32_t t = 0;
    while (screen->IsRunning() && t < 400000) {
        clock.Advance(CDataSource::kPollPeriodMs);
        t += CDataSource::kPollPeriodMs;
        app.Primary().OnTimer();
        if (t % 55 < CDataSource::kPollPeriodMs && screen->SignalGraph()) screen->SignalGraph()->OnRedrawTimer();
        if (t % 500 < CDataSource::kPollPeriodMs) {
            if (screen->RateGraph()) screen->RateGraph()->OnRedrawTimer();
            dlg.OnTimer(IDT_TEST);
        }
        QCoreApplication::processEvents();
    }
    const double cpu = CpuMs() - before;
    QCoreApplication::processEvents();  // the queued result
    return screen->IsRunning() ? -1.0 : cpu;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("recording-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    if (chdir(dir.c_str()) != 0) return 2;
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    if (!fixtures::WriteSimulatorFiles()) return 2;
    BenchClock clock;
    SetClock(&clock);
    std::vector<double> perSecond;
    {
        QApplication qapp(argc, argv);
        // The quiet default operator answers the verdict box.
        CHrvApp app;
        if (!app.StartUp()) return 2;
        {
            CDlgMain dlg;
            RegisterScreens(dlg);
            dlg.show();
            for (int i = 0; i < 2000 && !dlg.IsInitialised(); ++i) {
                QCoreApplication::processEvents();
                usleep(1000);
            }
            if (!dlg.IsInitialised()) return 2;
            const uint32_t report[3] = {5, 0, 1};  // nothing found: the simulator
            (void)dlg.OnCopyData(CopyDataStruct{COPYDATA_DEVICE_REPORT, sizeof report, report});
            ClientRecord c;
            c.FirstName = "Anna";
            c.LastName = "Berg";
            c.Birthday = OleDateTime(1970, 5, 1, 0, 0, 0);
            app.SelectClient(TblClient(&app.Database()).Add(c));
            app.SelectProtocol(PROTOCOL_RESTING);
            dlg.OptionsHolder().Edit().Flags |= OPT_ECG_DEVICE;
            for (int r = 0; r < runs; ++r) {
                const double cpu = RecordOnce(dlg, clock);
                if (cpu < 0) {
                    std::fprintf(stderr, "run %d: the part did not end\n", r + 1);
                    return 1;
                }
                perSecond.push_back(cpu / 300.0);
                std::printf("run %d: %.1f ms CPU, %.3f ms per recorded second\n", r + 1, cpu, cpu / 300.0);
            }
        }
        (void)app.ExitInstance();
    }
    SetClock(nullptr);
    std::sort(perSecond.begin(), perSecond.end());
    std::printf("median: %.3f ms CPU per recorded second (target < 10)\n", perSecond[perSecond.size() / 2]);
    std::filesystem::remove_all(dir);
    return 0;
}
