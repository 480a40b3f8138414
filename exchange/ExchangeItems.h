// ExchangeItems.h - the items of the exchange stream (ExchangeFormat.h) that
// the buffer decoder and the file reader decode alike: the date, the client
// record and the fixed part of a test record with its ranges.
#ifndef TAVIMO_EXCHANGE_EXCHANGEITEMS_H
#define TAVIMO_EXCHANGE_EXCHANGEITEMS_H

#include "ClientRecord.h"
#include "ExchangeFormat.h"
#include "OleDateTime.h"

#include <cstdint>
#include <string>

namespace exchangeitems {

inline uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

/// A date item (kExchangeDateBytes at p); no calendar date reads as invalid.
OleDateTime DecodeDate(const uint8_t* p);

/// The fixed part of a test record.
struct TestHeader {
    OleDateTime created;
    int32_t rate = 0, time = 0, type = 0, part = 0, device = 0;
    uint64_t samples = 0, intervals = 0, beats = 0, noteBytes = 0;
    /// Bytes of the arrays and the note that follow the fixed part.
    uint64_t ArrayBytes() const { return 2 * samples + 2 * intervals + 4 * beats + noteBytes; }
    /// SampleRate 1..32767, Time 0..32767, TestType 0..2, PartType 0..1, DeviceType 0..10.
    bool InRange() const;
    /// The header fields of rec; the note and the arrays are not touched.
    void CopyTo(TestRecord& rec) const;
};

/// kExchangeTestHeaderBytes at p.
TestHeader DecodeTestHeader(const uint8_t* p);

/// A client record from in, which reads items as ExchangeDecoder does
/// (ReadString, ReadDate, ReadU16, ReadU32). False at the first item that
/// cannot be read; c is then unchanged. c's ClientID is kept.
template <class Reader>
bool ReadClient(Reader& in, ClientRecord& c) {
    ClientRecord r;
    uint16_t sex = 0;
    uint32_t zip = 0, work = 0, home = 0;
    if (!in.ReadString(r.Alias) || !in.ReadString(r.FirstName) || !in.ReadString(r.LastName) ||
        !in.ReadDate(r.Birthday) || !in.ReadU16(sex) || !in.ReadString(r.Diagnosis) || !in.ReadString(r.Street) ||
        !in.ReadString(r.City) || !in.ReadString(r.State) || !in.ReadU32(zip) || !in.ReadU32(work) ||
        !in.ReadU32(home) || !in.ReadString(r.Email) || !in.ReadString(r.AddInfo) || !in.ReadDate(r.DateCreated) ||
        !in.ReadDate(r.DateUpdated) || !in.ReadString(r.Medications))
        return false;
    r.Sex = static_cast<int16_t>(sex);
    r.Zip = static_cast<int32_t>(zip);
    r.WorkPhone = static_cast<int32_t>(work);
    r.HomePhone = static_cast<int32_t>(home);
    r.ClientID = c.ClientID;
    r.BuildDisplayName();
    c = std::move(r);
    return true;
}

}  // namespace exchangeitems

#endif
