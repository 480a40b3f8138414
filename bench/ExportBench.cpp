// ExportBench.cpp - the statistics export at the size of a busy installation:
// 1,000 clients with 3 resting tests each, every test a real 300-s recording
// (250 Hz ECG signal, beat positions, R-R intervals as compressed blobs).
//   BM_StatisticsExport  the whole export into a workbook: every test
//                        reloaded and analysed again, every cell written,
//                        the file saved
//   BM_StatisticsExportStoringTheClient  the same with a client selection
//                        that stores each choice in the settings row, as the
//                        application's does
// The database lives in a temporary folder, removed at exit.
#include "AppState.h"
#include "BenchRecording.h"
#include "CDataSource.h"
#include "CHrvDatabase.h"
#include "ClientSelector.h"
#include "DaoTransaction.h"
#include "ResultsExport.h"
#include "TblClient.h"
#include "TblData.h"
#include "TblInfo.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kClients = 1000;
constexpr int kTestsPerClient = 3;

class Selector : public ClientSelector {
public:
    int GetClientId() const override { return m_id; }
    void SelectClient(int clientId) override { m_id = clientId; }

private:
    int m_id = 0;
};

/// Stores each choice in the settings row, as the application's selection does.
class StoringSelector : public ClientSelector {
public:
    explicit StoringSelector(DaoDatabase& db) : m_db(db) {}
    int GetClientId() const override { return m_id; }
    void SelectClient(int clientId) override {
        m_id = clientId;
        TblInfo table(&m_db);
        InfoRecord info;
        if (table.Read(info)) {
            info.LastClientID = clientId;
            (void)table.Write(info);  // the benchmark measures the write, not its outcome
        }
    }

private:
    DaoDatabase& m_db;
    int m_id = 0;
};

class Installation {
public:
    static Installation& Get() {
        static Installation s;
        return s;
    }
    CHrvDatabase db;
    MemoryAppState state;
    std::string dir;

private:
    Installation() {
        std::string tmpl = (fs::temp_directory_path() / "tavimo-export-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        dir = tmpl;
        db.SetName(dir + "/tavmo.mdb");
        if (!db.OpenOrCreate()) std::abort();
        const Recording rec = LoadRecording();
        DaoTransaction t(db);
        TblClient clients(&db);
        std::vector<int32_t> ids;
        for (int c = 0; c < kClients; ++c) {
            ClientRecord cr;
            cr.FirstName = "First" + std::to_string(c);
            cr.LastName = "Last" + std::to_string(c);
            cr.Birthday = OleDateTime(1950 + c % 50, 1 + c % 12, 1 + c % 28, 0, 0, 0);
            cr.Sex = static_cast<int16_t>(c % 2);
            ids.push_back(clients.Add(cr));
        }
        TestRecord row;
        row.ClientID = ids[0];
        row.Time = 300;
        row.SampleRate = 250;
        row.DeviceType = 1;
        row.DateCreate = OleDateTime(46000.4);
        const int32_t first = TblData(&db).Add(row, &rec.rr, &rec.signal, &rec.beats);
        for (int i = 1; i < kClients * kTestsPerClient; ++i) {
            db.Execute("INSERT INTO [TblData] ([ClientID], [TestType], [Time], [SampleRate], [DateCreate], "
                       "[PartType], [RR], [ECG], [QRS], [Note], [DeviceType], [QualityRR], [Compress]) "
                       "SELECT ?, [TestType], [Time], [SampleRate], ?, [PartType], [RR], [ECG], [QRS], [Note], "
                       "[DeviceType], [QualityRR], [Compress] FROM [TblData] WHERE [DataID] = ?",
                       {ids[i % kClients], OleDateTime(46000.4 + i * 0.01), first});
        }
        t.Commit();
        state.database = &db;
    }
    ~Installation() {
        db.CloseIfOpen();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void RunExport(benchmark::State& state, ClientSelector& selector) {
    Installation& s = Installation::Get();
    SetAppState(&s.state);
    CDataSource source;
    const std::string file = s.dir + "/statistics.xlsx";
    for (auto _ : state) {
        if (!ResultsExport(file, ResultsExport::TYPE_HRV_PROFILE, false).ExportResults(selector, source))
            state.SkipWithError("export failed");
    }
    SetAppState(nullptr);
}

void BM_StatisticsExport(benchmark::State& state) {
    Selector selector;
    RunExport(state, selector);
}
BENCHMARK(BM_StatisticsExport)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_StatisticsExportStoringTheClient(benchmark::State& state) {
    StoringSelector selector(Installation::Get().db);
    RunExport(state, selector);
}
BENCHMARK(BM_StatisticsExportStoringTheClient)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace
