// VolumePacker.cpp - pieces deflated in parallel and joined into one stream.
#include "VolumePacker.h"

#include "AtomicFile.h"
#include "CHrvZip.h"
#include "WorkingFile.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

namespace volumepacker {

namespace {

constexpr size_t kPiece = size_t(1) << 20;
// The furthest distance deflate can refer back, so a longer dictionary would gain nothing.
constexpr size_t kWindow = 32768;

/// Raw deflate of src[begin, end) with the window before begin as dictionary;
/// the last piece finishes the stream, the others end with a sync flush.
bool DeflatePiece(const uint8_t* src, size_t begin, size_t end, bool last, std::vector<uint8_t>& out) {
    z_stream zs{};
    // The negative window bits select raw deflate without header or checksum. That is what allows
    // the pieces to be joined; Deflate adds one header and one checksum around them all.
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    bool ok = true;
    if (begin > 0) {
        // A reader has just inflated the preceding piece when it reaches this one, so references
        // into those bytes resolve. Pieces start at multiples of 1 MiB, so a later piece gets the
        // full 32 KiB.
        const size_t dict = std::min(begin, kWindow);
        ok = deflateSetDictionary(&zs, src + begin - dict, static_cast<uInt>(dict)) == Z_OK;
    }
    // Sized for the worst case, because deflate is called once and has no loop to supply more
    // output. The extra 16 bytes leave room for the flush marker.
    out.resize(deflateBound(&zs, static_cast<uLong>(end - begin)) + 16);
    zs.next_in = const_cast<uint8_t*>(src + begin);
    zs.avail_in = static_cast<uInt>(end - begin);
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    if (ok) {
        const int rc = deflate(&zs, last ? Z_FINISH : Z_SYNC_FLUSH);
        // A last piece must reach the end of the stream; any other must have consumed all its
        // input.
        ok = last ? rc == Z_STREAM_END : (rc == Z_OK && zs.avail_in == 0);
    }
    // total_out is read before deflateEnd releases the state. A failed piece leaves an empty
    // vector.
    out.resize(ok ? zs.total_out : 0);
    deflateEnd(&zs);
    return ok;
}

}  // namespace

Status Deflate(const uint8_t* src, size_t size, std::vector<uint8_t>& out) {
    out.clear();
    if (size > CHrvZip::kMaxFileBytes) return Status::Failure(1, "stream too large to pack");
    static const uint8_t none = 0;
    // Gives an empty input a valid address; no byte of it is read, as all lengths are 0.
    if (size == 0) src = &none;
    // Rounds up: 2.5 MiB makes 3 pieces. An empty input still makes one, which finishes the
    // stream.
    const size_t pieces = std::max<size_t>(1, (size + kPiece - 1) / kPiece);
    std::vector<std::vector<uint8_t>> packed(pieces);
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        // fetch_add hands each index to one thread, so each packed[i] has a single writer and
        // needs no lock.
        for (size_t i; (i = next.fetch_add(1)) < pieces;) {
            const size_t begin = i * kPiece, end = std::min(size, begin + kPiece);
            if (!DeflatePiece(src, begin, end, i + 1 == pieces, packed[i])) failed = true;
        }
    };
    // hardware_concurrency may return 0, hence the minimum of 1. The calling thread works too, so
    // the pool starts one fewer.
    const size_t threads = std::min<size_t>(pieces, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    // packed may be read only after all threads have joined.
    for (auto& t : pool) t.join();
    if (failed) return Status::Failure(1, "deflate failed");

    // Two header bytes and four checksum bytes around the pieces.
    size_t total = 6;
    for (const auto& p : packed) total += p.size();
    out.reserve(total);
    out.push_back(0x78);  // deflate, 32 KiB window
    out.push_back(0x9C);  // default level; (0x78 << 8 | 0x9C) % 31 == 0
    for (const auto& p : packed) out.insert(out.end(), p.begin(), p.end());
    uLong adler = adler32(0L, Z_NULL, 0);
    for (size_t at = 0; at < size;) {
        // adler32 takes a uInt length, so the input goes in steps of at most 1 GiB.
        const size_t n = std::min<size_t>(size - at, 1u << 30);
        adler = adler32(adler, src + at, static_cast<uInt>(n));
        at += n;
    }
    // Highest byte first, as zlib streams require: 0x11E60398 is stored as 11 E6 03 98.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(adler >> shift));
    return Status::Ok();
}

Status Pack(const uint8_t* src, size_t size, std::vector<uint8_t>& container) {
    std::vector<uint8_t> stream;
    Status s = Deflate(src, size, stream);
    if (!s.ok()) return s;
    container.assign(CHrvZip::kHeaderBytes, 0);
    std::memcpy(container.data(), CHrvZip::kMagic, sizeof CHrvZip::kMagic);
    const auto n = static_cast<uint32_t>(size);
    // The unpacked size, lowest byte first: 1000000 (0x0F4240) is stored as 40 42 0F 00.
    for (int i = 0; i < 4; ++i) container[8 + i] = static_cast<uint8_t>(n >> (8 * i));
    container.insert(container.end(), stream.begin(), stream.end());
    return Status::Ok();
}

Status PackFile(const std::string& inPath, const std::string& outPath, uint64_t* packedBytes) {
    std::vector<uint8_t> data, container;
    // The limit also keeps the size within the header's four-byte field.
    Status s = workingfile::ReadAll(inPath, std::min<uint64_t>(CHrvZip::kMaxFileBytes, UINT32_MAX), data);
    if (!s.ok()) return s;
    // Pack itself accepts an empty input; a file without content is refused here, before outPath
    // is touched.
    if (data.empty()) return Status::Failure(1, "nothing to pack in " + inPath);
    s = Pack(data.data(), data.size(), container);
    if (!s.ok()) return s;
    AtomicFile out(outPath);
    if (!out.Write(container.data(), container.size()) || !out.Commit())
        return Status::Failure(1, "cannot write " + outPath);
    if (packedBytes) *packedBytes = container.size();
    return Status::Ok();
}

}  // namespace volumepacker
