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
// Deflates the pieces of a stream independently and joins them into one container. In Pack,
// workers draw piece indexes from an atomic counter and each writes only the slot of its index, so
// pieces may finish in any order; BuildContainer then joins the slots by index. The pieces are raw
// deflate, and the zlib header and checksum are added once around them. PackFile puts a
// size-limited read before this and an atomic write after it.
constexpr size_t kWindow = 32768;
}  // namespace

bool DeflatePiece(const uint8_t* before, size_t beforeSize, const uint8_t* data, size_t size, bool last,
                  std::vector<uint8_t>& out) {
    static const uint8_t none = 0;
    // An empty last piece may come with a null pointer; zlib then gets a valid address and length
    // 0.
    if (size == 0) data = &none;
    z_stream zs{};
    // The negative -15 selects raw deflate with a 2^15 byte window, so no piece carries a header
    // or checksum of its own.
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    bool ok = true;
    if (beforeSize > 0) {
        // Matches reach back no further than the window, so the tail is enough. For i = 3 in Pack,
        // beforeSize is 3145728 and the dictionary starts at 3112960.
        const size_t dict = std::min(beforeSize, kWindow);
        ok = deflateSetDictionary(&zs, before + beforeSize - dict, static_cast<uInt>(dict)) == Z_OK;
    }
    // The 16 spare bytes leave room for the empty block of a sync flush, since deflate is called
    // only once.
    out.resize(deflateBound(&zs, static_cast<uLong>(size)) + 16);
    zs.next_in = const_cast<uint8_t*>(data);
    zs.avail_in = static_cast<uInt>(size);
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    if (ok) {
        const int rc = deflate(&zs, last ? Z_FINISH : Z_SYNC_FLUSH);
        ok = last ? rc == Z_STREAM_END : (rc == Z_OK && zs.avail_in == 0);
    }
    // On failure out is left empty, which StreamPacker relies on to notice it.
    out.resize(ok ? zs.total_out : 0);
    deflateEnd(&zs);
    return ok;
}

void BuildContainer(const std::vector<std::vector<uint8_t>>& pieces, uint32_t adler, size_t size,
                    std::vector<uint8_t>& container) {
    // Two bytes of zlib header and four of checksum.
    size_t total = CHrvZip::kHeaderBytes + 6;
    for (const auto& p : pieces) total += p.size();
    container.assign(CHrvZip::kHeaderBytes, 0);
    container.reserve(total);
    std::memcpy(container.data(), CHrvZip::kMagic, sizeof CHrvZip::kMagic);
    const auto n = static_cast<uint32_t>(size);
    // Low byte first: 1 MiB is stored as 00 00 10 00. The checksum at the end goes high byte
    // first, as zlib requires.
    for (int i = 0; i < 4; ++i) container[8 + i] = static_cast<uint8_t>(n >> (8 * i));
    container.push_back(0x78);  // deflate, 32 KiB window
    container.push_back(0x9C);  // default level; (0x78 << 8 | 0x9C) % 31 == 0
    for (const auto& p : pieces) container.insert(container.end(), p.begin(), p.end());
    for (int shift = 24; shift >= 0; shift -= 8) container.push_back(static_cast<uint8_t>(adler >> shift));
}

uint32_t Adler32(uint32_t adler, const uint8_t* data, size_t size) {
    for (size_t at = 0; at < size;) {
        // zlib takes the length as uInt, so larger inputs go in steps of 1 GiB.
        const size_t n = std::min<size_t>(size - at, 1u << 30);
        adler = static_cast<uint32_t>(adler32(adler, data + at, static_cast<uInt>(n)));
        at += n;
    }
    return adler;
}

Status Pack(const uint8_t* src, size_t size, std::vector<uint8_t>& container) {
    container.clear();
    if (size > CHrvZip::kMaxFileBytes) return Status::Failure(kPackFailed, "stream too large to pack");
    // Full pieces, then the rest (possibly empty) that ends the stream.
    const size_t pieces = size / kPieceBytes + 1;
    std::vector<std::vector<uint8_t>> packed(pieces);
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < pieces;) {
            const size_t begin = i * kPieceBytes, end = std::min(size, begin + kPieceBytes);
            if (!DeflatePiece(src, begin, src + begin, end - begin, i + 1 == pieces, packed[i])) failed = true;
        }
    };
    // hardware_concurrency may return 0, hence the minimum of 1. The calling thread works too, so
    // one thread fewer is started.
    const size_t threads = std::min<size_t>(pieces, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    if (failed) return Status::Failure(kPackFailed, "deflate failed");
    BuildContainer(packed, Adler32(1, src, size), size, container);
    return Status::Ok();
}

Status PackFile(const std::string& inPath, const std::string& outPath, uint64_t* packedBytes) {
    std::vector<uint8_t> data, container;
    Status s = workingfile::ReadAll(inPath, std::min<uint64_t>(CHrvZip::kMaxFileBytes, UINT32_MAX), data);
    if (!s.ok()) return s;
    if (data.empty()) return Status::Failure(kPackFailed, "nothing to pack in " + inPath);
    s = Pack(data.data(), data.size(), container);
    if (!s.ok()) return s;
    AtomicFile out(outPath);
    if (!out.Write(container.data(), container.size()) || !out.Commit())
        return Status::Failure(kPackFailed, "cannot write " + outPath);
    if (packedBytes) *packedBytes = container.size();
    return Status::Ok();
}

}  // namespace volumepacker
