// ExchangeFileReader.cpp - the exchange stream inflated piece by piece.
#include "ExchangeFileReader.h"

#include "CHrvZip.h"
#include "DaoTable.h"
#include "ExchangeItems.h"
#include "RegularFile.h"
#include "Windows1252.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <sys/stat.h>

namespace {

// Size of the packed buffer, the unpacked buffer and the piece in ReadTest. It must stay a
// multiple of 4 for whole beats to fill a piece: 65536 bytes hold 32768 samples or 16384 beats.
constexpr size_t kChunk = 64 * 1024;

}  // namespace

struct ExchangeFileReader::Inflater {
    z_stream zs{};
    bool started = false;
    ~Inflater() {
        // inflateEnd may run only on a stream that inflateInit has set up, hence the flag.
        if (started) inflateEnd(&zs);
    }
};

// Defined here, like the destructor, because unique_ptr needs the complete Inflater to destroy it.
ExchangeFileReader::ExchangeFileReader() : m_z(std::make_unique<Inflater>()) {}

ExchangeFileReader::~ExchangeFileReader() {
    if (m_file) std::fclose(m_file);
}

bool ExchangeFileReader::Fail(const std::string& why) {
    // Only the first reason is kept, so a later failure that merely follows from it does not hide
    // the cause. The false result lets callers return the call itself.
    if (!m_failed) m_problem = m_path + ": " + why;
    m_failed = true;
    return false;
}

Status ExchangeFileReader::Open(const std::string& path) {
    m_path = path;
    Result<std::FILE*> opened = OpenRegularFile(path);
    if (!opened) return Status::Failure(HRVZIP_ERROR, opened.detail());
    m_file = *opened;
    struct stat st {};
    uint8_t header[CHrvZip::kHeaderBytes];
    // This read also leaves the file just past the header, where Fill takes up the packed stream.
    if (::fstat(::fileno(m_file), &st) != 0 || std::fread(header, 1, sizeof header, m_file) != sizeof header ||
        std::memcmp(header, CHrvZip::kMagic, sizeof CHrvZip::kMagic) != 0) {
        m_failed = true;
        return Status::Failure(HRVZIP_ERROR, path + ": no hrvzip header");
    }
    if (inflateInit(&m_z->zs) != Z_OK) {
        m_failed = true;
        return Status::Failure(Z_MEM_ERROR, path + ": zlib cannot start");
    }
    m_z->started = true;
    const uint64_t stored = exchangeitems::Le32(header + 8);
    const uint64_t fileBytes = uint64_t(std::max<off_t>(st.st_size, 0));
    // The smallest bound wins: a 1000-byte file that states 300000 bytes is held to 600000, below
    // the 1032000 that deflate allows, unless kMaxFileBytes is lower still. stored is 64 bits
    // wide, so doubling it cannot wrap.
    m_limit = std::min({stored * 2, CHrvZip::kMaxFileBytes, fileBytes * kMaxInflateRatio});
    m_recordLimit = kRecordBaseBytes + 2 * fileBytes;
    // A 1600-byte file may hold 1600 / 16 + 1024 = 1124 records.
    m_recordsLeft = fileBytes / kPackedBytesPerRecord + kRecordsBeyondSize;
    m_in.resize(kChunk);
    m_buf.resize(kChunk);
    return Status::Ok();
}

bool ExchangeFileReader::Fill(size_t need) {
    if (m_bufEnd - m_bufPos >= need) return true;
    if (m_failed) return false;
    // Unread bytes move to the front so that need bytes fit behind one another. Since need is at
    // most the buffer's size, the loop below then has output room on every pass.
    if (m_bufPos > 0) {
        std::memmove(m_buf.data(), m_buf.data() + m_bufPos, m_bufEnd - m_bufPos);
        m_bufEnd -= m_bufPos;
        m_bufPos = 0;
    }
    z_stream& zs = m_z->zs;
    while (m_bufEnd < need) {
        if (m_streamEnd) return Fail("the stream ends inside a record");
        // zlib keeps its place in m_in between calls, so the buffer may be overwritten only once
        // its input is used up.
        if (zs.avail_in == 0) {
            const size_t got = std::fread(m_in.data(), 1, m_in.size(), m_file);
            if (got == 0) return Fail(std::ferror(m_file) ? "read error" : "the packed stream is truncated");
            zs.next_in = m_in.data();
            zs.avail_in = static_cast<uInt>(got);
        }
        zs.next_out = m_buf.data() + m_bufEnd;
        zs.avail_out = static_cast<uInt>(m_buf.size() - m_bufEnd);
        const int rc = inflate(&zs, Z_NO_FLUSH);
        // avail_out now holds the room left over, so the difference is what this call produced.
        const size_t n = m_buf.size() - m_bufEnd - zs.avail_out;
        m_bufEnd += n;
        m_produced += n;
        // Tested after each call, so the output can pass the limit by no more than one buffer
        // before reading stops.
        if (m_produced > m_limit) return Fail("unpacks to more than " + std::to_string(m_limit) + " bytes");
        // The end is no error yet: the last bytes may satisfy need, and otherwise the next pass
        // fails. Z_BUF_ERROR with no input left only means that zlib needs another piece of the
        // file.
        if (rc == Z_STREAM_END) m_streamEnd = true;
        else if (rc != Z_OK && !(rc == Z_BUF_ERROR && zs.avail_in == 0))
            return Fail("damaged packed stream (zlib " + std::to_string(rc) + ")");
    }
    return true;
}

