// ExchangeHostileBench.cpp - peak memory of importing hostile exchange files,
// each under 1 MB, measured in a child process (exchange_import_probe) with
// wait4's resource usage. One benchmark per file:
//   signal512MiB      a test declaring 256 Mi samples, all zeros present (~522 KB)
//   signal512MiBCut   the same declaration, the samples absent
//   tests1000         1,000 tests of 128 Ki zero samples each (~270 KB)
//   alias400MiB       a client whose alias is 400 MiB of zeros
//   intervals2MiB     1 Mi zero R-R intervals (within a record's share: stored)
//   note500MiB        a test whose note is 500 MiB of zeros
//   legacy512MiB      an ".exp" whose test declares 256 Mi zero samples
//   tinyTests100k     100,000 tests of one R-R interval each (~200 KB)
//   signalRepeats     a test at a record's share in a file of ~950 KB: 1.9 Mi
//                     samples repeating 10 Ki random ones (they pack well as
//                     samples, not as floats)
// Counters: file_KB, peak_MB (the child's maximum resident set), rows (tests
// stored). A peak of 64 MB or more is reported as an error.
#include "CHrvDatabase.h"
#include "CHrvZip.h"
#include "ExchangeEncoder.h"
#include "ExchangeFormat.h"
#include "PiecewiseContainer.h"
#include "TblData.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr double kPeakLimitMB = 64.0;

using piecewise::Piece;

void WriteContainer(const std::string& path, const std::vector<Piece>& pieces) {
    const std::string file = piecewise::Container(pieces);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
}

ClientRecord Client() {
    ClientRecord c;
    c.Alias = "h1";
    c.FirstName = "Hal";
    c.LastName = "Ostile";
    c.Birthday = OleDateTime(1970, 1, 2, 0, 0, 0);
    return c;
}

/// A test header with the counts S, R, B, L; its arrays follow as zeros.
std::vector<uint8_t> TestHeader(int minute, uint32_t s, uint32_t r, uint32_t b, uint32_t l) {
    TestRecord rec;
    rec.DateCreate = OleDateTime(2024, 5, 6, 10, minute % 60, minute / 60);
    rec.SampleRate = 250;
    rec.Time = 300;
    std::vector<uint8_t> out;
    ExchangeEncoder(out).Test(rec, {}, {}, {});
    const uint32_t counts[] = {s, r, b, l};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 4; ++i) out[36 + 4 * k + i] = uint8_t(counts[k] >> (8 * i));
    return out;
}

std::vector<uint8_t> ClientBytes() {
    std::vector<uint8_t> out;
    ExchangeEncoder(out).Client(Client());
    return out;
}

std::vector<uint8_t> Markers(std::initializer_list<ExportMarker> ms) {
    std::vector<uint8_t> out;
    ExchangeEncoder e(out);
    for (ExportMarker m : ms) e.Marker(m);
    return out;
}

std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const uint32_t k256Mi = 256u << 20;

std::vector<Piece> OneTest(uint32_t s, uint32_t r, uint32_t b, uint32_t l, uint64_t zeros) {
    return {{Join(ClientBytes(), TestHeader(0, s, r, b, l)), zeros},
            {Markers({EXPORT_MARK_CLIENT_END, EXPORT_MARK_VOLUME_END}), 0}};
}

std::vector<Piece> ManyTests() {
    std::vector<Piece> p{{ClientBytes(), 0}};
    for (int i = 0; i < 1000; ++i) {
        std::vector<uint8_t> head = TestHeader(i, 128u << 10, 0, 0, 0);
        if (i > 0) head = Join(Markers({EXPORT_MARK_NEXT_TEST}), head);
        p.push_back({head, uint64_t(256) << 10});
    }
    p.push_back({Markers({EXPORT_MARK_CLIENT_END, EXPORT_MARK_VOLUME_END}), 0});
    return p;
}

std::vector<Piece> LongAlias() {
    std::vector<uint8_t> len(4);
    const uint32_t n = 400u << 20;
    for (int i = 0; i < 4; ++i) len[i] = uint8_t(n >> (8 * i));
    std::vector<uint8_t> rest = ClientBytes();
    rest.erase(rest.begin(), rest.begin() + 4 + 2);  // the alias "h1"
    return {{len, n}, {Join(Join(rest, TestHeader(0, 1, 0, 0, 0)), {0, 0}), 0},
            {Markers({EXPORT_MARK_CLIENT_END, EXPORT_MARK_VOLUME_END}), 0}};
}

