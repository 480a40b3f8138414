// TestRecord.h - one row of TblData without its arrays, copied by value.
//
// The arrays travel beside the record: R-R intervals as int16 (ms), the signal
// as float when written and as int16 when read (TblData::LoadSignals), beat
// positions as int32 sample indices (negative: the negated position of a beat
// excluded from analysis).
#ifndef TAVIMO_STORAGE_TESTRECORD_H
#define TAVIMO_STORAGE_TESTRECORD_H

#include "OleDateTime.h"

#include <cstdint>
#include <string>

/// Storage codes of the Compress column: the low four bits tell how RR is
/// stored; every write also sets COMPRESS_FLOAT_ECG (rows hold 43 or 44).
constexpr int16_t COMPRESS_RR_RAW = 11;     // raw int16 values (packing did not shrink them)
constexpr int16_t COMPRESS_RR_PACKED = 12;  // a compressed blob
constexpr int16_t COMPRESS_FORMAT_BIT = 0x10;
constexpr int16_t COMPRESS_FLOAT_ECG = 0x20;

struct TestRecord {
    int32_t DataID = 0;
    int32_t ClientID = 0;
    int32_t TestType = 0;      // Protocol
    int16_t Time = 0;          // s, length of the recorded part
    int16_t SampleRate = 0;    // samples per second of the signal
    OleDateTime DateCreate;    // date and time of the recording
    int32_t PartType = 0;      // TestPart
    std::string Note;
    int32_t DeviceType = 0;    // DeviceKind
    float QualityRR = 0.0f;    // data-quality score of the R-R series
    int16_t Compress = 0;      // low four bits of the column
    int16_t CompressFormat = 0;  // 2 when bit 0x10 of the column is set, else 1
};

#endif
