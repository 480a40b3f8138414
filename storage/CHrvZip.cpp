// CHrvZip.cpp - zlib packing, bounded inflation and the container files.
#include "CHrvZip.h"

#include "AtomicFile.h"
#include "RegularFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <limits>

// Packs and unpacks zlib data, both for buffers in memory and for whole files that carry a 12-byte
// header. Packing a file reads it completely, compresses it with Pack and writes header and stream
// through an AtomicFile. Unpacking checks the header, takes its ceiling from the stored length,
// the caller's maximum and the free space, and inflates chunk by chunk into the AtomicFile, so the
// result is not held in memory. The methods share no state between calls; an output file takes its
// place at Commit, and a return before that leaves an existing file as it was.
int CHrvZip::Compress(const uint8_t* src, uint8_t* dst, uint32_t srcLen, uint32_t* dstLen) {
    uLongf n = *dstLen;
    int rc = compress(dst, &n, src, srcLen);
    *dstLen = static_cast<uint32_t>(n);
    return rc;
}

int CHrvZip::Uncompress(const uint8_t* src, uint8_t* dst, uint32_t srcLen, uint32_t* dstLen) {
    // zlib reads and writes the length through a uLongf pointer, and that type can be wider than
    // uint32_t, so a local carries the value in and out.
    uLongf n = *dstLen;
    int rc = uncompress(dst, &n, src, srcLen);
    *dstLen = static_cast<uint32_t>(n);
    return rc;
}

int CHrvZip::Pack(const uint8_t* src, size_t srcLen, std::vector<uint8_t>& out) {
    // compressBound returns slightly more than the length it is given. Refusing anything above
    // half of uLong's range keeps that sum from wrapping and the casts below from losing bits.
    if (srcLen > std::numeric_limits<uLong>::max() / 2) return Z_MEM_ERROR;
    uLongf n = compressBound(static_cast<uLong>(srcLen));
    out.resize(n);
    // src may be null when srcLen is 0, so zlib gets a real address instead; the result is then a
    // short but complete stream of zero bytes.
    static const uint8_t empty = 0;
    int rc = compress(out.data(), &n, srcLen ? src : &empty, static_cast<uLong>(srcLen));
    // The buffer was sized for the worst case. It is cut to the real packed length, or emptied so
    // that a failure leaves no partial stream behind.
    out.resize(rc == Z_OK ? n : 0);
    return rc;
}

int CHrvZip::InflateBounded(const uint8_t* src, size_t srcLen, size_t limit, std::vector<uint8_t>& out) {
    out.clear();
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return Z_MEM_ERROR;
    static uint8_t none = 0;
    size_t inLeft = srcLen;
    zs.next_in = const_cast<uint8_t*>(srcLen ? src : &none);
    // inflate rejects a null next_out even when avail_out is 0. The dummy byte stands in until out
    // has storage, which with a limit of 0 is never; nothing is written to it.
    zs.next_out = &none;
    zs.avail_out = 0;
    size_t produced = 0;
    int result = Z_OK;
    for (;;) {
        // avail_in is only a uInt, so a source longer than that is handed over in slices. next_in
        // needs no reset, because inflate has already moved it to the next slice.
        if (zs.avail_in == 0 && inLeft > 0) {
            zs.avail_in = static_cast<uInt>(std::min<size_t>(inLeft, std::numeric_limits<uInt>::max()));
            inLeft -= zs.avail_in;
        }
        if (zs.avail_out == 0 && produced < limit) {
            // Grow with what the stream delivers, never past the limit.
            size_t cap = std::min(limit, std::max<size_t>(out.size() * 2, std::max<size_t>(65536, srcLen * 2)));
            // The resize may move the buffer, so next_out is recomputed from produced. For a
            // source of 1000 bytes and a limit of 100000, the first size is 65536 and the second
            // 100000, the doubled size cut to the limit.
            out.resize(cap);
            zs.next_out = out.data() + produced;
            zs.avail_out = static_cast<uInt>(std::min<size_t>(cap - produced, std::numeric_limits<uInt>::max()));
        }
        const uInt before = zs.avail_out;
        int rc = inflate(&zs, Z_NO_FLUSH);
        produced += before - zs.avail_out;
        // This can still be reached with a full buffer: the checksum at the end needs no output
        // space, so a stream of exactly limit bytes succeeds.
        if (rc == Z_STREAM_END) break;
        if (rc == Z_OK) continue;
        if (rc == Z_BUF_ERROR) {
            // No progress: feed or grow when possible, else the output is full
            // (more than limit) or the input ended before the stream did.
            if ((zs.avail_in == 0 && inLeft > 0) || (zs.avail_out == 0 && produced < limit)) continue;
            // Full output means that the stream holds more than limit. Space left over means that
            // the input ran out first, as it does at once for an empty source.
            result = zs.avail_out == 0 ? Z_BUF_ERROR : Z_DATA_ERROR;
            break;
        }
        // A stream that asks for a preset dictionary counts as damaged, since none is ever
        // supplied here.
        result = rc == Z_NEED_DICT ? Z_DATA_ERROR : rc;
        break;
    }
    inflateEnd(&zs);
    out.resize(result == Z_OK ? produced : 0);
    return result;
}

