// ExchangeFormat.h - the record stream that clients and tests travel in between
// installations (".ex1" volumes and legacy ".exp" files, once unpacked).
//
// All integers little-endian. Must match ExchangeEncoder and ExchangeDecoder.
//   string   u32 n, then n bytes of Windows-1252 text, no terminator
//   date     8 x u16: year, month, day of week (1 Sunday .. 7 Saturday), day,
//            hour, minute, second, milliseconds (0); a date that is not valid
//            is 7 x 0xFFFF then 0
//   client   Alias, FirstName, LastName (strings), Birthday (date), Sex (i16),
//            Diagnosis, Street, City, State (strings), Zip, WorkPhone,
//            HomePhone (i32), Email, AddInfo (strings), DateCreated,
//            DateUpdated (dates), Medications (string); empty: 102 bytes
//   test     offset 0 DateCreate (date); 16 SampleRate, 20 Time, 24 TestType,
//            28 PartType, 32 DeviceType (i32); 36 S, 40 R, 44 B, 48 L (u32);
//            52 S signal samples (i16), R R-R intervals in ms (i16), B beat
//            positions (i32, negative = excluded beat), L note bytes;
//            52 + 2S + 2R + 4B + L bytes in all
//   marker   u32, one of ExportMarker
//
// An ".ex1" volume: client block {4 client block} 1, where a client block is a
// client record, then test {3 test} 2. A client whose tests go on in the next
// volume ends its block with 2 and starts that volume with its record again.
// An ".exp" file: a client record, a test, and a second test only when the
// first has TestType 1 or 2; no markers.
#ifndef TAVIMO_EXCHANGE_EXCHANGEFORMAT_H
#define TAVIMO_EXCHANGE_EXCHANGEFORMAT_H

#include "TestRecord.h"

#include <cstddef>
#include <cstdint>
#include <vector>

enum ExportMarker : uint32_t {
    EXPORT_MARK_VOLUME_END = 1,
    EXPORT_MARK_CLIENT_END = 2,
    EXPORT_MARK_NEXT_TEST = 3,
    EXPORT_MARK_NEXT_CLIENT = 4,
};

/// Bytes of a date item and of the fixed part of a test record.
constexpr size_t kExchangeDateBytes = 16;
constexpr size_t kExchangeTestHeaderBytes = 52;

/// One test with its arrays, as it travels.
struct ExchangeTest {
    TestRecord rec;
    std::vector<int16_t> rr;      // ms
    std::vector<int16_t> signal;  // samples
    std::vector<int32_t> beats;   // sample indices, negative = excluded
};

#endif
