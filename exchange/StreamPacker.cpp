// StreamPacker.cpp - pieces deflated as soon as they are complete.
#include "StreamPacker.h"

#include "CHrvZip.h"
#include "VolumePacker.h"

#include <algorithm>
#include <cstring>

// Cuts the appended bytes into pieces and starts a task for each full one, while size and Adler-32
// run on over the plain bytes. Finish collects the results in piece order, deflates the open piece
// as the last and joins them. The tasks read the buffers through raw pointers, so Reset waits
// before it frees them; growing m_pieces moves only the owning pointers.
void StreamPacker::Append(const uint8_t* data, size_t size) {
    using volumepacker::kPieceBytes;
    while (size > 0) {
        const size_t used = m_size % kPieceBytes;
        // True only when no open buffer exists: after exactly 1 MiB, one buffer times 1 MiB equals
        // m_size, so a second is added.
        if (used == 0 && m_pieces.size() * kPieceBytes == m_size) m_pieces.push_back(std::make_unique<uint8_t[]>(kPieceBytes));
        const size_t n = std::min(size, kPieceBytes - used);
        std::memcpy(m_pieces.back().get() + used, data, n);
        m_adler = volumepacker::Adler32(m_adler, data, n);
        m_size += n;
        data += n;
        size -= n;
        if (used + n == kPieceBytes) {
            // A full piece: deflate it now, with the piece before it as dictionary.
            const size_t i = m_pieces.size() - 1;
            const uint8_t* before = i > 0 ? m_pieces[i - 1].get() : nullptr;
            const uint8_t* piece = m_pieces[i].get();
            // The library may defer the task until get or wait. An empty result signals failure,
            // as a sync flush leaves output for a good piece.
            m_packed.push_back(std::async(std::launch::async | std::launch::deferred, [before, piece, i] {
                std::vector<uint8_t> out;
                if (!volumepacker::DeflatePiece(before, i > 0 ? kPieceBytes : 0, piece, kPieceBytes, false, out))
                    out.clear();
                return out;
            }));
        }
    }
}

Status StreamPacker::Finish(std::vector<uint8_t>& container) {
    using volumepacker::kPieceBytes;
    container.clear();
    if (m_size > CHrvZip::kMaxFileBytes) {
        Reset();
        return Status::Failure(volumepacker::kPackFailed, "stream too large to pack");
    }
    std::vector<std::vector<uint8_t>> pieces;
    bool ok = true;
    for (auto& f : m_packed) {
        pieces.push_back(f.get());
        ok = ok && !pieces.back().empty();
    }
    // The open piece (possibly empty) ends the stream.
    const size_t full = m_packed.size();
    const uint8_t* before = full > 0 ? m_pieces[full - 1].get() : nullptr;
    // After exactly 2 MiB there is no open buffer: rest is null with size 0, and DeflatePiece
    // still writes the end of the stream.
    const uint8_t* rest = m_pieces.size() > full ? m_pieces[full].get() : nullptr;
    std::vector<uint8_t> last;
    ok = ok && volumepacker::DeflatePiece(before, full > 0 ? kPieceBytes : 0, rest, m_size - full * kPieceBytes,
                                          true, last);
    pieces.push_back(std::move(last));
    // Copied first because Reset clears both.
    const size_t size = m_size;
    const uint32_t adler = m_adler;
    Reset();
    if (!ok) return Status::Failure(volumepacker::kPackFailed, "deflate failed");
    volumepacker::BuildContainer(pieces, adler, size, container);
    return Status::Ok();
}

void StreamPacker::Reset() {
    // Futures already read by Finish are no longer valid and must not be waited on.
    for (auto& f : m_packed)
        if (f.valid()) f.wait();
    m_packed.clear();
    m_pieces.clear();
    m_size = 0;
    m_adler = 1;
}