bool ExchangeFileReader::Read(uint8_t* dst, size_t n) {
    while (n > 0) {
        // A request larger than the buffer goes in rounds: 100000 bytes are copied as 65536 and
        // then 34464.
        if (!Fill(std::min(n, m_buf.size()))) return false;
        const size_t take = std::min(n, m_bufEnd - m_bufPos);
        std::memcpy(dst, m_buf.data() + m_bufPos, take);
        m_bufPos += take;
        m_consumed += take;
        dst += take;
        n -= take;
    }
    return true;
}

bool ExchangeFileReader::BeginRecord() {
    m_recordUsed = 0;
    if (m_recordsLeft == 0) return Fail("more records than a file of its size can hold");
    --m_recordsLeft;
    return true;
}

bool ExchangeFileReader::Charge(uint64_t bytes) {
    m_recordUsed += bytes;
    if (m_recordUsed <= m_recordLimit) return true;
    return Fail("a record larger than " + std::to_string(m_recordLimit) + " bytes");
}

bool ExchangeFileReader::ReadU16(uint16_t& v) {
    uint8_t b[2];
    if (!Read(b, 2)) return false;
    v = exchangeitems::Le16(b);
    return true;
}

bool ExchangeFileReader::ReadU32(uint32_t& v) {
    uint8_t b[4];
    if (!Read(b, 4)) return false;
    v = exchangeitems::Le32(b);
    return true;
}

bool ExchangeFileReader::PeekU32(uint32_t& v) {
    // The bytes stay buffered and m_consumed does not move, so the next read gets them again. With
    // fewer than four bytes left, a peek fails the reader just as a read does.
    if (!Fill(4)) return false;
    v = exchangeitems::Le32(m_buf.data() + m_bufPos);
    return true;
}

bool ExchangeFileReader::ReadString(std::string& utf8) {
    uint32_t n = 0;
    if (!ReadU32(n)) return false;
    // The length is checked against the file's bound and then the record's share before text is
    // allocated. The factor 3 is the worst growth of one byte: the euro sign, 0x80, becomes E2 82
    // AC.
    if (n > RemainingBound()) return Fail("a string longer than the rest of the file");
    if (!Charge(uint64_t(n) * 3)) return false;
    std::string text(n, '\0');
    if (!Read(reinterpret_cast<uint8_t*>(text.data()), n)) return false;
    utf8 = Windows1252ToUtf8(text);
    return true;
}

bool ExchangeFileReader::ReadDate(OleDateTime& date) {
    uint8_t b[kExchangeDateBytes];
    if (!Read(b, sizeof b)) return false;
    date = exchangeitems::DecodeDate(b);
    return true;
}

bool ExchangeFileReader::ReadClient(ClientRecord& client) {
    // The record must begin first, since each string read in it is charged to its share.
    return BeginRecord() && exchangeitems::ReadClient(*this, client);
}

ExchangeFileReader::TestRead ExchangeFileReader::ReadTest(ExchangeTest& t) {
    uint8_t head[kExchangeTestHeaderBytes];
    if (!BeginRecord() || !Read(head, sizeof head)) return TestRead::Nothing;
    const exchangeitems::TestHeader h = exchangeitems::DecodeTestHeader(head);
    // Copied before the range check so that a refused test can still be named by its date.
    h.CopyTo(t.rec);
    // The comma operator records the reason through Fail and then yields the result to return.
    if (!h.InRange()) return Fail("a test header out of range"), TestRead::HeaderOnly;
    if (h.ArrayBytes() > RemainingBound()) return Fail("test arrays longer than the rest of the file"), TestRead::HeaderOnly;
    // A sample travels as two bytes but is counted as a four-byte float, so the signal reaches the
    // column's limit at half the travelling size one might expect.
    if (h.samples * sizeof(float) > DaoTable::kMaxBlobBytes || h.intervals * 2 > DaoTable::kMaxBlobBytes ||
        h.beats * 4 > DaoTable::kMaxBlobBytes)
        return Fail("an array larger than a column holds"), TestRead::HeaderOnly;
    // 1000 samples, 50 intervals, 50 beats and a 20-byte note cost 2000 + 100 + 200 + 60 = 2360
    // bytes.
    if (!Charge(2 * h.samples + 2 * h.intervals + 4 * h.beats + 3 * h.noteBytes)) return TestRead::HeaderOnly;

    // Arrays through one buffer of whole values, decoded as they come.
    uint8_t piece[kChunk];
    // Each piece holds whole values only, so none is split between two reads. A count of zero
    // empties the array and reads nothing.
    auto readValues = [&](auto& out, uint64_t count, size_t width, auto decode) {
        out.resize(count);
        const size_t perPiece = sizeof piece / width;
        for (uint64_t done = 0; done < count;) {
            const size_t n = size_t(std::min<uint64_t>(perPiece, count - done));
            if (!Read(piece, n * width)) return false;
            for (size_t i = 0; i < n; ++i) out[done + i] = decode(piece + i * width);
            done += n;
        }
        return true;
    };
    auto i16 = [](const uint8_t* p) { return static_cast<int16_t>(exchangeitems::Le16(p)); };
    auto i32 = [](const uint8_t* p) { return static_cast<int32_t>(exchangeitems::Le32(p)); };
    // The order of these calls is the stream's order; the || stops at the first array that fails.
    if (!readValues(t.signal, h.samples, 2, i16) || !readValues(t.rr, h.intervals, 2, i16) ||
        !readValues(t.beats, h.beats, 4, i32))
        return TestRead::HeaderOnly;
    if (std::find(t.beats.begin(), t.beats.end(), INT32_MIN) != t.beats.end())
        return Fail("a beat position of INT32_MIN"), TestRead::HeaderOnly;
    std::string note(h.noteBytes, '\0');
    if (!Read(reinterpret_cast<uint8_t*>(note.data()), note.size())) return TestRead::HeaderOnly;
    t.rec.Note = Windows1252ToUtf8(note);
    return TestRead::Whole;
}