std::vector<Piece> TinyTests() {
    std::vector<uint8_t> all = ClientBytes();
    const std::vector<uint8_t> next = Markers({EXPORT_MARK_NEXT_TEST}), rr{0xBC, 0x02};  // 700 ms
    for (int i = 0; i < 100000; ++i) {
        if (i > 0) all.insert(all.end(), next.begin(), next.end());
        std::vector<uint8_t> head = TestHeader(i % 3600, 0, 1, 0, 0);
        head[0] = uint8_t(2000 + i / 3600), head[1] = uint8_t((2000 + i / 3600) >> 8);  // a year per 3,600
        all.insert(all.end(), head.begin(), head.end());
        all.insert(all.end(), rr.begin(), rr.end());
    }
    return {{Join(all, Markers({EXPORT_MARK_CLIENT_END, EXPORT_MARK_VOLUME_END})), 0}};
}

std::vector<Piece> Repeats() {
    // A first test whose note is 900 KB of random text makes the file large,
    // and so a record's share: the second test's samples nearly fill it.
    uint32_t x = 1;
    auto random = [&x](size_t n) {
        std::vector<uint8_t> v(n);
        for (auto& b : v) b = uint8_t((x = x * 1103515245u + 12345u) >> 24);
        return v;
    };
    const uint32_t noteBytes = 900000, samples = 1900u << 10;
    std::vector<uint8_t> all = Join(Join(ClientBytes(), TestHeader(0, 1, 0, 0, noteBytes)), {0, 0});
    all = Join(Join(all, random(noteBytes)), Markers({EXPORT_MARK_NEXT_TEST}));
    all = Join(all, TestHeader(1, samples, 0, 0, 0));
    const std::vector<uint8_t> block = random(20 << 10);
    for (uint32_t i = 0; i < samples * 2; i += uint32_t(block.size()))
        all.insert(all.end(), block.begin(), block.begin() + std::min<size_t>(block.size(), samples * 2 - i));
    return {{all, 0}, {Markers({EXPORT_MARK_CLIENT_END, EXPORT_MARK_VOLUME_END}), 0}};
}

std::vector<Piece> Legacy() { return {{Join(ClientBytes(), TestHeader(0, k256Mi, 0, 0, 0)), uint64_t(k256Mi) * 2}}; }

struct Measured {
    double peakMB = 0;
    int exitCode = -1;
};

Measured RunProbe(const std::string& folder, const std::string& file) {
    const std::string probe = TAVIMO_IMPORT_PROBE;
    std::string errPath = folder + "/probe.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv{const_cast<char*>(probe.c_str()), const_cast<char*>(folder.c_str()),
                            const_cast<char*>(file.c_str()), nullptr};
    pid_t pid = 0;
    Measured m;
    if (posix_spawn(&pid, probe.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage u{};
        if (wait4(pid, &status, 0, &u) == pid) {
            m.peakMB = double(u.ru_maxrss) * 1024.0 / 1e6;
            m.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return m;
}

void Hostile(benchmark::State& state, std::function<std::vector<Piece>()> make, const char* ext) {
    char tmpl[] = "/tmp/tavimo-hostile-bench-XXXXXX";
    const fs::path dir = mkdtemp(tmpl);
    const std::string file = (dir / (std::string("hostile.") + ext)).string();
    WriteContainer(file, make());
    Measured m;
    for (auto _ : state) m = RunProbe(dir.string(), file);
    size_t rows = 0;
    {
        CHrvDatabase db;
        db.SetName((dir / "tavmo.mdb").string());
        if (db.OpenOrCreate()) {
            std::vector<TestRecord> all;
            TblData(&db).ListAll(all);
            rows = all.size();
        }
    }
    state.counters["file_KB"] = double(fs::file_size(file)) / 1e3;
    state.counters["peak_MB"] = m.peakMB;
    state.counters["rows"] = double(rows);
    if (m.exitCode != 0) state.SkipWithError(("probe ended with " + std::to_string(m.exitCode)).c_str());
    else if (m.peakMB >= kPeakLimitMB) state.SkipWithError("peak resident memory of 64 MB or more");
    fs::remove_all(dir);
}

void Register() {
    struct Case {
        const char* name;
        std::function<std::vector<Piece>()> make;
        const char* ext;
    } cases[] = {
        {"signal512MiB", [] { return OneTest(k256Mi, 0, 0, 0, uint64_t(k256Mi) * 2); }, "ex1"},
        {"signal512MiBCut", [] { return OneTest(k256Mi, 0, 0, 0, 1 << 20); }, "ex1"},
        {"tests1000", ManyTests, "ex1"},
        {"alias400MiB", LongAlias, "ex1"},
        {"intervals2MiB", [] { return OneTest(0, 1u << 20, 0, 0, uint64_t(2) << 20); }, "ex1"},
        {"note500MiB", [] { return OneTest(0, 0, 0, 500u << 20, uint64_t(500) << 20); }, "ex1"},
        {"legacy512MiB", Legacy, "exp"},
        {"tinyTests100k", TinyTests, "ex1"},
        {"signalRepeats", Repeats, "ex1"},
    };
    for (const auto& c : cases)
        benchmark::RegisterBenchmark(c.name, [c](benchmark::State& s) { Hostile(s, c.make, c.ext); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
}

const int g_registered = (Register(), 0);

}  // namespace
