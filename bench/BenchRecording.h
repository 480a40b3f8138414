// BenchRecording.h - one real 300-s recording for the benchmarks: channel 0
// of the 250 Hz record v102s (format 212, four channels), beats every 0.8 s,
// and the R-R intervals of a real series. Stand-ins when the reference data
// are missing.
#ifndef TAVIMO_BENCH_BENCHRECORDING_H
#define TAVIMO_BENCH_BENCHRECORDING_H

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct Recording {
    std::vector<float> signal;
    std::vector<int32_t> beats;
    std::vector<int16_t> rr;
};

inline Recording LoadRecording() {
    Recording r;
    std::ifstream dat(std::string(TAVIMO_DATA_DIR) + "/ecg/v102s.dat", std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(dat)), std::istreambuf_iterator<char>());
    std::vector<int> samples;
    for (size_t i = 0; i + 2 < b.size(); i += 3) {
        int s1 = b[i] | ((b[i + 1] & 0x0F) << 8), s2 = b[i + 2] | ((b[i + 1] & 0xF0) << 4);
        samples.push_back(s1 > 2047 ? s1 - 4096 : s1);
        samples.push_back(s2 > 2047 ? s2 - 4096 : s2);
    }
    for (size_t i = 0; i < samples.size(); i += 4) r.signal.push_back(float(samples[i]));
    if (r.signal.empty()) r.signal.assign(75000, 0.0f);  // reference data missing
    for (int32_t p = 100; p < int32_t(r.signal.size()); p += 200) r.beats.push_back(p);
    std::ifstream nn(std::string(TAVIMO_DATA_DIR) + "/rr/nni-short-300s.txt");
    for (double v; nn >> v;) r.rr.push_back(int16_t(v));
    if (r.rr.empty()) r.rr.assign(337, 890);
    return r;
}

#endif
