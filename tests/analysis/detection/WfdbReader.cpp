// WfdbReader.cpp - format 212 signals and MIT annotations.
#include "WfdbReader.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace wfdb {

namespace {

// An unreadable file and an empty one both give an empty vector, so callers cannot tell them
// apart.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Maps 0x800..0xFFF to -2048..-1 and leaves 0..0x7FF alone: 0xFFE becomes 4094 - 4096 = -2.
int SignExtend12(int v) { return (v & 0x800) ? v - 0x1000 : v; }

constexpr int kSkip = 59;
constexpr int kNum = 60;
constexpr int kSub = 61;
constexpr int kChn = 62;
constexpr int kAux = 63;

}  // namespace

std::vector<std::vector<int>> ReadFormat212(const std::string& path, int channelCount) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    if (bytes.empty() || channelCount < 1) return {};
    std::vector<int> all;
    all.reserve(bytes.size() / 3 * 2);
    // One or two bytes left over at the end are ignored. Bytes 0x34 0xF1 0xFE give 0x134 = 308 and
    // 0xFFE = -2.
    for (size_t p = 0; p + 2 < bytes.size(); p += 3) {
        const int b0 = bytes[p], b1 = bytes[p + 1], b2 = bytes[p + 2];
        all.push_back(SignExtend12(b0 | ((b1 & 0x0F) << 8)));
        all.push_back(SignExtend12(b2 | ((b1 & 0xF0) << 4)));
    }
    std::vector<std::vector<int>> channels(channelCount);
    // Integer division drops samples that do not fill a frame, so all channels end up equally
    // long.
    const size_t frames = all.size() / channelCount;
    for (auto& c : channels) c.reserve(frames);
    for (size_t f = 0; f < frames; ++f)
        for (int c = 0; c < channelCount; ++c) channels[c].push_back(all[f * channelCount + c]);
    return channels;
}

std::vector<Annotation> ReadAnnotations(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    std::vector<Annotation> result;
    long time = 0;
    size_t p = 0;
    // The caller must make sure that at + 1 is inside the file.
    auto word = [&](size_t at) { return static_cast<unsigned>(bytes[at] | (bytes[at + 1] << 8)); };
    while (p + 1 < bytes.size()) {
        const unsigned w = word(p);
        p += 2;
        const int code = static_cast<int>(w >> 10);
        const int low = static_cast<int>(w & 0x3FF);
        // Both fields must be 0 to stop; code 0 with a nonzero increment is stored like other
        // annotations.
        if (code == 0 && low == 0) break;
        if (code == kSkip) {
            if (p + 3 >= bytes.size()) break;
            // Words 0x0001 and 0x0002 give 65538. The cast to a signed type lets a skip move time
            // backwards. No annotation is stored here; the next one adds its own increment on top.
            const uint32_t skip = (word(p) << 16) | word(p + 2);
            time += static_cast<int32_t>(skip);
            p += 4;
        } else if (code == kAux) {
            // A count of 5 skips 6 bytes. If that passes the end of the file, the loop condition
            // stops the reading.
            p += static_cast<size_t>(low + (low & 1));
        } else if (code == kNum || code == kSub || code == kChn) {
            // Fields of the preceding annotation.
        } else {
            // Increments add up, so the stored time is absolute: word 0x0464 is code 1, 100
            // samples after the previous time.
            time += low;
            result.push_back({time, code});
        }
    }
    return result;
}

bool IsBeat(int code) {
    switch (code) {
    // The beat codes: normal, bundle branch blocks, premature and escape beats,
    // fusion, paced, unclassified and the rest of 1-13, 25, 30, 34, 35, 38, 41;
    // not artifacts (16) nor flutter waves (31).
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10:
    case 11: case 12: case 13: case 25: case 30: case 34: case 35: case 38: case 41:
        return true;
    default:
        return false;
    }
}

}  // namespace wfdb
