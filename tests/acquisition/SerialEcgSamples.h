// SerialEcgSamples.h - real ECG samples as the serial ECG unit sends them.
#ifndef TAVIMO_TESTS_SERIALECGSAMPLES_H
#define TAVIMO_TESTS_SERIALECGSAMPLES_H

#include "TestEnv.h"
#include "WfdbReader.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

/// The ECG of v102s (channel II, 12-bit) as 10-bit unit samples; empty
/// without the reference data.
inline std::vector<uint16_t> UnitEcg(size_t count) {
    auto channels = wfdb::ReadFormat212(testenv::DataPath("ecg/v102s.dat"), 4);
    std::vector<uint16_t> out;
    if (channels.empty()) return out;
    for (size_t i = 0; i < count && i < channels[0].size(); ++i)
        out.push_back(static_cast<uint16_t>(std::clamp(channels[0][i] / 4 + 512, 0, 1023)));
    return out;
}

/// Bytes of one unit sample: high 6 bits, then a data byte with the low 4 bits.
inline std::string EcgSampleBytes(uint16_t s) {
    std::string b;
    b.push_back(static_cast<char>(s >> 4));
    b.push_back(static_cast<char>(0x80 | ((s & 0x0F) << 3)));
    return b;
}

#endif
