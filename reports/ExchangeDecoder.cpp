// ExchangeDecoder.cpp - bounded reads of the exchange stream.
#include "ExchangeDecoder.h"

#include "Windows1252.h"

#include <climits>

namespace {

// Walks a byte buffer from front to back and rebuilds clients and tests from little-endian fields.
// Le16 and Le32 check nothing, so their callers compare with Remaining first. The small readers
// advance the shared m_pos; ReadString, ReadClient and ReadTest hold a Rewind, so a failure
// halfway returns the position to the start of the item.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

/// Restores the position on destruction unless committed.
class Rewind {
public:
    // Holds the decoder's own m_pos by reference, so an early return undoes the nested reads too.
    // Commit returns true so that it can end a reader.
    explicit Rewind(size_t& pos) : m_pos(pos), m_start(pos) {}
    ~Rewind() { if (!m_done) m_pos = m_start; }
    bool Commit() { m_done = true; return true; }

private:
    size_t& m_pos;
    size_t m_start;
    bool m_done = false;
};

}  // namespace

bool ExchangeDecoder::ReadU16(uint16_t& v) {
    if (Remaining() < 2) return false;
    v = Le16(m_data + m_pos);
    m_pos += 2;
    return true;
}

bool ExchangeDecoder::ReadU32(uint32_t& v) {
    if (Remaining() < 4) return false;
    return ReadUnchecked(v);
}

// The caller must have checked the length: ReadU32 does so for four bytes, ReadTest for its whole
// fixed header.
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
    // n is compared with what remains after the length field itself, before any text is converted.
    if (!ReadU32(n) || n > Remaining()) return false;
    utf8 = Windows1252ToUtf8(std::string_view(reinterpret_cast<const char*>(m_data + m_pos), n));
    m_pos += n;
    return rewind.Commit();
}

bool ExchangeDecoder::ReadDate(OleDateTime& date) {
    if (Remaining() < kExchangeDateBytes) return false;
    uint16_t f[8];
    for (auto& v : f) (void)ReadU16(v);  // length checked above
    // f: year, month, day of week (ignored), day, hour, minute, second, ms.
    date = OleDateTime();
    // A refused date still counts as a successful read: its bytes are used up and the record goes
    // on.
    if (date.SetDateTime(f[0], f[1], f[3], f[4], f[5], f[6]) != 0) date.SetStatus(OleDateTime::invalid);
    return true;
}

bool ExchangeDecoder::ReadClient(ClientRecord& c) {
    Rewind rewind(m_pos);
    ClientRecord r;
    uint16_t sex = 0;
    uint32_t zip = 0, work = 0, home = 0;
    // The chain runs left to right and stops at the first failure, so its order is the stream
    // order and must match ExchangeEncoder::Client.
    if (!ReadString(r.Alias) || !ReadString(r.FirstName) || !ReadString(r.LastName) || !ReadDate(r.Birthday) ||
        !ReadU16(sex) || !ReadString(r.Diagnosis) || !ReadString(r.Street) || !ReadString(r.City) ||
        !ReadString(r.State) || !ReadU32(zip) || !ReadU32(work) || !ReadU32(home) || !ReadString(r.Email) ||
        !ReadString(r.AddInfo) || !ReadDate(r.DateCreated) || !ReadDate(r.DateUpdated) ||
        !ReadString(r.Medications))
        return false;
    r.Sex = static_cast<int16_t>(sex);
    r.Zip = static_cast<int32_t>(zip);
    r.WorkPhone = static_cast<int32_t>(work);
    r.HomePhone = static_cast<int32_t>(home);
    // The stream carries no ClientID, so the caller's is kept. Filling r first leaves c untouched
    // on failure.
    r.ClientID = c.ClientID;
    r.BuildDisplayName();
    c = std::move(r);
    return rewind.Commit();
}

bool ExchangeDecoder::ReadTest(ExchangeTest& t) {
    Rewind rewind(m_pos);
    if (Remaining() < kExchangeTestHeaderBytes) return false;
    OleDateTime created;
    (void)ReadDate(created);
    uint32_t h[9];
    for (auto& v : h) (void)ReadUnchecked(v);
    const auto rate = static_cast<int32_t>(h[0]), time = static_cast<int32_t>(h[1]);
    const auto type = static_cast<int32_t>(h[2]), part = static_cast<int32_t>(h[3]);
    const auto device = static_cast<int32_t>(h[4]);
    const uint64_t s = h[5], r = h[6], b = h[7], l = h[8];
    // Checked at 32 bits, before the narrowing below: a rate of 65537 would become 1 as int16_t
    // and pass.
    if (rate < 1 || rate > 32767 || time < 0 || time > 32767 || type < 0 || type > 2 || part < 0 || part > 1 ||
        device < 0 || device > 10)
        return false;
    // Four 32-bit counts times at most 4 cannot wrap 64 bits. 1000 samples, 10 intervals, 10 beats
    // and 5 note bytes need 2000 + 20 + 40 + 5 = 2065. Testing first bounds the resizes by the
    // data present.
    if (2 * s + 2 * r + 4 * b + l > Remaining()) return false;

    const uint8_t* p = m_data + m_pos;
    t.signal.resize(s);
    for (uint64_t i = 0; i < s; ++i, p += 2) t.signal[i] = static_cast<int16_t>(Le16(p));
    t.rr.resize(r);
    for (uint64_t i = 0; i < r; ++i, p += 2) t.rr[i] = static_cast<int16_t>(Le16(p));
    t.beats.resize(b);
    for (uint64_t i = 0; i < b; ++i, p += 4) {
        t.beats[i] = static_cast<int32_t>(Le32(p));
        // The vectors of t are already overwritten here, so they mean nothing after false; rec is
        // still as given.
        if (t.beats[i] == INT32_MIN) return false;
    }
    t.rec.Note = Windows1252ToUtf8(std::string_view(reinterpret_cast<const char*>(p), l));
    m_pos += 2 * s + 2 * r + 4 * b + l;
    t.rec.DateCreate = created;
    t.rec.SampleRate = static_cast<int16_t>(rate);
    t.rec.Time = static_cast<int16_t>(time);
    t.rec.TestType = type;
    t.rec.PartType = part;
    t.rec.DeviceType = device;
    return rewind.Commit();
}
