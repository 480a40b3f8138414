// ShellStoreBench.cpp - storing a finished 300-s resting part of a 250 Hz ECG
// (the serial ECG unit's kind: the beats are found again offline), as the main
// window does at the end of the part: verdict, offline detection, one row added.
//
//   build/bench/shell_store_bench --benchmark_repetitions=15 --benchmark_report_aggregates_only=true
#include "CDlgMain.h"
#include "CHrvApp.h"
#include "DaoTable.h"
#include "TblClient.h"
#include "TblData.h"
#include "WfdbReader.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

void BM_StoreRestingEcgPart(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("shell-store-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    if (chdir(dir.c_str()) != 0) state.SkipWithError("no working folder");
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    // The quiet default operator answers the verdict box (and logs it to stderr).
    const auto channels = wfdb::ReadFormat212(std::string(TAVIMO_DATA_DIR) + "/ecg/v102s.dat", 4);
    if (channels.empty() || channels[0].size() < 75000) state.SkipWithError("no v102s record");
    std::vector<float> ecg(channels.empty() ? 0 : 75000);
    for (size_t i = 0; i < ecg.size(); ++i) ecg[i] = static_cast<float>(channels[0][i]);
    {
        DaoTable::ResetSchemaCheck();  // each repetition is a new run on a new file
        CHrvApp app;
        if (!app.StartUp()) state.SkipWithError("start-up failed");
        CDlgMain dlg;
        ClientRecord c;
        c.FirstName = "Anna";
        c.LastName = "Berg";
        app.SelectClient(TblClient(&app.Database()).Add(c));
        app.SelectProtocol(PROTOCOL_RESTING);
        app.SetMode(MODE_BASELINE);
        CDataSource& primary = app.Primary();
        (void)primary.OpenDevice(DEVICE_SERIAL_ECG, 6);  // no unit here: only the kind is kept
        primary.StartCollectData(false);
        for (auto _ : state) {
            state.PauseTiming();
            // The arrays as a 300-s recording leaves them (the engine offers no
            // writer: only this benchmark fills them directly).
            SignalData& data = const_cast<SignalData&>(primary.GetSignalData());
            data.signal = ecg;
            data.rrIntervals.assign(370, 810);
            data.beatTimes.clear();
            for (int i = 0; i < 370; ++i) data.beatTimes.push_back(static_cast<uint32_t>(i * 810));
            data.beatPositions.assign(370, 0);
            state.ResumeTiming();
            dlg.SaveTestResult(SAVE_BASELINE);
        }
        std::vector<TestRecord> rows;
        TblData(&app.Database()).ListAll(rows);
        if (rows.size() != static_cast<size_t>(state.iterations())) state.SkipWithError("a part was not stored");
        if (!rows.empty()) state.counters["rate"] = rows.back().SampleRate;
        (void)app.ExitInstance();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreRestingEcgPart)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
