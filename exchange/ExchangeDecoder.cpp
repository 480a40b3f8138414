// ExchangeDecoder.cpp - bounded reads of the exchange stream.
#include "ExchangeDecoder.h"

#include "ExchangeItems.h"
#include "Windows1252.h"

#include <climits>

namespace {

using exchangeitems::Le16;
using exchangeitems::Le32;

/// Restores the position on destruction unless committed.
class Rewind {
public:
    explicit Rewind(size_t& pos) : m_pos(pos), m_start(pos) {}
    // Destruction rewinds by default, so an early return or an exception needs no cleanup of its
    // own.
    ~Rewind() { if (!m_done) m_pos = m_start; }
    // Gives true so that a reader can end with it as its own result.
    bool Commit() { m_done = true; return true; }

private:
    size_t& m_pos;
    size_t m_start;
    bool m_done = false;
};

}  // namespace

bool ExchangeDecoder::ReadU16(uint16_t& v) {
    // Comparing with Remaining() rather than adding to m_pos avoids a sum that could wrap; it
    // relies on m_pos never passing m_size.
    if (Remaining() < 2) return false;
    v = Le16(m_data + m_pos);
    m_pos += 2;
    return true;
}

bool ExchangeDecoder::ReadU32(uint32_t& v) {
    if (Remaining() < 4) return false;
    return ReadUnchecked(v);
}

// Precondition: at least four bytes remain, which ReadU32 has checked before it calls this.
bool ExchangeDecoder::ReadUnchecked(uint32_t& v) {
    v = Le32(m_data + m_pos);
    m_pos += 4;
    return true;
}

bool ExchangeDecoder::PeekU32(uint32_t& v) const {
    if (Remaining() < 4) return false;
    v = Le32(m_data + m_pos);
    return true;
}

bool ExchangeDecoder::ReadString(std::string& utf8) {
    Rewind rewind(m_pos);
    uint32_t n = 0;
    // By the time n is compared, ReadU32 has already passed the length. With n = 10 and 6 bytes
    // left, the rewind puts the position back before the length field.
    if (!ReadU32(n) || n > Remaining()) return false;
    utf8 = Windows1252ToUtf8(std::string_view(reinterpret_cast<const char*>(m_data + m_pos), n));
    m_pos += n;
    return rewind.Commit();
}

bool ExchangeDecoder::ReadDate(OleDateTime& date) {
    if (Remaining() < kExchangeDateBytes) return false;
    date = exchangeitems::DecodeDate(m_data + m_pos);
    m_pos += kExchangeDateBytes;
    return true;
}

bool ExchangeDecoder::ReadClient(ClientRecord& c) {
    Rewind rewind(m_pos);
    return exchangeitems::ReadClient(*this, c) && rewind.Commit();
}

bool ExchangeDecoder::ReadTest(ExchangeTest& t) {
    Rewind rewind(m_pos);
    if (Remaining() < kExchangeTestHeaderBytes) return false;
    const exchangeitems::TestHeader h = exchangeitems::DecodeTestHeader(m_data + m_pos);
    m_pos += kExchangeTestHeaderBytes;
    // Both tests come before the resizes, so counts from the stream cannot size an array beyond
    // the bytes present.
    if (!h.InRange() || h.ArrayBytes() > Remaining()) return false;

    // p walks the arrays in stream order while m_pos stays at their start, to be moved once by the
    // whole length.
    const uint8_t* p = m_data + m_pos;
    t.signal.resize(h.samples);
    for (auto& v : t.signal) v = static_cast<int16_t>(Le16(p)), p += 2;
    t.rr.resize(h.intervals);
    for (auto& v : t.rr) v = static_cast<int16_t>(Le16(p)), p += 2;
    t.beats.resize(h.beats);
    for (auto& v : t.beats) {
        v = static_cast<int32_t>(Le32(p));
        p += 4;
        // A 32-bit negation of INT32_MIN overflows, so it has no usable positive counterpart. The
        // position is rewound here, but t keeps the arrays filled so far.
        if (v == INT32_MIN) return false;
    }
    t.rec.Note = Windows1252ToUtf8(std::string_view(reinterpret_cast<const char*>(p), h.noteBytes));
    m_pos += h.ArrayBytes();
    h.CopyTo(t.rec);
    return rewind.Commit();
}
