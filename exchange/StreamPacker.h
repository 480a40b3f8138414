// StreamPacker.h - packs an exchange stream into an "hrvzip" container while
// it is being written, so that deflating overlaps with reading the tests.
//
// Append copies the bytes; every 1 MiB piece that is complete is deflated at
// once on a thread of its own, exactly as volumepacker::Pack deflates it (same
// pieces, dictionaries and flushes), so Finish gives the same container bytes
// as Pack of all that was appended. One writer thread; Finish or Reset waits
// for the pieces still being deflated.
#ifndef TAVIMO_EXCHANGE_STREAMPACKER_H
#define TAVIMO_EXCHANGE_STREAMPACKER_H

#include "Status.h"

#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <vector>

class StreamPacker {
public:
    StreamPacker() = default;
    ~StreamPacker() { Reset(); }
    StreamPacker(const StreamPacker&) = delete;
    StreamPacker& operator=(const StreamPacker&) = delete;

    void Append(const uint8_t* data, size_t size);
    /// The container of everything appended since the last Reset.
    Status Finish(std::vector<uint8_t>& container);
    /// Forgets what was appended.
    void Reset();
    size_t Size() const { return m_size; }

private:
    using Piece = std::unique_ptr<uint8_t[]>;
    std::vector<Piece> m_pieces;  // full pieces of volumepacker::kPieceBytes, then the open one
    std::vector<std::future<std::vector<uint8_t>>> m_packed;  // one per full piece
    size_t m_size = 0;
    uint32_t m_adler = 1;
};

#endif
