// InfoRecord.h - the single settings row of TblInfo in memory.
//
// Data1 block (20 bytes, little-endian):
//   offset 0   i32  LastProtocol  the Protocol selected last
//   offset 4   i32  LastClientID  the ClientID selected last (0 = none)
//   offset 8   6 x u16 AppOptions (BaselineLength, BreathingLength, SpareLength,
//              StandingLength, Flags, BackupDays)
#ifndef TAVIMO_STORAGE_INFORECORD_H
#define TAVIMO_STORAGE_INFORECORD_H

#include "AppOptions.h"
#include "OleDateTime.h"

#include <array>
#include <cstddef>
#include <cstdint>

/// Database format versions (TblInfo.Version).
constexpr int16_t DB_VERSION_1 = 1;        // ECG holds 16-bit samples
constexpr int16_t DB_VERSION_2 = 2;        // ECG holds floats
constexpr int16_t DB_VERSION_CURRENT = 3;  // as 2, resting parts of breathing tests re-typed

struct InfoRecord {
    static constexpr size_t kData1Bytes = 20;

    int32_t ID = 0;
    int16_t Version = 0;
    int32_t LastSizeMDB = 0;   // bytes of the database file when the row was made
    int16_t NMSaveData = 0;
    int32_t LastProtocol = 0;
    int32_t LastClientID = 0;
    AppOptions Options;
    OleDateTime BackupDate;

    /// The 20 bytes of Data1.
    std::array<uint8_t, kData1Bytes> GetData1() const;
    /// Takes the first 20 bytes; a shorter block fills only what it has, the
    /// rest becomes 0.
    void SetData1(const uint8_t* bytes, size_t n);
};

#endif
