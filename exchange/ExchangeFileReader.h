// ExchangeFileReader.h - reads the exchange stream (ExchangeFormat.h) of an
// ".ex1" or ".exp" file, an "hrvzip" container (CHrvZip.h), while inflating
// it piece by piece: memory does not grow with what the file unpacks to.
//
// Limits, all checked in 64 bits before anything is allocated:
//   - the stream unpacks to no more than twice the length its header stores,
//     CHrvZip::kMaxFileBytes, and what deflate can make of the file's own
//     size (kMaxInflateRatio bytes per packed byte); a count or a string
//     length beyond what is left of that is refused;
//   - one record (a client record; a test with its arrays and note) holds no
//     more than kRecordBaseBytes plus twice the file's size, text counted
//     three times (it grows when converted to UTF-8);
//   - an array holds no more than a table column can (DaoTable::kMaxBlobBytes,
//     the signal counted as the floats it is stored as);
//   - the file holds no more records (clients and tests) than one per
//     kPackedBytesPerRecord bytes of its size, plus kRecordsBeyondSize (a real
//     test packs into far more).
// The first failed read leaves the reader failed; Problem() says why.
#ifndef TAVIMO_EXCHANGE_EXCHANGEFILEREADER_H
#define TAVIMO_EXCHANGE_EXCHANGEFILEREADER_H

#include "ClientRecord.h"
#include "ExchangeFormat.h"
#include "OleDateTime.h"
#include "Status.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class ExchangeFileReader {
public:
    static constexpr uint64_t kRecordBaseBytes = uint64_t(2) << 20;
    /// Deflate's largest expansion: one packed byte gives at most this many.
    static constexpr uint64_t kMaxInflateRatio = 1032;
    static constexpr uint64_t kPackedBytesPerRecord = 16;
    static constexpr uint64_t kRecordsBeyondSize = 1024;

    ExchangeFileReader();
    ~ExchangeFileReader();
    ExchangeFileReader(const ExchangeFileReader&) = delete;
    ExchangeFileReader& operator=(const ExchangeFileReader&) = delete;

    /// Opens the container (regular files only); a failure when it is none.
    Status Open(const std::string& path);

    bool ReadU16(uint16_t& v);
    bool ReadU32(uint32_t& v);
    bool PeekU32(uint32_t& v);
    bool ReadString(std::string& utf8);
    bool ReadDate(OleDateTime& date);
    bool ReadClient(ClientRecord& client);
    bool ReadMarker(uint32_t& marker) { return ReadU32(marker); }

    enum class TestRead {
        Whole,       // the record and its arrays
        HeaderOnly,  // the header's fields are in t.rec, the rest is unreadable
        Nothing,     // not even the header
    };
    /// A test record, checked as ExchangeDecoder::ReadTest checks it.
    TestRead ReadTest(ExchangeTest& t);

    const std::string& Problem() const { return m_problem; }

private:
    struct Inflater;
    /// At least need (<= the buffer's size) bytes are buffered.
    bool Fill(size_t need);
    bool Read(uint8_t* dst, size_t n);
    bool Fail(const std::string& why);
    uint64_t RemainingBound() const { return m_limit - m_consumed; }
    /// Starts a record: its share, and one record less left; false when none is.
    bool BeginRecord();
    /// Counts bytes against the current record's share; false when over it.
    bool Charge(uint64_t bytes);

    std::unique_ptr<Inflater> m_z;
    std::FILE* m_file = nullptr;
    std::vector<uint8_t> m_in, m_buf;
    size_t m_bufPos = 0, m_bufEnd = 0;
    uint64_t m_consumed = 0;  // bytes handed out
    uint64_t m_produced = 0;  // bytes inflated
    uint64_t m_limit = 0;
    uint64_t m_recordLimit = 0, m_recordUsed = 0;
    uint64_t m_recordsLeft = 0;
    bool m_streamEnd = false;
    bool m_failed = false;
    std::string m_path;
    std::string m_problem;
};

#endif
