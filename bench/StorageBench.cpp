// StorageBench.cpp - the test data table at the size of a busy installation:
// 10,000 rows of 300-s recordings (1,000 clients with 10 tests each), each with
// a 250 Hz float signal (a real ECG, 75,000 samples), its beat positions and
// its R-R intervals, all as compressed blobs (about 1.5 GB on disk).
//   BM_ListOneClient   TblData::ListByClient for one client (10 rows)
//   BM_AddTestRow      TblData::Add of one recording, packing included
//   BM_AddPackedRow    the same insert with the blobs already packed (the
//                      database's share of BM_AddTestRow)
//   BM_PackSignal      DaoTable::CompressBlob of the 300-s signal alone
// The database lives in a temporary folder, removed at exit.
#include "BenchRecording.h"
#include "CHrvDatabase.h"
#include "DaoTransaction.h"
#include "TblClient.h"
#include "TblData.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kClients = 1000;
constexpr int kTestsPerClient = 10;

TestRecord MakeRecord(int32_t client, double date) {
    TestRecord rec;
    rec.ClientID = client;
    rec.TestType = 0;
    rec.PartType = 0;
    rec.Time = 300;
    rec.SampleRate = 250;
    rec.DeviceType = 1;
    rec.DateCreate = OleDateTime(date);
    rec.QualityRR = 0.9f;
    return rec;
}

/// The database of 10,000 rows, built once per process.
class Store {
public:
    static Store& Get() {
        static Store s;
        return s;
    }
    CHrvDatabase db;
    Recording rec = LoadRecording();
    std::vector<int32_t> clientIds;

private:
    Store() {
        std::string tmpl = (fs::temp_directory_path() / "tavimo-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        m_dir = tmpl;
        db.SetName(m_dir + "/tavmo.mdb");
        if (!db.OpenOrCreate()) std::abort();
        DaoTransaction t(db);
        TblClient clients(&db);
        TblData data(&db);
        for (int c = 0; c < kClients; ++c) {
            ClientRecord cr;
            cr.Alias = "c" + std::to_string(c);
            clientIds.push_back(clients.Add(cr));
        }
        // One packed row, then copies of it: the stored bytes are those of Add.
        const int32_t first = data.Add(MakeRecord(clientIds[0], 46000), &rec.rr, &rec.signal, &rec.beats);
        for (int i = 1; i < kClients * kTestsPerClient; ++i) {
            // Interleaved clients, as tests arrive over the months.
            db.Execute("INSERT INTO [TblData] ([ClientID], [TestType], [Time], [SampleRate], [DateCreate], "
                       "[PartType], [RR], [ECG], [QRS], [Note], [DeviceType], [QualityRR], [Compress]) "
                       "SELECT ?, [TestType], [Time], [SampleRate], ?, [PartType], [RR], [ECG], [QRS], [Note], "
                       "[DeviceType], [QualityRR], [Compress] FROM [TblData] WHERE [DataID] = ?",
                       {clientIds[i % kClients], OleDateTime(46000 + i * 0.01), first});
        }
        t.Commit();
    }
    ~Store() {
        db.CloseIfOpen();
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    std::string m_dir;
};

void BM_ListOneClient(benchmark::State& state) {
    Store& s = Store::Get();
    std::mt19937 rng(1);
    std::vector<TestRecord> rows;
    for (auto _ : state) {
        TblData data(&s.db);
        data.ListByClient(s.clientIds[rng() % s.clientIds.size()], rows);
        benchmark::DoNotOptimize(rows.data());
    }
    if (rows.size() != size_t(kTestsPerClient)) state.SkipWithError("wrong row count");
}
BENCHMARK(BM_ListOneClient)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_AddTestRow(benchmark::State& state) {
    Store& s = Store::Get();
    int i = 0;
    for (auto _ : state) {
        TblData data(&s.db);
        ++i;
        if (data.Add(MakeRecord(s.clientIds[i % kClients], 47000 + i * 0.001), &s.rec.rr, &s.rec.signal,
                     &s.rec.beats) == 0)
            state.SkipWithError("insert failed");
    }
}
BENCHMARK(BM_AddTestRow)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_AddPackedRow(benchmark::State& state) {
    Store& s = Store::Get();
    auto bytes = [](const auto& v) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(v.data());
        return std::vector<uint8_t>(p, p + v.size() * sizeof(v[0]));
    };
    std::vector<uint8_t> rr, signal, beats;
    DaoTable::CompressBlob(bytes(s.rec.rr), rr);
    DaoTable::CompressBlob(bytes(s.rec.signal), signal);
    DaoTable::CompressBlob(bytes(s.rec.beats), beats);
    int i = 0;
    for (auto _ : state) {
        TblData data(&s.db);
        ++i;
        const std::vector<DaoValue> values = {0,       s.clientIds[i % kClients],
                                              0,       int32_t(300),
                                              int32_t(250), OleDateTime(48000 + i * 0.001),
                                              0,       rr,
                                              signal,  beats,
                                              "",      int32_t(1),
                                              0.9f,    int32_t(44)};
        if (data.AddRow(values, std::vector<uint16_t>(14, 1)) == 0) state.SkipWithError("insert failed");
    }
}
BENCHMARK(BM_AddPackedRow)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PackSignal(benchmark::State& state) {
    const Recording rec = LoadRecording();
    const uint8_t* p = reinterpret_cast<const uint8_t*>(rec.signal.data());
    const std::vector<uint8_t> raw(p, p + rec.signal.size() * 4);
    std::vector<uint8_t> out;
    for (auto _ : state) DaoTable::CompressBlob(raw, out);
    state.counters["packed_bytes"] = double(out.size());
}
BENCHMARK(BM_PackSignal)->Unit(benchmark::kMillisecond);

}  // namespace
