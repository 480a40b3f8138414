// ExchangeEncoder.h - writes the items of the exchange record stream
// (layout: ExchangeFormat.h) at the end of a byte buffer.
//
// The encoder does not own the buffer; it only appends. Text is converted from
// UTF-8 to Windows-1252 on the way.
#ifndef TAVIMO_EXCHANGE_EXCHANGEENCODER_H
#define TAVIMO_EXCHANGE_EXCHANGEENCODER_H

#include "ClientRecord.h"
#include "ExchangeFormat.h"
#include "OleDateTime.h"
#include "TestRecord.h"

#include <cstdint>
#include <string>
#include <vector>

class ExchangeEncoder {
public:
    explicit ExchangeEncoder(std::vector<uint8_t>& out) : m_out(out) {}

    void U16(uint16_t v);
    void U32(uint32_t v);
    void String(const std::string& utf8);
    void Date(const OleDateTime& date);
    void Client(const ClientRecord& client);
    /// The signal travels as 16-bit samples; SampleRate and Time widen with their sign.
    void Test(const TestRecord& rec, const std::vector<int16_t>& rr, const std::vector<int16_t>& signal,
              const std::vector<int32_t>& beats);
    void Marker(ExportMarker marker) { U32(marker); }

private:
    std::vector<uint8_t>& m_out;
};

#endif
