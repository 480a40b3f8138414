// WfdbReader.h - readers for the WFDB reference recordings used by tests.
//
// Format 212: two 12-bit two's-complement samples in three bytes, b0 b1 b2:
//   sample 1 = b0 | ((b1 & 0x0F) << 8), sample 2 = b2 | ((b1 & 0xF0) << 4),
// channels interleaved frame by frame. MIT annotations: 16-bit little-endian
// words, code in the top 6 bits, time increment (samples) in the low 10 bits;
// SKIP (59) is followed by a 32-bit increment (high word first), NUM/SUB/CHN
// (60-62) carry no beat, AUX (63) is followed by its byte count of data padded
// to even, and a zero word ends the file.
#ifndef TAVIMO_TESTS_WFDBREADER_H
#define TAVIMO_TESTS_WFDBREADER_H

#include <string>
#include <vector>

namespace wfdb {

/// Samples of every channel in adu; empty when the file cannot be read.
/// A trailing incomplete frame is dropped.
std::vector<std::vector<int>> ReadFormat212(const std::string& path, int channelCount);

struct Annotation {
    long sample = 0;  // sample index at the record's own rate
    int code = 0;     // 1 N, 5 V, 8 A, ...
};

/// All annotations but SKIP/NUM/SUB/CHN/AUX; empty when the file cannot be read.
std::vector<Annotation> ReadAnnotations(const std::string& path);

/// True for the annotation codes that mark a beat.
bool IsBeat(int code);

}  // namespace wfdb

#endif
