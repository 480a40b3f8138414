// TrendBench.cpp - what the trend screen computes when it opens on the
// resting kind: the summaries of a client's N stored resting tests (300 s
// each, beats and R-R intervals, no signal) and the markers of one page.
//   BM_RestingTrend/200   target: under 300 ms
#include "AppState.h"
#include "CDataSource.h"
#include "CHrvDatabase.h"
#include "CWndViewSummary.h"
#include "DaoTransaction.h"
#include "StoredCodes.h"
#include "TblClient.h"
#include "TblData.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Measures how long it takes to load one client's result list and place up to 20 markers from it.
// Client first fills a database in a fresh temporary directory with synthetic tests, outside the
// timed loop. The benchmark publishes that database through the app state, and each timed pass
// reloads the list through CDataSource. The app state pointer must be cleared before the local
// objects behind it are destroyed.
class Client {
public:
    explicit Client(int tests) {
        std::string tmpl = (fs::temp_directory_path() / "tavimo-trend-XXXXXX").string();
        // mkdtemp writes the final name into the buffer, so m_dir is copied only afterwards.
        if (!mkdtemp(tmpl.data())) std::abort();
        m_dir = tmpl;
        db.SetName(m_dir + "/tavmo.mdb");
        DaoTable::ResetSchemaCheck();
        if (!db.OpenOrCreate()) std::abort();
        DaoTransaction t(db);
        ClientRecord cr;
        cr.Alias = "c";
        clientId = TblClient(&db).Add(cr);
        TblData data(&db);
        for (int i = 0; i < tests; ++i) {
            std::vector<int16_t> rr;
            std::vector<int32_t> beats;
            double ms = 1000;
            while (ms < 301000) {
                // The mean grows by 1 ms per test, so the tests differ.
                const double v = 800 + i + 40 * std::sin(2 * M_PI * 0.1 * ms / 1000) +
                                 30 * std::sin(2 * M_PI * 0.25 * ms / 1000);
                // Rounds to 4 ms, one sample at 250 Hz, which keeps every beat on a whole sample.
                const int16_t q = static_cast<int16_t>(std::lround(v / 4) * 4);
                rr.push_back(q);
                ms += q;
                // A beat ends its interval: in test 0 the first interval is 852 ms, so ms becomes
                // 1852 and the beat is sample 463.
                beats.push_back(static_cast<int32_t>(ms * 250 / 1000));
            }
            TestRecord rec;
            rec.ClientID = clientId;
            rec.TestType = PROTOCOL_RESTING;
            rec.PartType = PART_BASELINE;
            rec.Time = 300;
            rec.SampleRate = 250;
            rec.DeviceType = 1;
            rec.DateCreate = OleDateTime(46000.0 + i);
            if (data.Add(rec, &rr, nullptr, &beats) == 0) std::abort();
        }
        t.Commit();
    }
    ~Client() {
        // The database is closed before its directory is removed.
        db.CloseIfOpen();
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    CHrvDatabase db;
    int32_t clientId = 0;

private:
    std::string m_dir;
};

void BM_RestingTrend(benchmark::State& state) {
    const int tests = static_cast<int>(state.range(0));
    Client c(tests);
    MemoryAppState app;
    app.database = &c.db;
    SetAppState(&app);
    CDataSource source;
    for (auto _ : state) {
        source.LoadResultList(c.clientId, PROTOCOL_RESTING, PART_BASELINE);
        int sum = 0;
        for (size_t k = 0; k < 20 && k < source.GetResultList().size(); ++k)
            sum += CWndViewSummary::MarkTop(CWndViewSummary::ValueOf(source.GetResultList()[k], 4), 0, 10, 104,
                                            393, 8);
        benchmark::DoNotOptimize(sum);
    }
    SetAppState(nullptr);
    // Checked after the loop, so it costs no measured time.
    if (source.GetResultList().size() != size_t(tests)) state.SkipWithError("wrong list");
}
BENCHMARK(BM_RestingTrend)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);

}  // namespace