namespace {

/// Reads up to maxBytes of an open file from its current position; false on a
/// read error or when the file holds more.
bool ReadRest(std::FILE* f, uint64_t maxBytes, std::vector<uint8_t>& out) {
    out.clear();
    uint8_t chunk[65536];
    for (;;) {
        size_t n = std::fread(chunk, 1, sizeof chunk, f);
        if (n == 0) break;
        // Checked before the chunk is appended, so out never grows past maxBytes; a file of
        // exactly maxBytes is accepted.
        if (out.size() + n > maxBytes) return false;
        out.insert(out.end(), chunk, chunk + n);
    }
    // fread returns 0 both at the end of the file and on an error; ferror tells the two apart.
    return !std::ferror(f);
}

/// Bytes the folder of path can still take (unlimited when unknown).
uint64_t FreeSpaceFor(const std::string& path) {
    std::error_code ec;
    const std::filesystem::space_info s = std::filesystem::space(AtomicFile::FolderOf(path), ec);
    return ec ? UINT64_MAX : s.available;
}

/// Size of the buffers of the streamed inflation.
constexpr size_t kChunk = 64 * 1024;

}  // namespace

int CHrvZip::CompressFile(const std::string& inPath, const std::string& outPath) {
    return PackFile(inPath, outPath).code();
}

int CHrvZip::DecompressFile(const std::string& inPath, const std::string& outPath) {
    return UnpackFile(inPath, outPath).code();
}

Status CHrvZip::PackFile(const std::string& inPath, const std::string& outPath) {
    Result<std::FILE*> in = OpenRegularFile(inPath);
    if (!in) return Status::Failure(HRVZIP_ERROR, in.detail());
    std::vector<uint8_t> data;
    // The header keeps the length in 32 bits, so UINT32_MAX caps the read as well, whatever
    // kMaxFileBytes is set to.
    const bool ok = ReadRest(*in, std::min<uint64_t>(kMaxFileBytes, UINT32_MAX), data);
    // Closed before the result is looked at, so the failure returns below do not leak the handle.
    std::fclose(*in);
    if (!ok) return Status::Failure(HRVZIP_ERROR, inPath + ": unreadable or larger than " +
                                                      std::to_string(kMaxFileBytes) + " bytes");
    if (data.empty()) return Status::Failure(HRVZIP_ERROR, inPath + ": empty file");

    std::vector<uint8_t> packed;
    const int rc = Pack(data.data(), data.size(), packed);
    if (rc != Z_OK) return Status::Failure(rc, inPath + ": zlib " + std::to_string(rc));

    uint8_t header[kHeaderBytes] = {};
    std::memcpy(header, kMagic, sizeof kMagic);
    header[7] = 0;
    const uint32_t n = static_cast<uint32_t>(data.size());
    // Written byte by byte, lowest first, so the layout does not depend on the machine. A length
    // of 1000 (0x3E8) becomes E8 03 00 00, and UnpackFile reads it back as 232 + 3 * 256.
    for (int i = 0; i < 4; ++i) header[8 + i] = static_cast<uint8_t>(n >> (8 * i));
    AtomicFile out(outPath);
    if (!out.Write(header, sizeof header) || !out.Write(packed.data(), packed.size()) || !out.Commit())
        return Status::Failure(HRVZIP_ERROR, outPath + ": cannot be written");
    return Status::Ok();
}

