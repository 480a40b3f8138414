// FinderBench.cpp - wall time of the finder's whole search when nothing is
// connected: no driver libraries in the program folder, COM1..COM8 pseudo
// terminals that never answer, the real clock (every wait of the search
// included). Target: under 10 s.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <vector>

#include "CFinderDlg.h"
#include "PtyPair.h"
#include "ScopedEnv.h"

static void BM_SilentSearchNoHardware(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "finder_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);

    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "finder-bench";
    std::filesystem::create_directories(dir / "drivers");
    std::filesystem::current_path(dir);
    ScopedEnv env;
    env.Set("TAVIMO_DRIVER_DIR", (dir / "drivers").string());
    env.Set("TAVIMO_SYSFS_ROOT", (dir / "no-sysfs").string());
    std::vector<std::unique_ptr<PtyPair>> ports;
    for (int n = 1; n <= 8; ++n) {
        ports.push_back(std::make_unique<PtyPair>());
        env.Set("TAVIMO_COM" + std::to_string(n), ports.back()->DevicePath());
    }
    for (auto _ : state) {
        CFinderDlg dialog;
        dialog.SetSilent(true);
        benchmark::DoNotOptimize(dialog.Search(0));
    }
}
BENCHMARK(BM_SilentSearchNoHardware)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
