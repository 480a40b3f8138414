// ExchangeEncoder.cpp - little-endian items of the exchange stream.
#include "ExchangeEncoder.h"

#include "Windows1252.h"

namespace {
/// Writes the low bytes of v at p, little-endian; the position after them.
uint8_t* Put(uint8_t* p, uint32_t v, int bytes) {
    // Lowest byte first: v = 0x1234 with bytes = 2 stores 34 12 and returns p + 2.
    for (int i = 0; i < bytes; ++i) *p++ = static_cast<uint8_t>(v >> (8 * i));
    return p;
}
}  // namespace

void ExchangeEncoder::U16(uint16_t v) {
    m_out.push_back(static_cast<uint8_t>(v));
    m_out.push_back(static_cast<uint8_t>(v >> 8));
}

void ExchangeEncoder::U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) m_out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void ExchangeEncoder::String(const std::string& utf8) {
    // The length must count the converted bytes, not the UTF-8 ones: "é" is two bytes in UTF-8 but
    // travels as 01 00 00 00 E9.
    const std::string bytes = Utf8ToWindows1252(utf8);
    U32(static_cast<uint32_t>(bytes.size()));
    m_out.insert(m_out.end(), bytes.begin(), bytes.end());
}

void ExchangeEncoder::Date(const OleDateTime& date) {
    const int year = date.GetYear();
    // Outside the date class's range (or not valid): the 0xFFFF form.
    if (date.GetStatus() != OleDateTime::valid || year < 100 || year > 9999) {
        // Seven filled fields and the zero milliseconds make 16 bytes, the same size as a valid
        // date, so the fields after it keep their offsets.
        for (int i = 0; i < 7; ++i) U16(0xFFFF);
        U16(0);
        return;
    }
    U16(static_cast<uint16_t>(year));
    U16(static_cast<uint16_t>(date.GetMonth()));
    // The day of week goes between month and day; the decoder finds the fields by this order
    // alone.
    U16(static_cast<uint16_t>(date.GetDayOfWeek()));
    U16(static_cast<uint16_t>(date.GetDay()));
    U16(static_cast<uint16_t>(date.GetHour()));
    U16(static_cast<uint16_t>(date.GetMinute()));
    U16(static_cast<uint16_t>(date.GetSecond()));
    U16(0);
}

void ExchangeEncoder::Client(const ClientRecord& c) {
    // No field carries a tag, so the order of these calls is the format. An empty record takes ten
    // string lengths (40), three dates (48), Sex (2) and three numbers (12), 102 bytes in all.
    String(c.Alias);
    String(c.FirstName);
    String(c.LastName);
    Date(c.Birthday);
    U16(static_cast<uint16_t>(c.Sex));
    String(c.Diagnosis);
    String(c.Street);
    String(c.City);
    String(c.State);
    U32(static_cast<uint32_t>(c.Zip));
    U32(static_cast<uint32_t>(c.WorkPhone));
    U32(static_cast<uint32_t>(c.HomePhone));
    String(c.Email);
    String(c.AddInfo);
    Date(c.DateCreated);
    Date(c.DateUpdated);
    String(c.Medications);
}

void ExchangeEncoder::Test(const TestRecord& rec, const std::vector<int16_t>& rr,
                           const std::vector<int16_t>& signal, const std::vector<int32_t>& beats) {
    // Converted before anything is written, because the header carries the note's length in
    // converted bytes ahead of the arrays.
    const std::string note = Utf8ToWindows1252(rec.Note);
    m_out.reserve(m_out.size() + kExchangeTestHeaderBytes + 2 * signal.size() + 2 * rr.size() +
                  4 * beats.size() + note.size());
    // The date and the nine u32 fields after it make the 16 + 36 = 52 bytes of
    // kExchangeTestHeaderBytes; a field added here must change that constant and the decoder too.
    Date(rec.DateCreate);
    U32(static_cast<uint32_t>(int32_t(rec.SampleRate)));
    U32(static_cast<uint32_t>(int32_t(rec.Time)));
    U32(static_cast<uint32_t>(rec.TestType));
    U32(static_cast<uint32_t>(rec.PartType));
    U32(static_cast<uint32_t>(rec.DeviceType));
    U32(static_cast<uint32_t>(signal.size()));
    U32(static_cast<uint32_t>(rr.size()));
    U32(static_cast<uint32_t>(beats.size()));
    U32(static_cast<uint32_t>(note.size()));
    size_t at = m_out.size();
    m_out.resize(at + 2 * signal.size() + 2 * rr.size() + 4 * beats.size());
    // Taken after the resize, which may move the buffer; nothing may be appended to m_out while p
    // is in use.
    uint8_t* p = m_out.data() + at;
    // The signal goes before the intervals, the reverse of the parameter order. The unsigned cast
    // keeps the two's complement bits, so -2 is stored as FE FF and reads back as -2.
    for (int16_t v : signal) p = Put(p, static_cast<uint16_t>(v), 2);
    for (int16_t v : rr) p = Put(p, static_cast<uint16_t>(v), 2);
    for (int32_t v : beats) p = Put(p, static_cast<uint32_t>(v), 4);
    m_out.insert(m_out.end(), note.begin(), note.end());
}