Status CHrvZip::UnpackFile(const std::string& inPath, const std::string& outPath, uint64_t maxBytes) {
    Result<std::FILE*> opened = OpenRegularFile(inPath);
    if (!opened) return Status::Failure(HRVZIP_ERROR, opened.detail());
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(*opened, &std::fclose);
    uint8_t header[kHeaderBytes];
    if (std::fread(header, 1, sizeof header, in.get()) != sizeof header ||
        std::memcmp(header, kMagic, sizeof kMagic) != 0)
        return Status::Failure(HRVZIP_ERROR, inPath + ": no hrvzip header");

    uint32_t stored = 0;
    for (int i = 0; i < 4; ++i) stored |= uint32_t(header[8 + i]) << (8 * i);
    // Widened to 64 bits before doubling: a stored length of 3000000000 gives 6000000000, which 32
    // bits cannot hold. A stored length of 0 allows no output at all.
    const uint64_t allowed = std::min<uint64_t>(uint64_t(stored) * 2, maxBytes);
    const uint64_t room = FreeSpaceFor(outPath);
    const uint64_t limit = std::min(allowed, room);

    // Inflated in a stream through two fixed buffers straight into the output.
    std::vector<uint8_t> inBuf(kChunk), outBuf(kChunk);
    size_t got = std::fread(inBuf.data(), 1, kChunk, in.get());
    if (got == 0) return Status::Failure(HRVZIP_ERROR, inPath + ": no packed data");
    AtomicFile out(outPath);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return Status::Failure(Z_MEM_ERROR, inPath + ": zlib cannot start");
    // Calls inflateEnd on every return below. It is declared after zs, so it is destroyed while zs
    // still exists.
    std::unique_ptr<z_stream, int (*)(z_stream*)> stream(&zs, &inflateEnd);
    zs.next_in = inBuf.data();
    zs.avail_in = static_cast<uInt>(got);
    uint64_t produced = 0;
    for (;;) {
        if (zs.avail_in == 0) {
            got = std::fread(inBuf.data(), 1, kChunk, in.get());
            // The loop ends at the stream's own end mark, so running out of file here means that
            // the stream is incomplete.
            if (got == 0) {
                if (std::ferror(in.get())) return Status::Failure(HRVZIP_ERROR, inPath + ": read error");
                return Status::Failure(Z_DATA_ERROR, inPath + ": the packed stream is truncated");
            }
            zs.next_in = inBuf.data();
            zs.avail_in = static_cast<uInt>(got);
        }
        zs.next_out = outBuf.data();
        zs.avail_out = static_cast<uInt>(kChunk);
        const int rc = inflate(&zs, Z_NO_FLUSH);
        const size_t n = kChunk - zs.avail_out;
        produced += n;
        // Tested before the write, so the chunk that crosses the limit never reaches the output.
        // The two messages tell a stream that is too long for its header or maxBytes from a disk
        // that is too full.
        if (produced > limit) {
            if (limit == allowed)
                return Status::Failure(Z_BUF_ERROR, inPath + ": unpacks to more than " + std::to_string(allowed) +
                                                        " bytes (stored length " + std::to_string(stored) + ")");
            return Status::Failure(HRVZIP_ERROR, outPath + ": unpacked data larger than the free space (" +
                                                     std::to_string(room) + " bytes)");
        }
        if (n && !out.Write(outBuf.data(), n)) return Status::Failure(HRVZIP_ERROR, outPath + ": write failed");
        if (rc == Z_STREAM_END) break;
        // Z_BUF_ERROR with no input left only asks for more, which the top of the loop reads. With
        // input still waiting it falls through and is reported as damage.
        if (rc == Z_OK || (rc == Z_BUF_ERROR && zs.avail_in == 0)) continue;
        const int code = rc == Z_MEM_ERROR ? Z_MEM_ERROR : Z_DATA_ERROR;
        return Status::Failure(code, inPath + ": damaged packed stream (zlib " + std::to_string(rc) + ")");
    }
    if (!out.Commit()) return Status::Failure(HRVZIP_ERROR, outPath + ": cannot be written");
    return Status::Ok();
}
