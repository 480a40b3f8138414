// ResultViewBench.cpp - opening the resting result view of a stored 300-s
// test through the real main window: the row loaded, analysed, the eight
// graphs set up and drawn, the value table computed and drawn.
//
//   build/bench/result_view_bench [runs]    (offscreen unless DISPLAY is set)
// Prints the wall time of each opening (the switch from the home screen to
// the result screen) and the median.
#include "BenchRecording.h"
#include "CDlgMain.h"
#include "CHrvApp.h"
#include "RegisterScreens.h"
#include "TblClient.h"
#include "TblData.h"
#include "TblInfo.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char folder[] = "/tmp/tavimo-result-bench-XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0) return 1;
    setenv("XDG_RUNTIME_DIR", folder, 1);
    QApplication qapp(argc, argv);
    int code = 0;
    {
        CHrvApp app;
        if (!app.StartUp()) return 1;
        const Recording rec = LoadRecording();
        ClientRecord c;
        c.FirstName = "Bench";
        c.LastName = "Client";
        c.Alias = "bench";
        c.Birthday = OleDateTime(1975, 3, 1, 0, 0, 0);
        const int client = TblClient(&app.Database()).Add(c);
        TestRecord t;
        t.ClientID = client;
        t.SampleRate = 250;
        t.Time = 300;
        t.DeviceType = 5;
        t.DateCreate = OleDateTime(2026, 1, 5, 9, 0, 0);
        const int id = TblData(&app.Database()).Add(t, &rec.rr, &rec.signal, &rec.beats);
        app.SelectClient(client);
        app.SelectProtocol(PROTOCOL_RESTING);
        {
            CDlgMain dlg;
            RegisterScreens(dlg);
            dlg.show();
            dlg.EnsureInitialised();
            std::vector<double> ms;
            for (int i = 0; i < runs; ++i) {
                dlg.SwitchTab(SCREEN_HOME, MODE_HOME);
                QCoreApplication::processEvents();
                app.SetSelectedDataId(id);
                const auto t0 = std::chrono::steady_clock::now();
                dlg.SwitchTab(SCREEN_RESULT, MODE_RESULT_BASELINE);
                const auto t1 = std::chrono::steady_clock::now();
                ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                std::printf("run %d: %.2f ms\n", i + 1, ms.back());
            }
            std::sort(ms.begin(), ms.end());
            std::printf("resting result view opened: median %.2f ms over %d runs\n", ms[ms.size() / 2], runs);
        }
        (void)app.ExitInstance();
    }
    std::filesystem::remove_all(folder);
    return code;
}
