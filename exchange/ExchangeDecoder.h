// ExchangeDecoder.h - reads the items of the exchange record stream
// (layout: ExchangeFormat.h) from a byte buffer, for hostile input.
//
// The decoder does not own the buffer, which must outlive it. Every read
// checks, in 64 bits, that the bytes it needs are in the rest of the buffer
// before anything is allocated; a failed read gives false and leaves the
// position where it was. Text is converted from Windows-1252 to UTF-8.
#ifndef TAVIMO_EXCHANGE_EXCHANGEDECODER_H
#define TAVIMO_EXCHANGE_EXCHANGEDECODER_H

#include "ClientRecord.h"
#include "ExchangeFormat.h"
#include "OleDateTime.h"

#include <cstddef>
#include <cstdint>
#include <string>

class ExchangeDecoder {
public:
    ExchangeDecoder(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    size_t Position() const { return m_pos; }
    size_t Remaining() const { return m_size - m_pos; }
    bool AtEnd() const { return m_pos == m_size; }

    bool ReadU16(uint16_t& v);
    bool ReadU32(uint32_t& v);
    /// The next u32 without moving on.
    bool PeekU32(uint32_t& v) const;
    bool ReadString(std::string& utf8);
    /// A date that is no calendar date (0xFFFF form, month 13, 31 February)
    /// reads as an invalid date.
    bool ReadDate(OleDateTime& date);
    bool ReadClient(ClientRecord& client);
    /// A test record. False also for a header out of range: SampleRate outside
    /// 1..32767, Time outside 0..32767, TestType outside 0..2, PartType outside
    /// 0..1, DeviceType outside 0..10, or a beat position of INT32_MIN. An empty
    /// note gives an empty Note. DataID, ClientID and QualityRR are left as given.
    bool ReadTest(ExchangeTest& test);
    bool ReadMarker(uint32_t& marker) { return ReadU32(marker); }

private:
    bool ReadUnchecked(uint32_t& v);

    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

#endif
