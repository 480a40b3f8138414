// CHrvZip.cpp - zlib packing, bounded inflation and the container files.
#include "CHrvZip.h"

#include "AtomicFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

int CHrvZip::Compress(const uint8_t* src, uint8_t* dst, uint32_t srcLen, uint32_t* dstLen) {
    uLongf n = *dstLen;
    int rc = compress(dst, &n, src, srcLen);
    *dstLen = static_cast<uint32_t>(n);
    return rc;
}

int CHrvZip::Uncompress(const uint8_t* src, uint8_t* dst, uint32_t srcLen, uint32_t* dstLen) {
    uLongf n = *dstLen;
    int rc = uncompress(dst, &n, src, srcLen);
    *dstLen = static_cast<uint32_t>(n);
    return rc;
}

int CHrvZip::Pack(const uint8_t* src, size_t srcLen, std::vector<uint8_t>& out) {
    if (srcLen > std::numeric_limits<uLong>::max() / 2) return Z_MEM_ERROR;
    uLongf n = compressBound(static_cast<uLong>(srcLen));
    out.resize(n);
    static const uint8_t empty = 0;
    int rc = compress(out.data(), &n, srcLen ? src : &empty, static_cast<uLong>(srcLen));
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
    zs.next_out = &none;
    zs.avail_out = 0;
    size_t produced = 0;
    int result = Z_OK;
    for (;;) {
        if (zs.avail_in == 0 && inLeft > 0) {
            zs.avail_in = static_cast<uInt>(std::min<size_t>(inLeft, std::numeric_limits<uInt>::max()));
            inLeft -= zs.avail_in;
        }
        if (zs.avail_out == 0 && produced < limit) {
            // Grow with what the stream delivers, never past the limit.
            size_t cap = std::min(limit, std::max<size_t>(out.size() * 2, std::max<size_t>(65536, srcLen * 2)));
            out.resize(cap);
            zs.next_out = out.data() + produced;
            zs.avail_out = static_cast<uInt>(std::min<size_t>(cap - produced, std::numeric_limits<uInt>::max()));
        }
        const uInt before = zs.avail_out;
        int rc = inflate(&zs, Z_NO_FLUSH);
        produced += before - zs.avail_out;
        if (rc == Z_STREAM_END) break;
        if (rc == Z_OK) continue;
        if (rc == Z_BUF_ERROR) {
            // No progress: feed or grow when possible, else the output is full
            // (more than limit) or the input ended before the stream did.
            if ((zs.avail_in == 0 && inLeft > 0) || (zs.avail_out == 0 && produced < limit)) continue;
            result = zs.avail_out == 0 ? Z_BUF_ERROR : Z_DATA_ERROR;
            break;
        }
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
        if (out.size() + n > maxBytes) return false;
        out.insert(out.end(), chunk, chunk + n);
    }
    return !std::ferror(f);
}

}  // namespace

int CHrvZip::CompressFile(const std::string& inPath, const std::string& outPath) {
    std::FILE* in = std::fopen(inPath.c_str(), "rb");
    if (!in) return HRVZIP_ERROR;
    std::vector<uint8_t> data;
    bool ok = ReadRest(in, std::min<uint64_t>(kMaxFileBytes, UINT32_MAX), data);
    std::fclose(in);
    if (!ok || data.empty()) return HRVZIP_ERROR;

    std::vector<uint8_t> packed;
    int rc = Pack(data.data(), data.size(), packed);
    if (rc != Z_OK) return rc;

    uint8_t header[kHeaderBytes] = {};
    std::memcpy(header, kMagic, sizeof kMagic);
    header[7] = 0;
    const uint32_t n = static_cast<uint32_t>(data.size());
    for (int i = 0; i < 4; ++i) header[8 + i] = static_cast<uint8_t>(n >> (8 * i));
    AtomicFile out(outPath);
    if (!out.Write(header, sizeof header) || !out.Write(packed.data(), packed.size()) || !out.Commit())
        return HRVZIP_ERROR;
    return 0;
}

int CHrvZip::DecompressFile(const std::string& inPath, const std::string& outPath) {
    std::FILE* in = std::fopen(inPath.c_str(), "rb");
    if (!in) return HRVZIP_ERROR;
    uint8_t header[kHeaderBytes];
    std::vector<uint8_t> packed;
    bool ok = std::fread(header, 1, sizeof header, in) == sizeof header &&
              std::memcmp(header, kMagic, sizeof kMagic) == 0 && ReadRest(in, kMaxFileBytes, packed) &&
              !packed.empty();
    std::fclose(in);
    if (!ok) return HRVZIP_ERROR;

    uint32_t stored = 0;
    for (int i = 0; i < 4; ++i) stored |= uint32_t(header[8 + i]) << (8 * i);
    const uint64_t limit = std::min<uint64_t>(uint64_t(stored) * 2, kMaxFileBytes);
    std::vector<uint8_t> data;
    int rc = InflateBounded(packed.data(), packed.size(), static_cast<size_t>(limit), data);
    if (rc != Z_OK) return rc;

    AtomicFile out(outPath);
    if (!out.Write(data.data(), data.size()) || !out.Commit()) return HRVZIP_ERROR;
    return 0;
}
