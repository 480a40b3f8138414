// EngineBench.cpp - cost of one acquisition poll while recording.
//
// The poll timer ticks every 16 ms, so the share of one core that recording
// takes is (time of one poll) / 16 ms:
//   BM_SimulatorPoll  one simulator poll (one sample, interval playback)
//   BM_SerialEcgPoll  one poll of the serial ECG unit on a pseudo-terminal,
//                     fed at 250 samples per second from a real ECG, with
//                     the live beat detection (about 4 samples per poll)
#include "CDataSource.h"
#include "StoredCodes.h"
#include "FakeClock.h"
#include "PtyPair.h"
#include "ScopedEnv.h"
#include "WfdbReader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {
// A private working folder for the files the engine reads and writes.
class WorkFolder {
public:
    WorkFolder() {
        m_old = std::filesystem::current_path();
        m_dir = std::filesystem::temp_directory_path() / ("tavimo-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        std::filesystem::current_path(m_dir);
    }
    ~WorkFolder() {
        std::filesystem::current_path(m_old);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

private:
    std::filesystem::path m_old, m_dir;
};

void BM_SimulatorPoll(benchmark::State& state) {
    WorkFolder folder;
    {
        std::ofstream nf("nf");
        for (int i = 0; i < 400; ++i) nf << 760 + (i % 9) * 10 << "\n";
    }
    FakeClock clock;
    SetClock(&clock);
    {
        CDataSource ds;
        ds.OpenDevice(DEVICE_SIMULATOR, 6);
        ds.StartCollectData(false);
        int64_t polls = 0;
        for (auto _ : state) {
            clock.Advance(16);
            ds.OnTimer();
            if (++polls % 30000 == 0) {  // keep the arrays at the size of a long test
                state.PauseTiming();
                ds.ResetRecording();
                state.ResumeTiming();
            }
        }
        state.counters["beats"] = double(ds.GetRRIntervals().size());
    }
    SetClock(nullptr);
}
BENCHMARK(BM_SimulatorPoll);

// Waits until the port has written bytes (in sequence) to the controller side.
bool WaitFor(PtyPair& pty, const std::string& bytes, int timeoutMs) {
    std::string seen;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        char c;
        if (pty.Read(&c, 1, 50) == 1) {
            seen.push_back(c);
            if (seen.size() >= bytes.size() && seen.compare(seen.size() - bytes.size(), bytes.size(), bytes) == 0)
                return true;
        }
    }
    return false;
}

void BM_SerialEcgPoll(benchmark::State& state) {
    auto channels = wfdb::ReadFormat212(std::string(TAVIMO_DATA_DIR) + "/ecg/v102s.dat", 4);
    if (channels.empty()) {
        state.SkipWithError("no reference data");
        return;
    }
    std::string stream;  // the unit's bytes for the whole record
    for (int v : channels[0]) {
        const int s = std::clamp(v / 4 + 512, 0, 1023);
        stream.push_back(static_cast<char>(s >> 4));
        stream.push_back(static_cast<char>(0x80 | ((s & 0x0F) << 3)));
    }
    WorkFolder folder;
    ScopedEnv env;
    env.HideComPorts();
    PtyPair pty;
    if (!pty.Ok()) {
        state.SkipWithError(pty.Error().c_str());
        return;
    }
    pty.MapCom(3);
    std::atomic<bool> streaming{false}, stop{false};
    std::thread unit([&] {
        if (!WaitFor(pty, "Q", 5000) || !pty.Write("P\x81\x82")) return;
        if (!WaitFor(pty, "Q", 5000) || !pty.Write("P\x81\x82")) return;
        if (!WaitFor(pty, "M", 5000) || !pty.Write("N\x80\x81\x80\x82")) return;
        streaming = true;
        // 250 samples per second: 8 bytes every 16 ms (4 samples of 4 ms each).
        size_t pos = 0;
        auto next = std::chrono::steady_clock::now();
        while (!stop) {
            next += std::chrono::milliseconds(16);
            std::this_thread::sleep_until(next);
            if (pos + 8 > stream.size()) pos = 0;
            pty.Write(std::string_view(stream).substr(pos, 8), 100);
            pos += 8;
            pty.Discard();
        }
    });
    {
        CDataSource ds;
        if (!ds.OpenDevice(DEVICE_SERIAL_ECG, 6)) {
            state.SkipWithError("serial ECG unit not found");
        } else {
            while (!streaming) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ds.StartCollectData(false);
            for (auto _ : state) {
                state.PauseTiming();
                std::this_thread::sleep_for(std::chrono::milliseconds(16));
                state.ResumeTiming();
                ds.OnTimer();
            }
            state.counters["samples_per_poll"] = double(ds.GetSignal16().size()) / double(state.iterations());
            state.counters["beats"] = double(ds.GetRRIntervals().size());
            ds.StopCollectData();
            ds.CloseDevice();
        }
    }
    stop = true;
    unit.join();
}
BENCHMARK(BM_SerialEcgPoll)->Iterations(400)->UseRealTime()->Unit(benchmark::kMicrosecond);
}  // namespace
