// ExchangeBench.cpp - exchange files at the size of a large transfer: 1,000
// stored 300-s recordings (100 clients with 10 tests each), each a 250 Hz
// ECG-like signal of 75,000 samples with its beats and R-R intervals.
//   BM_Export1000  ExportClients of all clients into one ".ex1" (no split)
//   BM_Import1000  Import of that file into an empty database
// Counters: the file size (MB) and the stream size before packing (MB). The
// databases live in a temporary folder, removed at exit.
#include "CExportImport.h"
#include "CHrvDatabase.h"
#include "CHrvZip.h"
#include "DaoTable.h"
#include "DaoTransaction.h"
#include "OperatorInterface.h"
#include "TblClient.h"
#include "TblData.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kClients = 100;
constexpr int kTestsPerClient = 10;
constexpr int kRate = 250;
constexpr int kSeconds = 300;

/// Answers every question No (no floppy split, no mail, no overwrite) and
/// every file dialog with path.
class BenchOperator : public OperatorInterface {
public:
    std::string path;
    MsgResult MessageBox(const std::string& text, MsgButtons b, MsgIcon) override {
        if (b == MsgButtons::Ok) std::fprintf(stderr, "%s\n", text.c_str());
        return b == MsgButtons::Ok ? MsgResult::Ok : MsgResult::No;
    }
    void Beep() override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    std::optional<std::string> FileDialog(const FileDialogRequest&) override { return path; }
    void ShowStatus(const std::string&) override {}
    void CreateProgress(int) override {}
    void StepProgress() override {}
    void DestroyProgress() override {}
};

struct Setup {
    fs::path dir;
    BenchOperator op;
    CHrvDatabase db;
    std::vector<int32_t> clients;
    std::string file;

    Setup() {
        char tmpl[] = "/tmp/tavimo-exchange-bench-XXXXXX";
        dir = mkdtemp(tmpl);
        fs::current_path(dir);
        SetOperator(&op);
        db.SetName("tavmo.mdb");
        db.OpenOrCreate();
        // Beats 0.8 s +- 40 ms apart, each a narrow peak on a slow wave with noise.
        std::mt19937 rng(7);
        std::normal_distribution<float> noise(0.0f, 6.0f);
        std::vector<float> signal(kRate * kSeconds);
        std::vector<int32_t> beats;
        std::vector<int16_t> rr;
        for (int pos = 100; pos < int(signal.size()) - 50;) {
            beats.push_back(pos);
            const int next = pos + 200 + int(rng() % 21) - 10;
            rr.push_back(int16_t((next - pos) * 1000 / kRate));
            pos = next;
        }
        for (size_t i = 0; i < signal.size(); ++i) signal[i] = 40.0f * std::sin(i * 0.01f) + noise(rng);
        for (int32_t b : beats)
            for (int k = -6; k <= 6; ++k) signal[b + k] += 900.0f * std::exp(-k * k / 6.0f);
        DaoTransaction tx(db);
        TblClient tc(&db);
        TblData td(&db);
        for (int c = 0; c < kClients; ++c) {
            ClientRecord rec;
            rec.Alias = "c" + std::to_string(c);
            rec.FirstName = "First" + std::to_string(c);
            rec.LastName = "Last";
            rec.Birthday = OleDateTime(1960 + c % 40, 1 + c % 12, 1 + c % 28, 0, 0, 0);
            const int32_t id = tc.Add(rec);
            clients.push_back(id);
            for (int t = 0; t < kTestsPerClient; ++t) {
                TestRecord r;
                r.ClientID = id;
                r.SampleRate = kRate;
                r.Time = kSeconds;
                r.DeviceType = 1;
                r.DateCreate = OleDateTime(2024, 1 + t, 10, 9, c % 60, 0);
                td.Add(r, &rr, &signal, &beats);
            }
        }
        tx.Commit();
        file = (dir / "all.ex1").string();
    }
    ~Setup() {
        SetOperator(nullptr);
        db.CloseIfOpen();
        fs::current_path("/");
        fs::remove_all(dir);
    }
};

Setup& Shared() {
    static Setup s;
    return s;
}

void BM_Export1000(benchmark::State& state) {
    Setup& s = Shared();
    s.op.path = s.file;
    for (auto _ : state) {
        CExportImport(&s.db).ExportClients(s.clients);
    }
    state.counters["file_MB"] = double(fs::file_size(s.file)) / 1e6;
    CHrvZip::DecompressFile(s.file, (s.dir / "stream").string());
    state.counters["stream_MB"] = double(fs::file_size(s.dir / "stream")) / 1e6;
    fs::remove(s.dir / "stream");
}
BENCHMARK(BM_Export1000)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3);

void BM_Import1000(benchmark::State& state) {
    Setup& s = Shared();
    s.op.path = s.file;
    if (!fs::exists(s.file)) CExportImport(&s.db).ExportClients(s.clients);  // filtered run
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CHrvDatabase target;
        const std::string name = (s.dir / ("import" + std::to_string(round++) + ".mdb")).string();
        target.SetName(name);
        DaoTable::ResetSchemaCheck();  // the schema is made once per process
        target.OpenOrCreate();
        state.ResumeTiming();
        CExportImport(&target).Import();
        state.PauseTiming();
        std::vector<TestRecord> rows;
        TblData(&target).ListAll(rows);
        if (rows.size() != size_t(kClients * kTestsPerClient)) {
            state.SkipWithError(("rows missing: " + std::to_string(rows.size())).c_str());
            break;
        }
        target.CloseIfOpen();
        fs::remove(name);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Import1000)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3);

}  // namespace
