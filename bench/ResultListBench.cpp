// ResultListBench.cpp - a client's breathing result list and the baseline
// lookup over a client with many tests (each test two rows: its baseline part
// and its breathing part of 60 s with a 250 Hz float signal, beats and R-R
// intervals as the program stores them).
//   BM_BreathingResultList/N  CDataSource::LoadResultList over N tests
//   BM_FindBaselinePart/N     TblData::FindBaselinePart for the last test
//                             among N tests (2N rows)
// A list must grow with N, not N^2: 4,000 tests list in under 1 s.
#include "AppState.h"
#include "CDataSource.h"
#include "CHrvDatabase.h"
#include "DaoTransaction.h"
#include "StoredCodes.h"
#include "TblClient.h"
#include "TblData.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

/// A database in a temporary folder with one client and `tests` breathing tests.
class Client {
public:
    explicit Client(int tests) {
        std::string tmpl = (fs::temp_directory_path() / "tavimo-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        m_dir = tmpl;
        db.SetName(m_dir + "/tavmo.mdb");
        DaoTable::ResetSchemaCheck();  // each database is created as at a first start
        if (!db.OpenOrCreate()) std::abort();
        DaoTransaction t(db);
        ClientRecord cr;
        cr.Alias = "c";
        clientId = TblClient(&db).Add(cr);

        // 60 s breathing at 6/min around 1000 ms, its beats at 250/s, and a signal.
        std::vector<int16_t> rr;
        std::vector<int32_t> beats;
        double ms = 0;
        for (int i = 0; ms < 60000; ++i) {
            const int16_t v = static_cast<int16_t>(1000 + 150 * std::sin(2 * M_PI * 0.1 * ms / 1000));
            rr.push_back(v);
            ms += v;
            beats.push_back(static_cast<int32_t>(ms * 250 / 1000));
        }
        std::vector<float> signal(15000);
        for (size_t i = 0; i < signal.size(); ++i) signal[i] = float(200 * std::sin(i * 0.05) + (i % 250 < 10 ? 900 : 0));
        TblData data(&db);
        int32_t part[2] = {0, 0};
        for (int p = 0; p < 2; ++p) {
            TestRecord rec;
            rec.ClientID = clientId;
            rec.TestType = PROTOCOL_BREATHING;
            rec.PartType = p;
            rec.Time = 60;
            rec.SampleRate = 250;
            rec.DeviceType = 1;
            rec.DateCreate = OleDateTime(46000.0 + p * 0.001);
            part[p] = data.Add(rec, &rr, &signal, &beats);
        }
        // Copies of the two rows, a test a day.
        for (int i = 1; i < tests; ++i)
            for (int p = 0; p < 2; ++p)
                db.Execute("INSERT INTO [TblData] ([ClientID], [TestType], [Time], [SampleRate], [DateCreate], "
                           "[PartType], [RR], [ECG], [QRS], [Note], [DeviceType], [QualityRR], [Compress]) "
                           "SELECT [ClientID], [TestType], [Time], [SampleRate], ?, [PartType], [RR], [ECG], [QRS], "
                           "[Note], [DeviceType], [QualityRR], [Compress] FROM [TblData] WHERE [DataID] = ?",
                           {OleDateTime(46000.0 + i + p * 0.001), part[p]});
        t.Commit();
        lastTestDate = OleDateTime(46000.0 + (tests - 1) + 0.001);
    }
    ~Client() {
        db.CloseIfOpen();
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    static Client& Get(int tests) {
        static std::map<int, std::unique_ptr<Client>> clients;
        auto& c = clients[tests];
        if (!c) c = std::make_unique<Client>(tests);
        return *c;
    }

    CHrvDatabase db;
    int32_t clientId = 0;
    OleDateTime lastTestDate;

private:
    std::string m_dir;
};

void BM_BreathingResultList(benchmark::State& state) {
    const int tests = static_cast<int>(state.range(0));
    Client& c = Client::Get(tests);
    MemoryAppState app;
    app.database = &c.db;
    SetAppState(&app);
    CDataSource source;
    for (auto _ : state) {
        source.LoadResultList(c.clientId, PROTOCOL_BREATHING, PART_TEST);
        benchmark::DoNotOptimize(source.GetResultList().data());
    }
    SetAppState(nullptr);
    if (source.GetResultList().size() != size_t(tests) || source.GetResultList().back().firstDataId == 0)
        state.SkipWithError("wrong list");
    state.counters["tests"] = tests;
}
BENCHMARK(BM_BreathingResultList)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FindBaselinePart(benchmark::State& state) {
    const int tests = static_cast<int>(state.range(0));
    Client& c = Client::Get(tests);
    int32_t id = 0;
    for (auto _ : state) {
        id = TblData(&c.db).FindBaselinePart(c.clientId, PROTOCOL_BREATHING, c.lastTestDate);
        benchmark::DoNotOptimize(id);
    }
    if (id == 0) state.SkipWithError("baseline part not found");
}
BENCHMARK(BM_FindBaselinePart)->Arg(4000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
